/*
 * Matches the link control's answer events to the windows whose requests caused them, and hands
 * the answers over. A start is bracketed by beginIssue and endIssue: the first remembers window
 * and channel, the second stores them under channel and key once the key is known. For an event,
 * choose picks the receiver, finished updates the request's state, and then the window is called.
 * Both paths share entries_ and the issuing fields, so the order of these steps decides who gets
 * an answer.
 */
#include "tool/shell/link/answer_router.h"

#include "tool/shell/context/program_context.h"

#include <string>

#include "tool/services/eval/wait_ms.h"

namespace tev::shell {

void AnswerRouter::beginIssue(ui::DriveReceiver& window, std::int32_t hCh) {
  issuer_ = window.ref();
  issuingCh_ = hCh;
  issuing_ = true;
}

// Earlier streams are marked before the new entry is stored, so the new stream is not caught by
// its own loop. A failed start, or a key outside 0 to 4, records nothing but still ends the
// issuing state.
void AnswerRouter::endIssue(std::int32_t hCh, std::int32_t key, std::int32_t ret, bool raw, bool stream) {
  if (ret == amp::RET_OK && key >= 0 && key < kRouterKeyCount) {
    if (stream) {
      for (auto& [where, entry] : entries_) {
        if (where.first == hCh && entry.stream && entry.inFlight && entry.receiver == issuer_) entry.superseded = true;
      }
    }
    entries_[{hCh, key}] = Entry{issuer_, raw, true, nextSerial_++, stream, false};
  }
  issuing_ = false;
}

ui::DriveReceiver* AnswerRouter::receiverOf(std::int32_t hCh, std::int32_t key) const {
  const auto found = entries_.find({hCh, key});
  return found == entries_.end() ? nullptr : found->second.receiver.get();
}

bool AnswerRouter::isRawKey(std::int32_t hCh, std::int32_t key) const {
  const auto found = entries_.find({hCh, key});
  return found != entries_.end() && found->second.raw;
}

std::optional<RequestId> AnswerRouter::requestOf(const ui::DriveReceiver& window, std::int32_t hCh) const {
  // When several requests qualify, map order returns the one with the lowest key.
  for (const auto& [where, entry] : entries_) {
    if (where.first == hCh && entry.inFlight && !entry.superseded && entry.receiver.get() == &window) {
      return RequestId{where.first, where.second, entry.serial};
    }
  }
  return std::nullopt;
}

bool AnswerRouter::inFlight(const RequestId& request) const {
  const auto found = entries_.find({request.hCh, request.key});
  return found != entries_.end() && found->second.serial == request.serial && found->second.inFlight;
}

bool AnswerRouter::streamStartedSince(std::int32_t hCh, std::uint64_t mark) const {
  for (const auto& [where, entry] : entries_) {
    // A mark is the serial the next registration will take, so equality counts: after mark 7, the
    // next stream gets serial 7 and must match.
    if (where.first == hCh && entry.stream && entry.inFlight && entry.serial >= mark) return true;
  }
  return false;
}

// nextSerial_ keeps counting, so a RequestId held from before cannot match a registration made
// afterwards.
void AnswerRouter::clear() {
  entries_.clear();
  issuing_ = false;
  issuer_ = {};
  issuingCh_ = -1;
}

ui::DriveReceiver* AnswerRouter::choose(std::int32_t hCh, std::int32_t key) const {
  const auto found = entries_.find({hCh, key});
  // A key in flight stays with its old request even during a start, so a superseded stream's late
  // record yields null instead of falling to the starting window.
  const bool known = found != entries_.end() && found->second.inFlight;
  ui::DriveReceiver* candidate = nullptr;
  if (issuing_ && hCh == issuingCh_ && !known) {
    candidate = issuer_.get();
  } else if (found != entries_.end() && !found->second.superseded) {
    candidate = found->second.receiver.get();
  }
  return candidate && candidate->receiverVisible() ? candidate : nullptr;
}

void AnswerRouter::finished(std::int32_t hCh, std::int32_t key, bool cyclic, std::int16_t hFinal) {
  const auto found = entries_.find({hCh, key});
  if (found == entries_.end()) return;
  // A single answer ends its request at once; a cyclic record does so when hFinal is nonzero.
  if (!cyclic || hFinal != 0) found->second.inFlight = false;
}

void AnswerRouter::vDispatchAmpEvent(bool boCyclic, std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount,
                                     std::int16_t hFinal) {
  // Its destructor pumps events on every return below, the rejected key included.
  struct PumpAtEnd {
    ~PumpAtEnd() { services::pumpEvents(); }
  } pumpAtEnd;
  if (hKeyCode < 0 || hKeyCode >= kRouterKeyCount) return;

  if (isRawKey(hCh, hKeyCode)) {
    ui::DriveReceiver* window = choose(hCh, hKeyCode);
    // choose must run first, since it reads inFlight. finished must run before the handler, which
    // may start a new request on the same key that must not be marked done.
    finished(hCh, hKeyCode, boCyclic, hFinal);
    if (!window) return;
    const ui::DriveAnswer zero;
    if (boCyclic) {
      window->RecvCycle(hCh, hKeyCode, wCount, hFinal, zero);
    } else {
      window->RecvData(hCh, hKeyCode, zero);
    }
    return;
  }

  AmpProxy& amp = context_.cAmp();
  const std::int32_t outcome = amp.GetResultCode(hCh, hKeyCode, wCount);
  if (outcome != amp::RET_OK) {
    LinkRegisters& regs = context_.registers;
    std::int32_t comNo = 0;
    std::int32_t ret = amp::RET_NG;
    const std::string prompt = amp.GetErrorInfo(hCh, hKeyCode, wCount, comNo, regs.hLastTopCode,
                                                 regs.hLastMainCode, regs.hLastSubCode, ret);
    ui::DriveReceiver* window = choose(hCh, hKeyCode);
    finished(hCh, hKeyCode, boCyclic, hFinal);
    if (ret != amp::RET_OK || !window) return;
    window->RecvError(hCh, hKeyCode, comNo, regs.hLastTopCode, regs.hLastMainCode, regs.hLastSubCode, prompt);
    return;
  }

  ResultData data;
  std::int32_t ret = amp::RET_NG;
  // The record is read before a receiver is looked for, so a record that nobody receives is read
  // all the same.
  std::string text = amp.GetResultData2(hCh, hKeyCode, wCount, data, ret);
  ui::DriveReceiver* window = choose(hCh, hKeyCode);
  finished(hCh, hKeyCode, boCyclic, hFinal);
  if (ret != amp::RET_OK || !window) return;
  ui::DriveAnswer answer{data.type, data.comNo, data.d1, data.d2, data.d3, data.d4,
                         data.w1,   data.w2,    data.w3, data.w4, data.w5, std::move(text)};
  if (boCyclic) {
    window->RecvCycle(hCh, hKeyCode, wCount, hFinal, answer);
  } else {
    window->RecvData(hCh, hKeyCode, answer);
  }
}

bool connectAnswerEvents(ProgramContext& context, std::function<void(std::int32_t ch, std::int32_t error)> onError) {
  AnswerRouter& router = context.router;
  // The handlers keep references, so the context must outlive the connection.
  return context.cAmp().connectEvents({
      .dataRecieved = [&router](std::int32_t ch, std::int32_t key) { router.vDispatchAmpEvent(false, ch, key, 0, 0); },
      .cyclicRecieved =
          [&router](std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final) {
            router.vDispatchAmpEvent(true, ch, key, count, final);
          },
      .onError =
          [&context, onError = std::move(onError)](std::int32_t ch, std::int32_t error) {
            // The wrappers know of it before the main window's handler runs
            // (it closes windows whose handlers wait in a wrapper).
            context.wrappers.linkFailed(ch, error);
            if (onError) onError(ch, error);
          },
  });
}

}  // namespace tev::shell
