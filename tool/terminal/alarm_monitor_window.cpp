/*
 * Shows the drive's alarms in a list with details below it, and joins the widgets to
 * AlarmMonitorModel. Timer ticks, mode choices and drive answers go into the model; it calls back
 * through the view methods to empty the list, add rows and switch the timer. The model keeps its
 * own rows, which are what gets saved, while the list items carry the alarm codes from which the
 * details are looked up. Once the window is closing, the handlers for answers, details and saving
 * return early.
 */
#include "tool/terminal/alarm_monitor_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <array>

#include "tool/services/config/window_rect.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/file_chooser.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;

constexpr std::int32_t kMsgSaveFailed = 7;
constexpr std::int32_t kMsgOverwrite = 8;
constexpr std::int32_t kMsgSaved = 9;
// The texts of the mode choice's two entries: the current alarms, the history.
constexpr std::array<std::int32_t, 2> kModeTexts = {4306, 4307};
// Item data of a row: the hidden code (main x 100 + sub) and, for the
// details, the main and sub codes themselves.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kMainRole = Qt::UserRole + 1;
constexpr int kSubRole = Qt::UserRole + 2;

// The constructor and the detail methods look the controls up by these names, so a renamed row
// must be renamed there too. The four Label1 rows are told apart by their index. The array size
// has to follow the number of rows: with too large a size the rest would be filled with empty
// rows.
constexpr std::array<ui::ControlRow, 16> kControls = {{
    {.name = "cmbMode", .kind = ControlKind::ComboBox, .left = 60, .top = 60, .width = 975, .height = 300},
    {.name = "lstErr", .kind = ControlKind::ListBox, .left = 1080, .top = 60, .width = 4395, .height = 2175},
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = 6720, .top = 60, .width = 255, .height = 255},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 5520, .top = 360, .width = 1575, .height = 375,
     .textId = 1152},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = 5520, .top = 840, .width = 1575, .height = 375,
     .textId = ui::MonitorWindow::kTextStart},
    {.name = "cmdSave", .kind = ControlKind::CommandButton, .left = 5520, .top = 1320, .width = 1575, .height = 375,
     .caption = "SAVE"},
    {.name = "cmdClear", .kind = ControlKind::CommandButton, .left = 5520, .top = 1800, .width = 1575, .height = 375,
     .textId = 4308},
    {.name = "txtName", .kind = ControlKind::TextBox, .left = 120, .top = 2340, .width = 6900, .height = 375},
    {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 2880, .width = 900, .height = 255,
     .textId = 4302, .index = 0},
    {.name = "txtKind", .kind = ControlKind::TextBox, .left = 1080, .top = 2820, .width = 2460, .height = 375},
    {.name = "Label1", .kind = ControlKind::Label, .left = 3660, .top = 2880, .width = 900, .height = 255,
     .textId = 4303, .index = 1},
    {.name = "txtType", .kind = ControlKind::TextBox, .left = 4560, .top = 2820, .width = 2460, .height = 375},
    {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 3360, .width = 900, .height = 255,
     .textId = 4304, .index = 2},
    {.name = "txtCause", .kind = ControlKind::MultiLineText, .left = 1080, .top = 3300, .width = 5940, .height = 975},
    {.name = "Label1", .kind = ControlKind::Label, .left = 180, .top = 4440, .width = 870, .height = 255,
     .textId = 4305, .index = 3},
    {.name = "txtMea", .kind = ControlKind::MultiLineText, .left = 1080, .top = 4380, .width = 5940, .height = 975},
}};

constexpr ui::WindowLayout kLayout = {
    .name = "frmMonAlarm", .titleTextId = AlarmMonitorWindow::kCaptionText, .width = 7140, .height = 5490,
    .controls = kControls};

}  // namespace

// The model gets this window as its view while the window is still being built. Its constructor
// just stores the two references, so no view method runs before the widgets below are set up.
AlarmMonitorWindow::AlarmMonitorWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::MonitorWindow(context.settings, kLayout,
                        ui::ToolWindowOptions{.placementSlot =
                                                  static_cast<std::int32_t>(services::WindowSlot::AlarmMon),
                                              .group = ui::MenuGroup::Dsp},
                        owner),
      context_(context),
      link_(context, *this),
      model_(link_, *this) {
  setObjectName(QStringLiteral("frmMonAlarm"));
  // CustomizeWindowHint turns off the default title bar hints, so the close button has to be asked
  // for by name.
  setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                 Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  cmbMode_ = controls().get<QComboBox>("cmbMode");
  lstErr_ = controls().get<QListWidget>("lstErr");
  // The order of the entries counts: index 0 stands for Status and index 1 for History, both in
  // the handler below and when saveTo picks the list's name.
  for (std::int32_t text : kModeTexts) cmbMode_->addItem(services::uiText(services::csGetLangText(text)));
  services::vSetListFont(lstErr_);
  for (const char* name : {"txtName", "txtKind", "txtType"}) controls().get<QLineEdit>(name)->setReadOnly(true);
  for (const char* name : {"txtCause", "txtMea"}) controls().get<QPlainTextEdit>(name)->setReadOnly(true);

  timer_.setInterval(kTimerMs);
  timer_.setSingleShot(false);
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
  // The activated signal comes from a user's choice and not from setCurrentIndex, so firstActivate
  // can set the box without starting a mode change here.
  connect(cmbMode_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (closing()) return;
    model_.chooseMode(index == 1 ? AlarmMode::History : AlarmMode::Status);
  });
  // Two signals are needed: currentRowChanged follows the keyboard and code, while itemClicked
  // also comes for a click on the row that is already current. Where both arrive, the details are
  // simply filled twice with the same texts.
  connect(lstErr_, &QListWidget::itemClicked, this, [this] { showDetails(); });
  connect(lstErr_, &QListWidget::currentRowChanged, this, [this] { showDetails(); });
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(controls().get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { save(); });
  connect(controls().get<QPushButton>("cmdClear"), &QPushButton::clicked, this, [this] { model_.clearAlarms(); });
}

// Read from the settings at each call and not kept, so a changed active channel counts from the
// next call on.
std::int32_t AlarmMonitorWindow::channel() const { return context_.settings.wActiveCh; }

std::string AlarmMonitorWindow::caption() const { return windowTitle().toStdString(); }

void AlarmMonitorWindow::tick() { model_.readCycle(); }

void AlarmMonitorWindow::fitModeList() {
  // The mode list's box is narrow: where an entry does not fit its text
  // field, the box grows to the right and the alarm list gives up as much.
  QStyleOptionComboBox option;
  option.initFrom(cmbMode_);
  // The style works out the text field from the box's present size, leaving out the frame and the
  // arrow, so the entries are compared with the room they really have.
  const QRect field =
      cmbMode_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, cmbMode_);
  int widest = 0;
  for (int i = 0; i < cmbMode_->count(); ++i) {
    widest = std::max(widest, cmbMode_->fontMetrics().horizontalAdvance(cmbMode_->itemText(i)));
  }
  // With a widest entry of 80 pixels and a field of 60, the box grows by 20; the alarm list starts
  // 20 further right and is 20 narrower, so its right edge stays in place. Zero or less means that
  // the entries fit.
  const int grow = widest - field.width();
  if (grow <= 0) return;
  cmbMode_->resize(cmbMode_->width() + grow, cmbMode_->height());
  lstErr_->setGeometry(lstErr_->x() + grow, lstErr_->y(), lstErr_->width() - grow, lstErr_->height());
}

void AlarmMonitorWindow::firstActivate() {
  if (closing()) return;
  fitModeList();
  clearDetails();
  cmbMode_->setCurrentIndex(0);
  // A new model is already in Status mode, so this returns without reading, and the one-time read
  // is the readCycle call below. As singleRead_ starts out true, that read does not start the
  // timer.
  model_.chooseMode(AlarmMode::Status);
  lstErr_->clear();
  showDetails();
  model_.readCycle();
}

void AlarmMonitorWindow::unloading() {
  // Done before the base class unloads, so that the timer is stopped and a record or error answer
  // arriving from then on is ignored by the model.
  model_.setClosing();
  ui::MonitorWindow::unloading();
}

void AlarmMonitorWindow::keepRefusedStop() { context_.stopKeeper.keep(*this, channel()); }

void AlarmMonitorWindow::actionChanged() {
  // The mode box and the list can be used only while the action is stopped. A mode chosen there is
  // therefore read at once by chooseMode instead of at a next tick.
  const bool stopped = !actionRunning();
  cmbMode_->setEnabled(stopped);
  lstErr_->setEnabled(stopped);
  if (!stopped) showDetails();
}

void AlarmMonitorWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t wCount, std::int16_t hFinal,
                                   const ui::DriveAnswer& answer) {
  if (closing()) return;
  const auto outcome =
      model_.record(answer.wComNo, wCount, hFinal, answer.hD1, answer.hD2, answer.wD1, answer.strPrompt);
  // The model asks for the stop but leaves its running flag set; the stop itself is carried out
  // through the window's action. This happens when a running monitor gets final -1, the mark of an
  // aborted upload.
  if (outcome == AlarmMonitorModel::RecordOutcome::Stop) pressAction();
}

void AlarmMonitorWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                                   std::int16_t, const std::string&) {
  if (closing()) return;
  // The model compares the command with that of the shown mode, so an error answer to the other
  // list's upload changes nothing.
  model_.errorAnswer(wComNo);
}

// --- the list and the details ---

void AlarmMonitorWindow::rowsCleared() {
  lstErr_->clear();
  // Called after the list is emptied: without a current item showDetails blanks the fields, so
  // that no text of a removed alarm stays behind.
  showDetails();
}

void AlarmMonitorWindow::rowAdded(const AlarmRow& row) {
  // Giving the list as parent appends the item and makes the list its owner, so lstErr_->clear()
  // deletes it.
  auto* item = new QListWidgetItem(services::uiText(row.text), lstErr_);
  item->setData(kCodeRole, row.code);
  item->setData(kMainRole, row.main);
  item->setData(kSubRole, row.sub);
}

void AlarmMonitorWindow::setTimer(bool on) {
  if (on) {
    // Each start begins a full interval. The model switches the timer off before a read and on
    // again once the read or its upload has ended, so the wait counts from the end and a slow
    // upload is not overtaken by the next tick.
    timer_.start();
  } else {
    timer_.stop();
  }
}

void AlarmMonitorWindow::showClearFailed(std::int32_t id) {
  services::wShowMessage(services::uiText(services::csGetMsgText(id)), services::kMbOk | services::kMbIconWarning,
                         windowTitle(), this);
}

shell::JobRegistry::Job AlarmMonitorWindow::holdDrive() {
  // The job goes to clearAlarms, which tells it the request and, unless the link was lost, the
  // drive's answer. Its two texts name the work and this window.
  return context_.jobs.begin({services::csGetLangText(AlarmMonitorModel::kTextWork), ui::jobName(this)},
                             static_cast<QWidget*>(this), {}, shell::JobKind::NamedWork);
}

void AlarmMonitorWindow::clearDetails() {
  for (const char* name : {"txtName", "txtKind", "txtType"}) controls().get<QLineEdit>(name)->clear();
  for (const char* name : {"txtCause", "txtMea"}) controls().get<QPlainTextEdit>(name)->clear();
}

void AlarmMonitorWindow::showDetails() {
  if (closing()) return;
  const QListWidgetItem* item = lstErr_->currentItem();
  // Qt can keep an item current after its selection is gone, so both are checked; the details show
  // an alarm just while its row is marked.
  if (item == nullptr || !item->isSelected()) {
    clearDetails();
    return;
  }
  const auto& alarms = context_.driveModel().alarms;
  // The definition is looked up from the two stored codes each time, so the details need no
  // parsing of the row's text and use the drive model in force at the moment.
  const model::AlarmDef def = alarms.udGetAlarmDef(static_cast<std::int16_t>(item->data(kMainRole).toInt()),
                                                   static_cast<std::int16_t>(item->data(kSubRole).toInt()));
  const std::int32_t language = context_.settings.wLanguage;
  controls().get<QLineEdit>("txtName")->setText(services::uiText(def.csName));
  controls().get<QLineEdit>("txtKind")->setText(services::uiText(alarms.csGetAlarmKindText(def.csKind, language)));
  controls().get<QLineEdit>("txtType")->setText(services::uiText(alarms.csGetAlarmTypeText(def.csType, language)));
  controls().get<QPlainTextEdit>("txtCause")->setPlainText(services::uiText(def.csCause));
  controls().get<QPlainTextEdit>("txtMea")->setPlainText(services::uiText(def.csMeasure));
}

// --- the list file ---

void AlarmMonitorWindow::save() {
  if (closing()) return;
  const std::string name =
      ui::fileChooser().saveFile(this, services::dialogFolder(context_.drive.wDriveFamily),
                                 services::csGetLangText(kFilterText), "");
  saveTo(name);
}

void AlarmMonitorWindow::saveTo(std::string name) {
  if (name.empty()) return;
  // The extension goes on before the check for an existing file, so that the question and the
  // write concern the same name.
  name = withTxtExtension(std::move(name));
  const QString title = windowTitle();
  if (!services::boFileMissing(name)) {
    const QString question =
        services::uiText(services::csGetMsgText(kMsgOverwrite)) + "\r\n" + services::uiText(fileNameOf(name));
    // Any answer but Yes leaves the existing file untouched and ends without a further message.
    if (services::wShowMessage(question, services::kMbYesNo, title, this) != services::kIdYes) return;
  }
  // Mode and rows are both taken here, after the question, so the list's name in the file belongs
  // to the rows written under it. The rows are the model's, not the texts of the list widget.
  const std::size_t mode = model_.mode() == AlarmMode::History ? 1 : 0;
  const std::int32_t result =
      wSaveAlarmList(name, context_.settings.wLanguage, caption(),
                     services::csGetLangText(kModeTexts[mode]), model_.rows());
  services::wShowMessage(services::uiText(services::csGetMsgText(result == 0 ? kMsgSaved : kMsgSaveFailed)),
                         services::kMbOk, title, this);
}

}  // namespace tev::terminal
