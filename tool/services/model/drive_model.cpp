/*
 * Joins the parameter and monitor lists under one numbering and lends the extended monitors to the
 * evaluation services. Both free label functions end in labelOf, which picks the list by the
 * number alone, so csGetMonitorLabel also answers for a parameter number.
 */
#include "tool/services/model/drive_model.h"

#include "tool/services/eval/script_eval.h"

namespace tev::model {

std::string DriveModel::labelOf(std::int32_t no, std::int32_t driveKindValue) const {
  if (no < kFirstMonitorNo) return params.parameterLabel(no);
  return monitors.monitorLabel(no, driveKindValue);
}

void DriveModel::vResetParamLists() {
  params.vResetParamLists();
  // The group count lives outside `params`, so it has to be cleared separately here.
  groups.wMaxParamGroup = 0;
}

std::string csGetParamLabel(const DriveModel& model, std::int32_t no, std::int32_t driveKindValue) {
  return model.labelOf(no, driveKindValue);
}

std::string csGetMonitorLabel(const DriveModel& model, std::int32_t no, std::int32_t driveKindValue) {
  return csGetParamLabel(model, no, driveKindValue);
}

void vInstallExtMonitorLookup(const DriveModel& model) {
  // Only a reference is captured and the list is searched on every call, so monitors loaded after
  // the install are found too.
  services::setExtMonitorLookup([&model](std::int32_t number) -> std::optional<services::ExtMonitorRef> {
    const MonitorList& monitors = model.monitors;
    std::int32_t i = monitors.wFindExtMonitor(number);
    if (i < 0) return std::nullopt;
    const ExtMonitorDef& entry = monitors.udExtMonitors[static_cast<std::size_t>(i)];
    return services::ExtMonitorRef{entry.csName, entry.csFormula, entry.csFormula2, entry.wSubNo};
  });
}

}  // namespace tev::model
