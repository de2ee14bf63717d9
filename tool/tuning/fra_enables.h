#pragma once
// The control enables of the measurement (vEnableFraControls) as data: one
// row per control with its state while running, while idle without points and
// while idle with points. The window applies the result to its controls.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tev::tuning {

// The two windows that host the measurement.
enum class FraForm {
  Full,   // frmFRA: servo check, deflection question, #8 move, filter tools
  Plain,  // frmFFT: none of these
};

enum class Enable { Off, On, Unchanged };

struct FraEnableRow {
  std::string_view control;  // the control, or the control array, by name
  Enable running;
  Enable idleEmpty;       // idle, wFraCount < 1
  Enable idleWithPoints;  // idle, wFraCount >= 1
};

// The axis buttons cmdY1(0..3), cmdY2(0..3), cmdX1(2..3), cmdX2(2..3) go by
// this one name.
inline constexpr std::string_view kAxisButtons = "axisButtons";

std::span<const FraEnableRow> fraEnableTable(FraForm form);

struct ControlEnable {
  std::string_view control;
  bool enabled;
  friend bool operator==(const ControlEnable&, const ControlEnable&) = default;
};
// The enables to apply for `boAction` and `wFraCount`; controls left unchanged
// are not listed.
std::vector<ControlEnable> vEnableFraControls(FraForm form, bool boAction, std::int32_t wFraCount);

}  // namespace tev::tuning
