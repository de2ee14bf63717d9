/*
 * Lets the user pick a cycle from kCycleEntries and has a CycleModel apply it. The list passes its
 * row to the model, OK runs the change synchronously, and the model calls back during it so that
 * showState can update the label and the bar. The outcome decides whether the dialog accepts or
 * becomes usable again.
 */
#include "tool/shell/windows/qt/cycle_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/config/app_settings.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

constexpr ui::ControlRow kCycleDialogControls[] = {
    {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 180, .width = 1935, .height = 255,
     .textId = kTextCycleLabel},
    {.name = "cmbCycle", .kind = ControlKind::ComboBox, .left = 2160, .top = 120, .width = 1335, .height = 315},
    {.name = "lblSet", .kind = ControlKind::Label, .left = 120, .top = 600, .width = 3375, .height = 255},
    {.name = "pgSet", .kind = ControlKind::ProgressBar, .left = 120, .top = 900, .width = 3375, .height = 255},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 600, .top = 1320, .width = 1215, .height = 375,
     .textId = 1154},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 1920, .top = 1320, .width = 1215,
     .height = 375, .textId = 1150},
};
constexpr ui::WindowLayout kCycleDialogLayout = {
    .name = "frmConfigCycle", .titleTextId = kTextCycleTitle, .width = 3615, .height = 1815, .controls = kCycleDialogControls};

}  // namespace

ConfigCycleDialog::ConfigCycleDialog(ShellAccess& access, QWidget* owner, std::int32_t wT0)
    : CommonDialog(kCycleDialogLayout, owner, {.controlBox = true, .escapeCloses = true}), access_(access), model_(access, wT0) {
  services::vSetFormIcon(this, access.settings().wCorp);
  auto* list = controls().get<QComboBox>("cmbCycle");
  // Rows are added in table order, so a row's index in the list is also the index that the model
  // selects by.
  for (const CycleEntry& entry : kCycleEntries) {
    list->addItem(QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())), entry.ms);
  }
  // Set before the signal is connected, so the preselection is not sent back to the model as a
  // user's choice.
  list->setCurrentIndex(model_.selected());
  connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { model_.select(index); });
  connect(controls().get<QPushButton>("cmdOK"), &QPushButton::clicked, this, &ConfigCycleDialog::ok);
  connect(controls().get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, &QDialog::reject);
  showState();
}

void ConfigCycleDialog::ok() {
  // The dialog stays visible while the model works, so its controls are disabled to keep a second
  // OK or a new selection out of the running change.
  services::vEnableFormCtrls(this, false);
  const CycleModel::Outcome outcome = model_.ok([this] {
    showState();
    // A wait with events running: a window closed in it outlives it.
    const services::EventPumpScope waiting;
    // Lets the label and bar repaint during the synchronous change. Mouse and key events are held
    // back in the queue, not handled here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // Shows the final state, which may have been set after the last callback.
  showState();
  if (outcome == CycleModel::Outcome::Close) {
    accept();
  } else {
    // The change did not end in Close: the text from showState stays readable and the user can
    // choose again or cancel.
    services::vEnableFormCtrls(this, true);
  }
}

void ConfigCycleDialog::showState() {
  controls().get<QLabel>("lblSet")->setText(QString::fromStdString(model_.lblSet()));
  auto* bar = controls().get<QProgressBar>("pgSet");
  // The maximum goes first because QProgressBar ignores a value outside its range: with a maximum
  // of 100, a value of 150 would be dropped.
  bar->setMaximum(static_cast<int>(model_.progressMax()));
  bar->setValue(static_cast<int>(model_.progressValue()));
}

}  // namespace tev::windows
