/*
 * Lays out the options dialog and connects it to OptionsModel. The constructor fills the model
 * with a snapshot of the settings and the drive state, then sets up the controls from it. Clicks
 * on the option buttons change only the model, and the settings are handed to it when OK is
 * pressed. The lamps bypass the model's stored state: they are worked out from ShellAccess at each
 * repaint, so they follow the drive while the dialog exists.
 */
#include "tool/shell/windows/qt/options_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/locale_language.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/cycle_dialog.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/menu_host.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

// A row with a container gives its position relative to that container: picServ has left 120
// although its frame fServ starts at 2895. Rows with the same name form a control array, told
// apart by index. The index carries meaning beyond the layout, since it is the number handed to
// chooseLanguage(), chooseConnect() and lampOn(). Renumbering rows therefore changes what a click
// selects or which lamp lights, while moving them does not.
constexpr ui::ControlRow kOptionsDialogControls[] = {
    {.name = "fLanguage", .kind = ControlKind::Frame, .left = 120, .top = 120, .width = 2655, .height = 1455,
     .textId = 2004},
    {.name = "optLang", .kind = ControlKind::OptionButton, .left = 180, .top = 300, .width = 2355, .height = 255,
     .textId = 2005, .index = 0, .container = "fLanguage"},
    {.name = "optLang", .kind = ControlKind::OptionButton, .left = 180, .top = 570, .width = 2355, .height = 255,
     .textId = 2006, .index = 1, .container = "fLanguage"},
    {.name = "optLang", .kind = ControlKind::OptionButton, .left = 180, .top = 840, .width = 2355, .height = 255,
     .textId = 2007, .index = 2, .container = "fLanguage"},
    {.name = "optLang", .kind = ControlKind::OptionButton, .left = 180, .top = 1110, .width = 2355, .height = 255,
     .textId = 2008, .index = 3, .container = "fLanguage"},
    {.name = "fConnect", .kind = ControlKind::Frame, .left = 120, .top = 1695, .width = 2655, .height = 915,
     .textId = 2014},
    {.name = "optConnect", .kind = ControlKind::OptionButton, .left = 180, .top = 300, .width = 2355,
     .height = 255, .textId = 2015, .index = 0, .container = "fConnect"},
    {.name = "optConnect", .kind = ControlKind::OptionButton, .left = 180, .top = 570, .width = 2355,
     .height = 255, .textId = 2016, .index = 1, .container = "fConnect"},
    {.name = "cmdChConfig", .kind = ControlKind::CommandButton, .left = 120, .top = 2760, .width = 2655,
     .height = 375, .textId = 1110},

    {.name = "fServ", .kind = ControlKind::Frame, .left = 2895, .top = 120, .width = 2655, .height = 1050},
    {.name = "picServ", .kind = ControlKind::PictureBox, .left = 120, .top = 240, .width = 240, .height = 240,
     .index = 0, .container = "fServ"},
    {.name = "lblServ", .kind = ControlKind::Label, .left = 420, .top = 240, .width = 2115, .height = 240,
     .textId = 2020, .index = 0, .container = "fServ"},
    {.name = "picServ", .kind = ControlKind::PictureBox, .left = 120, .top = 495, .width = 240, .height = 240,
     .index = 1, .container = "fServ"},
    {.name = "lblServ", .kind = ControlKind::Label, .left = 420, .top = 495, .width = 2115, .height = 240,
     .textId = 2021, .index = 1, .container = "fServ"},
    {.name = "picServ", .kind = ControlKind::PictureBox, .left = 120, .top = 750, .width = 240, .height = 240,
     .index = 2, .container = "fServ"},
    {.name = "lblServ", .kind = ControlKind::Label, .left = 420, .top = 750, .width = 2115, .height = 240,
     .textId = 2022, .index = 2, .container = "fServ"},

    {.name = "fIO", .kind = ControlKind::Frame, .left = 2895, .top = 1260, .width = 2655, .height = 1305},
    {.name = "picIO", .kind = ControlKind::PictureBox, .left = 120, .top = 240, .width = 240, .height = 240,
     .index = 0, .container = "fIO"},
    {.name = "lblIO", .kind = ControlKind::Label, .left = 420, .top = 240, .width = 2115, .height = 240,
     .textId = 2023, .index = 0, .container = "fIO"},
    {.name = "picIO", .kind = ControlKind::PictureBox, .left = 120, .top = 495, .width = 240, .height = 240,
     .index = 1, .container = "fIO"},
    {.name = "lblIO", .kind = ControlKind::Label, .left = 420, .top = 495, .width = 2115, .height = 240,
     .textId = 2024, .index = 1, .container = "fIO"},
    {.name = "picIO", .kind = ControlKind::PictureBox, .left = 120, .top = 750, .width = 240, .height = 240,
     .index = 2, .container = "fIO"},
    {.name = "lblIO", .kind = ControlKind::Label, .left = 420, .top = 750, .width = 2115, .height = 240,
     .textId = 2029, .index = 2, .container = "fIO"},
    {.name = "picIO", .kind = ControlKind::PictureBox, .left = 120, .top = 1005, .width = 240, .height = 240,
     .index = 3, .container = "fIO"},
    {.name = "lblIO", .kind = ControlKind::Label, .left = 420, .top = 1005, .width = 2115, .height = 240,
     .textId = 2030, .index = 3, .container = "fIO"},

    {.name = "fMotor", .kind = ControlKind::Frame, .left = 2895, .top = 2655, .width = 2655, .height = 795},
    {.name = "picMotor", .kind = ControlKind::PictureBox, .left = 120, .top = 240, .width = 240, .height = 240,
     .index = 0, .container = "fMotor"},
    {.name = "lblMotor", .kind = ControlKind::Label, .left = 420, .top = 240, .width = 2115, .height = 240,
     .textId = 2025, .index = 0, .container = "fMotor"},
    {.name = "picMotor", .kind = ControlKind::PictureBox, .left = 120, .top = 495, .width = 240, .height = 240,
     .index = 1, .container = "fMotor"},
    {.name = "lblMotor", .kind = ControlKind::Label, .left = 420, .top = 495, .width = 2115, .height = 240,
     .textId = 2026, .index = 1, .container = "fMotor"},

    {.name = "fKind", .kind = ControlKind::Frame, .left = 2895, .top = 3540, .width = 2655, .height = 795},
    {.name = "picKind", .kind = ControlKind::PictureBox, .left = 120, .top = 240, .width = 240, .height = 240,
     .index = 0, .container = "fKind"},
    {.name = "lblKind", .kind = ControlKind::Label, .left = 420, .top = 240, .width = 2115, .height = 240,
     .textId = 2027, .index = 0, .container = "fKind"},
    {.name = "picKind", .kind = ControlKind::PictureBox, .left = 120, .top = 495, .width = 240, .height = 240,
     .index = 1, .container = "fKind"},
    {.name = "lblKind", .kind = ControlKind::Label, .left = 420, .top = 495, .width = 2115, .height = 240,
     .textId = 2028, .index = 1, .container = "fKind"},

    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 2895, .top = 4455, .width = 1215, .height = 375,
     .textId = 1151},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 4335, .top = 4455, .width = 1215,
     .height = 375, .textId = 1150},
};
// The size follows from the table with a margin of 120 at the right and the bottom: 2895 + 2655 +
// 120 = 5670 wide, and 4455 + 375 + 120 = 4950 high. A wider right column or lower buttons need
// new numbers here too.
constexpr ui::WindowLayout kOptionsDialogLayout = {.name = "frmConfigOptions",
                                  .titleTextId = kTextOptionsTitle,
                                  .width = 5670,
                                  .height = 4950,
                                  .controls = kOptionsDialogControls};

// Gathers the opening state in one go. The values are matched to OptionsInput by position, so
// their order here must follow the order that type expects.
OptionsInput openingInput(ShellAccess& access) {
  const services::AppSettings& settings = access.settings();
  return {settings.wLanguage, settings.wConnectMode, access.boNoDriveOnline(), services::wGetLocaleLanguage(),
          access.runningDriveWork()};
}

}  // namespace

// The base class comes first in the initializer list, so the controls of the layout exist when the
// body looks them up. The model is filled from the parameter `access` before the body asks it for
// selections and enabled states.
ConfigOptionsDialog::ConfigOptionsDialog(ShellAccess& access, QWidget* owner)
    : CommonDialog(kOptionsDialogLayout, owner, {.escapeCloses = true}), access_(access), model_(openingInput(access)) {
  const ui::ControlMap& c = controls();
  // The opening selections are checked before the toggled signals are connected below, so loading
  // them does not count as a choice by the user. Each option number must be an index that the
  // table has: 0 to 3 for optLang, 0 or 1 for optConnect.
  c.get<QRadioButton>("optLang", model_.languageOption())->setChecked(true);
  c.get<QRadioButton>("optConnect", model_.connectOption())->setChecked(true);
  for (QWidget* option : c.array("optLang")) {
    option->setEnabled(model_.languageOptionsEnabled());
    // A change of selection emits toggled twice, once for the button going off and once for the
    // one going on. Only the second is recorded: going from index 0 to index 2 calls
    // chooseLanguage(2) and nothing for 0.
    connect(static_cast<QRadioButton*>(option), &QRadioButton::toggled, this, [this, option](bool on) {
      if (on) model_.chooseLanguage(ui::controlIndex(option));
    });
  }
  for (QWidget* option : c.array("optConnect")) {
    option->setEnabled(model_.connectOptionsEnabled());
    connect(static_cast<QRadioButton*>(option), &QRadioButton::toggled, this, [this, option](bool on) {
      if (on) model_.chooseConnect(ui::controlIndex(option));
    });
  }
  // The button's state and tip are taken from the model once, here. openCycleDialog() asks the
  // model again before it acts.
  c.get<QPushButton>("cmdChConfig")->setEnabled(model_.cycleButtonEnabled());
  c.get<QPushButton>("cmdChConfig")->setToolTip(services::uiText(model_.cycleButtonTip()));
  connect(c.get<QPushButton>("cmdChConfig"), &QPushButton::clicked, this, &ConfigOptionsDialog::openCycleDialog);
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, &ConfigOptionsDialog::ok);
  // Cancel goes straight to reject(), so ok() does not run and the choices held in the model are
  // dropped with the dialog.
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, &QDialog::reject);
  paintLamps();
}

// Recomputes every lamp from the current drive values, so it can be called at any time and as
// often as needed. It runs at construction, at each show and after the cycle dialog.
void ConfigOptionsDialog::paintLamps() {
  const ShellAccess& access = access_;
  // Pairs each lamp array with the value it displays. A further lamp in a group needs only a table
  // row with its index; a further group needs a line here as well.
  const struct {
    const char* name;
    std::int32_t value;
  } groups[] = {{"picServ", access_.drive().wDriveFamily},
                {"picIO", access.wDriveInterface()},
                {"picMotor", access.wMotorType()},
                {"picKind", access.wDriveKind()}};
  for (const auto& group : groups) {
    for (QWidget* lamp : controls().array(group.name)) {
      const bool on = OptionsModel::lampOn(ui::controlIndex(lamp), group.value);
      auto* picture = static_cast<QLabel*>(lamp);
      // An unlit lamp also gets a pixmap, a transparent one, which replaces the lit picture of an
      // earlier call.
      picture->setPixmap(lampPicture(on, picture->size()));
      // Keeps the state on the label as a dynamic property, where it can be read without looking
      // at pixels.
      picture->setProperty("lampOn", on);
    }
  }
}

// Time may pass between construction and display, so the lamps are refreshed before the base class
// handles the event.
void ConfigOptionsDialog::showEvent(QShowEvent* event) {
  paintLamps();
  CommonDialog::showEvent(event);
}

// The model's result says whether anything changed, and only then is the shell told. changed_ is
// set before accept(), because accept() ends the dialog and the caller may then read
// boOptChanged(). The dialog closes in either case.
void ConfigOptionsDialog::ok() {
  changed_ = model_.ok(access_.settings());
  if (changed_) access_.setOptionsChanged();
  accept();
}

// Opens the cycle dialog modally over this one. There may be no menu host, so RebootForm() is
// called only if one exists. The cycle to preselect comes from the stored settings, not from
// choices still pending in this dialog. exec() returns once the cycle dialog has closed; its
// result is not used, and the lamps are repainted because the drive values may differ by then.
void ConfigOptionsDialog::openCycleDialog() {
  if (!model_.cycleButtonEnabled()) return;
  if (ui::MenuHost* host = ui::menuHost()) host->RebootForm();
  const services::AppSettings& settings = access_.settings();
  const std::int32_t t0 = OptionsModel::cycleToPreselect(access_, settings.wActiveCh, settings.wCommT0);
  ConfigCycleDialog cycle(access_, this, t0);
  cycle.exec();
  paintLamps();
}

}  // namespace tev::windows
