#pragma once
// The values the wrappers keep for every window: the drive's three status
// registers and the error codes of the last answer that carried them. The
// program context owns them (ProgramContext::registers). UI thread only.

#include <cstdint>

#include "link/frame/link_types.h"

namespace tev::shell {

struct LinkRegisters {
  std::int32_t wStatusReg1 = 0;  // drive value 320 as last read
  // wStatusReg1 holds a value the drive in use answered: false after the
  // registers were cleared (a connection ended or a run started) until a read
  // of register 1 succeeds. A register never read is not one with its bits clear.
  bool statusReg1Read = false;
  std::int32_t wStatusReg2 = 0;  // drive value 321
  std::int32_t wStatusReg3 = 0;  // drive value 322
  std::int16_t hLastTopCode = 0;
  std::int16_t hLastMainCode = 0;
  std::int16_t hLastSubCode = 0;
  // The link's own code (isLinkFailureCode) of the last call that got no
  // answer, or of the control's OnError for the channel in use; 0 once a
  // call has been answered again. The wrappers let the control's OnError run
  // before they return (LinkWrappers::linkFailed), so it is set when a call
  // returns whose link failed during it or right after the drive's answer,
  // even where the main window has not been told yet.
  std::int32_t wLastLinkFailure = 0;
  // The last call got the drive's answer: data, or an error answer (the
  // drive refused). What the drive answered stands even when the link went
  // right after it.
  bool boLastDriveAnswer = false;
  // The status register (320 to 322) whose read went out and got no answer
  // (the read that met the link's failure; the reads after it go out no
  // more); 0 once a status read is answered. A job whose read stopped on the
  // lost link names it when one of its calls read the status meanwhile.
  std::int32_t wStatusNoUnanswered = 0;
};

// A RET_CODE of the link itself: the request went out (or should have) and
// no good answer came back (a time-out, a send, sum or sequence fault).
struct ConnectionState;

// The link is down: the main window has no connection any more (port or
// channel closed), the link control reported a failure that awaits Init, or
// the last call of the wrappers met a failure of the link itself (reported
// to the main window only later, through the event queue).
bool linkDown(const ConnectionState& connection, const LinkRegisters& registers);
// Of those, the link of a connection that has failed (the control reported
// the failure, or a call met it) and waits for Init, as opposed to no
// connection at all (the port or the channel closed, or a start that did
// not connect): nothing was lost then, and Init does not help.
bool linkFailed(const ConnectionState& connection, const LinkRegisters& registers);
// Of those, a failure a call met that the main window has not yet heard of
// (the control reports it through its events, later): neither Init awaited
// nor a start that failed (restricted operation).
bool linkFailureUnheard(const ConnectionState& connection, const LinkRegisters& registers);

// The failures of a call whose request never went out: the write to the
// port failed (the line was gone), or the channel was not open.
inline bool unsentCode(std::int32_t rc) { return rc == link::RET_SEND_ERROR || rc == link::RET_OPEN_ERR; }

inline bool isLinkFailureCode(std::int32_t rc) {
  switch (rc) {
    case link::RET_TIMEOUT:
    case link::RET_OPEN_ERR:
    case link::RET_SEND_ERROR:
    case link::RET_DA_ERROR:
    case link::RET_CHECKSUM_ERROR:
    case link::RET_ACK_TIMEOUT:
    case link::RET_SEQ_ERROR: return true;
    default: return false;
  }
}

}  // namespace tev::shell
