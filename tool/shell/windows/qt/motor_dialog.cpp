/*
 * Puts a MotorlessModel on screen: user input goes into the model, and showState() copies the
 * model's choices, load text and enabled flags back to the controls. OK asks the model for an
 * outcome, which closes the dialog, shows a message, leaves it open or starts a one-shot timer.
 * When that timer fires, the model is asked again and may then close the dialog. The model holds
 * the state, so code that changes it in a way the controls must reflect has to call showState()
 * afterwards.
 */
#include "tool/shell/windows/qt/motor_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/config/app_settings.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

// Positions inside a frame count from that frame: optPower at left 180 in fPower at 2280 stands
// 2460 twips from the window's edge. Options sharing a name are told apart by index, which is also
// the value handed to the model.
constexpr ui::ControlRow kMotorDialogControls[] = {
    {.name = "fMotor", .kind = ControlKind::Frame, .left = 120, .top = 120, .width = 2040, .height = 975,
     .textId = 1121},
    {.name = "optMotor", .kind = ControlKind::OptionButton, .left = 180, .top = 300, .width = 1755, .height = 255,
     .textId = 1123, .index = 0, .container = "fMotor"},
    {.name = "optMotor", .kind = ControlKind::OptionButton, .left = 180, .top = 600, .width = 1755, .height = 255,
     .textId = 1124, .index = 1, .container = "fMotor"},
    {.name = "fPower", .kind = ControlKind::Frame, .left = 2280, .top = 120, .width = 2040, .height = 975,
     .textId = 1122},
    {.name = "optPower", .kind = ControlKind::OptionButton, .left = 180, .top = 300, .width = 1755, .height = 255,
     .textId = 1123, .index = 0, .container = "fPower"},
    {.name = "optPower", .kind = ControlKind::OptionButton, .left = 180, .top = 600, .width = 1755, .height = 255,
     .textId = 1124, .index = 1, .container = "fPower"},
    {.name = "lblLoad", .kind = ControlKind::Label, .left = 120, .top = 1335, .width = 1935, .height = 255,
     .textId = 1125},
    {.name = "txtLoad", .kind = ControlKind::TextBox, .left = 2280, .top = 1290, .width = 2040, .height = 315},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 960, .top = 1860, .width = 1215, .height = 375,
     .textId = 1154},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 2280, .top = 1860, .width = 1215,
     .height = 375, .textId = 1150},
};
constexpr ui::WindowLayout kMotorDialogLayout = {.name = "frmConfigMotor",
                                  .titleTextId = kTextMotorlessTitle,
                                  .width = 4440,
                                  .height = 2400,
                                  .controls = kMotorDialogControls};

}  // namespace

ConfigMotorDialog::ConfigMotorDialog(ShellAccess& access, QWidget* owner)
    : CommonDialog(kMotorDialogLayout, owner, {.controlBox = true, .escapeCloses = true}), access_(access),
      model_(access, access.driveModel().params),
      settle_(new QTimer(this)) {
  services::vSetFormIcon(this, access.settings().wCorp);
  const ui::ControlMap& c = controls();
  for (QWidget* option : c.array("optMotor")) {
    // QRadioButton emits clicked for the user's clicks but not for setChecked, so showState() can
    // set the options without calling back into the model.
    connect(static_cast<QRadioButton*>(option), &QRadioButton::clicked, this, [this, option] {
      model_.clickMotor(ui::controlIndex(option));
      showState();
    });
  }
  for (QWidget* option : c.array("optPower")) {
    connect(static_cast<QRadioButton*>(option), &QRadioButton::clicked, this,
            [this, option] { model_.choosePower(ui::controlIndex(option)); });
  }
  auto* load = c.get<QLineEdit>("txtLoad");
  load->setToolTip(services::uiText(model_.loadToolTip()));
  load->installEventFilter(this);
  // textEdited, unlike textChanged, stays silent on setText, so text written by showState() is not
  // fed back to the model.
  connect(load, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setLoadText(text.toStdString()); });
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, &ConfigMotorDialog::ok);
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, &QDialog::reject);
  settle_->setSingleShot(true);
  settle_->setInterval(kMotorlessSettleMs);
  connect(settle_, &QTimer::timeout, this, [this] {
    if (model_.settled() == MotorlessModel::Outcome::Close) accept();
  });
  showState();
}

bool ConfigMotorDialog::eventFilter(QObject* watched, QEvent* event) {
  // Qt also sends FocusOut when the whole window loses activation, so switching to another program
  // counts as leaving the field. The event is still passed on below, as the line edit needs it
  // too.
  if (event->type() == QEvent::FocusOut && watched == controls().find("txtLoad")) {
    model_.leaveLoad();
    showState();
  }
  return CommonDialog::eventFilter(watched, event);
}

void ConfigMotorDialog::ok() {
  // Enter can trigger OK while the cursor is still in txtLoad, with no FocusOut before it, so the
  // entry is completed here first. After a normal focus change this simply runs a second time.
  if (model_.loadEnabled()) model_.leaveLoad();
  const MotorlessModel::Outcome outcome = model_.ok();
  // Comes before the switch so that the controls already match the model while the message box
  // blocks or the timer runs.
  showState();
  switch (outcome) {
    case MotorlessModel::Outcome::Close: accept(); break;
    case MotorlessModel::Outcome::ServoOn:
      services::wShowMessage(services::uiText(services::csGetMsgText(kMsgServoOn)), services::kMbOk, {}, this);
      break;
    // Returns to the event loop at once; the timeout handler set up in the constructor carries on
    // from here.
    case MotorlessModel::Outcome::Wait: settle_->start(); break;
    case MotorlessModel::Outcome::Refused: break;
  }
}

void ConfigMotorDialog::showState() {
  const ui::ControlMap& c = controls();
  // The options exist only for indexes 0 and 1, so the model's value must be one of these.
  c.get<QRadioButton>("optMotor", model_.motorOption())->setChecked(true);
  c.get<QRadioButton>("optPower", model_.powerOption())->setChecked(true);
  for (QWidget* option : c.array("optMotor")) option->setEnabled(model_.motorOptionsEnabled());
  for (QWidget* option : c.array("optPower")) option->setEnabled(model_.powerOptionsEnabled());
  c.get<QGroupBox>("fMotor")->setEnabled(model_.motorOptionsEnabled());
  c.get<QGroupBox>("fPower")->setEnabled(model_.powerOptionsEnabled());
  c.get<QLabel>("lblLoad")->setEnabled(model_.loadEnabled());
  auto* load = c.get<QLineEdit>("txtLoad");
  // Disabling the field while it has the focus makes Qt move the focus away, which can re-enter
  // this method through eventFilter. Each line asks the model anew, so the outer run continues
  // with current values.
  load->setEnabled(model_.loadEnabled());
  // Written only when different, because setText moves the cursor to the end and clears the undo
  // history.
  if (load->text().toStdString() != model_.loadText()) load->setText(QString::fromStdString(model_.loadText()));
  c.get<QPushButton>("cmdOK")->setEnabled(model_.okEnabled());
  c.get<QPushButton>("cmdCancel")->setEnabled(model_.cancelEnabled());
}

}  // namespace tev::windows
