#pragma once
// The program's one drive data model: the value tables with the parameter,
// group, monitor, I/O, operation-table, alarm and command lists, and the
// labels that span parameters and monitors. UI thread only.

#include <cstdint>
#include <memory>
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

// The program's model: the program context's while one is bound
// (bindDriveModel), else a built-in one.
DriveModel& driveModel();
// Replaces the program's model by a fresh one (program start and tests).
void resetDriveModel();
// Binds the model slot `slot` (null: the built-in one); gives the one bound
// before.
std::unique_ptr<DriveModel>* bindDriveModel(std::unique_ptr<DriveModel>* slot);

// Labels on the program's model with the current drive kind value.
std::string csGetParamLabel(std::int32_t no);
std::string csGetMonitorLabel(std::int32_t no);

// Lets the evaluation services find extended monitors in the program's model.
void vInstallExtMonitorLookup();

}  // namespace tev::model
