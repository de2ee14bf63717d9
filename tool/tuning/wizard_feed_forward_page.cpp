/*
 * Sets and writes the feed-forward values, and edits and runs the tables chosen in the test rows.
 * Each row keeps its table number in cmbTableNo; the name shown, the entry editor and the move
 * start all work from that number.
 */
#include "tool/tuning/wizard_model.h"

// The wizard's page 3: the feed forward and the test rows.

namespace tev::tuning {

void WizardModel::cmbTableNoClick(int row, std::int32_t table) {
  // A negative number, such as a list without a selection gives, leaves the row as it was.
  if (table < 0 || table > kLastTableNo) return;
  cmbTableNo.at(static_cast<std::size_t>(row)) = table;
  vShowTableName(row);
  changed();
}

void WizardModel::vShowTableName(int row) {
  const std::int32_t table = cmbTableNo.at(static_cast<std::size_t>(row));
  const std::int32_t type = tables_.udDecodedTable.at(static_cast<std::size_t>(table)).wType;
  // Pads to two digits: table 7 starts with "No.07 ", table 12 with "No.12 ".
  std::string code = table < 10 ? "No.0" : "No.";
  code += std::to_string(table);
  code += ' ';
  code += tables_.csGetTableTypeName(type, wLanguage);
  txtMoveCode[static_cast<std::size_t>(row)] = std::move(code);
}

void WizardModel::cmdEntryFFClick() {
  if (pageWrite_.running()) return;
  std::vector<PageWrite> writes;
  for (int row : kEntryFFRows) writes.push_back(boxWrite(row, true));
  runPageWrites(kTextWorkFeedForward, writes, [this] { vReadFFParams(); });
}

void WizardModel::cmdTableSettingClick(int row) {
  const std::int32_t table = cmbTableNo.at(static_cast<std::size_t>(row));
  const bool redraw = view_.editTableEntry(table);
  // The wizard can be unloaded while the editor is open, so nothing is read after that.
  if (unloaded_) return;
  // The upload's end shows the page again with the rows' new names.
  if (redraw) vReadTables();
  changed();
}

void WizardModel::cmdTableExecClick(int row) {
  boCmdError = false;
  const std::int32_t rc = link_.moveStart(static_cast<std::int16_t>(cmbTableNo.at(static_cast<std::size_t>(row))));
  if (rc != 0) boCmdError = true;
  if (startMayHaveRun(rc)) motionStarted();
  changed();
}

void WizardModel::cmdEmStopClick() {
  boCmdError = false;
  if (link_.moveAbort() != 0) boCmdError = true;
  changed();
}

void WizardModel::cmdOscilloscopeClick() {
  // Asked before the show, as the scope takes a display slot only when it is not already open.
  if (!view_.windowShown(kScopeWindowName)) view_.takeDisplaySlot();
  view_.showWindow(kScopeWindowName);
}

}  // namespace tev::tuning
