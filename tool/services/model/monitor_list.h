#pragma once
// The drive's monitors (numbers 300..999) from the language's MON file and the
// drive's own list, merged into the working list, and the extended monitors
// (1000 up) of the ADDMON file, each with its formulas and units.
//
// A monitor numbered above 428 keeps its definition; its value has no entry in
// the value tables and is dropped. Entries beyond 129 monitors or 51 extended
// monitors, and lines with too few fields, are refused and counted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/model/definition_list.h"
#include "tool/services/model/model_types.h"
#include "tool/services/model/value_tables.h"

namespace tev::model {

enum class MonitorMergeCase { DriveWithFile, DriveAlone, FileAlone, Nothing };

class MonitorList {
 public:
  explicit MonitorList(ValueTables& values) : values_(values) {}
  MonitorList(const MonitorList&) = delete;
  MonitorList& operator=(const MonitorList&) = delete;

  DefArray udMonitors{};
  std::int32_t wMonitorCount = 0;
  DefArray udMonitorCsv{};
  std::int32_t wMonitorCsvCount = 0;
  DefArray udDriveMonitors{};
  std::int32_t wDriveMonitorCount = 0;
  std::array<ExtMonitorDef, kExtMonitorSlots> udExtMonitors{};
  std::int32_t wExtMonitorCount = 0;
  std::int32_t wRejectedEntries = 0;

  void vResetMonitorLists();
  // "number,name,alias,unit,memo,graph": 0, or -1 on a conversion fault.
  std::int32_t loadMonitorCsvText(std::string_view text);
  // "number,name,formula,formula2,unit,unit2,memo": 0, or -1 on a conversion fault.
  std::int32_t loadExtMonitorCsvText(std::string_view text);
  std::int32_t wFindExtMonitor(std::int32_t no) const;

  void vClearDriveMonitorList() { wDriveMonitorCount = 0; }
  // One record of the monitor-list upload (0x1201).
  void vStoreMonitorStartRec(bool boNewList, std::int16_t hNo, std::int16_t hAttr, std::int32_t wDataExp,
                             const std::string& csName);
  void vAddDriveMonitor(std::int16_t hNo, std::int32_t wDataExp, const std::string& csName);
  void vUpdateMonitorFromDrive(std::int16_t hNo, std::int32_t wDataExp, const std::string& csName);
  MonitorMergeCase vMergeMonitorList();

  const ParamDef* findMonitor(std::int32_t no) const { return findDef(udMonitors, wMonitorCount, no); }
  // "#305  name" for 300..999 ("" when not listed); "#1003 name(unit)" for 1000
  // up, the second unit while `driveKindValue` is not 0 ("---" when not listed).
  // Numbers below 300 are not monitors: "".
  std::string monitorLabel(std::int32_t no, std::int32_t driveKindValue) const;
  // "#1003  name": the row text of an extended monitor in a reference list.
  std::string extMonitorRowText(const ExtMonitorDef& entry) const;

 private:
  ValueTables& values_;
};

}  // namespace tev::model
