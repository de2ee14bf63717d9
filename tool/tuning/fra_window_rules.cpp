/*
 * Makes three decisions for the window as plain functions, without touching a widget: which
 * controls a layout shows, how wide the pressed button makes the window, and what a drop may load.
 * Applying the result is left to the caller.
 */
#include "tool/tuning/fra_window_rules.h"

#include "tool/tuning/fra_csv.h"

namespace tev::tuning {
namespace {

constexpr FraLayoutRow kLayout[] = {
    {"cmdLoad", Shown::Hidden, Shown::Visible},
    {"frmMeasurement(1)", Shown::Hidden, Shown::Visible},
    {"cmdParamLoad", Shown::Hidden, Shown::Visible},
    {"cmdParamSave", Shown::Hidden, Shown::Visible},
    {"cbWaveEnable(2)", Shown::Hidden, Shown::Visible},
    {"cbServoRigidAuto", Shown::Visible, Shown::Hidden},
    {"lbServoRigid", Shown::AsDesigned, Shown::Hidden},
    {"txtServoRigid", Shown::AsDesigned, Shown::Hidden},
    {"cmdFilterRegist", Shown::AsDesigned, Shown::Hidden},
    {"cbPosFreq1", Shown::AsDesigned, Shown::Hidden},
    {"txtPosFreq1", Shown::AsDesigned, Shown::Hidden},
    {"lbPosFreq1Up", Shown::AsDesigned, Shown::Hidden},
    {"frmMeasurement(0)", Shown::AsDesigned, Shown::Hidden},
};

}  // namespace

std::span<const FraLayoutRow> fraLayoutTable() { return kLayout; }

// Only an AsDesigned cell falls through to `designed`: lbServoRigid keeps its designed state
// online, while offline it is hidden regardless.
bool layoutShows(const FraLayoutRow& row, bool boOnline, bool designed) {
  switch (boOnline ? row.online : row.offline) {
    case Shown::Hidden: return false;
    case Shown::Visible: return true;
    case Shown::AsDesigned: break;
  }
  return designed;
}

std::int32_t settingWidth(windows::KeySource& keys, const std::function<void()>& pump) {
  // Sampled before the pump, so an Esc released while events run still counts.
  const bool escape = keys.query(windows::Key::Escape).pressed();
  if (pump) pump();
  const bool control = keys.query(windows::Key::LeftControl).pressed();
  const bool shift = keys.query(windows::Key::Shift).pressed();
  return escape && control && shift ? kFraLogWidth : kFraSettingWidth;
}

namespace {

DropPlan refusal(bool programTitle) {
  DropPlan plan;
  plan.refused = true;
  plan.programTitle = programTitle;
  return plan;
}

}  // namespace

DropPlan classifyDrop(const std::vector<std::string>& files) {
  DropPlan plan;
  if (files.size() > 2) return refusal(true);
  for (const std::string& file : files) {
    const std::string tail = lowerTail4(file);
    std::string* slot = nullptr;
    if (tail == ".csv") {
      slot = &plan.csvFile;
    } else if (tail == ".prm" || tail == ".wha") {
      slot = &plan.paramFile;
    } else {
      // Another file type is passed over but still counts in the size checks: a lone .txt gives an
      // empty plan without refusal, while a .csv with a .txt is refused below under the window's
      // caption.
      continue;
    }
    if (!slot->empty()) return refusal(true);
    *slot = file;
  }
  if (files.size() == 2 && (plan.csvFile.empty() || plan.paramFile.empty())) {
    return refusal(false);
  }
  return plan;
}

}  // namespace tev::tuning
