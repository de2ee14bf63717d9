#pragma once
// The operation panel's enable rules (vUpdateOpeButtons) as a decision over
// the panel's state: which state the panel is in and which buttons of the
// current function are enabled. No widgets and no drive: the panel model
// (ope_panel_model.h) feeds it and applies the decision.
//
// The state is decided in order: no right; error; then by the servo (status
// word 1 bit 9) with the two "stop here" exits, after which nothing but Reset
// and the stop controls changes; idle; moving; servo off. Each state has its
// row of enabled buttons (kStateRows).
//
// Safety rules laid over the rows:
//   - while the motor may move (motion bits 10 to 12 in the last pass, a jog
//     or start of the panel not yet seen ended, or a failed read after one),
//     Stop and Abort of the current function are enabled in every state,
//     error included; in the no-right state only for a motion the panel
//     itself started;
//   - a stop control is disabled while its own request is in flight, and
//     only then.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tev::terminal {

// Status word 1 and 2 bits the panel reads.
namespace opebit {
inline constexpr std::uint32_t kRight = 1u << 2;     // operation right on the PC's side
inline constexpr std::uint32_t kServo = 1u << 9;     // servo ready, taken as servo on
inline constexpr std::uint32_t kMoving = 1u << 10;   // axis moving
inline constexpr std::uint32_t kJog = 1u << 11;      // jog running
inline constexpr std::uint32_t kRun = 1u << 12;      // operation running
inline constexpr std::uint32_t kError = 1u << 19;    // alarm present
inline constexpr std::uint32_t kMotion = kMoving | kJog | kRun;
inline constexpr std::uint32_t kMainPowerOff = 1u << 0;  // status word 2
}  // namespace opebit

// The buttons of a function (a function's frame holds its own set).
enum class OpeButton { JogCW, JogCCW, Start, Stop, Abort, ServoOn, ServoOff, Reset, TableList };
inline constexpr std::size_t kOpeButtonCount = 9;

enum class OpeState { NoRight, Error, Idle, Moving, ServoOff };

struct OpeButtonInputs {
  std::int32_t func = 5;  // 1 jog .. 5
  bool opRight = false;
  bool errorMark = false;
  bool warnMark = false;
  std::uint32_t reg1 = 0;
  bool mainPowerOff = false;
  bool powerMsgShown = false;
  bool servoOnPending = false;
  bool servoOffPending = false;
  bool abortPressed = false;
  bool stopPressed = false;
  bool mayMove = false;     // the motor may move (see above)
  bool ownMotion = false;   // a motion the panel itself started may still run
  bool stopInFlight = false;
  bool abortInFlight = false;
};

// nullopt: the button is left as it is (not on the function, or a "stop here").
using OpeEnabled = std::array<std::optional<bool>, kOpeButtonCount>;

struct OpeButtonDecision {
  OpeState state = OpeState::NoRight;
  bool stopHere = false;
  OpeEnabled enabled{};
  std::optional<bool> servoOn;  // boServoOn's new value, when the pass reached the servo test
  bool clearPressed = false;    // boAbortPressed and boStopPressed cleared
  bool showPowerMessage = false;  // message 30 (the caller sets boPowerMsgShown)
};

// Whether `button` is on the frame of function `func`.
bool buttonOnFunction(OpeButton button, std::int32_t func);

OpeButtonDecision decideOpeButtons(const OpeButtonInputs& in);

// The enabled buttons as a readable list ("JogCW JogCCW Abort ..."), for
// tests and logs; left-as-is buttons are not listed.
std::string enabledNames(const OpeEnabled& enabled);

}  // namespace tev::terminal
