/*
 * Keeps monitor definitions from two sources, a file and the drive, and merges them into the
 * working list that labels and lookups use. File lines and new drive records go into separate
 * arrays, so vMergeMonitorList has to run after them for their entries to show. Records stored
 * with boNewList false skip that path and alter the working list directly. Extended monitors are
 * loaded on their own and take no part in the merge.
 */
#include "tool/services/model/monitor_list.h"

#include "tool/services/eval/script_eval.h"
#include "tool/services/model/definition_text.h"
#include "tool/services/model/field_number.h"
#include "tool/services/model/param_list.h"

namespace tev::model {
namespace {

// Fields a line of the extended-monitor file must have: number, name, the two
// formulas, the two units and the memo.
constexpr std::size_t kExtMonitorFields = 7;

}  // namespace

// Zeroing the counts is enough, since lookups are given the count. The extended monitors and the
// tally of rejected entries are kept.
void MonitorList::vResetMonitorLists() {
  wMonitorCount = 0;
  wMonitorCsvCount = 0;
  wDriveMonitorCount = 0;
}

std::int32_t MonitorList::loadMonitorCsvText(std::string_view text) {
  return loadDefinitionText(text, udMonitorCsv, wMonitorCsvCount, wRejectedEntries);
}

std::int32_t MonitorList::loadExtMonitorCsvText(std::string_view text) {
  wExtMonitorCount = 0;
  return walkDefinitionRows(text, kExtMonitorFields, wRejectedEntries, [&](const Fields& fields) {
    // The number is converted before the room is checked, so an unreadable number is a fault even
    // when the table is full.
    auto no = fieldToInt16(fields[0]);
    if (!no) return RowOutcome::Fault;
    if (wExtMonitorCount >= kExtMonitorSlots) return RowOutcome::Refused;
    ExtMonitorDef& slot = udExtMonitors[static_cast<std::size_t>(wExtMonitorCount++)];
    // Clears what an earlier load left in the slot, including the multiplier and evaluation text
    // that the lines below do not set.
    slot = ExtMonitorDef{};
    slot.wNo = *no;
    slot.csName = cleanField(fields[1]);
    slot.csFormula = fields[2];
    slot.csFormula2 = fields[3];
    slot.csUnit = cleanField(fields[4]);
    slot.csUnit2 = cleanField(fields[5]);
    slot.csMemo = cleanField(fields[6]);
    std::int32_t sub = 0;
    // The sub number comes from the raw name where boGetSubNo finds one; otherwise number 1003
    // gives 3.
    slot.wSubNo = services::boGetSubNo(fields[1], sub) ? sub : slot.wNo % 1000;
    return RowOutcome::Stored;
  });
}

std::int32_t MonitorList::wFindExtMonitor(std::int32_t no) const {
  for (std::int32_t i = 0; i < wExtMonitorCount && i < kExtMonitorSlots; ++i) {
    if (udExtMonitors[static_cast<std::size_t>(i)].wNo == no) return i;
  }
  return -1;
}

void MonitorList::vStoreMonitorStartRec(bool boNewList, std::int16_t hNo, std::int16_t hAttr, std::int32_t wDataExp,
                                        const std::string& csName) {
  // Records without bit 0 of hAttr are dropped in both modes.
  if ((hAttr & 0x1) == 0) return;
  if (boNewList) {
    vAddDriveMonitor(hNo, wDataExp, csName);
  } else {
    vUpdateMonitorFromDrive(hNo, wDataExp, csName);
  }
}

void MonitorList::vAddDriveMonitor(std::int16_t hNo, std::int32_t wDataExp, const std::string& csName) {
  appendDriveEntry(udDriveMonitors, wDriveMonitorCount, wRejectedEntries, values_, kFlagOff, hNo, csName, 0, wDataExp,
                   GraphField::Leave);
}

void MonitorList::vUpdateMonitorFromDrive(std::int16_t hNo, std::int32_t wDataExp, const std::string& csName) {
  std::int32_t i = findDefIndex(udMonitors, wMonitorCount, hNo);
  // A number that the working list lacks is ignored rather than added, so updates need a filled
  // working list.
  if (i < 0) return;
  ParamDef& entry = udMonitors[static_cast<std::size_t>(i)];
  entry.boHidden = kFlagOff;
  entry.csName = wholeDriveName(csName, findDef(udMonitorCsv, wMonitorCsvCount, hNo));
  if (ParamValue* value = values_.valueFor(hNo)) {
    value->wValue = 0;
    value->wDataExp = wDataExp;
  }
}

MonitorMergeCase MonitorList::vMergeMonitorList() {
  const bool drive = wDriveMonitorCount > 0;
  const bool file = wMonitorCsvCount > 0;
  if (drive) {
    mergeDriveList(udMonitors, wMonitorCount, udDriveMonitors, wDriveMonitorCount, udMonitorCsv, wMonitorCsvCount,
                   values_, GraphField::Leave, false);
    return file ? MonitorMergeCase::DriveWithFile : MonitorMergeCase::DriveAlone;
  }
  // Reached when the drive gave no monitors; with no file entries either, the working list stays
  // as it was.
  if (!file) return MonitorMergeCase::Nothing;
  mergeFileList(udMonitors, wMonitorCount, udMonitorCsv, wMonitorCsvCount, values_, GraphField::Leave);
  return MonitorMergeCase::FileAlone;
}

std::string MonitorList::monitorLabel(std::int32_t no, std::int32_t driveKindValue) const {
  if (no < kFirstMonitorNo) return {};
  if (no < kFirstExtMonitorNo) {
    const ParamDef* entry = findMonitor(no);
    if (!entry) return {};
    return "#" + threeDigitNo(no) + "  " + entry->shownName();
  }
  std::int32_t i = wFindExtMonitor(no);
  if (i < 0) return "---";
  const ExtMonitorDef& entry = udExtMonitors[static_cast<std::size_t>(i)];
  return "#" + fourDigitNo(no) + " " + entry.csName + "(" + (driveKindValue != 0 ? entry.csUnit2 : entry.csUnit) +
         ")";
}

std::string MonitorList::extMonitorRowText(const ExtMonitorDef& entry) const {
  return "#" + fourDigitNo(entry.wNo) + "  " + entry.csName;
}

}  // namespace tev::model
