#pragma once
// The drive data model: the value tables with the parameter,
// group, monitor, I/O, operation-table, alarm and command lists, and the
// labels that span parameters and monitors. UI thread only.

#include <cstdint>
#include <string>

#include "tool/services/model/alarm_list.h"
#include "tool/services/model/io_model.h"
#include "tool/services/model/monitor_list.h"
#include "tool/services/model/param_groups.h"
#include "tool/services/model/param_list.h"
#include "tool/services/model/table_model.h"
#include "tool/services/model/value_tables.h"

namespace tev::model {

class DriveModel {
 public:
  DriveModel() = default;
  DriveModel(const DriveModel&) = delete;
  DriveModel& operator=(const DriveModel&) = delete;

  ValueTables values;
  ParamList params{values};
  ParamGroups groups;
  MonitorList monitors{values};
  IoModel io;
  TableModel tables;
  AlarmList alarms;
  CommandList commands;

  // The label of any number: a parameter below 300 ("#012  name"), a monitor
  // 300..999 ("#305  name"), an extended monitor from 1000 ("#1003 name(unit)",
  // the second unit while `driveKindValue` is not 0, "---" when not listed).
  std::string labelOf(std::int32_t no, std::int32_t driveKindValue) const;

  // The start-up resets: the parameter lists' counts with wMaxParamGroup, and
  // the monitor lists' counts.
  void vResetParamLists();
  void vResetMonitorLists() { monitors.vResetMonitorLists(); }
};

// The label of `no` in `model` with the drive kind value `driveKindValue`.
std::string csGetParamLabel(const DriveModel& model, std::int32_t no, std::int32_t driveKindValue);
std::string csGetMonitorLabel(const DriveModel& model, std::int32_t no, std::int32_t driveKindValue);

// Lets the evaluation services find extended monitors in `model`, which must
// outlive the lookup (set another, or an empty one, before it ends).
void vInstallExtMonitorLookup(const DriveModel& model);

}  // namespace tev::model
