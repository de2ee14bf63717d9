#pragma once
// What follows a restart request (a reset-type command): the pause the drive
// needs to restart, then the link initialisations that bring the channel back.
// One routine runs it for every way of asking for a restart; each way keeps
// its own steps:
//
//   RestartLink& link = ...;  // the engine's InitLink and the control's pause
//   const std::int32_t rc = restartLink(link, ch, requestRc == RET_OK, kResetMemberSteps);
//
// No engine here: the link is reached through RestartLink, so that the text
// command runner and its tests use the same routine as the control.

#include <chrono>
#include <cstdint>
#include <optional>

namespace tev::link::control {

// The steps after a restart request.
struct RestartSteps {
  // After a request that succeeded, before the first initialisation.
  std::chrono::milliseconds settle{0};
  // After a request that failed: the wait before the first initialisation,
  // or none when a failed request ends the restart with no initialisation.
  std::optional<std::chrono::milliseconds> afterFailedRequest;
  // After each failed initialisation but the last.
  std::chrono::milliseconds betweenTries{0};
  // Initialisations at most; the first that succeeds ends them.
  int tries = 1;
};

// The reset members (Reset, ResetHold, ResetServo, AllReset, RST): a failed
// request ends the call; else 3000 ms, then up to five initialisations 200 ms
// apart.
inline constexpr RestartSteps kResetMemberSteps{std::chrono::milliseconds(3000), std::nullopt,
                                                std::chrono::milliseconds(200), 5};
// The restart words of the text commands (RST, @96, @97, @98): 3000 ms after
// a request that succeeded, at once after one that failed, then up to five
// initialisations in a row without a pause.
inline constexpr RestartSteps kRestartWordSteps{std::chrono::milliseconds(3000), std::chrono::milliseconds(0),
                                                std::chrono::milliseconds(0), 5};
// The all reset word (@90): as the restart words, with one initialisation and
// no second attempt.
inline constexpr RestartSteps kAllResetWordSteps{std::chrono::milliseconds(3000), std::chrono::milliseconds(0),
                                                 std::chrono::milliseconds(0), 1};

// What a restart does on the link. Every call runs on the caller's thread.
class RestartLink {
 public:
  virtual ~RestartLink() = default;
  // The link's INI exchange on the channel: 0 or -1, with RET_OK or RET_NG
  // in `retCode`; with `notify` a data-received event for key 0 follows.
  virtual int initLink(int ch, std::int32_t& retCode, bool notify) = 0;
  // Waits `duration` on the caller's thread.
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// Runs the steps after a restart request on channel `ch`: the wait for the
// request's outcome, then the initialisations (without notification), each
// pause taken only when it is longer than zero. RET_OK when an
// initialisation succeeded; RET_NG when every one failed, or when the steps
// end at a failed request.
std::int32_t restartLink(RestartLink& link, int ch, bool requestSucceeded, const RestartSteps& steps);

}  // namespace tev::link::control
