/*
 * Puts the main window's model on the screen and carries out what the model asks of its host. The
 * model keeps its state in a view; render() copies that view into the Qt widgets with their
 * signals blocked, so that drawing does not look like user input. In the other direction,
 * activation, close requests, link events and two timers are passed on to the model. The other
 * windows reach the drive state through calls that walk the window list, and since events run
 * during those walks, windows are held by guarded pointers. Construction comes first, then Load,
 * then activation; ended_ cuts off activation events once loading failed or the program is ending.
 */
#include "tool/shell/context/program_context.h"
#include "tool/shell/main/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cstdio>

#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_place.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/link/answer_router.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/main/main_window_layout.h"
#include "tool/shell/state/shell_globals.h"
#include "tool/shell/windows/link/link_shell_access.h"
#include "tool/shell/windows/qt/shell_windows.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/window_list.h"

namespace tev::shell {

using C = MainControl;

namespace {

// Not owning. The constructor sets it and the destructor clears it, so objMainForm() gives null
// before the window is built and after it is gone.
MainWindow* gMainWindow = nullptr;

// The nine windows that use the drive, in the order they are closed.
constexpr std::array<std::string_view, 9> kDriveBoundWindows = {
    "frmTerm", "frmOpe", "frmOscilloB", "frmMonParam", "frmMonIO", "frmMonAxis", "frmMonAlarm", "frmFFT", "frmFRA"};
// The windows a link failure closes besides RebootForm's: they lead the drive
// through steps of their own and must not go on against a lost drive.
constexpr std::array<std::string_view, 1> kLinkLostWindows = {"frmSvWez"};
// The monitor and measurement windows whose streams StopAction stops.
constexpr std::array<std::string_view, 7> kActionWindows = {"frmOscilloC", "frmMonParam", "frmMonIO", "frmMonAxis",
                                                            "frmMonAlarm", "frmFFT",      "frmFRA"};
// The monitors whose running stream keeps RedrawMotorStatus from reading the
// drive; the frequency-response windows are not among them.
constexpr std::array<std::string_view, 5> kMonitorWindows = {"frmOscilloC", "frmMonParam", "frmMonIO", "frmMonAxis",
                                                             "frmMonAlarm"};

// There is no default case, so a compiler that checks enum switches can report a lamp added later.
// Black, and a value outside the enum, reach the last return.
QPixmap lampPixmap(Lamp lamp, int size) {
  switch (lamp) {
    case Lamp::Green: return ui::sigPicture(ui::SigImage::Green, size);
    case Lamp::Yellow: return ui::sigPicture(ui::SigImage::Yellow, size);
    case Lamp::Red: return ui::sigPicture(ui::SigImage::Red, size);
    case Lamp::Black: break;
  }
  return ui::sigPicture(ui::SigImage::Black, size);
}

QString qText(const std::string& text) { return services::uiText(text); }

// Refills the list only when its texts differ, because clear() drops the current choice and would
// disturb an open list at each render. A different count, say 2 rows against 3 items, settles it
// without comparing texts. The caller must block the combo's signals and set the index afterwards,
// since a refill changes the current index.
void setComboItems(QComboBox* combo, const std::vector<std::string>& items) {
  bool same = combo->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < combo->count(); ++i) same = combo->itemText(i) == qText(items[static_cast<std::size_t>(i)]);
  if (same) return;
  combo->clear();
  for (const auto& item : items) combo->addItem(qText(item));
}

Qt::CursorShape cursorOf(std::int16_t code) {
  return code == ui::kPointerHourglass ? Qt::WaitCursor : Qt::ArrowCursor;
}

}  // namespace

MainWindow* objMainForm() { return gMainWindow; }

// Only setup.model is moved from here; setup.control is still read in the body. The body connects
// the context (shell access, status redraw, job posting) to this window, and the destructor has to
// undo each of these links.
MainWindow::MainWindow(ProgramContext& context, Setup setup)
    : ui::ToolWindow(context.settings, mainWindowLayout(), {.placementSlot = -1, .deleteOnClose = false}),
      context_(context),
      model_(*this, context, std::move(setup.model)),
      progress_(context.commonWindows, this, {.caption = ProgressLook::Caption::BeforeShow, .reuseWindow = true}) {
  gMainWindow = this;
  // The lambda holds the context, not this window, and reads shellAccess at each call. The common
  // windows therefore follow along when the destructor puts the offline access in its place.
  if (!context_.commonWindows) {
    context_.commonWindows = windows::makeCommonWindows(
        [&context = context_]() -> windows::ShellAccess& { return *context.shellAccess; });
  }
  ui::setMenuHost(this);
  // The common windows see the shell through the main window.
  shellAccess_ = std::make_shared<windows::LinkShellAccess>(context, windows::MainWindowHooks{
      .refresh =
          [this] {
            // The same three calls in the same order as the model's applyRulesAndSignal.
            model_.ChangeEnable();
            model_.ChangeMenu();
            model_.RedrawSignal();
          },
      .optionsChanged = [this] { model_.setOptChanged(true); },
  });
  context_.shellAccess = shellAccess_;
  buildToolBar();
  // Above the toolbar, never greyed with it.
  waitNote_ = new QLabel(this);
  waitNote_->setObjectName(QStringLiteral("lblWaitNote"));
  waitNote_->hide();
  services::vSetListFontAttr(controls().find("lblDriver"));
  services::vSetListFontAttr(controls().find("cmbCh"));
  for (const char* name : {"picComm", "picMenu"}) {
    if (auto picture = controls().get<QLabel>(name)) {
      const int size = picture->width();
      picture->setPixmap(style()->standardIcon(std::string_view(name) == "picComm" ? QStyle::SP_DriveNetIcon
                                                                                     : QStyle::SP_FileDialogListView)
                             .pixmap(size, size));
    }
  }
  link_ = new LinkControlHost(context_, this);
  // A control handed in is attached, else one is created. A failed creation does not stop the
  // constructor: the reason goes to the standard error stream and the window is still built for
  // offline work.
  if (setup.control) {
    link_->attach(setup.control);
  } else {
    std::string error;
    if (!link_->create(&error)) {
      std::fprintf(stderr, "TevH6st: the link control could not be created; only offline work is possible: %s\n",
                   error.c_str());
    }
  }
  link_->connectEvents([this](std::int32_t ch, std::int32_t error) { model_.OnError(ch, error); });
  // Looks the window up anew at each call and captures nothing, so it holds no pointer that could
  // outlive the axis monitor. With no such window the cast gives null and nothing happens.
  context_.statusRedraw = [] {
    if (auto axis = dynamic_cast<ui::StatusWindow*>(ui::WindowList::instance().find("frmMonAxis"));
        axis && ui::WindowList::instance().isShown("frmMonAxis")) {
      axis->RedrawData();
    }
  };
  // setInterval does not start the timer. The window is disabled during a tick, so that the user
  // can't click into it while the model works on quitting, and it is enabled again before close()
  // is tried.
  quitTimer_ = new QTimer(this);
  quitTimer_->setInterval(100);
  connect(quitTimer_, &QTimer::timeout, this, [this] {
    setEnabled(false);
    const bool canClose = model_.QuitTimerTick();
    setEnabled(true);
    if (canClose) close();
  });
  // Ticks every 100 ms while the start sequence waits for an upload, and stops itself on the first
  // tick that finds no such wait. queryUnload stops it too when the window may close.
  tickTimer_ = new QTimer(this);
  tickTimer_->setInterval(100);
  connect(tickTimer_, &QTimer::timeout, this, [this] {
    model_.tick();
    if (!model_.sequence().boWaitUpload()) tickTimer_->stop();
  });
  // An action that waited for the drive work runs from the event loop, not
  // inside the end of the work.
  context_.jobs.setPost([this](std::function<void()> action) {
    // With this window as the receiver, Qt drops a queued action if the window is destroyed before
    // the event loop gets to it.
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
  });
  connectControls();
}

// Undoes what the constructor hooked into the context, which may live on. The waiting action goes
// first, then the post function, which captures this window. The menu host, the shell access and
// the global pointer are reset only if they still belong to this window, so that a successor's are
// left alone.
MainWindow::~MainWindow() {
  context_.jobs.dropWaitingAction();
  context_.jobs.setPost({});
  context_.statusRedraw = {};
  if (ui::menuHost() == this) ui::setMenuHost(nullptr);
  // The access calls back into this window: the windows left get the offline
  // stand-in.
  if (context_.shellAccess == shellAccess_) context_.shellAccess = std::make_shared<windows::OfflineShellAccess>(context_.settings, context_.drive, context_.driveModel());
  if (gMainWindow == this) gMainWindow = nullptr;
}

// Icon, timer and texts are set before the model loads. When the model refuses, ended_ is set so
// that a late activation event does not start the model, and the caller gets false.
bool MainWindow::Load() {
  services::vSetFormIcon(this, context_.settings.wCorp);
  services::vInitTimer();
  services::vLocalizeForm(this);
  localizeToolBar();
  if (!model_.Load()) {
    ended_ = true;
    return false;
  }
  return true;
}

// Goes straight to the model, without the ended_ check that event() makes.
void MainWindow::runActivation() { model_.Activate(); }

// The base class handles the event first and its result is returned unchanged. The model hears of
// each activation of the window, not just the first, until ended_ is set.
bool MainWindow::event(QEvent* e) {
  const bool handled = ui::ToolWindow::event(e);
  if (e->type() == QEvent::WindowActivate && !ended_) model_.Activate();
  return handled;
}

// False keeps the window open. The tick timer is stopped only once the model lets the close
// proceed, so a refused close leaves a waiting upload ticking.
bool MainWindow::queryUnload() {
  const CloseDecision decision = model_.QueryUnload();
  if (decision != CloseDecision::Proceed) return false;
  tickTimer_->stop();
  return true;
}

// ---- the view ----

QWidget* MainWindow::widgetOf(C control) const {
  // Null means that render() has no widget to set for this control: the two toolbar buttons are
  // actions, which render() handles itself, and Count is no control. The option and mode pairs
  // share one name and differ by index, so they can't go through the lookup by name in the default
  // case.
  switch (control) {
    case C::optCh0: return controls().find("optCh", 0);
    case C::optCh1: return controls().find("optCh", 1);
    case C::txtMode0: return controls().find("txtMode", 0);
    case C::txtMode1: return controls().find("txtMode", 1);
    // The toolbar's state reaches its Option and drive-type buttons
    // (controlEnabled); its exit button stays usable, so that the program
    // can always be ended.
    case C::tbToolBar:
    case C::tbOption:
    case C::tbDrvType:
    case C::Count: return nullptr;
    default: return controls().find(mainControlName(control));
  }
}

// Both must agree: the state the model keeps for the control and this window's own available().
// Code that needs the real state should ask here and not read the view's flag alone.
bool MainWindow::controlEnabled(C control) const {
  return model_.view().controls.usable(control) && available(control);
}

bool MainWindow::controlVisible(C control) const { return model_.view().controls[control].visible; }

// Copies the whole view into the widgets, so the model may change several fields and call this
// once. A call that comes in while a pass is running returns at once. The flag is reset on the
// last line only: an early return added in between would leave the window frozen in its last look.
void MainWindow::render() {
  if (rendering_) return;
  rendering_ = true;
  const MainView& v = model_.view();
  for (std::size_t i = 0; i < kMainControlCount; ++i) {
    const auto control = static_cast<C>(i);
    const bool enabled = controlEnabled(control);
    const bool visible = v.controls[control].visible;
    // The Option action takes just the enabled state; its visibility in the view is not applied,
    // unlike that of the drive-type action.
    if (control == C::tbOption) {
      actOption_->setEnabled(enabled);
    } else if (control == C::tbDrvType) {
      actDrvType_->setEnabled(enabled);
      actDrvType_->setVisible(visible);
    } else if (QWidget* w = widgetOf(control)) {
      w->setEnabled(enabled);
      w->setVisible(visible);
    }
  }
  const ui::ControlMap& c = controls();
  {
    auto on = c.get<QRadioButton>("optPortOn");
    auto off = c.get<QRadioButton>("optPortOff");
    // setChecked emits toggled, which a handler could take for the user's choice. The blockers
    // last to the end of the brace, so both buttons of a pair must be covered before one is
    // checked.
    QSignalBlocker blockOn(on), blockOff(off);
    (v.optPortOn ? on : off)->setChecked(true);
    auto ch0 = c.get<QRadioButton>("optCh", 0);
    auto ch1 = c.get<QRadioButton>("optCh", 1);
    QSignalBlocker block0(ch0), block1(ch1);
    (v.chOption == 1 ? ch1 : ch0)->setChecked(true);
  }
  auto ports = c.get<QComboBox>("cmbPort");
  {
    // Items go in before the index, since a refill resets the choice. An index of -1, which
    // choosePort sets for an empty list, shows no entry.
    QSignalBlocker block(ports);
    setComboItems(ports, v.ports);
    ports->setCurrentIndex(v.portIndex);
    ports->setToolTip(qText(v.portToolTip));
  }
  auto channels = c.get<QComboBox>("cmbCh");
  {
    QSignalBlocker block(channels);
    std::vector<std::string> texts;
    for (const auto& e : v.channels) texts.push_back(e.text);
    setComboItems(channels, texts);
    // A row is not a channel number, because the scan lists just the channels that answered. If
    // channels 1 and 3 answer, rows 0 and 1 read CH0 and CH2 and carry 1 and 3 as data. The data
    // is written on each render because setComboItems compares texts only. After it the row count
    // equals the channel count, which keeps the index in range.
    for (int i = 0; i < channels->count(); ++i) {
      channels->setItemData(i, v.channels[static_cast<std::size_t>(i)].ch, Qt::UserRole);
    }
    channels->setCurrentIndex(v.channelIndex);
    channels->setToolTip(qText(v.channelToolTip));
  }
  auto driver = c.get<QLabel>("lblDriver");
  driver->setText(qText(v.lblDriver));
  driver->setToolTip(qText(v.lblDriver));
  auto driver2 = c.get<QLabel>("lblDriver2");
  driver2->setText(qText(v.lblDriver2));
  driver2->setToolTip(qText(v.lblDriver2));
  // The view holds a text id, not a text, so the start or stop caption is looked up in the
  // language at each render.
  c.get<QPushButton>("cmdChOpe")->setText(services::mnemonicCaption(services::csGetLangText(v.controls.chOpeCaptionId)));
  c.get<QLabel>("picMode1")->setPixmap(lampPixmap(v.mode1, c.find("picMode1")->width()));
  c.get<QLabel>("picMode2")->setPixmap(lampPixmap(v.mode2, c.find("picMode2")->width()));
  // An empty title in the view keeps the title the window has.
  if (!v.title.empty()) setWindowTitle(qText(v.title));
  showWaitNote(v.waitNote);
  rendering_ = false;
}

// Shows the note in the free part of the toolbar, or hides it when the text is empty. It is placed
// anew at each render, so it follows a button that appears or goes.
void MainWindow::showWaitNote(const std::string& note) {
  if (note.empty()) {
    waitNote_->hide();
    waitNote_->clear();
    return;
  }
  int left = 0;
  // Finds the right edge of the rightmost visible button, in this window's coordinates. With none
  // visible, left stays 0.
  for (QAction* action : {actExit_, actOption_, actDrvType_}) {
    const QWidget* button = toolbar_->widgetForAction(action);
    if (action->isVisible() && button) left = std::max(left, toolbar_->mapTo(this, button->geometry().topRight()).x());
  }
  constexpr int kGap = 12;
  // With the last button ending at 200 in a window 600 wide, the note starts at 212 and is 376
  // wide, so it ends 12 before the window's edge. In a very narrow window the width stops at 0
  // instead of going negative. Text that does not fit is cut with an ellipsis, and the tooltip
  // holds it whole.
  const QRect place(left + kGap, toolbar_->y(), std::max(0, width() - left - 2 * kGap), toolbar_->height());
  const QString text = qText(note);
  waitNote_->setGeometry(place);
  waitNote_->setText(waitNote_->fontMetrics().elidedText(text, Qt::ElideRight, place.width()));
  waitNote_->setToolTip(text);
  waitNote_->show();
  waitNote_->raise();
}

void MainWindow::focusMain() {
  // The offscreen platform (tests, screenshots) has no stacking order.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
  activateWindow();
}

void MainWindow::saveWindowRect() { services::vSaveWindowRect(this, context_.settings.udWindowRects, services::WindowSlot::Main); }
void MainWindow::restoreWindowRect() { services::vRestoreWindowRect(this, context_.settings.udWindowRects, services::WindowSlot::Main); }

// ---- the common windows ----

void MainWindow::showProgress(std::int32_t captionId, double max) { progress_.show(captionId, max); }

// Events are pumped even when no progress window is shown, so a long loop keeps the program
// responsive. The caller must expect window events to run inside this call.
void MainWindow::stepProgress() {
  if (progress_.shown()) progress_.step();
  services::pumpEvents();
}

void MainWindow::fillProgress() { progress_.fill(); }

void MainWindow::closeProgress() { progress_.close(); }

bool MainWindow::progressShown() { return progress_.shown(); }

void MainWindow::focusProgress() { progress_.focus(); }

void MainWindow::showConnectionError(const std::string& text) { context_.commonWindows->showConnectionError(text, this); }

void MainWindow::showMessage(const std::string& text) {
  services::wShowMessage(qText(text), services::kMbOk, QString(), this);
}

// Clears the pointer after closing, so a second call does nothing.
void MainWindow::closeSplash() {
  if (splash_ && splash_->isVisible()) splash_->close();
  splash_ = nullptr;
}

void MainWindow::loadVariantFile() { context_.commonWindows->loadDefFile(); }

// ended_ is set first, so that activation events still to come no longer reach the model.
void MainWindow::endProgram() {
  ended_ = true;
  // Before the event loop runs (a failure while loading) the caller returns
  // instead; an exit requested then would end the first loop that starts.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// ---- other windows ----

namespace {

// The loaded windows, each held so that a window closed while events run
// between the steps of a walk is skipped.
std::vector<QPointer<QWidget>> heldWindows() {
  std::vector<QPointer<QWidget>> held;
  for (QWidget* w : ui::WindowList::instance().windows()) held.emplace_back(w);
  return held;
}

}  // namespace

// Closes from the end of the window list to its start, leaving out this window. Windows opened
// while events run are not in the copy and stay open. ChannelOnOff asks about unsaved changes
// through closeEditedWindows before it calls for this.
void MainWindow::unloadOtherWindows() {
  const auto windows = heldWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (it->isNull() || *it == this) continue;
    ui::forceCloseWindow(it->data());
    services::pumpEvents();
  }
}

// Asks window by window, from the end of the list, and gives false at the first one that stays.
// With A, B and C edited, if C closes and B stays, C is gone and A was not asked. True also covers
// the case that nothing had unsaved changes.
bool MainWindow::closeEditedWindows() {
  const auto windows = heldWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    auto* edited = dynamic_cast<ui::UnsavedChangesWindow*>(it->data());
    if (it->isNull() || *it == this || !edited || !edited->unsavedChanges()) continue;
    // A window deleted during the close or the events after it turns this pointer null, which
    // counts as closed.
    QPointer<QWidget> window = *it;
    window->activateWindow();
    window->close();
    services::pumpEvents();
    // Still listed: the user chose to stay (or the save did not happen).
    if (window && ui::WindowList::instance().contains(window.data())) return false;
  }
  return true;
}

void MainWindow::closeDriveWindow(QWidget* window) {
  // A window that closes for a failed link does not vanish without a word:
  // it is named, with the jobs the failure cut off, in the main window's one
  // message. A close while the link holds names nothing.
  JobRegistry::Job closed = context_.jobs.begin(ui::jobName(window), window, {}, JobKind::Named);
  // The job took the window's name above, while the window surely existed. It spans the close and
  // ends after it, and the window pointer must not be used from here on.
  ui::forceCloseWindow(window);
  closed.end();
  services::pumpEvents();
}

void MainWindow::unloadLinkLostWindows() {
  for (std::string_view name : kLinkLostWindows) {
    if (!ui::WindowList::instance().isShown(name)) continue;
    closeDriveWindow(ui::WindowList::instance().find(name));
  }
}

// True as soon as one shown monitor has its action running. A window not loaded gives null from
// the cast and is passed over.
bool MainWindow::monitorRunning() {
  for (std::string_view name : kMonitorWindows) {
    auto action = dynamic_cast<ui::ActionWindow*>(ui::WindowList::instance().find(name));
    if (action && ui::WindowList::instance().isShown(name) && action->actionRunning()) return true;
  }
  return false;
}

void MainWindow::checkScopeMode() {
  if (!ui::WindowList::instance().isShown("frmOscilloB")) return;
  if (auto scope = dynamic_cast<ui::ModeCheckWindow*>(ui::WindowList::instance().find("frmOscilloB"))) {
    scope->CheckMode();
  }
}

bool MainWindow::setParamShown() { return ui::WindowList::instance().isShown("frmSetParam"); }

// ---- the menu window protocol ----

void MainWindow::LockMenu() {
  setCursor(Qt::WaitCursor);
  model_.lockMenu();
}

// The main window comes to the front first and the caller after it, so the caller ends up with the
// focus. A caller that is null, gone, hidden or this window itself leaves the focus here.
void MainWindow::UnlockMenu(QWidget* window) {
  // The unlock lets window events run: the calling window may be closed and
  // gone by the time it would get the focus.
  const QPointer<QWidget> caller(window);
  model_.unlockMenu();
  setCursor(Qt::ArrowCursor);
  focusMain();
  if (caller && caller != this && caller->isVisible()) caller->activateWindow();
}

// The argument is not used: the focus goes to the last window in the list, whichever window
// called. Status, menu and controls are brought up to date first. The main window takes the focus
// when it is alone or the list is empty, which also keeps back() below from an empty list.
void MainWindow::SetFocusForms(QWidget*) {
  if (model_.boClosing()) return;
  model_.RedrawMotorStatus();
  model_.ChangeMenu();
  model_.ChangeEnable();
  services::pumpEvents();
  const auto windows = ui::WindowList::instance().windows();
  if (windows.empty() || (windows.size() == 1 && windows[0] == this)) {
    focusMain();
    return;
  }
  // Events run again before the activation, so the window is checked a second time through the
  // guarded pointer. A minimized or maximized window is left as it is.
  QPointer<QWidget> last(windows.back());
  if (!last->isVisible()) return;
  services::pumpEvents();
  if (!last || last->isMinimized() || last->isMaximized()) return;
  last->activateWindow();
  services::pumpEvents();
}

// The default pointer removes the window's own cursor instead of setting an arrow, so that Qt's
// inherited cursor applies again. Events run after each window, hence the null check on the next.
void MainWindow::ChangeMousePointer(std::int16_t hCursor) {
  if (model_.boClosing()) return;
  for (const QPointer<QWidget>& w : heldWindows()) {
    if (!w || !w->isVisible()) continue;
    if (hCursor == ui::kPointerDefault) {
      w->unsetCursor();
    } else {
      w->setCursor(cursorOf(hCursor));
    }
    services::pumpEvents();
  }
}

// Does nothing while a re-initialisation is due. The press goes just to shown windows whose action
// is running, as it stands for the user pressing the action button.
void MainWindow::StopAction() {
  if (model_.boClosing() || context_.connection.boReinitNeeded) return;
  ui::WindowList& windows = ui::WindowList::instance();
  for (std::string_view name : kActionWindows) {
    auto action = dynamic_cast<ui::ActionWindow*>(windows.find(name));
    if (action && windows.isShown(name) && action->actionRunning()) action->pressAction();
  }
}

// Streams are stopped before the windows close. While a re-initialisation is due, StopAction
// returns at once, but the windows are closed all the same. The windows of kLinkLostWindows are
// left to unloadLinkLostWindows.
void MainWindow::RebootForm() {
  if (model_.boClosing()) return;
  StopAction();
  for (std::string_view name : kDriveBoundWindows) {
    if (!ui::WindowList::instance().isShown(name)) continue;
    closeDriveWindow(ui::WindowList::instance().find(name));
  }
}

// Tells whether RebootForm would find a window to close: it uses the same list and the same check
// for closing, and the two must stay in step.
bool MainWindow::IsRebootForm() {
  if (model_.boClosing()) return false;
  for (std::string_view name : kDriveBoundWindows) {
    if (ui::WindowList::instance().isShown(name)) return true;
  }
  return false;
}

std::vector<std::string> MainWindow::driveWorkBesides(const void* owner) {
  return context_.jobs.runningWorkBesides(owner);
}

bool MainWindow::linkFailed() { return model_.channelLinkLost(); }
bool MainWindow::linkEventsHeld() const { return context_.cAmp().eventsRunning() > 0; }
// reinitialise clears this flag only after the channel reopened and one of two init attempts
// succeeded, so it stays true after a failed try.
bool MainWindow::linkGivenUp() const { return context_.connection.boReinitNeeded; }

void MainWindow::ChangeMenu() { model_.ChangeMenu(); }
void MainWindow::RedrawMotorStatus() { model_.RedrawMotorStatus(); }

void MainWindow::RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                           const ui::DriveAnswer& answer) {
  model_.RecvCycle(hCh, hKeyCode, wCount, hFinal, answer);
}

}  // namespace tev::shell
