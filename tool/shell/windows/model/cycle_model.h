#pragma once
// The communication-cycle dialog (frmConfigCycle) apart from its widgets: the
// three cycles it offers, the preselection by wT0, and OK, which changes the
// cycle in the link control (CycleTime), in the drive (SetT0, while a drive
// is online) and in the program's setting wCommT0.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tev::windows {

class ShellAccess;

inline constexpr std::int32_t kTextCycleTitle = 1130;
inline constexpr std::int32_t kTextCycleLabel = 1131;

struct CycleEntry {
  std::string_view text;
  std::int32_t ms;
};
inline constexpr std::array<CycleEntry, 3> kCycleEntries{{{"10ms", 10}, {"20ms", 20}, {"50ms", 50}}};

class CycleModel {
 public:
  enum class Outcome { Close, StayOpen };

  // `wT0` preselects the first entry of that cycle; any other value none.
  CycleModel(ShellAccess& access, std::int32_t wT0);

  int selected() const { return selected_; }  // -1: none
  void select(int index) { selected_ = (index >= 0 && index < static_cast<int>(kCycleEntries.size())) ? index : -1; }

  const std::string& lblSet() const { return lblSet_; }
  double progressMax() const { return progressMax_; }
  double progressValue() const { return progressValue_; }
  bool controlsEnabled() const { return controlsEnabled_; }

  // OK. `repaint` lets the window show "Setting..." before the drive call.
  // With no entry selected OK does nothing and the dialog stays open.
  Outcome ok(const std::function<void()>& repaint = {});

 private:
  ShellAccess& access_;
  int selected_ = -1;
  std::string lblSet_;
  double progressMax_ = 100.0;
  double progressValue_ = 0.0;
  bool controlsEnabled_ = true;
};

}  // namespace tev::windows
