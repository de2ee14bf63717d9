#pragma once
// The restart of the drive after a write of machine parameters (the
// parameter editor, the I/O assignment, the restore and transfer windows all
// use this one step):
//   1. the user acknowledges the restart (message 22, OK only, over the
//      writing window): `acknowledge` shows it and returns when it closed;
//   2. ResetHold (csAmpResetHold);
//   3. it took: the drive's link cycle is put back to the program's T0
//      (wAmpSetT0 with wCommT0; the drive restarts at its default), OK;
//   4. it was refused with a prompt text: ResetError (wAmpResetError); OK
//      when that takes, NG otherwise;
//   5. it was refused with an empty prompt text (or the channel was busy): NG.
// Nothing goes out over a lost link: a link lost while the question was up
// leaves the reset not sent, and a reset that meets the lost link ends the
// restart there (no second reset): not sent when its request never went out
// (link_globals.h, unsentCode), else NG.

#include <cstdint>
#include <functional>
#include <string>

namespace tev::shell {

class LinkWrappers;

enum class RestartOutcome {
  Restarted,    // ResetHold took; T0 set again
  ErrorReset,   // ResetHold refused with a prompt; ResetError took
  Failed,       // "NG"
  NotSent,      // the link was lost before the reset went out
};

// `prompt`, when given, gets the refused reset's prompt text.
RestartOutcome restartWithHold(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                               const std::function<void()>& acknowledge, std::string* prompt = nullptr);

// The restart of the whole-drive restore after its machine parameters on a
// drive with a motor: acknowledged as above, then ResetServo (csAmpResetServo);
// when that is refused, ResetHold. Whichever reset takes puts the link cycle
// back (wAmpSetT0); a refused ResetHold goes on as in restartWithHold (4, 5).
RestartOutcome restartWithServo(LinkWrappers& wrappers, std::int32_t hCh, std::int32_t wCommT0,
                                const std::function<void()>& acknowledge, std::string* prompt = nullptr);

inline bool restartSucceeded(RestartOutcome outcome) {
  return outcome == RestartOutcome::Restarted || outcome == RestartOutcome::ErrorReset;
}

}  // namespace tev::shell
