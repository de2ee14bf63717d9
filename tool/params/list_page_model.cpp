/*
 * Builds the grid records for one parameter group, keeps the edit box in step with the current row
 * and puts entered values into the shared value table. A group choice goes to the editor's
 * changeGroup, while the grid is built by vMakeParamGrid, which redraw() calls. loadBox stores the
 * row's parameter number in the editor state, and enter and leave work on that number, so a row
 * has to be loaded before an edit. While boUpdating is up in that state, the group, row, Enter and
 * focus handlers return at once.
 */
#include "tool/params/list_page_model.h"

#include <algorithm>

#include "tool/services/util/typed_number.h"

namespace tev::params {
namespace {

using services::kDecimal32;
constexpr std::int32_t kBoxLength = 11;

// Any language other than 0, 2 and 3 lands on slot 1, so the index into csTitle stays within 0 to
// 3.
std::size_t titleSlot(std::int32_t language) {
  switch (language) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return 1;
  }
}

}  // namespace

std::vector<GroupRow> vMakeGroupCombo(const model::ParamGroups& groups, std::int32_t language) {
  std::vector<GroupRow> rows;
  // wMaxParamGroup is the highest index, not a count, hence the inclusive loop; the minimum keeps
  // it inside the array.
  const std::int32_t last = std::min(groups.wMaxParamGroup, model::kGroupSlots - 1);
  for (std::int32_t i = 0; i <= last; ++i) {
    const model::ParamGroup& g = groups.udParamGroups[static_cast<std::size_t>(i)];
    // An absent group leaves no gap, so row and index can differ: with groups 0 and 2 present, row
    // 1 carries group 2.
    if (g.boPresent) rows.push_back({g.csTitle[titleSlot(language)], i});
  }
  return rows;
}

ListPageModel::ListPageModel(ParamEditor& editor, EditorSources sources, ListPageView& view)
    : editor_(editor), sources_(sources), view_(view) {}

std::int32_t ListPageModel::editValue(std::int32_t number) const {
  const model::ParamValue* v = sources_.model.values.value(number);
  return v ? v->wEditValue : 0;
}

void ListPageModel::show() { groupSelected(view_.selectedGroup()); }

void ListPageModel::groupSelected(std::int32_t group) {
  if (editor_.state().boUpdating || group < 0) return;
  editor_.changeGroup(group);
}

void ListPageModel::vMakeParamGrid(std::int32_t group) {
  EditorState& state = editor_.state();
  // Raised so that signals from the grid being rebuilt do not come back in as row clicks or edits.
  state.boUpdating = model::kFlagOn;
  records_.clear();
  if (group >= 0 && group < model::kGroupSlots) {
    const model::ParamGroup& g = sources_.model.groups.udParamGroups[static_cast<std::size_t>(group)];
    const std::int32_t count = std::clamp(g.wNoCount, 0, model::kDefSlots);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t n = g.wNos[static_cast<std::size_t>(i)];
      const model::ParamDef* def = sources_.model.params.findParam(n);
      if (!def) continue;  // a number without a definition gets no record
      records_.push_back({n, def->shownName(), std::to_string(editValue(n))});
      if (model::ParamValue* v = sources_.model.values.valueFor(n)) v->boSelected = model::kFlagOn;
    }
  }
  view_.showRecords(records_);
  state.boUpdating = 0;
  // Grid rows count from 1, so 0 here means that there is no record to load.
  const std::int32_t row = view_.currentRow();
  if (row > 0) {
    loadBox(row);
  } else {
    // An empty group: the header alone and an empty box.
    view_.setBox(std::string(), std::string());
  }
  editor_.vEnableRegistButtons();
}

void ListPageModel::loadBox(std::int32_t row) {
  // Row 1 is records_[0]; the header row and rows past the end are ignored.
  if (row < 1 || row > static_cast<std::int32_t>(records_.size())) return;
  const ListRecord& r = records_[static_cast<std::size_t>(row - 1)];
  editor_.state().wListParamNo = r.no;
  const model::ParamList& params = sources_.model.params;
  view_.setBox(r.data, params.csGetParamRangeText(r.no) + "  " + params.csGetParamUnitText(r.no));
}

void ListPageModel::rowClicked(std::int32_t row) {
  if (editor_.state().boUpdating || records_.empty()) return;
  if (row > 0) loadBox(row);
}

void ListPageModel::enter(const std::string& typed) {
  EditorState& state = editor_.state();
  if (state.boUpdating) return;
  const std::int32_t no = state.wListParamNo;
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  (void)sources_.model.params.boGetParamRange(no, lo, hi);
  const std::int32_t previous = editValue(no);
  const std::string text = services::checkTypedNumber(typed, kDecimal32, kBoxLength, lo, hi, previous);
  view_.setBoxText(text);
  std::int32_t value = previous;
  // On refusal the table stays as it was, and the box keeps the text the typed-number check
  // returned.
  if (!sources_.model.params.boCheckParamInput(no, text, previous, value)) return;
  if (editor_.online()) {
    // Starts as a failure, so a call that sets no result is not taken for a success.
    std::int32_t rc = shell::amp::RET_NG;
    (void)sources_.wrappers.csAmpSetParam(sources_.settings.wActiveCh, no, value, 0, 0, 0, rc);
    if (rc != shell::amp::RET_OK) {
      // The table has not been touched yet, so it still supplies the value to put back.
      view_.setBoxText(std::to_string(editValue(no)));
      return;
    }
    vSetListValue(no, value);
  } else {
    vSetListValue(no, value);
    editor_.vReadPageParams();
  }
}

void ListPageModel::leave() {
  if (editor_.state().boUpdating) return;
  // Text that was not confirmed with Enter is dropped in favour of the table's edited value.
  view_.setBoxText(std::to_string(editValue(editor_.state().wListParamNo)));
}

void ListPageModel::vSetListValue(std::int32_t number, std::int32_t value) {
  EditorState& state = editor_.state();
  state.boUpdating = model::kFlagOn;
  model::ParamValue* v = sources_.model.values.valueFor(number);
  if (v) {
    v->wEditValue = value;
    // Offline the current value follows the edit at once; online only the edited value changes
    // here and boChanged is set below.
    if (!editor_.online()) v->wValue = value;
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].no != number) continue;
    records_[i].data = std::to_string(value);
    view_.updateRecord(static_cast<std::int32_t>(i), records_[i].data);
    break;
  }
  if (v) v->boChanged = model::flagOf(editor_.online());
  state.setEdited(state.wPageNo, true);
  state.boUpdating = 0;
  editor_.vEnableRegistButtons();
}

}  // namespace tev::params
