#include "tool/tables/table_edit_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>

#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/model/field_number.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/context/program_context.h"
#include "tool/tables/program_entry_link.h"
#include "tool/tables/table_param_dialog.h"
#include "tool/tables/table_set.h"
#include "tool/tables/table_set_lists.h"

namespace tev::tables {

using Entry = model::DecodedTableEntry;

// One row of the change-handler table: the list, the field it sets, the
// extra step and the refresh list (L frames, F fields, W words, in order).
struct SetTableEditDialog::Handler {
  enum class Kind {
    Number,  // the field := the value
    Flag,    // the flag := (value = 1)
    RefKind  // the flag := the value as a truth value; the number := 300 or 0 with it
  };
  enum class Extra { None, NextList, ReadParam };

  const char* control;
  std::int32_t index;
  Kind kind;
  std::int32_t Entry::* number;
  std::uint8_t Entry::* flag;
  Extra extra;
  std::int32_t readBase;  // ReadParam: the parameter number of value 0
  const char* readBox;    // ReadParam: the value box of the same index
  const char* refresh;
};

namespace {

using ui::ControlKind;
using ui::ControlRow;
using Handler = SetTableEditDialog::Handler;
using Kind = Handler::Kind;
using Extra = Handler::Extra;

constexpr std::int32_t kTextCaption = 4100;
constexpr std::int32_t kParamTop = 1860;
constexpr std::int32_t kRefMonitorBase = 300;

constexpr Handler number(const char* control, std::int32_t index, std::int32_t Entry::* field, const char* refresh) {
  return {control, index, Kind::Number, field, nullptr, Extra::None, 0, nullptr, refresh};
}
constexpr Handler flag(const char* control, std::uint8_t Entry::* field, Extra extra = Extra::None) {
  return {control, -1, Kind::Flag, nullptr, field, extra, 0, nullptr, "W"};
}
constexpr Handler selector(const char* control, std::int32_t index, std::int32_t Entry::* field,
                           std::int32_t base, const char* box) {
  return {control, index, Kind::Number, field, nullptr, Extra::ReadParam, base, box, "W"};
}
constexpr Handler refKind(std::int32_t index, std::int32_t Entry::* no, std::uint8_t Entry::* monitor) {
  return {"cmbNoType", index, Kind::RefKind, no, monitor, Extra::None, 0, nullptr, "LFW"};
}

// clang-format off
const Handler kHandlers[] = {
    number("cmbCode", -1, &Entry::wType, "LFW"),
    flag("cmbM", &Entry::boMFunc),
    flag("cmbMPara", &Entry::boMPara),
    flag("cmbPosi", &Entry::boInPosition),
    flag("cmbContinue", &Entry::boContinue, Extra::NextList),
    {"cmbNext", -1, Kind::Number, &Entry::wNextTable, nullptr, Extra::NextList, 0, nullptr, "W"},
    selector("cmbSpeedSel", -1, &Entry::wSpeedSel, 64, "txtSpeedSel"),
    selector("cmbSeitei", 0, &Entry::wSeitei, 90, "txtSeitei"),
    selector("cmbSeitei", 5, &Entry::wOrgSeitei, 90, "txtSeitei"),
    selector("cmbAccSel", 0, &Entry::wAccSel, 72, "txtAccSel"),
    selector("cmbAccSel", 5, &Entry::wOrgAccSel, 72, "txtAccSel"),
    selector("cmbDecSel", 0, &Entry::wDecSel, 76, "txtDecSel"),
    selector("cmbDecSel", 5, &Entry::wOrgDecSel, 76, "txtDecSel"),
    number("cmbAccType", 0, &Entry::wAccType, "W"),
    number("cmbAccType", 5, &Entry::wOrgAccType, "W"),
    number("cmbDecType", 0, &Entry::wDecType, "W"),
    number("cmbDecType", 5, &Entry::wOrgDecType, "W"),
    number("cmbDir", -1, &Entry::wDir, "W"),
    number("cmbDataType", -1, &Entry::wDataType, "LFW"),
    number("cmbOrgDir", -1, &Entry::wOrgDir, "W"),
    number("cmbOrgSig1", -1, &Entry::wOrgSig1, "W"),
    number("cmbOrgSig2", -1, &Entry::wOrgSig2, "W"),
    number("cmbOrgSig3", -1, &Entry::wOrgSig3, "W"),
    number("cmbOrgSel", -1, &Entry::wOrgSel, "W"),
    number("cmbSetType", -1, &Entry::wSetType, "LFW"),
    number("cmbOpeCode", -1, &Entry::wOpeCode, "WF"),
    number("cmbParamNo", -1, &Entry::wParamNo, "WF"),
    number("cmbEntry", -1, &Entry::wEntry, "WF"),
    number("cmbCondCode", -1, &Entry::wCondCode, "W"),
    number("cmbTableNo", -1, &Entry::wTableNo, "W"),
    number("cmbCommand", -1, &Entry::wCode31, "LFW"),
    number("cmbParam0", -1, &Entry::wSel31, "LFW"),
    refKind(0, &Entry::wRefNo, &Entry::boRefMon),
    refKind(1, &Entry::wCmpRefNo, &Entry::boCmpRefMon),
    refKind(2, &Entry::wRef1No, &Entry::boRef1Mon),
    refKind(3, &Entry::wRef2No, &Entry::boRef2Mon),
    number("cmbNo", 0, &Entry::wRefNo, "WF"),
    number("cmbNo", 1, &Entry::wCmpRefNo, "WF"),
    number("cmbNo", 2, &Entry::wRef1No, "WF"),
    number("cmbNo", 3, &Entry::wRef2No, "WF"),
};
// clang-format on

// The register frame and the dialog's own controls; the parameter areas
// come from entryParamControls.
constexpr std::int32_t kRow0 = 300;
constexpr std::int32_t kTableEditDialogRowStep = 380;
constexpr std::int32_t kTableEditDialogRowHeight = 315;

ControlRow regLabel(const char* name, std::int32_t row, std::int32_t left, std::int32_t width,
                     std::int32_t textId) {
  return {.name = name, .kind = ControlKind::Label, .left = left, .top = kRow0 + row * kTableEditDialogRowStep + 30,
          .width = width, .height = 255, .textId = textId, .container = "fReg"};
}
ControlRow regList(const char* name, std::int32_t row, std::int32_t left, std::int32_t width) {
  return {.name = name, .kind = ControlKind::ComboBox, .left = left, .top = kRow0 + row * kTableEditDialogRowStep, .width = width,
          .height = kTableEditDialogRowHeight, .container = "fReg"};
}
ControlRow preview(const char* name, std::int32_t top) {
  return {.name = name, .kind = ControlKind::TextBox, .left = 9480, .top = top, .width = 1035, .height = kTableEditDialogRowHeight,
          .caption = "FFFFFFFF"};
}

std::vector<ControlRow> tableEditDialogMakeControls() {
  std::vector<ControlRow> c = {
      {.name = "txtNo", .kind = ControlKind::TextBox, .left = 660, .top = 60, .width = 555, .height = 315},
      {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 9480, .top = 60, .width = 1455, .height = 375,
       .textId = 1150},
      {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 9480, .top = 540, .width = 1455, .height = 375,
       .textId = 4183},
      {.name = "fReg", .kind = ControlKind::Frame, .left = 60, .top = 420, .width = 9315, .height = 1395,
       .textId = 4193},
      regLabel("lblCode", 0, 120, 1400, 1519),
      regList("cmbCode", 0, 1560, 3600),
      regLabel("lblM", 1, 120, 1400, 4103),
      regList("cmbM", 1, 1560, 1400),
      regLabel("lblMPara", 1, 3060, 1500, 1520),
      regList("cmbMPara", 1, 4620, 1400),
      regLabel("lblPosi", 1, 6120, 1700, 4104),
      regList("cmbPosi", 1, 7860, 1400),
      regLabel("lblContinue", 2, 120, 1400, 4105),
      regList("cmbContinue", 2, 1560, 1400),
      regLabel("lblNext", 2, 3060, 1500, 4106),
      regList("cmbNext", 2, 4620, 3600),
      preview("txtReg", 1440),
      preview("txtP0", 2040),
      preview("txtP1", 5940),
  };
  for (const ControlRow& s : entryParamControls(60, kParamTop)) c.push_back(s);
  return c;
}

const std::vector<ControlRow>& tableEditDialogControlTable() {
  static const std::vector<ControlRow> table = tableEditDialogMakeControls();
  return table;
}

ui::WindowLayout windowLayout() {
  return {.name = "frmSetTableEdit", .titleTextId = kTextCaption, .width = 11025, .height = 7665,
          .controls = tableEditDialogControlTable()};
}

TextOf langText() {
  return [](std::int32_t id) { return services::csGetLangText(id); };
}

// A locked, grey, right-aligned text box.
void lockBox(QLineEdit* box) {
  if (!box) return;
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  box->setPalette(palette);
}

}  // namespace

bool editTableEntry(shell::ProgramContext& context, TableSet& set, std::int32_t no, bool boEdit, QWidget* owner) {
  set.boRedraw = false;
  if (no < 0 || no >= model::kTableSlots) return false;
  set.hTableNo = no;
  set.boEdit = boEdit;
  set.boWorkEnding = false;
  SetTableEditDialog dialog(context, set, owner);
  dialog.exec();
  return set.boRedraw;
}

SetTableEditDialog::SetTableEditDialog(shell::ProgramContext& context, TableSet& set, QWidget* owner)
    : CommonDialog(windowLayout(), owner, {.controlBox = true, .escapeCloses = false}),
      context_(context),
      set_(set),
      drive_(std::make_unique<ProgramEntryLink>(context, static_cast<QWidget*>(owner))) {
  // Not in the task bar: a tool window over its owner.
  setWindowFlag(Qt::Tool, true);
  const ui::ControlMap& c = controls();
  for (const char* name : {"txtNo", "txtReg", "txtP0", "txtP1"}) lockBox(box(name));
  // No button answers Enter: Enter in a value box is the box's own.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] { ok(); });
  connect(c.get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { closeEditor(); });
  for (std::int32_t i = 0; i < 3; ++i) {
    if (QLineEdit* data = box("txtData", i)) data->installEventFilter(this);
  }
  connectSetButtons(c, edit_, context_.driveModel().values, [this](std::int32_t hNo) {
    TableParamDialog param(TableParamSources{context_.wrappers, context_.settings.wActiveCh,
                                             context_.registers.wStatusReg1, context_.driveModel(),
                                             context_.connection, context_.registers, context_.jobs},
                           hNo, this);
    param.exec();
  });
  services::vSetFormIcon(this, context_.settings.wCorp);
  load();
  connectHandlers();
}

SetTableEditDialog::~SetTableEditDialog() = default;

QComboBox* SetTableEditDialog::list(const char* name, std::int32_t index) const {
  return qobject_cast<QComboBox*>(controls().find(name, index));
}

QLineEdit* SetTableEditDialog::box(const char* name, std::int32_t index) const {
  return qobject_cast<QLineEdit*>(controls().find(name, index));
}

bool SetTableEditDialog::tableFormat() const { return context_.driveModel().tables.boTableFormat != 0; }

EntryListSources SetTableEditDialog::sources() const {
  return EntryListSources{context_.driveModel(), set_, context_.settings.wLanguage, context_.registers.wStatusReg1};
}

void SetTableEditDialog::load() {
  const bool portOpen = context_.connection.boPortOpen;
  const std::size_t no = static_cast<std::size_t>(set_.hTableNo);
  if (no < model::kTableSlots) {
    // The entry's words, decoded under the table format the editor shows.
    const model::TableModel& codec = context_.driveModel().tables;
    edit_.origin = entryOrigin(codec, portOpen ? codec.udTableEntries[no] : context_.viewerTables().udViewTableEntries[no]);
    edit_.udEditEntry = edit_.origin.entry;
  }
  const ui::ControlMap& c = controls();
  vSetEditEnable(c, set_.boEdit, portOpen);
  edit_.boEditBusy = true;
  Entry& e = edit_.udEditEntry;
  box("txtNo")->setText(QString::number(set_.hTableNo));
  const std::int32_t language = context_.settings.wLanguage;
  vFillCodeList(list("cmbCode"), context_.driveModel().tables, language, e.wType);
  const TextOf text = langText();
  vFillYesNoList(list("cmbM"), e.boMFunc != 0, language, text);
  vFillYesNoList(list("cmbMPara"), e.boMPara != 0, language, text);
  vFillYesNoList(list("cmbContinue"), e.boContinue != 0, language, text);
  vFillYesNoList(list("cmbPosi"), e.boInPosition != 0, language, text);
  MakeTableList2(set_, context_.driveModel().tables, language, list("cmbNext"), e.wNextTable, e.boContinue != 0);
  if (!set_.boEdit) list("cmbNext")->setEnabled(false);
  vFillChoiceLists(c, language, text);
  refresh("LFW");
  edit_.boEditBusy = false;
  // The tool tips of the lists filled so far.
  for (const Handler& h : kHandlers) {
    if (QComboBox* l = list(h.control, h.index)) services::vSetListTip(l);
  }
}

void SetTableEditDialog::connectHandlers() {
  for (const Handler& h : kHandlers) {
    QComboBox* l = list(h.control, h.index);
    if (!l) continue;
    // A change by program or by the user, and a user's choice of the line
    // already selected (which the equal-value test absorbs).
    connect(l, &QComboBox::currentIndexChanged, this, [this, &h] { changed(h); });
    connect(l, &QComboBox::activated, this, [this, &h] { changed(h); });
  }
}

void SetTableEditDialog::changed(const Handler& h) {
  QComboBox* l = list(h.control, h.index);
  if (!l) return;
  const bool isNext = h.extra == Extra::NextList && h.kind == Kind::Number;
  if (isNext && (edit_.boEditBusy || l->count() == 0)) return;
  services::vSetListTip(l);
  if (edit_.boEditBusy) return;
  // A change that reports no selected line leaves the entry alone.
  if (l->currentIndex() < 0) return;
  const std::optional<std::int32_t> value = services::itemNumber(l, l->currentIndex());
  if (!value) return;
  Entry& e = edit_.udEditEntry;
  switch (h.kind) {
    case Kind::Number:
      if (e.*h.number == *value) return;
      e.*h.number = *value;
      break;
    case Kind::Flag: {
      // Flags are held as the data model holds them (0 or kFlagOn).
      const bool on = *value == 1;
      if ((e.*h.flag != 0) == on) return;
      e.*h.flag = on ? model::kFlagOn : 0;
      break;
    }
    case Kind::RefKind: {
      const bool monitor = *value != 0;
      if ((e.*h.flag != 0) == monitor) return;
      e.*h.flag = monitor ? model::kFlagOn : 0;
      e.*h.number = monitor ? kRefMonitorBase : 0;
      break;
    }
  }
  switch (h.extra) {
    case Extra::None: break;
    case Extra::NextList: nextTableList(); break;
    case Extra::ReadParam: {
      const std::int32_t read = drive_->readParam(h.readBase + *value);
      if (QLineEdit* b = box(h.readBox, h.index < 0 ? 0 : h.index)) b->setText(QString::number(read));
      break;
    }
  }
  refresh(h.refresh);
}

void SetTableEditDialog::nextTableList() {
  QComboBox* next = list("cmbNext");
  const Entry& e = edit_.udEditEntry;
  {
    // Filling selects lines on the way; none of them is the user's choice.
    const QSignalBlocker quiet(next);
    MakeTableList2(set_, context_.driveModel().tables, context_.settings.wLanguage, next, e.wNextTable,
                   e.boContinue != 0);
  }
  services::vSetListTip(next);
}

void SetTableEditDialog::refresh(const char* steps) {
  for (const char* s = steps; *s; ++s) {
    switch (*s) {
      case 'L': vShowFrames(edit_, controls(), tableFormat()); break;
      case 'F':
        vShowFields(edit_, controls(), tableFormat(), context_.connection.boPortOpen, *drive_, sources());
        break;
      case 'V':
        // The fields after a value box's step, without the drive reads: a
        // value changes no selector, and a read lets the window's events run,
        // so inside the focus change of a mouse press the press's own release
        // was handled before the press and the click was lost.
        vShowFields(edit_, controls(), tableFormat(), context_.connection.boPortOpen, *drive_, sources(),
                    EntryReads::Skip);
        break;
      case 'W': vShowEntryWords(edit_, controls(), context_.driveModel().tables); break;
      default: break;
    }
  }
}

bool SetTableEditDialog::eventFilter(QObject* watched, QEvent* event) {
  for (std::int32_t i = 0; i < 3; ++i) {
    if (watched != box("txtData", i)) continue;
    if (event->type() == QEvent::FocusOut) {
      dataLostFocus(i);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        dataLostFocus(i);
        return true;
      }
    }
    break;
  }
  return CommonDialog::eventFilter(watched, event);
}

void SetTableEditDialog::dataLostFocus(std::int32_t index) {
  if (edit_.boEditBusy) return;
  QLineEdit* data = box("txtData", index);
  if (!data || index < 0 || static_cast<std::size_t>(index) >= kEntryValueBoxes) return;
  // An emptied box is no number: it stays empty, and OK names it.
  bool& emptied = edit_.emptied[static_cast<std::size_t>(index)];
  emptied = data->text().isEmpty();
  if (emptied) {
    // The preview follows the box: its field counts as 0 there, and keeps
    // its value in the entry.
    refresh("W");
    return;
  }
  // The leading number, halves to even; beyond 32 bits, or a number its field
  // cannot carry, changes nothing and the box keeps its text.
  const std::optional<std::int32_t> value = model::roundToInt32(model::leadingValue(data->text().toStdString()));
  if (!value) return;
  Entry& e = edit_.udEditEntry;
  switch (index) {
    case 0:
      if (!fitsField(EntryField::Data, *value)) return;
      e.wData = *value;
      break;
    case 1:
      if (!fitsField(EntryField::CmpValue, *value)) return;
      e.wCmpValue = *value;
      break;
    default:
      if (!fitsField(EntryField::Data16, *value)) return;
      e.wData16 = static_cast<std::int16_t>(*value);
      break;
  }
  refresh("WV");
}

void SetTableEditDialog::ok() {
  if (edit_.boEditBusy) return;
  const EditBusy busy(edit_);
  EntryControlsView view(controls());
  auto tell = [this](std::int32_t message) {
    services::wShowMessage(services::uiText(services::csGetMsgText(message)), services::kMbOk, QString(), this);
  };
  if (const std::optional<EntryProblem> problem = boFocusMissingField(edit_.udEditEntry, tableFormat(), view)) {
    if (problem->fault == EntryFault::OutOfRange) {
      // The field by the label that names it, and what it can hold.
      const EntryControl label = labelOf(problem->control);
      const auto* named = qobject_cast<QLabel*>(controls().find(label.name, label.index));
      const std::string field = named ? named->text().toStdString() : std::string();
      const std::string text = outOfRangeText(services::csGetMsgText(kMsgEntryOutOfRange), field, problem->range);
      services::wShowMessage(services::uiText(text), services::kMbOk, QString(), this);
    } else {
      tell(kMsgEntryIncomplete);
    }
    // The message box hands the focus back to the dialog: the field keeps it.
    view.focus(problem->control);
    return;
  }
  // The bits no field shows keep what they came with.
  const model::OperationTableEntry words = editedWords(context_.driveModel().tables, edit_.origin, edit_.udEditEntry);
  const std::int32_t wParam1 = words.wParam1;
  // The 16-bit words held as signed values.
  const auto reg = static_cast<std::int16_t>(words.hReg);
  const auto param0 = static_cast<std::int16_t>(words.hParam0);
  if (context_.connection.boPortOpen) {
    // The write holds the drive work: Stop and the close of the main window
    // wait for it.
    shell::JobRegistry::Job hold = drive_->holdDrive(set_.hTableNo);
    const shell::WriteOutcome outcome = drive_->writeTable(set_.hTableNo, reg, param0, wParam1);
    if (outcome != shell::WriteOutcome::Written) {
      // Closed while the write waited (the link was lost and the opener
      // closed): nothing more to tell here.
      if (isVisible()) tell(shell::writeFailureMessage(outcome));
      return;
    }
    // The drive holds the entry, also when the editor was closed while the
    // write waited: the opener reads the tables again.
    if (hold.interrupted()) {
      // Asked to end the work: the entry is written, and the opener reads
      // nothing more.
      set_.boWorkEnding = true;
      hold.report(tableWriteEndedText(set_.hTableNo));
    }
  } else {
    set_.hReg = reg;
    set_.hParam0 = param0;
    set_.wParam1 = wParam1;
  }
  set_.boRedraw = true;
  accept();
}

void SetTableEditDialog::closeEditor() { reject(); }

}  // namespace tev::tables
