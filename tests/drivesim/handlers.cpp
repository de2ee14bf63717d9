/*
 * Turns requests into reactions, plain descriptions of what the drive does next; no frame is sent
 * and no tick counted here. Answer bodies are made by letting the link codec fill a zeroed scratch
 * frame and keeping its bytes from kData on, so the field layouts stay defined in the codec.
 * Handlers keep the settings they were made with and build a new Reaction at each start, so one
 * shared handler can serve repeated requests.
 */
#include "tests/drivesim/handlers.h"

#include <algorithm>

namespace tev::drivesim {

namespace {

link::DataAnswer decoded(const Request& r, link::COMMAND_TYPE layout) {
  link::DataAnswer out;
  link::decodeFields(r.frame, layout, out);
  return out;
}

}  // namespace

// The cast keeps the low 16 bits, so a field decoded as -1 reads as 65535. A negative index turns
// into a huge one and fails the bounds check of at().
std::uint16_t Request::h(int index, link::COMMAND_TYPE layout) const {
  return static_cast<std::uint16_t>(decoded(*this, layout).h.at(static_cast<std::size_t>(index)));
}

std::int32_t Request::w(int index, link::COMMAND_TYPE layout) const {
  return decoded(*this, layout).w.at(static_cast<std::size_t>(index));
}

std::string Request::text(link::COMMAND_TYPE layout) const {
  const link::DataAnswer d = decoded(*this, layout);
  std::string out(d.text.begin(), d.text.begin() + static_cast<std::ptrdiff_t>(d.textSize));
  // When there is no NUL, find gives npos and the whole text is kept.
  return out.substr(0, out.find('\0'));
}

AnswerBody AnswerBody::text24(std::string_view text) {
  link::FrameFields f;
  f.text = fieldText<link::kLongTextSize>(text);
  return fields(link::COMMAND_TYPE2, f);
}

Reaction Reaction::reply(AnswerBody body, int workTicks) {
  Reaction r;
  r.kind = Kind::Transient;
  r.workTicks = workTicks;
  r.answer = body;
  return r;
}

// An empty record function stays empty here; the default records are filled in by StreamHandler's
// constructor.
Reaction Reaction::streamOf(StreamPlan plan) {
  Reaction r;
  r.kind = Kind::Stream;
  r.stream = std::move(plan);
  return r;
}

Reaction Reaction::restartAfter(int silenceTicks) {
  Reaction r;
  r.kind = Kind::Restart;
  r.silenceTicks = silenceTicks;
  return r;
}

AnswerBody AnswerBody::fields(link::COMMAND_TYPE layout, const link::FrameFields& fields) {
  link::Frame f{};
  link::encodeFields(f, layout, fields);
  AnswerBody body;
  std::copy(f.begin() + link::fb::kData, f.end(), body.data.begin());
  return body;
}

AnswerBody AnswerBody::errorCodes(std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                                  std::string_view prompt) {
  std::array<std::uint8_t, link::kShortTextSize> text{};
  std::copy_n(prompt.begin(), std::min(prompt.size(), text.size()), text.begin());
  link::Frame f{};
  link::encodeError(f, top, mainError, subError, text);
  AnswerBody body;
  // The header bytes before kData are not copied, so the error state has to travel in this flag.
  body.error = true;
  std::copy(f.begin() + link::fb::kData, f.end(), body.data.begin());
  return body;
}

AnswerBody AnswerBody::echo(const Request& request) {
  AnswerBody body;
  std::copy(request.frame.begin() + link::fb::kData, request.frame.end(), body.data.begin());
  return body;
}

TransientHandler::TransientHandler(int workTicks, Builder answer)
    : workTicks_(workTicks), answer_(std::move(answer)) {}

Reaction TransientHandler::start(SimDrive& drive, const Request& request) {
  Reaction r;
  r.kind = Reaction::Kind::Transient;
  r.workTicks = workTicks_;
  // The builder runs when the request is taken, so the answer shows the drive's state before the
  // work ticks pass, not after them.
  r.answer = answer_ ? answer_(drive, request) : AnswerBody::echo(request);
  return r;
}

StreamHandler::StreamHandler(StreamPlan plan) : plan_(std::move(plan)) {
  if (!plan_.record) {
    // Record 3, for example, carries 3 in the first h field and 30 in the first w field.
    plan_.record = [](int index) {
      link::FrameFields f;
      f.h[0] = index;
      f.w[0] = index * 10;
      return AnswerBody::fields(link::COMMAND_TYPE0, f);
    };
  }
}

Reaction StreamHandler::start(SimDrive&, const Request&) {
  Reaction r;
  r.kind = Reaction::Kind::Stream;
  // Copied, not moved, so that the next request finds the plan intact.
  r.stream = plan_;
  return r;
}

RestartHandler::RestartHandler(int silenceTicks) : silenceTicks_(silenceTicks) {}

Reaction RestartHandler::start(SimDrive&, const Request&) {
  Reaction r;
  r.kind = Reaction::Kind::Restart;
  r.silenceTicks = silenceTicks_;
  return r;
}

std::shared_ptr<RequestHandler> transient(int workTicks, TransientHandler::Builder answer) {
  return std::make_shared<TransientHandler>(workTicks, std::move(answer));
}

std::shared_ptr<RequestHandler> failing(std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                                        std::string_view prompt, int workTicks) {
  // Encoded once and captured by value, so the prompt's characters need not outlive this call.
  AnswerBody body = AnswerBody::errorCodes(top, mainError, subError, prompt);
  return transient(workTicks, [body](SimDrive&, const Request&) { return body; });
}

std::shared_ptr<RequestHandler> stream(StreamPlan plan) { return std::make_shared<StreamHandler>(std::move(plan)); }

std::shared_ptr<RequestHandler> restart(int silenceTicks) { return std::make_shared<RestartHandler>(silenceTicks); }

std::shared_ptr<RequestHandler> reacting(FunctionHandler::Fn fn) { return std::make_shared<FunctionHandler>(std::move(fn)); }

}  // namespace tev::drivesim
