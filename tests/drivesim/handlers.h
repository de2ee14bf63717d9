#pragma once
// Request handlers of the simulated drive, keyed by command code. A handler
// decides how the drive reacts to a request it takes: a transient answer after
// some work, a stream of records, a silent restart, or nothing at all. The
// command-set tests grow the drive by adding handlers that use its state.

#include "link/frame/frame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tev::drivesim {

class SimDrive;

struct Request {
  link::RequestHeader header;
  link::Frame frame;

  // The request's data area read in a layout: h fields as unsigned 16-bit
  // values, w fields as signed 32-bit values, the text up to its first NUL.
  std::uint16_t h(int index, link::COMMAND_TYPE layout = link::COMMAND_TYPE0) const;
  std::int32_t w(int index, link::COMMAND_TYPE layout = link::COMMAND_TYPE0) const;
  std::string text(link::COMMAND_TYPE layout) const;
};

// The part of an answer frame a handler supplies: bytes 8-31 and the error flag.
struct AnswerBody {
  bool error = false;
  std::array<std::uint8_t, 24> data{};

  static AnswerBody fields(link::COMMAND_TYPE layout, const link::FrameFields& fields);
  static AnswerBody errorCodes(std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                               std::string_view prompt);
  // The request's own data area, as a data answer.
  static AnswerBody echo(const Request& request);
  // A layout-2 answer carrying `text` (cut to 24 bytes, padded with NUL).
  static AnswerBody text24(std::string_view text);
};

// An error the drive answers with: top code, main and sub error code and a
// prompt of at most 12 bytes.
struct DriveError {
  std::uint8_t top = 1;
  std::uint8_t mainError = 0;
  std::uint8_t subError = 0;
  const char* prompt = "";
  AnswerBody answer() const { return AnswerBody::errorCodes(top, mainError, subError, prompt); }
};

// Fixed-length text of a frame field: `text` cut or padded with NUL bytes.
template <std::size_t N>
std::array<std::uint8_t, N> fieldText(std::string_view text) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N && i < text.size(); ++i) out[i] = static_cast<std::uint8_t>(text[i]);
  return out;
}

// How a drive ends a list stream (a capture, a sweep, a list upload): after
// its last item it sends an end record of its own that carries none, or the
// record that carries the last item ends the stream.
enum class StreamEnding { Apart, WithLastItem };

inline void PrintTo(StreamEnding ending, std::ostream* os) {
  *os << (ending == StreamEnding::Apart ? "an end record of its own" : "ended by the last item");
}

// A stream the drive sends by itself, one record per tick.
struct StreamPlan {
  int records = 1;         // the last one ends the stream (key idle, Mode 0)
  bool ackFirst = false;   // take the request with a status report and start after the next NOP
  std::function<AnswerBody(int index)> record{};  // default: layout 0, h1 = index, w1 = index * 10
  // A list stream: `records` items, then, when it ends apart, `endRecord`
  // (an end record that carries no item) as one more record. `ending` is the
  // drive's own way, which Faults::streamEnding may change.
  std::optional<AnswerBody> endRecord{};
  StreamEnding ending = StreamEnding::WithLastItem;
};

struct Reaction {
  static Reaction reply(AnswerBody body, int workTicks = 0);
  static Reaction streamOf(StreamPlan plan);
  static Reaction restartAfter(int silenceTicks);

  enum class Kind {
    Transient,  // report the key busy, answer with FIN = key after `workTicks`, wait for the acknowledge
    Stream,     // send the plan's records under the key
    Restart,    // say nothing, stay silent for `silenceTicks`, then come back as after power-up
    Ignore,     // no answer at all
  };
  Kind kind = Kind::Transient;
  int workTicks = 0;
  AnswerBody answer;
  StreamPlan stream;
  int silenceTicks = 0;
};

// The drive's refusal of a request: an error answer at once.
inline Reaction refuse(const DriveError& e) { return Reaction::reply(e.answer()); }

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;
  virtual Reaction start(SimDrive& drive, const Request& request) = 0;
};

// Answers after `workTicks` with what `answer` builds (by default an echo of
// the request's data area).
class TransientHandler : public RequestHandler {
 public:
  using Builder = std::function<AnswerBody(SimDrive&, const Request&)>;
  explicit TransientHandler(int workTicks = 0, Builder answer = {});
  Reaction start(SimDrive& drive, const Request& request) override;

 private:
  int workTicks_;
  Builder answer_;
};

class StreamHandler : public RequestHandler {
 public:
  explicit StreamHandler(StreamPlan plan);
  Reaction start(SimDrive& drive, const Request& request) override;

 private:
  StreamPlan plan_;
};

// Reset-type requests: the drive restarts without answering.
class RestartHandler : public RequestHandler {
 public:
  explicit RestartHandler(int silenceTicks);
  Reaction start(SimDrive& drive, const Request& request) override;

 private:
  int silenceTicks_;
};

// A handler that decides its reaction from the drive's state.
class FunctionHandler : public RequestHandler {
 public:
  using Fn = std::function<Reaction(SimDrive&, const Request&)>;
  explicit FunctionHandler(Fn fn) : fn_(std::move(fn)) {}
  Reaction start(SimDrive& drive, const Request& request) override { return fn_(drive, request); }

 private:
  Fn fn_;
};

std::shared_ptr<RequestHandler> transient(int workTicks = 0, TransientHandler::Builder answer = {});
std::shared_ptr<RequestHandler> failing(std::uint8_t top, std::uint8_t mainError, std::uint8_t subError,
                                        std::string_view prompt, int workTicks = 0);
std::shared_ptr<RequestHandler> stream(StreamPlan plan);
std::shared_ptr<RequestHandler> restart(int silenceTicks);
std::shared_ptr<RequestHandler> reacting(FunctionHandler::Fn fn);

}  // namespace tev::drivesim
