/*
 * Holds the state of a motor-less operation dialog and sends the change to the drive. The
 * constructor decides between a locked display and an editable choice; clickMotor and leaveLoad
 * then keep the load entry consistent. ok() sends the change, and after Outcome::Wait the caller
 * has to wait and call settled(), which resets the drive's error and allows closing again.
 */
#include "tool/shell/windows/model/motorless_model.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "tool/services/config/app_settings.h"
#include "tool/services/model/param_list.h"
#include "tool/services/util/typed_number.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {
namespace {

constexpr std::int32_t kLoadParam = 0;
using services::kDecimal32;
constexpr std::int32_t kLoadMaxLength = 11;

// The load box's text as a 32-bit number, rounded; an empty box gives 0.
std::int32_t loadValue(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // No conversion, infinity and NaN all give 0. Text behind a leading number is ignored, so
  // "12abc" gives 12.
  if (end == text.c_str() || !std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);
  // Limited before the cast, because converting a double outside the 32-bit range is undefined.
  if (rounded <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

MotorlessModel::MotorlessModel(ShellAccess& access, const model::ParamList& params) : access_(access) {
  // Untouched for a parameter 0 without a definition: equal bounds, the full
  // 32-bit range.
  params.boGetParamRange(kLoadParam, rangeMin_, rangeMax_);
  const std::string range = params.csGetParamRangeText(kLoadParam);
  const std::string unit = params.csGetParamUnitText(kLoadParam);
  toolTip_ = range + "  " + unit;

  if (access_.boMotorless()) {
    motorOption_ = 1;
    powerOption_ = access_.boMotorlessNoPower() ? 1 : 0;
    loadText_ = std::to_string(access_.wMotorlessLoad());
    locked_ = true;
    motorEnabled_ = false;
    powerEnabled_ = false;
    loadEnabled_ = false;
    okEnabled_ = false;
  } else {
    motorOption_ = 0;
    powerOption_ = 0;
    loadText_.clear();
    locked_ = false;
    motorEnabled_ = true;
    powerEnabled_ = true;
    okEnabled_ = true;
    loadEnabled_ = false;
  }
}

void MotorlessModel::clickMotor(std::int32_t option) {
  if (locked_) return;
  motorOption_ = option;
  powerEnabled_ = true;
  // A load only matters without a motor, so its box opens with option 1 and closes again with
  // option 0.
  loadEnabled_ = option == 1;
}

void MotorlessModel::leaveLoad() {
  loadText_ = services::checkTypedNumber(loadText_, kDecimal32, kLoadMaxLength, rangeMin_, rangeMax_, 0);
}

MotorlessModel::Outcome MotorlessModel::ok() {
  if (motorOption_ != 1) return Outcome::Close;
  const std::int32_t ch = access_.settings().wActiveCh;
  // Reads the register from the drive first, so that the servo test below does not rest on an
  // older stored value.
  access_.GetStatusReg1(ch);
  if ((access_.wStatusReg1() & kStatusServoOn) != 0) return Outcome::ServoOn;
  // The option index and the drive's flag run opposite ways: option 0, with power, is sent as 1.
  const std::int32_t power = powerOption_ == 0 ? 1 : 0;
  disableForApply();
  // Set before the drive call so that canClose() already answers false while it runs. After a
  // success it stays set until settled().
  applying_ = true;
  const std::int32_t rc = access_.wAmpChangeMotorless(ch, power, loadValue(loadText_));
  if (rc != 0) {
    // Left disabled; the window's close box still closes it.
    applying_ = false;
    return Outcome::Refused;
  }
  return Outcome::Wait;
}

MotorlessModel::Outcome MotorlessModel::settled() {
  access_.wAmpResetError(access_.settings().wActiveCh);
  applying_ = false;
  return Outcome::Close;
}

void MotorlessModel::disableForApply() {
  okEnabled_ = false;
  cancelEnabled_ = false;
  motorEnabled_ = false;
  powerEnabled_ = false;
  loadEnabled_ = false;
}

}  // namespace tev::windows
