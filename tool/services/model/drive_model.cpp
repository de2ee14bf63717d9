#include "tool/services/model/drive_model.h"

#include <utility>

#include "tool/services/common/drive_globals.h"
#include "tool/services/eval/script_eval.h"

namespace tev::model {
namespace {

std::unique_ptr<DriveModel>* gBound = nullptr;

std::unique_ptr<DriveModel>& modelSlot() {
  static std::unique_ptr<DriveModel> builtIn = std::make_unique<DriveModel>();
  return gBound ? *gBound : builtIn;
}

}  // namespace

std::string DriveModel::labelOf(std::int32_t no, std::int32_t driveKindValue) const {
  if (no < kFirstMonitorNo) return params.parameterLabel(no);
  return monitors.monitorLabel(no, driveKindValue);
}

void DriveModel::vResetParamLists() {
  params.vResetParamLists();
  groups.wMaxParamGroup = 0;
}

DriveModel& driveModel() { return *modelSlot(); }

void resetDriveModel() { modelSlot() = std::make_unique<DriveModel>(); }

std::unique_ptr<DriveModel>* bindDriveModel(std::unique_ptr<DriveModel>* slot) { return std::exchange(gBound, slot); }

std::string csGetParamLabel(std::int32_t no) {
  return driveModel().labelOf(no, services::driveGlobals().wDriveKindValue);
}

std::string csGetMonitorLabel(std::int32_t no) { return csGetParamLabel(no); }

void vInstallExtMonitorLookup() {
  services::setExtMonitorLookup([](std::int32_t number) -> std::optional<services::ExtMonitorRef> {
    const MonitorList& monitors = driveModel().monitors;
    std::int32_t i = monitors.wFindExtMonitor(number);
    if (i < 0) return std::nullopt;
    const ExtMonitorDef& entry = monitors.udExtMonitors[static_cast<std::size_t>(i)];
    return services::ExtMonitorRef{entry.csName, entry.csFormula, entry.csFormula2, entry.wSubNo};
  });
}

}  // namespace tev::model
