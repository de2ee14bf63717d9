#pragma once
// What a drive job that did not run to its end tells the user: why it ended
// (asked to end at its next step, the link to the drive lost, a write the
// drive refused), what it wrote and what not, and what the drive may still
// hold (a mode left open, a parameter at its test value, a motion). Every
// job that writes several things builds its message here, so that they all
// read alike in every language.

#include <cstdint>
#include <string>
#include <vector>

namespace tev::shell {

enum class WorkEnd {
  Interrupted,  // asked to end at its next step (Stop, the close, a port change)
  LinkLost,     // the link to the drive was lost
  Refused,      // the drive did not accept a write
};

struct WorkReport {
  std::string work;                     // what ran, as the user knows it
  std::vector<std::string> written;     // what was written
  std::vector<std::string> notWritten;  // what was not
  std::vector<std::string> notes;       // whole sentences: modes closed, what the drive may still hold
};

// The message: why the work ended, then "Written: ..." and "Not written: ..."
// (each only when its list holds anything; "nothing" for an empty written
// list when something was not written), then the notes, one a line.
std::string workReportText(WorkEnd end, const WorkReport& report);

// The note of a job that opened the protected parameters and ended early:
// closed again, or they may still be open.
std::string protectedParamsNote(bool closed);

// Messages and texts of the reports.
inline constexpr std::int32_t kMsgWorkStillRunning = 49;  // %1 still works with the drive: wait
inline constexpr std::int32_t kMsgWorkInterrupted = 50;
inline constexpr std::int32_t kMsgWorkLinkLost = 51;
inline constexpr std::int32_t kMsgWorkRefused = 52;
inline constexpr std::int32_t kMsgWorkWritten = 53;
inline constexpr std::int32_t kMsgWorkNotWritten = 54;
inline constexpr std::int32_t kMsgProtectedClosed = 55;
inline constexpr std::int32_t kMsgProtectedMayBeOpen = 56;
inline constexpr std::int32_t kMsgRightGivenBack = 63;  // the operation right back with the controller
inline constexpr std::int32_t kMsgRightMayBeHeld = 64;  // the operation right may still be with the PC
inline constexpr std::int32_t kMsgNotRestarted = 72;  // written, not restarted: takes effect at the next restart
inline constexpr std::int32_t kMsgDriveSaid = 74;     // "The drive said: %1"
inline constexpr std::int32_t kTextNothing = 7016;
inline constexpr std::int32_t kTextUpTo = 7015;    // "%1 up to %2"
inline constexpr std::int32_t kTextAfter = 7017;   // "%1 after %2"
inline constexpr std::int32_t kTextPartly = 7018;  // "%1 (in part)"
inline constexpr std::int32_t kTextStageRestart = 7014;  // "restart of the drive"

}  // namespace tev::shell
