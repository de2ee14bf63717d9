/*
 * Keeps a register sheet's boxes in step with the edited word of its parameter, without touching a
 * widget. Showing runs from the word to the view: vShowRegPage decodes the rows, then sheetSteps
 * fits captions and visibility to the drive. Editing runs back: choiceChanged and numberLeft
 * encode one field into the word, and store writes it, marks it and refreshes the hex view. The
 * editor's boUpdating flag separates the two directions, so filling a box is not taken for an
 * edit. Sheets and rows are addressed by their position in the register tables.
 */
#include "tool/params/register_page_model.h"

#include "tool/params/param_editor.h"
#include "tool/params/register_codec.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"

namespace tev::params {
namespace {

using reg::FieldRow;
using reg::RegisterSheet;

// Rows of #39 whose visibility follows the drive: row 9 (monitor pulse or
// encoder communication) and its action row 10.
constexpr std::int32_t kRow39Monitor = 8;
constexpr std::int32_t kRow39MonitorAction = 9;
constexpr std::int32_t kCaption39Monitor = 4027;
// Set at run time and absent from the row tables, so collectTextIds adds 4067 by hand; a change
// here must be made there too.
constexpr std::int32_t kCaption39Encoder = 4067;
// Rows of #110 that family L6 lacks: indices 12, 9, 13, 14, 15 and 16.
constexpr std::int32_t kRows110NotL6[] = {14, 11, 9, 10, 15, 16};
// Row 18 of #110 (bit 15, never shown) and row 19 (bit 26), which takes its place.
constexpr std::int32_t kRow110Dog = 17;
constexpr std::int32_t kRow110Extended = 18;

// The row is not range-checked, so callers pass a valid position; an out-of-range sheet is clamped
// by reg::sheet.
const FieldRow& rowOf(std::int32_t sheet, std::int32_t row) {
  return reg::sheet(sheet).rows[static_cast<std::size_t>(row)];
}

}  // namespace

RegisterPageModel::RegisterPageModel(ParamEditor& editor, RegisterSources sources, RegisterView& view)
    : editor_(editor), sources_(sources), view_(view) {}

// Gives 0 when the editor holds no value for the parameter, so the rows then decode a word of 0.
std::int32_t RegisterPageModel::word(std::int32_t sheet) const {
  const model::ParamValue* value = editor_.values().value(reg::sheet(sheet).paramNo);
  return value ? value->wEditValue : 0;
}

std::int32_t RegisterPageModel::fieldValue(std::int32_t sheet, std::int32_t row) const {
  return reg::decodeField(word(sheet), rowOf(sheet, row));
}

bool RegisterPageModel::updating() const { return editor_.state().boUpdating != 0; }

bool RegisterPageModel::optionShown(std::int32_t sheet) const {
  switch (sheet) {
    case reg::kSheet120: return (sources_.registers.wStatusReg1 & kStatusSecretOpen) != 0;
    case reg::kSheet119: return sources_.drive.wDriveInterface == kInterfaceCcLink;
    case reg::kSheet82:
    case reg::kSheet83: return sources_.drive.wDriveInterface == kInterfaceMechatrolink;
    default: return sheet >= 0 && sheet < reg::kSheetCount;
  }
}

void RegisterPageModel::vShowRegHex() {
  for (const RegisterSheet& s : reg::sheets()) view_.setHexText(s.index, reg::hexText(s.hexLabel, word(s.index)));
  // Called before the loop, since optionShown tests wStatusReg1 for #120. The result is dropped:
  // whatever the register then holds decides.
  if (editor_.online()) (void)sources_.wrappers.GetStatusReg1(sources_.settings.wActiveCh);
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) view_.setOptionVisible(i, optionShown(i));
  editor_.vEnableRegistButtons();
}

void RegisterPageModel::vShowRegPage(std::int32_t sheet) {
  // Refused here because reg::sheet would clamp the index and decode another sheet's rows.
  if (sheet < 0 || sheet >= reg::kSheetCount) return;
  EditorState& state = editor_.state();
  // selectChoice sets off the box's change handler; with the flag up choiceChanged returns at
  // once, so showing a word does not mark it as edited.
  state.boUpdating = model::kFlagOn;
  const RegisterSheet& s = reg::sheet(sheet);
  const std::int32_t w = word(sheet);
  for (const std::int32_t row : s.decodeOrder) {
    const FieldRow& r = s.rows[static_cast<std::size_t>(row)];
    const std::int32_t field = reg::decodeField(w, r);
    if (r.kind == reg::RowKind::Choice) {
      view_.selectChoice(sheet, row, field);
    } else if (r.kind == reg::RowKind::Number) {
      view_.setNumberText(sheet, row, std::to_string(field));
    }
  }
  sheetSteps(sheet);
  state.boUpdating = 0;
}

void RegisterPageModel::sheetSteps(std::int32_t sheet) {
  const services::DriveGlobals& drive = sources_.drive;
  switch (sheet) {
    case reg::kSheet39: {
      // L6 with interface 1, 2 or 3 shows rows 9 and 10, row 9 under the encoder caption; L6 with
      // another interface, such as 0, hides both. Other families show them with the monitor
      // caption.
      bool shown = true;
      if (drive.wDriveFamily == kFamilyL6) {
        const std::int32_t i = drive.wDriveInterface;
        shown = i == 1 || i == 2 || i == 3;
        if (shown) view_.setRowCaption(sheet, kRow39Monitor, kCaption39Encoder);
      } else {
        view_.setRowCaption(sheet, kRow39Monitor, kCaption39Monitor);
      }
      view_.setRowVisible(sheet, kRow39Monitor, shown);
      view_.setRowVisible(sheet, kRow39MonitorAction, shown);
      break;
    }
    case reg::kSheet110: {
      const bool notL6 = drive.wDriveFamily != kFamilyL6;
      for (const std::int32_t row : kRows110NotL6) view_.setRowVisible(sheet, row, notL6);
      const EditorState& state = editor_.state();
      view_.setRowVisible(sheet, kRow110Extended, state.wBaseParam22 == 1 && (state.wDrvCondition1 & 1) != 0);
      view_.setRowVisible(sheet, kRow110Dog, false);
      // Row 19 goes to row 18's place even while hidden, so it leaves no gap when it is shown.
      view_.moveRow(sheet, kRow110Extended, kRow110Dog);
      break;
    }
    case reg::kSheet120:
    case reg::kSheet119: {
      const RegisterSheet& s = reg::sheet(sheet);
      for (std::size_t row = 0; row < s.rows.size(); ++row) {
        if (s.rows[row].kind == reg::RowKind::Number) {
          view_.setNumberTip(sheet, static_cast<std::int32_t>(row), std::string(s.rows[row].toolTip));
        }
      }
      break;
    }
    default: break;
  }
}

void RegisterPageModel::optionClicked(std::int32_t sheet) {
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    if (i == sheet) {
      view_.setSheetVisible(i, true);
      vShowRegPage(sheet);
      editor_.vEnableRegistButtons();
    } else {
      view_.setSheetVisible(i, false);
    }
  }
}

void RegisterPageModel::showSelected() {
  const std::int32_t selected = view_.selectedOption();
  if (selected >= 0) vShowRegPage(selected);
}

void RegisterPageModel::choiceChanged(std::int32_t sheet, std::int32_t row, std::optional<std::int32_t> value) {
  if (updating()) return;
  // A box left without a selection changes nothing.
  if (!value || sheet < 0 || sheet >= reg::kSheetCount) return;
  const FieldRow& r = rowOf(sheet, row);
  if (r.kind != reg::RowKind::Choice) return;
  store(sheet, reg::encodeField(word(sheet), r, *value));
}

void RegisterPageModel::numberLeft(std::int32_t sheet, std::int32_t row) {
  if (updating()) return;
  const FieldRow& r = rowOf(sheet, row);
  if (r.kind != reg::RowKind::Number) return;
  // The box already holds the typed text, so the previous value for the check is decoded from the
  // word.
  const std::string text =
      view_.validateNumber(sheet, row, kNumberSizeCode, r.maxLength, r.minimum, r.maximum, fieldValue(sheet, row));
  store(sheet, reg::encodeField(word(sheet), r, reg::roundedNumber(text)));
}

// The marks are set even when the word comes out unchanged. Without a value for the parameter
// nothing is written or marked.
void RegisterPageModel::store(std::int32_t sheet, std::int32_t newWord) {
  model::ParamValue* value = editor_.values().valueFor(reg::sheet(sheet).paramNo);
  if (!value) return;
  value->wEditValue = newWord;
  value->boChanged = model::kFlagOn;
  EditorState& state = editor_.state();
  state.setEdited(state.wPageNo, true);
  // Offline the value follows the edit at once; online wValue is left as it was and can differ
  // from wEditValue.
  if (!editor_.online()) value->wValue = newWord;
  vShowRegHex();
}

}  // namespace tev::params
