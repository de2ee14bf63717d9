/*
 * Builds the table of controls for the two parameter areas and moves the Qt-free results onto the
 * live widgets. entryParamControls describes stacked, initially hidden frames; applyFrames later
 * shows the chosen one per area, and applyFields fills lists, selections and texts from a
 * FieldPlan. vShowFrames and vShowFields compute those results from the shared EntryEdit and hold
 * its busy flag while widgets change, so that refreshes aren't taken for user input. Widgets are
 * found by name and index, which ties the strings used in the lookups to the rows built here.
 */
#include "tool/tables/entry_frames_view.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/model/qt/model_lists.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/services/model/value_tables.h"
#include "tool/tables/entry_words.h"
#include "tool/tables/table_param_model.h"
#include "tool/tables/table_set.h"
#include "tool/tables/table_set_lists.h"

namespace tev::tables {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Container names for the rows, each the frame's name with its index in brackets. Position i must
// name the frame that entryParamControls creates with index i, and follows the numbering of
// Param0Frame.
constexpr const char* kParam0Frames[] = {"fParam0(0)", "fParam0(1)", "fParam0(2)",
                                         "fParam0(3)", "fParam0(4)", "fParam0(5)"};
constexpr const char* kParam1Frames[] = {"fParam1(0)", "fParam1(1)", "fParam1(2)", "fParam1(3)"};

// Row r starts at 300 + r * 360. The tallest parameter-0 frame uses rows 0 to 9: row 9 starts at
// 3540 and its field ends at 3855, within the frame height of 3900. An eleventh row would start at
// 3900 and fall outside.
constexpr std::int32_t kRowTop = 300;
constexpr std::int32_t kRowStep = 360;
constexpr std::int32_t kLabelLeft = 120;
constexpr std::int32_t kLabelWidth = 2700;
// The columns must not overlap: the label ends at 2820, the field at 5760, the value box at 6960
// and the button at 7800, each 60 short of the next column and the last within the area width of
// 9315.
constexpr std::int32_t kFieldLeft = 2880;
constexpr std::int32_t kFieldWidth = 2880;
constexpr std::int32_t kBoxLeft = 5820;
constexpr std::int32_t kBoxWidth = 1140;
constexpr std::int32_t kButtonLeft = 7020;
constexpr std::int32_t kButtonWidth = 780;
constexpr std::int32_t kFieldHeight = 315;
constexpr std::int32_t kTextSetButton = 4192;

// Collects control rows in call order. The frames are added first, then the rows that name them as
// container.
class Table {
 public:
  std::vector<ControlRow> controlRows;

  void frame(const char* name, std::int32_t index, std::int32_t left, std::int32_t top, std::int32_t height,
             std::int32_t textId) {
    // Frames of one area share the same position, so they start hidden and applyFrames decides
    // which one is seen.
    controlRows.push_back({.name = name, .kind = ControlKind::Frame, .left = left, .top = top, .width = kParamAreaWidth,
                     .height = height, .textId = textId, .index = index, .visible = false});
  }
  // A row: its caption, then the field (a list, or a text box).
  void row(const char* frame, std::int32_t r, const char* label, std::int32_t labelIndex, std::int32_t textId,
           const char* field, std::int32_t fieldIndex, ControlKind kind = ControlKind::ComboBox) {
    const std::int32_t top = kRowTop + r * kRowStep;
    // The label is 255 high against the field's 315, so an offset of 30 centres it on the field.
    controlRows.push_back({.name = label, .kind = ControlKind::Label, .left = kLabelLeft, .top = top + 30,
                     .width = kLabelWidth, .height = 255, .textId = textId, .index = labelIndex, .container = frame});
    controlRows.push_back({.name = field, .kind = kind, .left = kFieldLeft, .top = top, .width = kFieldWidth,
                     .height = kFieldHeight, .index = fieldIndex, .container = frame});
  }
  // The value box and set button beside a selector.
  void valueBox(const char* frame, std::int32_t r, const char* box, const char* button, std::int32_t index) {
    const std::int32_t top = kRowTop + r * kRowStep;
    controlRows.push_back({.name = box, .kind = ControlKind::TextBox, .left = kBoxLeft, .top = top, .width = kBoxWidth,
                     .height = kFieldHeight, .index = index, .container = frame});
    controlRows.push_back({.name = button, .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = top,
                     .width = kButtonWidth, .height = kFieldHeight, .textId = kTextSetButton, .index = index,
                     .container = frame});
  }
  // The width, acceleration and deceleration selectors of frame `index`
  // from row `first`, and their types.
  void selectors(const char* frame, std::int32_t index, std::int32_t first) {
    row(frame, first, "lblSeitei", index, 4110, "cmbSeitei", index);
    valueBox(frame, first, "txtSeitei", "cmdSeitei", index);
    row(frame, first + 1, "lblAccSel", index, 4111, "cmbAccSel", index);
    valueBox(frame, first + 1, "txtAccSel", "cmdAccSel", index);
    row(frame, first + 2, "lblDecSel", index, 4112, "cmbDecSel", index);
    valueBox(frame, first + 2, "txtDecSel", "cmdDecSel", index);
    row(frame, first + 3, "lblAccType", index, 4113, "cmbAccType", index);
    row(frame, first + 4, "lblDecType", index, 4114, "cmbDecType", index);
  }
};

// Gives null when the control is missing or is not a combo box, so callers test one pointer for
// both cases.
QComboBox* combo(const ui::ControlMap& controls, const EntryControl& c) {
  return qobject_cast<QComboBox*>(controls.find(c.name, c.index));
}

void fill(QComboBox* box, const Choices& entries) {
  if (!box) return;
  box->clear();
  // addItem keeps the number as the item's user data. selectValue searches by kItemNumberRole, so
  // the two roles have to agree for a filled entry to be found.
  for (const Choice& c : entries) box->addItem(services::uiText(c.text), c.value);
  // Qt makes the first item current when one is added to an empty combo box, so the selection has
  // to be cleared after the loop, not before it.
  box->setCurrentIndex(-1);
}

// Selects the entry keeping `value`; without one nothing is selected.
void selectValue(QComboBox* box, std::int32_t value) {
  if (!box) return;
  // findData returns -1 when no entry matches, and setCurrentIndex(-1) clears the selection.
  box->setCurrentIndex(box->findData(value, services::kItemNumberRole));
}

// Keeps the entries whose number lies in [low, high].
void keepNumbers(QComboBox* box, std::int32_t low, std::int32_t high) {
  // Runs from the end because removeItem shifts the later items down; counting upwards would skip
  // the item after each removed one. An item without a number is removed too. The box must not be
  // null here, unlike in fill and selectValue.
  for (int i = box->count() - 1; i >= 0; --i) {
    const std::optional<std::int32_t> no = services::itemNumber(box, i);
    if (!no || *no < low || *no > high) box->removeItem(i);
  }
}

void referenceList(QComboBox* box, bool monitor, std::int32_t number, const EntryListSources& s) {
  if (!box) return;
  if (monitor) {
    model::vMakeMonitorCombo(s.model, box, number, s.statusReg1);
    // The list is narrowed after it is built, and removing items can move the current one, so the
    // selection is made last. A number outside the allowed range ends with nothing selected.
    keepNumbers(box, kFirstReferenceMonitor, kLastReferenceMonitor);
  } else {
    model::vMakeParamCombo(s.model, box, number, s.statusReg1);
    keepNumbers(box, 0, kLastReferenceParam);
  }
  selectValue(box, number);
}

}  // namespace

std::vector<ControlRow> entryParamControls(std::int32_t left, std::int32_t top) {
  Table t;
  // Leaves a gap of 60 below each area's frames: with top 0 the parameter-0 frames end at 3900 and
  // the parameter-1 frames start at 3960.
  constexpr std::int32_t kParam0Height = kParam0AreaHeight - 60;
  constexpr std::int32_t kParam1Height = kParam1AreaHeight - 60;
  for (std::int32_t i = 0; i < 6; ++i) t.frame("fParam0", i, left, top, kParam0Height, 4152);
  const std::int32_t top1 = top + kParam0AreaHeight;
  for (std::int32_t i = 0; i < 4; ++i) t.frame("fParam1", i, left, top1, kParam1Height, 4153);

  // Positioning.
  const char* f = kParam0Frames[0];
  // The selectors fill rows 0 to 4, so the speed row that follows starts at 5.
  t.selectors(f, 0, 0);
  t.row(f, 5, "lblSpeedSel", -1, 4117, "cmbSpeedSel", -1);
  // The speed list has index -1 but its value box and button have index 0; connectSetButtons keeps
  // a separate list index for this reason.
  t.valueBox(f, 5, "txtSpeedSel", "cmdSpeedSel", 0);
  t.row(f, 6, "lblDir", -1, 4118, "cmbDir", -1);
  t.row(f, 7, "lblDataType", -1, 4119, "cmbDataType", -1);
  // Calculation.
  f = kParam0Frames[1];
  t.row(f, 0, "lblSetType", -1, 4134, "cmbSetType", -1);
  t.row(f, 1, "lblParamNo", -1, 4154, "cmbParamNo", -1);
  t.row(f, 2, "lblOpeCode", -1, 4133, "cmbOpeCode", -1);
  t.row(f, 3, "lblEntry", -1, 4129, "cmbEntry", -1);
  // Created without text; applyFields writes it whenever the plan carries an example.
  t.controlRows.push_back({.name = "lblEX", .kind = ControlKind::Label, .left = kLabelLeft, .top = kRowTop + 4 * kRowStep + 30,
                     .width = kParamAreaWidth - 2 * kLabelLeft, .height = 255, .container = f});
  // Conditional branch.
  f = kParam0Frames[2];
  t.row(f, 0, "lblTableNo", -1, 4144, "cmbTableNo", -1);
  t.row(f, 1, "lblCondCode", -1, 4145, "cmbCondCode", -1);
  // Command.
  f = kParam0Frames[3];
  t.row(f, 0, "lblCommand", -1, 4148, "cmbCommand", -1);
  t.row(f, 1, "lblParam0", -1, 4149, "cmbParam0", -1);
  // Dwell.
  t.row(kParam0Frames[4], 0, "lblData", 2, 0, "txtData", 2, ControlKind::TextBox);
  // Homing.
  f = kParam0Frames[5];
  t.row(f, 0, "lblOrgDir", -1, 4155, "cmbOrgDir", -1);
  // Here 5 is the control index and 1 the first row: the homing direction takes row 0, and the
  // selectors run to row 5.
  t.selectors(f, 5, 1);
  t.row(f, 6, "lblOrgSig1", -1, 4158, "cmbOrgSig1", -1);
  t.row(f, 7, "lblOrgSig2", -1, 4161, "cmbOrgSig2", -1);
  t.row(f, 8, "lblOrgSig3", -1, 4162, "cmbOrgSig3", -1);
  t.row(f, 9, "lblOrgSel", -1, 4165, "cmbOrgSel", -1);

  // Parameter 1: a value, a reference, both, two references.
  t.row(kParam1Frames[0], 0, "lblData", 0, 0, "txtData", 0, ControlKind::TextBox);
  t.row(kParam1Frames[1], 0, "lblNoType", 0, 0, "cmbNoType", 0);
  t.row(kParam1Frames[1], 1, "lblNo", 0, 0, "cmbNo", 0);
  t.row(kParam1Frames[2], 0, "lblNoType", 1, 0, "cmbNoType", 1);
  t.row(kParam1Frames[2], 1, "lblNo", 1, 0, "cmbNo", 1);
  t.row(kParam1Frames[2], 2, "lblData", 1, 0, "txtData", 1, ControlKind::TextBox);
  t.row(kParam1Frames[3], 0, "lblNoType", 2, 0, "cmbNoType", 2);
  t.row(kParam1Frames[3], 1, "lblNo", 2, 0, "cmbNo", 2);
  t.row(kParam1Frames[3], 2, "lblNoType", 3, 0, "cmbNoType", 3);
  t.row(kParam1Frames[3], 3, "lblNo", 3, 0, "cmbNo", 3);
  return t.controlRows;
}

// A missing list and a list with nothing selected both give nullopt, so the caller can't tell them
// apart.
std::optional<std::int32_t> EntryControlsView::selectedPosition(const EntryControl& list) const {
  QComboBox* box = combo(controls_, list);
  if (!box || box->currentIndex() < 0) return std::nullopt;
  return box->currentIndex();
}

// Gives the number stored with the selected item, not its place in the list, which can differ once
// keepNumbers has removed entries.
std::optional<std::int32_t> EntryControlsView::selectedValue(const EntryControl& list) const {
  QComboBox* box = combo(controls_, list);
  if (!box || box->currentIndex() < 0) return std::nullopt;
  return services::itemNumber(box, box->currentIndex());
}

std::string EntryControlsView::text(const EntryControl& box) const {
  auto* edit = qobject_cast<QLineEdit*>(controls_.find(box.name, box.index));
  // A missing box reads as an empty string, the same as a box the user left blank.
  return edit ? edit->text().toStdString() : std::string();
}

void EntryControlsView::focus(const EntryControl& control) {
  if (QWidget* w = controls_.find(control.name, control.index)) w->setFocus();
}

void vFillCodeList(QComboBox* list, const model::TableModel& names, std::int32_t language, std::int32_t type) {
  fill(list, codeChoices(names, language));
  selectValue(list, type);
}

void vFillYesNoList(QComboBox* list, bool flag, std::int32_t language, const TextOf& text) {
  fill(list, choices(ChoiceList::YesNo, language, text));
  selectValue(list, flag ? 1 : 0);
}

void vFillChoiceLists(const ui::ControlMap& controls, std::int32_t language, const TextOf& text) {
  // Builds the choices once per list kind and puts them into each box of that kind. Indexes 0 and
  // 5 are the positioning and homing copies. cmbParam0, cmbParamNo, cmbTableNo and cmbNo are
  // absent because their contents depend on the entry; applyFields fills them.
  auto fillAll = [&](ChoiceList list, std::initializer_list<EntryControl> boxes) {
    const Choices entries = choices(list, language, text);
    for (const EntryControl& c : boxes) fill(combo(controls, c), entries);
  };
  fillAll(ChoiceList::AccDecType, {{"cmbAccType", 0}, {"cmbAccType", 5}, {"cmbDecType", 0}, {"cmbDecType", 5}});
  fillAll(ChoiceList::OrgDir, {{"cmbOrgDir", -1}});
  fillAll(ChoiceList::OrgSig, {{"cmbOrgSig1", -1}, {"cmbOrgSig2", -1}});
  fillAll(ChoiceList::OrgSig3, {{"cmbOrgSig3", -1}});
  fillAll(ChoiceList::OrgSel, {{"cmbOrgSel", -1}});
  fillAll(ChoiceList::DataType, {{"cmbDataType", -1}});
  fillAll(ChoiceList::NoType, {{"cmbNoType", 0}, {"cmbNoType", 1}, {"cmbNoType", 2}, {"cmbNoType", 3}});
  fillAll(ChoiceList::SetType, {{"cmbSetType", -1}});
  fillAll(ChoiceList::Entry, {{"cmbEntry", -1}});
  fillAll(ChoiceList::Command, {{"cmbCommand", -1}});
  fillAll(ChoiceList::Seitei, {{"cmbSeitei", 0}, {"cmbSeitei", 5}});
  fillAll(ChoiceList::SpeedSel, {{"cmbSpeedSel", -1}});
  fillAll(ChoiceList::AccSel, {{"cmbAccSel", 0}, {"cmbAccSel", 5}});
  fillAll(ChoiceList::DecSel, {{"cmbDecSel", 0}, {"cmbDecSel", 5}});
  fillAll(ChoiceList::Dir, {{"cmbDir", -1}});
  fillAll(ChoiceList::CondCode, {{"cmbCondCode", -1}});
  fillAll(ChoiceList::OpeCode, {{"cmbOpeCode", -1}});
}

void applyFrames(const ui::ControlMap& controls, const FrameChoice& frames) {
  for (std::int32_t i = 0; i < 6; ++i) {
    // Skips just the named frame; the others in the area are still hidden. None is -1 and matches
    // no index, so it hides the whole area.
    if (frames.p0Unchanged && static_cast<std::int32_t>(frames.p0) == i) continue;
    if (QWidget* w = controls.find("fParam0", i)) w->setVisible(static_cast<std::int32_t>(frames.p0) == i);
  }
  for (std::int32_t i = 0; i < 4; ++i) {
    if (frames.p1Unchanged && static_cast<std::int32_t>(frames.p1) == i) continue;
    if (QWidget* w = controls.find("fParam1", i)) w->setVisible(static_cast<std::int32_t>(frames.p1) == i);
  }
  for (const FrameCaption& c : frames.captions) {
    if (auto* label = qobject_cast<QLabel*>(controls.find(c.label, c.index))) {
      label->setText(services::uiText(c.text));
    }
  }
}

void applyFields(const ui::ControlMap& controls, const FieldPlan& plan, const std::vector<std::string>& readTexts,
                 const EntryListSources& sources) {
  // The lists refilled first, then the selections in them.
  const TextOf text = [](std::int32_t id) { return services::csGetLangText(id); };
  // fill drops the old selection, so a refilled cmbParam0 stays blank until the selections loop
  // below sets it. Keep leaves both the entries and the selection alone.
  if (plan.param0 != Param0List::Keep) {
    fill(combo(controls, {"cmbParam0", -1}),
         choices(plan.param0 == Param0List::Nums ? ChoiceList::Param0Nums : ChoiceList::Param0Kinds,
                 sources.language, text));
  }
  if (plan.targetParam) {
    if (QComboBox* box = combo(controls, {"cmbParamNo", -1})) {
      // The same sequence as in referenceList: build, narrow, then select, so that a parameter
      // outside the range shows as no selection.
      model::vMakeParamCombo(sources.model, box, *plan.targetParam, sources.statusReg1);
      keepNumbers(box, 0, kLastReferenceParam);
      selectValue(box, *plan.targetParam);
    }
  }
  if (plan.branchTable) {
    MakeTableList2(sources.tables, sources.model.tables, sources.language, combo(controls, {"cmbTableNo", -1}),
                   *plan.branchTable, true);
  }
  for (const ListSelection& s : plan.selections) {
    QComboBox* box = combo(controls, s.list);
    if (!box) continue;
    // A selection is given either as an item's number or as a position. A position outside the
    // list clears the selection: with 3 items, 0 to 2 select and 3 or -1 select nothing.
    if (s.byValue) {
      selectValue(box, s.value);
    } else {
      box->setCurrentIndex(s.value >= 0 && s.value < box->count() ? s.value : -1);
    }
  }
  for (const EntryControl& c : plan.shown) {
    if (QWidget* w = controls.find(c.name, c.index)) w->setVisible(true);
  }
  // Hiding runs after showing, so a control named in both lists ends up hidden.
  for (const EntryControl& c : plan.hidden) {
    if (QWidget* w = controls.find(c.name, c.index)) w->setVisible(false);
  }
  // readTexts pairs with plan.reads by position. The loop stops at the shorter of the two, so an
  // empty vector leaves the boxes beside the selectors untouched.
  for (std::size_t i = 0; i < plan.reads.size() && i < readTexts.size(); ++i) {
    if (auto* box = qobject_cast<QLineEdit*>(controls.find(plan.reads[i].box.name, plan.reads[i].box.index))) {
      box->setText(QString::fromStdString(readTexts[i]));
    }
  }
  for (const ReferenceShown& r : plan.references) {
    // Chosen by position, not by number: the NoType list must keep the parameter choice first and
    // the monitor choice second. The number list is then rebuilt to match the kind.
    if (QComboBox* kind = combo(controls, {"cmbNoType", r.k})) kind->setCurrentIndex(r.monitor ? 1 : 0);
    referenceList(combo(controls, {"cmbNo", r.k}), r.monitor, r.number, sources);
  }
  if (plan.data) {
    if (auto* box = qobject_cast<QLineEdit*>(controls.find(plan.data->box.name, plan.data->box.index))) {
      box->setText(QString::fromStdString(plan.data->text));
      box->setToolTip(services::uiText(plan.data->toolTip));
    }
  }
  if (plan.example) {
    if (auto* label = qobject_cast<QLabel*>(controls.find("lblEX"))) label->setText(services::uiText(*plan.example));
  }
}

void vShowFrames(EntryEdit& edit, const ui::ControlMap& controls, bool tableFormat) {
  // Covers the whole call, because changing widgets can emit change signals. The flag is clear on
  // return even if the caller had set it, so a caller with more widget changes to make must set it
  // again.
  const EditBusy busy(edit);
  applyFrames(controls, entryFrames(edit.udEditEntry, tableFormat,
                                    [](std::int32_t id) { return services::csGetLangText(id); }));
}

void vShowFields(EntryEdit& edit, const ui::ControlMap& controls, bool tableFormat, bool portOpen, EntryDrive& drive,
                 const EntryListSources& sources, EntryReads reads) {
  const EditBusy busy(edit);
  FieldPlan plan = entryFields(edit.udEditEntry, tableFormat, portOpen, sources.model.params);
  // The index picks the matching `emptied` flag, so it is checked against the array before use.
  // Only the plan's text is cleared: the entry keeps its value and the tool tip is still applied.
  if (plan.data && plan.data->box.index >= 0 &&
      static_cast<std::size_t>(plan.data->box.index) < kEntryValueBoxes &&
      edit.emptied[static_cast<std::size_t>(plan.data->box.index)]) {
    plan.data->text.clear();
  }
  // The drive is read only for Run; Skip passes no texts.
  applyFields(controls, plan, reads == EntryReads::Run ? runEntryReads(plan, drive) : std::vector<std::string>{},
              sources);
}

void vShowEntryWords(const EntryEdit& edit, const ui::ControlMap& controls, const model::TableModel& codec) {
  // An emptied value box counts as 0 in the preview, as a box holding no
  // number does; the entry keeps its value for OK to refuse.
  model::DecodedTableEntry shown = edit.udEditEntry;
  if (edit.emptied[0]) shown.wData = 0;
  if (edit.emptied[1]) shown.wCmpValue = 0;
  if (edit.emptied[2]) shown.wData16 = 0;
  const EntryWordTexts words = entryWordTexts(editedWords(codec, edit.origin, shown));
  // Holds pointers into `words`, which therefore has to outlive the loop.
  const std::pair<const char*, const std::string*> boxes[] = {
      {"txtReg", &words.reg}, {"txtP0", &words.param0}, {"txtP1", &words.param1}};
  for (const auto& [name, text] : boxes) {
    if (auto* box = qobject_cast<QLineEdit*>(controls.find(name))) box->setText(QString::fromStdString(*text));
  }
}

void connectSetButtons(const ui::ControlMap& controls, EntryEdit& edit, const model::ValueTables& values,
                       std::function<void(std::int32_t hNo)> open) {
  struct Button {
    const char* button;
    const char* list;
    const char* box;
    SetButton kind;
    std::int32_t index;
    // Separate from `index` because cmbSpeedSel has index -1 while its button and box have 0.
    std::int32_t listIndex;
  };
  static constexpr Button kButtons[] = {
      {"cmdSeitei", "cmbSeitei", "txtSeitei", SetButton::Seitei, 0, 0},
      {"cmdSeitei", "cmbSeitei", "txtSeitei", SetButton::Seitei, 5, 5},
      {"cmdAccSel", "cmbAccSel", "txtAccSel", SetButton::AccSel, 0, 0},
      {"cmdAccSel", "cmbAccSel", "txtAccSel", SetButton::AccSel, 5, 5},
      {"cmdDecSel", "cmbDecSel", "txtDecSel", SetButton::DecSel, 0, 0},
      {"cmdDecSel", "cmbDecSel", "txtDecSel", SetButton::DecSel, 5, 5},
      {"cmdSpeedSel", "cmbSpeedSel", "txtSpeedSel", SetButton::SpeedSel, 0, -1},
  };
  for (const Button& b : kButtons) {
    auto* button = qobject_cast<QPushButton*>(controls.find(b.button, b.index));
    QComboBox* list = combo(controls, {b.list, b.listIndex});
    auto* box = qobject_cast<QLineEdit*>(controls.find(b.box, b.index));
    if (!button || !list || !box) continue;
    // The button is the context object, so the connection ends with it. `edit` and `values` are
    // held by reference and `list` and `box` as plain pointers, so they must live as long as the
    // button can be clicked. Call this once per set of controls: a second call adds a second
    // connection, and one click would then run `open` twice.
    QObject::connect(button, &QPushButton::clicked, button, [&edit, &values, open, list, box, b] {
      if (edit.boEditBusy || list->currentIndex() < 0) return;
      const std::optional<std::int32_t> choice = services::itemNumber(list, list->currentIndex());
      if (!choice) return;
      const std::int32_t no = setButtonParam(b.kind, *choice);
      open(no);
      // Reads the value after `open` returns, so `open` must not return before the dialog is
      // finished, or the box would show the earlier value.
      box->setText(QString::number(values.valueOf(no)));
    });
  }
}

void vSetEditEnable(const ui::ControlMap& controls, bool boEdit, bool portOpen) {
  for (const char* name : {"cmbCode", "cmbM", "cmbMPara", "cmbPosi", "cmbContinue", "cmbNext"}) {
    if (QWidget* w = controls.find(name)) w->setEnabled(boEdit);
  }
  // Close stays enabled whatever boEdit says, so the editor can still be left when its fields are
  // locked.
  if (QWidget* close = controls.find("cmdClose")) close->setEnabled(true);
  for (const char* name : {"txtSeitei", "cmdSeitei", "txtAccSel", "cmdAccSel", "txtDecSel", "cmdDecSel"}) {
    for (std::int32_t index : {0, 5}) {
      // The port state changes visibility, not the enabled state. In Qt a child shown inside a
      // hidden parent appears only once that parent is shown, so both copies can be set without
      // regard to the current frame.
      if (QWidget* w = controls.find(name, index)) w->setVisible(portOpen);
    }
  }
  for (const char* name : {"txtSpeedSel", "cmdSpeedSel"}) {
    if (QWidget* w = controls.find(name, 0)) w->setVisible(portOpen);
  }
}

}  // namespace tev::tables
