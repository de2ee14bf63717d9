#pragma once
// The auto-filter settings dialog frmServoConfig ("ServoConfig") without
// widgets: the nine settings of the automatic filter choice in its seven
// boxes and two check boxes, the reading of the boxes at OK, and the window's
// edit of its settings through the module-level udServoConfig.
//
// No value is range-checked: the filter library takes them as they are. A box
// that does not hold a number is not taken: OK then names that box, which
// the dialog focuses with its text selected, and nothing is copied.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "autofilter/autofilter.h"

namespace tev::tuning {

inline constexpr int kServoConfigBoxes = 7;   // TextBox1(0) .. TextBox1(6)
inline constexpr int kServoConfigChecks = 2;  // CheckBox1(0), CheckBox1(1)
// wModalResult.
inline constexpr std::int32_t kModalOk = 1;
inline constexpr std::int32_t kModalCancel = 2;

// The settings as the dialog shows and takes them.
AutoFilterSettings defaultAutoFilterSettings();

// udServoConfig: shared by the frequency-response window and the dialog. The
// window copies its settings in before it shows the dialog and takes them
// back after an OK.
extern AutoFilterSettings udServoConfig;

class ServoConfigModel {
 public:
  std::array<std::string, kServoConfigBoxes> TextBox1{};
  std::array<bool, kServoConfigChecks> CheckBox1{};
  std::int32_t wModalResult = kModalCancel;

  // The activation: the boxes and check boxes show `settings`.
  void activate(const AutoFilterSettings& settings);
  // OK: every box read into `settings` (whole numbers rounded with halves to
  // even, the floats as singles, the flags -1 or 0) and wModalResult 1. A box
  // that does not hold a number leaves `settings` as it was; its index is
  // returned and the dialog stays open.
  std::optional<int> ok(AutoFilterSettings& settings);
  void cancel() { wModalResult = kModalCancel; }
};

// vEditAutoFilterSettings: copies `settings` into udServoConfig, shows the
// dialog (`showModal` returns its wModalResult) and, on 1 only, copies
// udServoConfig back into `settings`.
void vEditAutoFilterSettings(AutoFilterSettings& settings, const std::function<std::int32_t()>& showModal);

}  // namespace tev::tuning
