/*
 * Reads one parameter from the drive, checks what the user typed and writes a changed value back.
 * load() sets the fallback that ok() later hands to both input checks, so it must run first. ok()
 * sends nothing when the value equals the one in the value table; otherwise the write runs between
 * opening and closing the protected parameters. The table takes the new value only once the drive
 * has accepted it.
 */
#include "tool/tables/table_param_model.h"

#include "tool/services/lang/text_fill.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/util/typed_number.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/link/protected_params.h"

namespace tev::tables {
namespace {

constexpr std::int32_t kSizeCode32 = 4;
constexpr std::int32_t kDefaultLength = 11;

}  // namespace

// Each group is a base number plus the choice: SpeedSel with 3 gives 67. The choice is not
// range-checked, so it must stay within its group; AccSel with 4 would give 76, the first DecSel
// number.
std::int32_t setButtonParam(SetButton button, std::int32_t choice) {
  switch (button) {
    case SetButton::Seitei: return 90 + choice;
    case SetButton::AccSel: return 72 + choice;
    case SetButton::DecSel: return 76 + choice;
    case SetButton::SpeedSel: return 64 + choice;
  }
  return -1;
}

TableParamModel::TableParamModel(TableParamSources sources, TableParamView& view, std::int32_t hNo)
    : src_(sources), view_(view), hNo_(hNo) {}

void TableParamModel::load() {
  // Until the read is over, ok() returns at once, as there is no fallback yet.
  loading_ = true;
  model::ParamValue* entry = src_.model.values.valueFor(hNo_);
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t value = 0;
  const bool read = src_.wrappers.wAmpGetParam(src_.channel, hNo_, 0, count, format, value) == 0;
  if (read && entry) entry->wValue = value;
  // After a failed read this is the table's older value, or 0 without an entry, and the boxes are
  // left unfilled.
  fallback_ = entry ? entry->wValue : 0;
  if (read) {
    const model::ParamList& params = src_.model.params;
    view_.showLabel(model::csGetParamLabel(src_.model, hNo_, 0));
    view_.showValue(std::to_string(fallback_));
    view_.setValueToolTip(params.csGetParamRangeText(hNo_) + "  " + params.csGetParamUnitText(hNo_));
  }
  loading_ = false;
  changed_ = false;
}

void TableParamModel::ok() {
  if (loading_) return;
  const model::ParamList& params = src_.model.params;
  std::int32_t low = 0;
  std::int32_t high = 0;
  params.boGetParamRange(hNo_, low, high);
  const std::string typed = view_.valueText();
  const std::string checked = services::checkTypedNumber(typed, kSizeCode32, kDefaultLength, low, high, fallback_);
  if (checked != typed) view_.showValue(checked);
  std::int32_t value = fallback_;
  // A refused input puts the resulting value in the box and keeps the dialog open for another try.
  if (!params.boCheckParamInput(hNo_, checked, fallback_, value)) {
    view_.showValue(std::to_string(value));
    return;
  }
  model::ParamValue* entry = src_.model.values.valueFor(hNo_);
  // With 100 in the table, typing 100 just closes the dialog; 250 goes to wEditValue and is
  // written, while wValue stays 100 until the drive accepts.
  if (entry && value != entry->wValue) {
    entry->wEditValue = value;
    changed_ = true;
  }
  if (changed_) write(value);
  view_.closeDialog();
}

void TableParamModel::write(std::int32_t value) {
  // Declared first so that it outlives the opening, the write and the closing.
  shell::JobRegistry::Job hold =
      src_.work.begin(services::csGetLangTextFilled(kTextWorkParamWrite, {std::to_string(hNo_)}));
  (void)src_.wrappers.GetStatusReg1(src_.channel);
  bool opened = false;
  if (!shell::openProtectedParams(src_.wrappers, src_.channel, src_.statusReg1, opened)) {
    view_.tell(shell::writeFailureMessage(shell::linkDown(src_.connection, src_.registers)
                                              ? shell::WriteOutcome::LinkLost
                                              : shell::WriteOutcome::Refused));
    return;
  }
  std::int32_t rc = 0;
  (void)src_.wrappers.csAmpSetParam(src_.channel, hNo_, value, 1, 0, 0, rc);
  const shell::WriteOutcome outcome = shell::writeOutcome(rc, shell::linkDown(src_.connection, src_.registers),
                                                          shell::driveAnswered(src_.registers));
  // After a refusal or a lost link wValue keeps the old value, which is what the caller then
  // reads.
  if (outcome == shell::WriteOutcome::Written) {
    if (model::ParamValue* entry = src_.model.values.valueFor(hNo_)) entry->wValue = value;
  }
  // Nothing more is sent over the lost link: the report, told by the main
  // window, says what the drive took and what it may hold. The link may also
  // go right after the drive answered the write, before the closing.
  auto reportLinkLost = [&] {
    shell::WriteRecord record;
    record.group({});
    const std::size_t item = record.plan("#" + std::to_string(hNo_));
    record.sent(item);
    record.answered(item, outcome);
    shell::WorkReport report;
    report.work = services::csGetLangTextFilled(kTextWorkParamWrite, {std::to_string(hNo_)});
    record.fill(report);
    if (opened) report.notes.push_back(shell::protectedParamsNote(false));
    hold.report(shell::workReportText(shell::WorkEnd::LinkLost, report));
  };
  // Even a successful write ends here if the link dropped while the parameters are open, since the
  // closing could not be sent. With nothing opened, a written value needs no more of the link.
  if (outcome == shell::WriteOutcome::LinkLost || (opened && shell::linkDown(src_.connection, src_.registers))) {
    reportLinkLost();
    return;
  }
  const bool closed = shell::closeProtectedParams(src_.wrappers, src_.channel, opened);
  if (!closed && shell::linkDown(src_.connection, src_.registers)) {
    reportLinkLost();
    return;
  }
  // One message at most: a failed write is told ahead of a failed closing.
  if (outcome != shell::WriteOutcome::Written) {
    view_.tell(shell::writeFailureMessage(outcome));
  } else if (!closed) {
    view_.tell(kMsgProtectedNotClosed);
  }
}

}  // namespace tev::tables
