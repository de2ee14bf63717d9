// The main window's buttons: the tool bar and its actions, the menu buttons
// and the modal dialogs its controls open (which window each opens, and
// whether that window is registered), the menu slot a tool window holds, and
// the key chord of the oscilloscope and drive-type buttons.
#include "tool/shell/main/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/window_list.h"

namespace tev::shell {

using C = MainControl;

namespace {

// How soon the options dialog asks again whether it may open.
constexpr int kOptionRetryMs = 20;

std::function<bool()>& chordProbe() {
  static std::function<bool()> probe;
  return probe;
}

bool chordHeld() { return chordProbe() && chordProbe()(); }

// What each menu button opens, in which group and slot.
struct MenuButton {
  C control;
  std::string_view window;
  ui::MenuGroup group;
  std::int32_t slot;
};

constexpr MenuButton kMenuButtons[] = {
    {C::cmdOpeOpe, "frmOpe", ui::MenuGroup::Ope, 1},
    {C::cmdOpeTerm, "frmTerm", ui::MenuGroup::Ope, 2},
    {C::cmdSetParam, "frmSetParam", ui::MenuGroup::Set, 1},
    {C::cmdSetTable, "frmSetTable", ui::MenuGroup::Set, 2},
    {C::cmdSetIO, "frmSetIO", ui::MenuGroup::Set, 3},
    {C::cmdDspOscillo, "frmOscilloB", ui::MenuGroup::Dsp, 1},
    {C::cmdDspParam, "frmMonParam", ui::MenuGroup::Dsp, 2},
    {C::cmdDspIO, "frmMonIO", ui::MenuGroup::Dsp, 3},
    {C::cmdDspAxis, "frmMonAxis", ui::MenuGroup::Dsp, 4},
    {C::cmdDspAlarm, "frmMonAlarm", ui::MenuGroup::Dsp, 5},
    {C::cmdDspFFT, "frmFFT", ui::MenuGroup::Dsp, 6},
    {C::cmdDspFRA, "frmFRA", ui::MenuGroup::Dsp, 7},
    {C::cmdMntParam, "frmViewParam", ui::MenuGroup::Mnt, 1},
    {C::cmdMntTable, "frmViewTable", ui::MenuGroup::Mnt, 2},
    {C::cmdMntIO, "frmViewIO", ui::MenuGroup::Mnt, 3},
    {C::cmdMntBackup, "frmViewBackup", ui::MenuGroup::Mnt, 4},
    {C::cmdServoWiz, "frmSvWez", ui::MenuGroup::Tools, 1},
};

const MenuButton* menuButtonOf(C control) {
  for (const MenuButton& b : kMenuButtons) {
    if (b.control == control) return &b;
  }
  return nullptr;
}

// Modal dialogs and other windows a control opens.
struct ModalButton {
  C control;
  std::string_view window;
};

constexpr ModalButton kModalButtons[] = {
    {C::cmdMntVersion, "frmAbout"},
    {C::cmdMode, "frmConfigMotor"},
    {C::tbOption, "frmConfigOptions"},
    {C::tbDrvType, "frmDrvType"},
    {C::cmdTest2, "frmListing"},
};

constexpr std::string_view kOfflineViewer = "frmViewText";
constexpr std::string_view kEasyScope = "frmOscEasy";

std::int32_t& slotOf(MenuSlots& s, ui::MenuGroup group) {
  switch (group) {
    case ui::MenuGroup::Ope: return s.wSlotOpe;
    case ui::MenuGroup::Set: return s.wSlotSet;
    case ui::MenuGroup::Dsp: return s.wSlotDsp;
    case ui::MenuGroup::Mnt: return s.wSlotMnt;
    case ui::MenuGroup::Tools:
    case ui::MenuGroup::None: break;
  }
  return s.wSlotTools;
}

}  // namespace

void setKeyChordProbe(std::function<bool()> probe) { chordProbe() = std::move(probe); }

std::optional<C> menuButtonOpening(std::string_view name) {
  for (const MenuButton& b : kMenuButtons) {
    if (b.window == name) return b.control;
  }
  return std::nullopt;
}

void MainWindow::buildToolBar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("tbToolBar");
  toolbar_->setProperty(services::kKindProperty, QStringLiteral("Toolbar"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actExit_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
  actExit_->setObjectName("Exit");
  actOption_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
  actOption_->setObjectName("Option");
  actDrvType_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_ComputerIcon), QString());
  actDrvType_->setObjectName("DrvType");
  localizeToolBar();
  toolbar_->setGeometry(0, 0, width(), 30);
  connect(actExit_, &QAction::triggered, this, &MainWindow::ExitProgram);
  connect(actOption_, &QAction::triggered, this, &MainWindow::ShowOption);
  connect(actDrvType_, &QAction::triggered, this, [this] {
    if (chordHeld()) model_.toggleListingButton();
    ShowDrvType();
  });
}

void MainWindow::localizeToolBar() {
  // The localiser leaves tool bars alone: their captions and tips by text id.
  // A caption's "&" marks its mnemonic, as on the window's other buttons: the
  // button shows the letter underlined, and Alt with the letter presses it.
  // The buttons take no focus, so that the focus of a control the window
  // disables never comes to rest on Exit.
  const auto text = [](std::int32_t id) { return services::uiText(services::csGetLangText(id)); };
  const auto caption = [](QAction* action, std::int32_t id) {
    const QString withMnemonic = services::mnemonicCaption(services::csGetLangText(id));
    action->setText(withMnemonic);
    action->setIconText(withMnemonic);
  };
  caption(actExit_, kTextToolExit);
  caption(actOption_, kTextToolOption);
  actOption_->setToolTip(text(kTextToolOptionTip));
  caption(actDrvType_, kTextToolDrvType);
  actDrvType_->setToolTip(text(kTextToolDrvTypeTip));
}

QAction* MainWindow::toolAction(std::string_view key) const {
  if (key == "Exit") return actExit_;
  if (key == "Option") return actOption_;
  if (key == "DrvType") return actDrvType_;
  return nullptr;
}

void MainWindow::connectControls() {
  const ui::ControlMap& c = controls();
  connect(c.get<QRadioButton>("optPortOn"), &QRadioButton::clicked, this, [this] { model_.optPortOnClick(); });
  connect(c.get<QRadioButton>("optPortOff"), &QRadioButton::clicked, this, [this] { model_.optPortOffClick(); });
  connect(c.get<QComboBox>("cmbPort"), &QComboBox::activated, this, [this](int i) { model_.cmbPortClick(i); });
  connect(c.get<QRadioButton>("optCh", 0), &QRadioButton::clicked, this, [this] { model_.optChClick(0); });
  connect(c.get<QRadioButton>("optCh", 1), &QRadioButton::clicked, this, [this] { model_.optChClick(1); });
  connect(c.get<QComboBox>("cmbCh"), &QComboBox::activated, this, [this](int i) { model_.cmbChClick(i); });
  connect(c.get<QPushButton>("cmdChOpe"), &QPushButton::clicked, this, [this] { model_.cmdChOpeClick(); });
  connect(c.get<QPushButton>("cmdInit"), &QPushButton::clicked, this, [this] { model_.cmdInitClick(); });
  connect(c.get<QPushButton>("cmdMode"), &QPushButton::clicked, this, [this] {
    showModalWindow("frmConfigMotor");
    model_.RedrawMotorStatus();
  });
  connect(c.get<QPushButton>("cmdMntVersion"), &QPushButton::clicked, this, [this] { showModalWindow("frmAbout"); });
  connect(c.get<QPushButton>("cmdTest"), &QPushButton::clicked, this, [this] {
    if (QWidget* w = ui::createWindow("frmTest", this)) w->show();
  });
  connect(c.get<QPushButton>("cmdTest2"), &QPushButton::clicked, this, [this] {
    if (QWidget* w = ui::createWindow("frmListing", this)) w->show();
  });
  for (const MenuButton& b : kMenuButtons) {
    const C control = b.control;
    connect(c.get<QPushButton>(mainControlName(control)), &QPushButton::clicked, this,
            [this, control] { pressButton(control); });
  }
}

bool MainWindow::available(C control) const {
  if (const MenuButton* b = menuButtonOf(control)) {
    if (b->group == ui::MenuGroup::Mnt && !context_.connection.boPortOpen) return ui::windowAvailable(kOfflineViewer);
    return ui::windowAvailable(b->window);
  }
  for (const ModalButton& m : kModalButtons) {
    if (m.control == control) return ui::windowAvailable(m.window);
  }
  return true;
}

void MainWindow::showModalWindow(std::string_view name) {
  QWidget* window = ui::createWindow(name, this);
  if (!window) return;
  if (auto dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
    delete dialog;
  } else {
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
  }
}

void MainWindow::pressButton(C control) {
  const MenuButton* b = menuButtonOf(control);
  if (!b || !controlEnabled(control)) return;
  ui::WindowList& windows = ui::WindowList::instance();
  if (b->group == ui::MenuGroup::Mnt && !context_.connection.boPortOpen) {
    if (QWidget* viewer = windows.find(kOfflineViewer); viewer && viewer->isVisible()) {
      viewer->activateWindow();
    } else if (QWidget* w = ui::createWindow(kOfflineViewer, this)) {
      w->show();
    }
    return;
  }
  if (control == C::cmdDspOscillo && chordHeld() && ui::windowAvailable(kEasyScope)) {
    if (QWidget* easy = windows.find(kEasyScope); easy && easy->isVisible()) {
      easy->activateWindow();
    } else if (QWidget* w = ui::createWindow(kEasyScope, this)) {
      w->show();
    }
    return;
  }
  if (QWidget* open = windows.find(b->window); open && open->isVisible()) {
    open->activateWindow();
    return;
  }
  std::int32_t& slot = slotOf(context_.menuSlots, b->group);
  if (slot != 0) return;
  slot = b->slot;
  LockMenu();
  QWidget* window = ui::createWindow(b->window, this);
  if (!window) {
    slot = 0;
    UnlockMenu(this);
    return;
  }
  window->show();
}

void MainWindow::ExitProgram() {
  model_.requestExit();
  close();
}

void MainWindow::ShowOption() {
  // The dialog's own event loop must not run inside a handler that waits
  // with events running (a job's step waiting for the drive): that step, and
  // its job, would stand still for as long as the dialog is open. It opens
  // once no handler waits, and the job's steps go on beneath it.
  if (services::eventPumpDepth() > 0) {
    if (optionPending_) return;
    optionPending_ = true;
    QTimer::singleShot(kOptionRetryMs, this, [this] {
      optionPending_ = false;
      ShowOption();
    });
    return;
  }
  model_.setOptChanged(false);
  showModalWindow("frmConfigOptions");
  if (!model_.boOptChanged()) return;
  // The reload closes the port and the channel: it waits for running drive
  // work to end first.
  model_.afterDriveWork([this] { reloadAfterOptions(); });
}

void MainWindow::reloadAfterOptions() {
  // Reload in place: the refused close runs the activation, then the load and
  // a first activation again in the new language and connection mode.
  model_.QueryUnload();
  services::vLocalizeForm(this);
  localizeToolBar();
  if (!model_.Load()) {
    ended_ = true;
    return;
  }
  model_.setOptChanged(false);
  model_.Activate();
}

void MainWindow::ShowDrvType() {
  showModalWindow("frmDrvType");
  context_.driveModel().params.vMergeParamList();
  model_.ChangeMenu();
}

void MainWindow::releaseSlot(ui::MenuGroup group) { slotOf(context_.menuSlots, group) = 0; }

}  // namespace tev::shell
