#pragma once
// The drive link engine behind one open serial port: eleven channel areas
// (channel 0 for a single drive, 1 to 10 on a multi-drop line) with four key
// slots each, the scheduler thread (polls, answers, time-outs), the event
// thread (answers and failures to the host) and the serial receive thread.
//
// Every operation runs on the calling thread, which is the host's thread: the
// one that opened the link and owns the apartment on which events arrive.
// Operations return -1 for failure and 0 or a key for success, as the control
// that wraps them expects. Events reach the host through `EventSink`, called
// on the apartment's owner thread when it pumps, one at a time and in the
// order the engine found them.

#include "link/engine/link_event.h"
#include "link/engine/slot_rules.h"
#include "link/frame/frame.h"
#include "link/frame/link_types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tev::automation {
class Apartment;
}
namespace tev::serial {
class SerialDevice;
}

namespace tev::link {

namespace detail {
struct EngineState;
}

// How BuildRequest fills the request: its kind and data layout.
enum class RequestVariant : std::uint8_t {
  Bare,        // transient, layout 0, data area all 0
  Transient0,  // h1-h4, w1-w4
  Transient1,  // h1, h2, w1, w2, 12-byte text
  Transient2,  // 24-byte text
  Cyclic0,     // h1-h4, w1-w4
  Cyclic1,     // h1, h2, w1, w2, 12-byte text
  Cyclic3,     // h1, h2, w1-w5
};

// The layout a variant fills, and whether it opens a stream.
COMMAND_TYPE variantLayout(RequestVariant variant);
bool variantIsCyclic(RequestVariant variant);
// Reset-type requests, on which the drive restarts and may never answer:
// main code 0x40 with sub code 0x5A, 0x60, 0x61 or 0x62, or main code 0x80.
bool isResetTypeRequest(std::uint8_t mainCode, std::uint8_t subCode);

struct DriverStatus {
  std::int16_t kst = 0;
  std::int16_t fin = 0;
  std::int16_t mode = 0;
  std::int16_t lgr = 0;
  std::int32_t reg1 = 0;
  std::int32_t reg2 = 0;
  std::int32_t reg3 = 0;
};

// A stream taken without a record yet that gets no frame for this long is
// failed with RET_TIMEOUT; long enough for a drive that prepares its records
// (a sweep's first point at 1 Hz plus the drive's settling).
inline constexpr std::chrono::seconds kStreamStartLimit{30};

// A transient request that the drive keeps busy (taken, or its answer not
// acknowledged) for this long from its send is ended as a silent drive's:
// the channel fails with RET_TIMEOUT and one error event, so that no caller
// waits on a drive for ever. The slowest command a drive takes is a restart
// (reset, all reset), which the host gives 3000 ms before it initialises the
// link again; no store into the drive's memory or tables is given longer.
// Ten seconds is more than three times that. A table start is not bounded: a
// drive may answer it only when its run, as long as the table makes it, ends.
inline constexpr std::chrono::seconds kBusyLimit{10};

// The busy limit of links opened without options of their own (as the
// control opens them): kBusyLimit, unless a test that meets the engine
// through the control holds a shorter one for its time (ScopedBusyLimit).
std::chrono::milliseconds defaultBusyLimit();
class ScopedBusyLimit {
 public:
  explicit ScopedBusyLimit(std::chrono::milliseconds limit);
  ~ScopedBusyLimit();
  ScopedBusyLimit(const ScopedBusyLimit&) = delete;
  ScopedBusyLimit& operator=(const ScopedBusyLimit&) = delete;

 private:
  std::chrono::milliseconds before_;
};

struct LinkOptions {
  std::chrono::milliseconds streamStartLimit = kStreamStartLimit;
  // A stream whose records have begun comes with a record every drive cycle;
  // one that then gets no frame for this long has lost its drive and fails
  // like a lost answer (RET_TIMEOUT; the last record event with final -1,
  // then the error event). 0: the line's answer time-out, cycle x 15 ms,
  // times the channels open on a multi-drop line.
  std::chrono::milliseconds recordSilenceLimit{0};
  // How long a transient request may stay busy (kBusyLimit).
  std::chrono::milliseconds busyLimit = defaultBusyLimit();
  // Told of every state a key slot moves to, on the thread that moves it
  // (diagnostics and tests). Must not call into the engine.
  std::function<void(int ch, int key, SlotState from, SlotState to)> onSlotState{};
  // Told each time a NOP goes out to ask the drive of a silent stream
  // whether it still answers, on the thread that sends it (diagnostics and
  // tests). Must not call into the engine.
  std::function<void(int ch, int key)> onSilenceProbe{};
  // Test seams, left empty in use: when set, each is called where a loaded
  // machine may hold a thread of the engine up, and may block to hold it
  // there; neither may call into the engine. `receiveHold`: on the receive
  // thread after each read that took bytes from the port, before they go
  // into the receive ring. `schedulerHold`: on the scheduler thread in each
  // poll phase, after it has looked whether the receive side holds frames
  // and before it reads the time.
  std::function<void()> receiveHold{};
  std::function<void()> schedulerHold{};
};

class LinkEngine {
 public:
  using EventSink = std::function<void(const LinkEvent&)>;

  LinkEngine();
  ~LinkEngine();  // closes the link
  LinkEngine(const LinkEngine&) = delete;
  LinkEngine& operator=(const LinkEngine&) = delete;

  // Opens COM port `port` (its device from the settings' Ports/COMn, else the
  // present devices in order) and starts the threads. Events go to `sink` on
  // `apartment`'s owner thread. 0, or -1 (lastOpenError() says why).
  int OpenLink(int port, int baud, std::shared_ptr<automation::Apartment> apartment, EventSink sink,
               int cycleMs, LinkOptions options = {});
  // The same on a device the caller opened. The cycle is kept to
  // kMinCycleTimeMs..kMaxCycleTimeMs (link_types.h).
  int OpenLink(std::unique_ptr<serial::SerialDevice> device, std::shared_ptr<automation::Apartment> apartment,
               EventSink sink, int cycleMs, LinkOptions options = {});
  // Ends every channel and thread and closes the port; events not yet
  // delivered are dropped. 0.
  int CloseLink();
  bool IsOpen() const;
  const std::string& lastOpenError() const;

  int OpenChannel(int ch);
  int CloseChannel(int ch);
  int IsChannelOpen(int ch) const;
  // Whether the engine has marked the channel failed (until InitLink,
  // ResetChannel or a new OpenChannel).
  bool IsChannelFailed(int ch) const;

  // Key 1 to 3 that a request would get, or -1; with `commit` it is reserved.
  int ClaimKey(int ch, std::int32_t mode, bool commit);
  // Claims a key, builds the request and sends it on this thread: the key or -1.
  int BuildRequest(int ch, bool event, RequestVariant variant, std::uint8_t mainCode, std::uint8_t subCode,
                   const FrameFields& fields = {});
  // Waits until the drive has taken (Ev) or answered (synchronous) the
  // request: 0, the channel's failure code, or -1 when the channel or link closes.
  int WaitAnswer(int ch, int key);
  // Frees a finished slot. A slot whose events the host has not taken yet is
  // freed when its last event is taken (this never waits). 0, or -1 when closing.
  int ReleaseKey(int ch, int key);
  // A synchronous transient request whose answer was stored (and perhaps
  // acknowledged) before the channel failed: the drive answered it, only the
  // drive's report that the key is idle again is missing. Marks the slot done
  // so that its answer can be read (the read frees it); the channel stays
  // failed. 0, or -1 when the slot holds no such answer.
  int SettleStoredAnswer(int ch, int key);
  void ResetChannel(int ch);
  // Runs the INI exchange again: 0 or -1, and retCode RET_OK or RET_NG. With
  // `notify` a data-received event for key 0 follows in both cases. Like
  // OpenChannel it sets the line's mode: channel 0 single-drive, 1 to 10
  // multi-drop (a channel the line's mode does not serve gets no NOPs and no
  // answers: its requests end by their time-outs).
  int InitLink(int ch, std::int32_t& retCode, bool notify);
  // Sends one NOP and waits cycle x 15 ms. 0.
  int PollOnce(int ch);

  int AnswerKind(int ch, int key, int index) const;
  int ReadError(int ch, int key, int index, ErrorAnswer& out);
  int ReadData(int ch, int key, int index, DataAnswer& out);
  int ReadDriverStatus(int ch, DriverStatus& out) const;

  long ReceivedFrameCount() const;
  long PendingEventCount() const;

  // For the command layer: how many records the slot holds after its last
  // store (0 when none), and whether the newest one is an error answer.
  int RecordCount(int ch, int key) const;
  bool LastRecordIsError(int ch, int key) const;

  std::int32_t CycleTime() const;

 private:
  std::unique_ptr<detail::EngineState> s_;
};

}  // namespace tev::link
