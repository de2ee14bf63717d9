/*
 * Shows the operation tables in a grid beside a column of command buttons and passes clicks, keys
 * and drive answers on to the list model. The model calls back through the TableListView methods,
 * which fill the grid, switch the controls and show progress or messages; the file commands share
 * the same model, table set and text buffer. Refilling the grid and switching the controls both
 * let waiting events run, so a resize or another command can arrive in the middle of them. The
 * wheel hook runs from construction until a close begins, and starts again if that close is
 * refused.
 */
#include "tool/tables/set_table_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "tool/services/config/window_rect.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/close_question.h"
#include "tool/shell/context/program_context.h"
#include "tool/tables/table_edit_dialog.h"
#include "tool/tables/table_files.h"
#include "tool/tables/table_set.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/twips.h"

namespace tev::tables {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The buttons end at 7440 + 1455 = 8895, which leaves 90 free at the right of the 8985 wide
// layout. Their tops lie 480 apart, so a height of 375 leaves a gap of 105.
constexpr std::int32_t kSetTableWindowButtonLeft = 7440;
constexpr std::int32_t kSetTableWindowButtonWidth = 1455;
constexpr std::int32_t kSetTableWindowButtonHeight = 375;

// clang-format off
constexpr ControlRow kSetTableWindowControls[] = {
    {.name = "lstTable", .kind = ControlKind::Grid, .left = 60, .top = 60, .width = 7275, .height = 5835},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 120, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 1152},
    {.name = "cmdEdit", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 600, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 4109, .enabled = false},
    {.name = "cmdCopy", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 1080, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 4184, .enabled = false},
    {.name = "cmdPaste", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 1560, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 4186, .enabled = false},
    {.name = "cmdDel", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 2040, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 4185, .enabled = false},
    {.name = "cmdNew", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 2520, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 1521},
    {.name = "cmdLoad", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 3000, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 5010},
    {.name = "cmdSave", .kind = ControlKind::CommandButton, .left = kSetTableWindowButtonLeft, .top = 3480, .width = kSetTableWindowButtonWidth, .height = kSetTableWindowButtonHeight, .textId = 5011, .enabled = false},
    {.name = "fMotor", .kind = ControlKind::Frame, .left = kSetTableWindowButtonLeft, .top = 4080, .width = kSetTableWindowButtonWidth, .height = 915},
    {.name = "lblMotor", .kind = ControlKind::Label, .left = 120, .top = 0, .width = 1215, .height = 255, .textId = 1121, .container = "fMotor"},
    {.name = "optMotor", .kind = ControlKind::OptionButton, .left = 120, .top = 300, .width = 1215, .height = 255, .index = 0, .container = "fMotor", .caption = "ABS"},
    {.name = "optMotor", .kind = ControlKind::OptionButton, .left = 120, .top = 600, .width = 1215, .height = 255, .index = 1, .container = "fMotor", .caption = "INC"},
};
// clang-format on

constexpr ui::WindowLayout kSetTableWindowLayout{.name = "frmSetTable",
                               .titleTextId = kTextCaption,
                               .width = 8985,
                               .height = 5985,
                               .fixedSize = false,
                               .controls = kSetTableWindowControls};

constexpr ui::ToolWindowOptions kSetTableWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::SetTable),
                                         .group = ui::MenuGroup::Set};

// The buttons of the column at the right edge, and the motor frame.
constexpr const char* kRightColumn[] = {"cmdClose", "cmdEdit", "cmdCopy", "cmdPaste", "cmdDel",
                                        "cmdNew",   "cmdLoad", "cmdSave", "fMotor"};
// Buttons that work on rows, with Save.
constexpr const char* kRowButtons[] = {"cmdEdit", "cmdCopy", "cmdPaste", "cmdDel", "cmdSave"};

// One share per grid column, in the order of tableFields(). They add up to 0.95, not 1.
const std::vector<double> kColumnFractions = {0.05, 0.3, 0.1, 0.15, 0.1, 0.1, 0.15};
const std::vector<int> kCellAlignments = {ui::kAlignRight,  ui::kAlignLeft,   ui::kAlignCentre, ui::kAlignCentre,
                                          ui::kAlignCentre, ui::kAlignCentre, ui::kAlignRight};

// The order of these seven fields is the column order. The fractions, the alignments, the header
// texts ("No." plus six ids) and the values given to addRecord in showRows follow it by position,
// so a field added or moved here must be changed in all of them. currentTableNo relies on the
// number being field 0.
std::vector<ui::GridField> tableFields() {
  using ui::FieldType;
  return {{QStringLiteral("No"), FieldType::SmallInt, 0},
          {QStringLiteral("Code"), FieldType::Text, static_cast<int>(kCodeSize)},
          {QStringLiteral("Mfunc"), FieldType::Text, static_cast<int>(kFlagSize)},
          {QStringLiteral("Mpara"), FieldType::Text, static_cast<int>(kFlagSize)},
          {QStringLiteral("Coin"), FieldType::Text, static_cast<int>(kFlagSize)},
          {QStringLiteral("Cont"), FieldType::Text, static_cast<int>(kFlagSize)},
          {QStringLiteral("Next"), FieldType::Text, static_cast<int>(kNextSize)}};
}

// Gathers what the list model works on, so that its constructor needs no ProgramContext.
TableSources sourcesOf(shell::ProgramContext& context, TableSet& set) {
  return TableSources{set,
                      context.driveModel().tables,
                      context.viewerTables(),
                      context.connection.boPortOpen,
                      context.drive.wMotorType,
                      context.settings.wLanguage};
}

}  // namespace

// Members are built in the order of their declaration: model_ receives this window as its view
// before records_ and progress_ exist, so the model's constructor must not call back into the
// view. In the body the minimum size and margins are taken first, while the controls still stand
// at their load positions; layoutControls depends on them.
SetTableWindow::SetTableWindow(shell::ProgramContext& context, TableSet& set, QWidget* owner)
    : ui::ToolWindow(context.settings, kSetTableWindowLayout, kSetTableWindowOptions, owner),
      context_(context),
      set_(set),
      link_(context, static_cast<QWidget*>(this)),
      model_(sourcesOf(context, set), *this, link_),
      records_(std::make_unique<ui::RecordGridModel>(tableFields())),
      progress_(context.commonWindows, this, {.caption = shell::ProgressLook::Caption::AfterShow}) {
  services::vSetFormIcon(this, context_.settings.wCorp);
  // The frame's label stands in for its caption.
  if (auto* frame = controls().get<QGroupBox>("fMotor")) frame->setTitle(QString());
  // The sizes at load: the smallest the window may become, and the margins
  // that keep the button column at the right edge.
  wMinWidth_ = width();
  wMinHeight_ = height();
  setMinimumSize(wMinWidth_, wMinHeight_);
  // Distance from the window's right edge to the button column. With a load width of 600 pixels
  // and the button at x = 496 the margin is 104, so at a width of 700 the column moves to 596.
  wButtonMargin_ = wMinWidth_ - button("cmdClose")->x();
  wGridHeightMargin_ = wMinHeight_ - grid()->height();
  model_.load();
  buildGrid();
  files_ = std::make_unique<TableFiles>(*this, model_, static_cast<TableListView&>(*this), set_, txtTable_, context_);
  // Offline the motor option shows the table format in use.
  if (!model_.online()) motorOption(context_.driveModel().tables.boTableFormat ? 0 : 1)->setChecked(true);
  // clicked comes only from the user; the setChecked call above does not emit it, so showing the
  // format in use does not write it back.
  for (int i = 0; i < 2; ++i) {
    connect(motorOption(i), &QRadioButton::clicked, this, [this, i] { motorClicked(i); });
  }
  connect(button("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(button("cmdEdit"), &QPushButton::clicked, this, [this] { model_.Edit(); });
  connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { model_.Edit(); });
  connect(button("cmdCopy"), &QPushButton::clicked, this, [this] { model_.Copy(); });
  connect(button("cmdPaste"), &QPushButton::clicked, this, [this] { model_.Paste(); });
  connect(button("cmdDel"), &QPushButton::clicked, this, [this] { model_.Delete(); });
  // Key presses reach eventFilter through the grid itself; the wheel comes through its viewport,
  // which buildGrid hooks up separately.
  grid()->installEventFilter(this);
  layoutControls();
  // Only the sign counts: a negative value moves the list down one row, zero or more moves it up
  // one row, however large the value is.
  hook_.MouseWheel = [this](std::int16_t iVector) {
    if (iVector < 0) {
      WheelPlus();
    } else {
      WheelMinus();
    }
  };
  // The handler is set before the hook starts, so the first wheel message already finds it.
  hook_.Initialize(this);
}

// Ends the hook also when the window is destroyed without queryUnload having run. After a normal
// close this is the second Terminate.
SetTableWindow::~SetTableWindow() {
  hook_.Terminate();
}

ui::RecordGrid* SetTableWindow::grid() const { return controls().get<ui::RecordGrid>("lstTable"); }

QPushButton* SetTableWindow::button(const char* name) const { return controls().get<QPushButton>(name); }

QRadioButton* SetTableWindow::motorOption(int index) const { return controls().get<QRadioButton>("optMotor", index); }

void SetTableWindow::buildGrid() {
  ui::RecordGrid* g = grid();
  g->setRecords(records_.get());
  g->setColumnFractions(kColumnFractions);
  writeHeaders();
  // The wheel over the grid is the window's: the hook scrolls by one row.
  g->viewport()->installEventFilter(this);
}

// The texts are looked up anew on each call, and showRows calls this again after each refill.
// Column titles are centred, while the cells follow kCellAlignments.
void SetTableWindow::writeHeaders() {
  std::vector<QString> headers = {QStringLiteral("No.")};
  for (std::int32_t id : kHeaderTextIds) headers.push_back(services::uiText(services::csGetLangText(id)));
  records_->setHeaderTexts(headers);
  records_->setAlignments(kCellAlignments, ui::kAlignCentre);
}

// Grid rows count from 1 and records from 0, so grid row 3 reads record 2. The result is the
// number stored in that record's first field, not its position in the list.
std::int32_t SetTableWindow::currentTableNo() const {
  const int row = grid()->Row();
  if (row < 1) return -1;
  return records_->valueAt(row - 1, 0).toInt();
}

// Moves the view only, not the current row. With Rows() at 11 the top row can go up to 10;
// WheelMinus stops at 1, the first row of records.
void SetTableWindow::WheelPlus() {
  ui::RecordGrid* g = grid();
  if (g->TopRow() < g->Rows() - 1) g->setTopRow(g->TopRow() + 1);
}

void SetTableWindow::WheelMinus() {
  ui::RecordGrid* g = grid();
  if (g->TopRow() > 1) g->setTopRow(g->TopRow() - 1);
}

// The model needs only the final flag and the answer; channel, key code and count are dropped
// here. RecvError likewise passes on just the command number and the text.
void SetTableWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                               const ui::DriveAnswer& answer) {
  model_.RecvCycle(hFinal, answer);
}

void SetTableWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                               std::int16_t, const std::string& strPrompt) {
  model_.RecvError(wComNo, strPrompt);
}

void SetTableWindow::firstActivate() { model_.firstActivate(); }

// The flag is read before the base handles the event, because the base runs the first activation
// in that call. Read afterwards, the first activation could count as a later one too, and the
// model would get firstActivate and activate for the same event.
bool SetTableWindow::event(QEvent* event) {
  // The first activation runs in the base (firstActivate); every later one here.
  const bool later = event->type() == QEvent::WindowActivate && firstActivationDone();
  const bool handled = ui::ToolWindow::event(event);
  if (later) model_.activate();
  return handled;
}

// Returns true to let the window close. The hook is stopped before anything else, so no wheel
// message scrolls the list while the question is open.
bool SetTableWindow::queryUnload() {
  hook_.Terminate();
  if (closeForced()) {
    // The program closes the window: a running read is given up, an open
    // entry editor closed without writing.
    model_.abandonRead();
    // editor_ is null when no entry editor is open; the cast then gives null as well and nothing
    // is closed.
    if (auto* editor = qobject_cast<SetTableEditDialog*>(editor_.data())) editor->closeEditor();
    return true;
  }
  // A read running refuses the close; offline changes not yet saved ask
  // first: save, drop them, or stay open.
  if (model_.queryUnload() &&
      shell::closeWithUnsavedChanges(*this, model_.unsavedChanges(), kMsgSaveChangedTables,
                                     [this] { return files_->saveCommand(); })) {
    return true;
  }
  // The close was refused by the model or by the user, so the window stays and needs its wheel
  // hook back.
  hook_.Initialize(this);
  return false;
}

void SetTableWindow::unloading() { records_->deleteAll(); }

// Returning true keeps the event from the grid. A key that gridKey does not know returns false and
// reaches the grid, which handles it in its own way, for example to move the selection.
bool SetTableWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    return gridKey(key->key(), key->modifiers());
  }
  if (watched == grid()->viewport() && event->type() == QEvent::Wheel) {
    // Handed to the window, where the hook sees it; the grid does not scroll
    // by itself.
    QApplication::sendEvent(this, event);
    return true;
  }
  return ui::ToolWindow::eventFilter(watched, event);
}

// The keys call the same model commands as the buttons, but do not look at whether those buttons
// are enabled. Control is tested as a single bit, so Ctrl+Shift+C copies as well.
bool SetTableWindow::gridKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
  if (ctrl && key == Qt::Key_C) {
    model_.Copy();
  } else if (ctrl && key == Qt::Key_V) {
    model_.Paste();
  } else if (key == Qt::Key_Delete) {
    model_.Delete();
  } else {
    return false;
  }
  return true;
}

void SetTableWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  // showRows lets events run while it refills the grid, and a resize arriving then must not lay
  // out the half-filled grid. A minimized window has no useful size to lay out for.
  if (boRefilling_ || isMinimized()) return;
  layoutControls();
}

// Moves the right column sideways only and gives the grid the space left of it. With the column at
// 596 and the grid at x = 4 the grid becomes 596 - 2 * 4 = 588 wide, so the gap at its right
// equals the one at its left. The height keeps the margin measured at load. Sizes below the load
// size are raised to it.
void SetTableWindow::layoutControls() {
  const int w = std::max(width(), wMinWidth_);
  const int h = std::max(height(), wMinHeight_);
  const int left = w - wButtonMargin_;
  for (const char* name : kRightColumn) {
    if (QWidget* c = controls().find(name)) c->move(left, c->y());
  }
  ui::RecordGrid* g = grid();
  g->resize(std::max(0, left - 2 * g->x()), std::max(0, h - wGridHeightMargin_));
  // The offline commands are shown only while the port is closed.
  const bool offline = !model_.online();
  button("cmdLoad")->setVisible(offline);
  button("cmdSave")->setVisible(offline);
  controls().find("fMotor")->setVisible(offline);
}

// Option 0 (ABS) stores table format 1 and option 1 (INC) stores 0, the reverse of the index; the
// constructor uses the same mapping to pick the option. With a port open the choice is ignored.
void SetTableWindow::motorClicked(int index) {
  if (model_.online()) return;
  context_.driveModel().tables.boTableFormat = index == 0 ? 1 : 0;
}

// Does nothing when there is no menu host, as changeMousePointer does.
void SetTableWindow::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

// The range is kUploadEntries whichever way the data goes, so progressSet values must be on that
// scale.
void SetTableWindow::progressStart(std::int32_t captionId, bool boGet) {
  progress_.show(captionId, kUploadEntries, boGet);
}

void SetTableWindow::progressSet(std::int32_t value) { progress_.set(value); }

std::int32_t SetTableWindow::progressValue() const { return static_cast<std::int32_t>(progress_.value()); }

void SetTableWindow::progressEnd() { progress_.close(); }

bool SetTableWindow::progressShown() const { return progress_.shown(); }

void SetTableWindow::focusProgress() { progress_.focus(); }

void SetTableWindow::changeMousePointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

// A hidden window is left alone, since raising and activating are meant for one already on screen.
void SetTableWindow::focusWindow() {
  if (!isVisible()) return;
  raise();
  activateWindow();
}

// Handlers of any kind can run inside this call, including clicks and a close request. A caller
// must not assume that the window's state is the same afterwards.
void SetTableWindow::pumpMessages() {
  // A wait with events running: a window closed in it outlives it.
  const services::EventPumpScope waiting;
  QApplication::processEvents();
}

// Replaces the whole grid content, one record per row, in the order given. boRefilling_ is set
// before the first change and cleared after the last, so it also covers the events run by
// pumpMessages in between.
void SetTableWindow::showRows(const std::vector<TableRowTexts>& rows) {
  boRefilling_ = true;
  records_->deleteAll();
  for (const TableRowTexts& r : rows) {
    records_->addRecord({r.no, services::uiText(r.code), services::uiText(r.mfunc), services::uiText(r.mpara),
                         services::uiText(r.coin), services::uiText(r.cont), QString::fromStdString(r.next)});
  }
  writeHeaders();
  ui::RecordGrid* g = grid();
  g->setColumnFractions(kColumnFractions);
  pumpMessages();
  // Row 1 exists only when there is a record. After a refill the first table is therefore current,
  // and an empty list sets no row.
  if (!rows.empty()) {
    g->setTopRow(1);
    g->setRow(1);
    g->setCol(0);
  }
  g->setFocus();
  g->viewport()->update();
  boRefilling_ = false;
}

// Takes a grid row, counted from 1, not a table number.
void SetTableWindow::selectRow(std::int32_t row) {
  grid()->setRow(row);
  grid()->setCol(0);
}

// The two flags work independently: the row buttons, Save among them, follow rowsEnabled alone,
// and the other controls named here follow enable. To lock both groups a caller passes false
// twice. cmdNew is not touched; showNew governs its visibility. Events run at the end, so the new
// state can be painted before the caller goes on.
void SetTableWindow::enableControls(bool enable, bool rowsEnabled) {
  for (const char* name : kRowButtons) button(name)->setEnabled(rowsEnabled);
  grid()->setEnabled(enable);
  button("cmdClose")->setEnabled(enable);
  button("cmdLoad")->setEnabled(enable);
  controls().find("fMotor")->setEnabled(enable);
  motorOption(0)->setEnabled(enable);
  motorOption(1)->setEnabled(enable);
  pumpMessages();
}

void SetTableWindow::showNew(bool shown) { button("cmdNew")->setVisible(shown); }

void SetTableWindow::focusGrid() { grid()->setFocus(); }

// The dialog lives on the stack and exec() blocks here while events keep running. editor_ points
// to it just for that time, so that a forced close in queryUnload can find it.
void SetTableWindow::openEntryEditor() {
  SetTableEditDialog editor(context_, set_, this);
  editor_ = &editor;
  editor.exec();
  editor_ = nullptr;
}

shell::JobRegistry::Job SetTableWindow::beginJob() {
  return context_.jobs.begin(ui::jobName(this), static_cast<QWidget*>(this), {}, shell::JobKind::Named);
}

// The ui:: prefix is required: without it the name would find this member function instead of the
// free one.
void SetTableWindow::whenLinkFailureKnown(std::function<void(bool failed)> then) {
  ui::whenLinkFailureKnown(this, std::move(then));
}

// Takes a finished text, while showWriteFailed takes a message id and looks the text up itself.
void SetTableWindow::showReadStopped(const std::string& text) {
  services::wShowMessage(services::uiText(text), services::kMbOk, QString(), this);
}

void SetTableWindow::showWriteFailed(std::int32_t id) {
  services::wShowMessage(services::uiText(services::csGetMsgText(id)), services::kMbOk, QString(), this);
}

}  // namespace tev::tables
