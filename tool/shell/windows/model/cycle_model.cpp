/*
 * Preselects a communication cycle and, on OK, carries the choice to the link control, then to an
 * online drive, then to the settings. When the drive refuses, wCommT0 keeps its old value and the
 * controls are enabled again for another try.
 */
#include "tool/shell/windows/model/cycle_model.h"

#include "tool/services/config/app_settings.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

CycleModel::CycleModel(ShellAccess& access, std::int32_t wT0) : access_(access) {
  for (std::size_t i = 0; i < kCycleEntries.size(); ++i) {
    if (kCycleEntries[i].ms == wT0) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
}

CycleModel::Outcome CycleModel::ok(const std::function<void()>& repaint) {
  if (selected_ < 0) return Outcome::StayOpen;
  services::AppSettings& settings = access_.settings();
  controlsEnabled_ = false;
  const std::int32_t t = kCycleEntries[static_cast<std::size_t>(selected_)].ms;
  if (t == settings.wCommT0) return Outcome::Close;

  progressMax_ = 1;
  progressValue_ = 0;
  lblSet_ = "Setting...";
  progressValue_ = 1;
  if (repaint) repaint();

  access_.setCycleTime(t);
  // Offline there is no drive to confirm the cycle, so the choice itself becomes the setting.
  if (!access_.boPortOpen() || !access_.boChActive()) {
    settings.wCommT0 = t;
    return Outcome::Close;
  }
  const std::int32_t ch = settings.wActiveCh;
  if (access_.wAmpSetT0(ch, t) != 0) {
    lblSet_ += "NG";
    controlsEnabled_ = true;
    return Outcome::StayOpen;
  }
  lblSet_ += "OK";
  // Seeded with the current setting, so a read that writes nothing leaves wCommT0 unchanged.
  std::int32_t readBack = settings.wCommT0;
  access_.wAmpGetT0(ch, readBack);
  settings.wCommT0 = readBack;
  return Outcome::Close;
}

}  // namespace tev::windows
