#pragma once
// Drive requests from a command code: the one way every drive command of the
// control (its members and its text commands) puts a request on the link.
//
//   std::int32_t rc = RET_OK;
//   FrameFields f;
//   f.h[0] = 63;
//   const std::int32_t key = requestCommand(engine, ch, rc, /*event=*/false, HOSTCOM_AT_SUB_GEN_START, f);
//   // key 1-3 and rc 0 (RET_OK); or KEY_ERR and a negative rc
//
// requestCommand is the request function of every command: the range check of
// the code (if it has one), BuildRequest with the code's kind and layout, and
// WaitAnswer (synchronous: until the answer; Ev: until the drive has taken the
// request, or for a stream until it has started). The fields are the 32-bit
// arguments at their layout places (h[0] is hData1, w[0] wData1, text the
// layout's text field); the frame takes 16-bit fields cut to their low 16 bits.
//
// Reset-type commands (ALLRESET, DRVRST, DRVRST_HOLD, DRVRST_SRV, SOFT_RESET)
// go through requestReset, then restartLink (restart.h) with the caller's
// steps, on an EngineRestartLink.
//
// All functions run on the host's thread and block it as they say.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/control/amp_enums.h"
#include "link/control/commands/restart.h"
#include "link/engine/link_engine.h"
#include "link/frame/frame.h"
#include "link/frame/link_types.h"

namespace tev::link::control {

// The RET_CODEs of a request refused before anything was sent: an argument
// outside the command's accepted range, and every other refusal (the link on
// the channel not up, no key free, a stream running for a stream request).
inline constexpr RET_CODE kRetOutOfRange = RET_RANGE_ERROR;
inline constexpr RET_CODE kRetRefused = RET_NG;

// The wire shape of one command code's request.
struct RequestShape {
  COMMAND_CODE code;
  RequestVariant variant;  // kind (transient or cyclic) and layout; Bare sends no data
  // The accepted values of hData1 (its low 16 bits read as a signed number),
  // where the command has such a range.
  std::optional<std::pair<std::int16_t, std::int16_t>> range = std::nullopt;
};

// The shape of a code, or null for codes no drive request is built for
// (NOP and INI are link frames; CPTR_LGCHGT is a name only).
const RequestShape* requestShape(COMMAND_CODE code);
// The drive restarts on these and may never answer them.
bool isResetType(COMMAND_CODE code);

// The request function: the key (1-3) with rc RET_OK, or KEY_ERR with rc the
// failure: kRetOutOfRange or kRetRefused before anything was sent, else the
// wait's code (the channel's failure code, or RET_NG when the channel or
// port closed). A failed request's slot is released. A synchronous request
// whose answer came before the channel failed (the drive's report that the
// key is idle again never came) ends with its answer like any other: the key
// and RET_OK, the answer readable; the channel stays failed.
std::int32_t requestCommand(LinkEngine& engine, std::int32_t ch, std::int32_t& rc, bool event, COMMAND_CODE code,
                            const FrameFields& fields = {});

// The request function of the reset-type commands: requestCommand, then
//  - an error answer gives rc RET_NG and KEY_ERR (the slot is released; the
//    drive's codes are not read);
//  - otherwise, unless the engine marked the channel failed, the channel's
//    state is cleared (ResetChannel): its link counts as down until it is
//    initialised again.
// A drive that restarts without answering ends the wait with success after
// the answer time-out. The key is returned but its slot is already free.
std::int32_t requestReset(LinkEngine& engine, std::int32_t ch, std::int32_t& rc, bool event, COMMAND_CODE code,
                          const FrameFields& fields = {});

// How the control waits out a restart's pauses (restart.h): `pause` is how
// the caller's thread waits (tests record the pauses instead of waiting them
// out); empty, it sleeps on this thread.
struct ResetTiming {
  std::function<void(std::chrono::milliseconds)> pause{};
};

// Waits `d` as the timing says.
void pauseFor(const ResetTiming& timing, std::chrono::milliseconds d);

// The link of a restart on the engine: its InitLink, and the pauses as the
// timing says.
class EngineRestartLink : public RestartLink {
 public:
  EngineRestartLink(LinkEngine& engine, const ResetTiming& timing) : engine_(engine), timing_(timing) {}
  int initLink(int ch, std::int32_t& retCode, bool notify) override { return engine_.InitLink(ch, retCode, notify); }
  void pause(std::chrono::milliseconds duration) override { pauseFor(timing_, duration); }

 private:
  LinkEngine& engine_;
  const ResetTiming& timing_;
};

}  // namespace tev::link::control
