#pragma once
// Routes the link control's answer events to the window that asked for them.
//
// The event-style wrappers register the starting window as the receiver of
// the request key they get back, under the channel the request went to: an
// answer is found by channel and key, so it never reaches a window of another
// channel. While a start is being made, an event of that channel whose key has
// no request in flight goes to the starting window (its key is not known yet).
//
// A registration stays until a later start on the same channel and key
// replaces it; a receiver that was closed has expired and gets nothing, and a
// receiver that is hidden gets nothing either (the event is dropped).
//
// A stream's records belong to the request that started it. The drive runs
// one stream per channel, so when a window starts a stream, any earlier
// stream of that window on that channel has ended in the drive; its records
// still on their way (a late last record above all) are read and dropped, so
// that they never end or feed the window's later stream.
//
// Routing one event (vDispatchAmpEvent):
//   - a raw key (a text command's) is forwarded at once with zero data and an
//     empty prompt: the window fetches the answer itself;
//   - otherwise the router reads the record's outcome (GetResultCode), then
//     the error (GetErrorInfo, whose codes also go to the last-error codes)
//     or the data (GetResultData2), and calls RecvError, RecvCycle or RecvData;
//     a read that fails drops the event;
//   - it ends by letting pending window events run once.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "tool/shell/amp/amp_proxy.h"
#include "tool/ui/drive_receiver.h"

namespace tev::shell {

class ProgramContext;

// One started request: its channel and key, and the registration's serial
// number, which tells it from a later request that reuses the key.
struct RequestId {
  std::int32_t hCh = 0;
  std::int32_t key = 0;
  std::uint64_t serial = 0;
  friend bool operator==(const RequestId&, const RequestId&) = default;
};

// The program context owns the program's router (ProgramContext::router); it
// reads the records through the context's link control.
class AnswerRouter {
 public:
  explicit AnswerRouter(ProgramContext& context) : context_(context) {}
  AnswerRouter(const AnswerRouter&) = delete;
  AnswerRouter& operator=(const AnswerRouter&) = delete;

  // The registration steps of an event-style start: before the call ...
  void beginIssue(ui::DriveReceiver& window, std::int32_t hCh);
  // ... and after it, whatever its outcome. A start that succeeded (RET_OK)
  // registers the window for (hCh, key); `raw` marks a text command's key,
  // `stream` a stream's start, which supersedes the window's earlier streams
  // on the channel.
  void endIssue(std::int32_t hCh, std::int32_t key, std::int32_t ret, bool raw, bool stream);
  bool issuing() const { return issuing_; }

  void vDispatchAmpEvent(bool boCyclic, std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount,
                         std::int16_t hFinal);

  // The receiver registered for (hCh, key) while it lives, else null.
  ui::DriveReceiver* receiverOf(std::int32_t hCh, std::int32_t key) const;
  bool isRawKey(std::int32_t hCh, std::int32_t key) const;
  // The request of `window` on `hCh` whose last answer (a stream's final or
  // abort record) has not arrived yet, a superseded stream not counted; none
  // when there is no such request.
  std::optional<RequestId> requestOf(const ui::DriveReceiver& window, std::int32_t hCh) const;
  // Whether `request` still awaits its last answer. False once its final or
  // abort record arrived (also when its receiver has gone), and once a later
  // request took its key.
  bool inFlight(const RequestId& request) const;
  // A mark of the requests started so far (streamStartedSince).
  std::uint64_t requestMark() const { return nextSerial_; }
  // Whether a stream started on `hCh` after `mark` still awaits its last
  // answer: the drive runs one stream per channel, so any earlier stream
  // there has ended in the drive.
  bool streamStartedSince(std::int32_t hCh, std::uint64_t mark) const;
  // Forgets every registration (program start, tests).
  void clear();

 private:
  struct Entry {
    ui::ReceiverRef receiver;
    bool raw = false;
    bool inFlight = false;  // its request has not delivered its last answer yet
    std::uint64_t serial = 0;
    bool stream = false;
    bool superseded = false;  // a later stream of the same receiver and channel started
  };
  ui::DriveReceiver* choose(std::int32_t hCh, std::int32_t key) const;
  void finished(std::int32_t hCh, std::int32_t key, bool cyclic, std::int16_t hFinal);

  ProgramContext& context_;
  std::map<std::pair<std::int32_t, std::int32_t>, Entry> entries_;
  bool issuing_ = false;
  ui::ReceiverRef issuer_;
  std::int32_t issuingCh_ = -1;
  std::uint64_t nextSerial_ = 1;
};

// Connects the context's link control's answer events straight to its
// router: DataRecieved and CyclicRecieved are routed (vDispatchAmpEvent);
// OnError goes to the wrappers (LinkWrappers::linkFailed), then to `onError`,
// which the main window handles itself. False when the control takes no
// event sink.
bool connectAnswerEvents(ProgramContext& context, std::function<void(std::int32_t ch, std::int32_t error)> onError);

// Keys the router accepts: the link control's request keys 0 to 3, and the
// table's spare entry 4.
inline constexpr std::int32_t kRouterKeyCount = 5;

}  // namespace tev::shell
