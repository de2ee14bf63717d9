#pragma once
// The motor-less operation dialog (frmConfigMotor) apart from its widgets.
//
// Opened while the drive runs motor-less, it only shows that state (locked:
// everything but Cancel disabled). Otherwise the user may choose motor-less
// operation with or without power and a load value; OK sends it unless the
// servo is on, waits 2000 ms and clears the drive's error state. It cannot
// switch motor-less operation off.
//
// Option indexes: optMotor(0) motor present, optMotor(1) no motor;
// optPower(0) with power (flag 1), optPower(1) without power (flag 0).

#include <cstdint>
#include <string>

namespace tev::model {
class ParamList;
}

namespace tev::windows {

class ShellAccess;

inline constexpr std::int32_t kTextMotorlessTitle = 1120;
inline constexpr std::int32_t kMsgServoOn = 20;
// The wait between the change and the error reset.
inline constexpr int kMotorlessSettleMs = 2000;

class MotorlessModel {
 public:
  enum class Outcome {
    Close,           // the dialog closes
    ServoOn,         // show message 20; the dialog stays open, nothing sent
    Refused,         // the change was refused: the dialog stays open, disabled
    Wait,            // wait kMotorlessSettleMs, then call settled()
  };

  // Reads the motor-less state and parameter 0's range and unit.
  MotorlessModel(ShellAccess& access, const model::ParamList& params);

  std::int32_t motorOption() const { return motorOption_; }
  std::int32_t powerOption() const { return powerOption_; }
  const std::string& loadText() const { return loadText_; }
  bool locked() const { return locked_; }

  // Enabled states.
  bool motorOptionsEnabled() const { return motorEnabled_; }
  bool powerOptionsEnabled() const { return powerEnabled_; }
  bool loadEnabled() const { return loadEnabled_; }  // the load label and box
  bool okEnabled() const { return okEnabled_; }
  bool cancelEnabled() const { return cancelEnabled_; }

  // The load box's tool tip: parameter 0's range text and unit text.
  const std::string& loadToolTip() const { return toolTip_; }

  // A click on a motor option (ignored while locked).
  void clickMotor(std::int32_t option);
  void choosePower(std::int32_t option) { powerOption_ = option; }
  void setLoadText(std::string text) { loadText_ = std::move(text); }
  // The load box loses the focus: a text that is not a decimal 32-bit number
  // of at most 11 characters within parameter 0's range becomes "0".
  void leaveLoad();

  Outcome ok();
  // The wait after a change is over: the drive's error state is cleared.
  Outcome settled();

  // While the change runs the dialog cannot be closed.
  bool canClose() const { return !applying_; }

 private:
  void disableForApply();

  ShellAccess& access_;
  std::int32_t rangeMin_ = 0;
  std::int32_t rangeMax_ = 0;
  std::int32_t motorOption_ = 0;
  std::int32_t powerOption_ = 0;
  std::string loadText_;
  std::string toolTip_;
  bool locked_ = false;
  bool motorEnabled_ = true;
  bool powerEnabled_ = true;
  bool loadEnabled_ = false;
  bool okEnabled_ = true;
  bool cancelEnabled_ = true;
  bool applying_ = false;
};

}  // namespace tev::windows
