/*
 * Shows the drive operation panel as a window and does the asking, drawing and storing that its
 * model needs. Clicks, tab changes, timer ticks and drive answers go to model_, which decides and
 * calls back through the OpeView methods; render() then redraws the controls from the model's
 * state. A close passes queryUnload first and unloading after it, where a forced close stops the
 * panel's own motion and an ordinary one only releases the drive work. Several calls here let
 * window events run, so code after them checks again whether a window is still open.
 */
#include "tool/terminal/operation_panel_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <array>
#include <string>

#include "tool/services/config/window_rect.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/qt/model_lists.h"
#include "tool/services/model/list_rows.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/ope_panel_layout.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {
namespace {

// The table upload's bar: the drive sends entries 0 to 63.
constexpr int kProgressMax = 64;

// Each tab's data map holds its function number as text under this key. Tabs are matched by that
// number, not by their position in the strip.
constexpr char kTabNameKey[] = "name";

struct ButtonName {
  OpeButton button;
  const char* name;
};
constexpr ButtonName kButtonNames[] = {
    {OpeButton::JogCW, "cmdJogP"},     {OpeButton::JogCCW, "cmdJogN"},    {OpeButton::Start, "cmdStart"},
    {OpeButton::Stop, "cmdStop"},      {OpeButton::Abort, "cmdAbort"},    {OpeButton::ServoOn, "cmdSrvOn"},
    {OpeButton::ServoOff, "cmdSrvOff"}, {OpeButton::Reset, "cmdReset"},
};

// The marks are painted over the running picture in rising order of weight: with both set, red is
// drawn last and lies on top of yellow.
QPixmap markPicture(bool running, bool warn, bool error) {
  QPixmap out = ui::runningPicture(running, kOpeMarkSize);
  QPainter painter(&out);
  if (warn) painter.drawPixmap(0, 0, ui::sigPicture(ui::SigImage::Yellow, kOpeMarkSize));
  if (error) painter.drawPixmap(0, 0, ui::sigPicture(ui::SigImage::Red, kOpeMarkSize));
  return out;
}

}  // namespace

// The link and the model receive references to a window still under construction. The model's
// constructor only stores them, and its first real call is load() at the end of the body, when the
// controls, tabs and connections exist.
OperationPanelWindow::OperationPanelWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, opePanelLayout(),
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::OpeOpe),
                                           .group = ui::MenuGroup::Ope},
                     owner),
      context_(context),
      link_(context, *this),
      model_(link_, *this),
      progress_(context.commonWindows, this, {.caption = shell::ProgressLook::Caption::AfterShow}),
      write_(this) {
  setObjectName(QStringLiteral("frmOpe"));
  timer_.setInterval(kTimerMs);
  // One tick per start: polling goes on only if setTimer(true) is called again after the tick.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { model_.timerTick(); });
  for (int i = 0; i < 3; ++i) {
    auto* box = controls().get<QLineEdit>("txtORG", i);
    box->setReadOnly(true);
    box->clear();
  }
  // The tabs are built before wire() connects currentChanged, so setting the first tab does not
  // reach the model as a tab change by the operator.
  addTabs();
  wire();
  model_.load(context_.registers.wStatusReg1);
}

// Three buttons exist once for the whole window, so `func` is ignored for them. The others are
// looked up per function and can come back null where a function lacks the button; callers that
// loop over functions test for that.
QPushButton* OperationPanelWindow::button(const char* name, int func) const {
  if (std::string_view(name) == "cmdEntry" || std::string_view(name) == "cmdRS" ||
      std::string_view(name) == "cmdClose")
    return controls().get<QPushButton>(name);
  return qobject_cast<QPushButton*>(controls().find(name, func));
}

QComboBox* OperationPanelWindow::tableList(int func) const { return controls().get<QComboBox>("cmbTable", func); }

QTabBar* OperationPanelWindow::tabStrip() const { return controls().get<QTabBar>("tbFunc"); }

QString OperationPanelWindow::homeDogText(int index) const { return controls().get<QLineEdit>("txtORG", index)->text(); }

void OperationPanelWindow::addTabs() {
  QTabBar* tabs = tabStrip();
  const QSignalBlocker quiet(tabs);
  while (tabs->count() > 0) tabs->removeTab(0);
  for (const auto& [func, textId] : kOpeTabs) {
    const int index = tabs->addTab(QString());
    services::setTabTextIds(tabs, index, textId);
    // The map is read back and extended, not replaced, so entries already in the tab's data are
    // kept.
    QVariantMap data = tabs->tabData(index).toMap();
    data.insert(QString::fromLatin1(kTabNameKey), QString::number(func));
    tabs->setTabData(index, data);
  }
  // The tabs were added with empty captions and text ids only, so the localizing has to follow the
  // loop.
  services::vLocalizeForm(this);
  tabs->setCurrentIndex(0);
}

void OperationPanelWindow::wire() {
  QTabBar* tabs = tabStrip();
  connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
    // Qt reports index -1 when the strip has no current tab; there is no function to pass on then.
    if (index < 0) return;
    model_.tabChanged(tabs->tabData(index).toMap().value(QString::fromLatin1(kTabNameKey)).toInt());
  });
  for (int f = 1; f <= 5; ++f) {
    // Connects a button only where function f has it, so the same list of names serves all five
    // functions.
    const auto on = [this, f](const char* name, auto fn) {
      if (QPushButton* b = button(name, f)) connect(b, &QPushButton::clicked, this, fn);
    };
    on("cmdJogP", [this] { model_.jogClick(1); });
    on("cmdJogN", [this] { model_.jogClick(-1); });
    on("cmdAbort", [this] { model_.abortClick(); });
    on("cmdStop", [this] { model_.stopClick(); });
    on("cmdStart", [this] { model_.startClick(); });
    on("cmdSrvOn", [this] { model_.servoOnClick(); });
    on("cmdSrvOff", [this] { model_.servoOffClick(); });
    on("cmdReset", [this] { model_.resetClick(); });
    QComboBox* combo = tableList(f);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, f](int index) {
      services::vSetListTip(combo);
      // Only function 3 offers a free choice of table. Before the lists are filled, an index
      // change is no choice by the operator and must not overwrite the remembered table.
      if (f != 3 || !listsFilled_) return;
      if (index >= 0) context_.settings.wLastOpeTable = combo->itemData(index).toInt();
      // Runs for index -1 too: the remembered table stays, but Start must be disabled because
      // nothing is selected.
      render();
    });
  }
  connect(button("cmdRS", 0), &QPushButton::clicked, this, [this] { model_.rsClick(); });
  connect(button("cmdEntry", 5), &QPushButton::clicked, this, [this] { model_.storeClick(); });
  connect(button("cmdClose", 0), &QPushButton::clicked, this, [this] { close(); });
}

// ---- the window's life ----

void OperationPanelWindow::firstActivate() { model_.firstActivate(); }

// Decides whether the window may close. A forced close and a close during the table upload pass
// without a status read; otherwise the model judges on a fresh one. A refusal for motion is
// explained by a message, while the refusal for a jog on function 1 is silent.
bool OperationPanelWindow::queryUnload() {
  if (closeForced()) return true;
  if (model_.uploading()) return true;
  const CloseRefusal refusal = model_.judgeClose();
  // The status read can let window events run, and the window may have begun closing in them. The
  // judgement no longer matters then, and no message should appear.
  if (ToolWindow::closing()) return true;
  if (refusal == CloseRefusal::Motion) showStopFirst();
  return refusal == CloseRefusal::None;
}

void OperationPanelWindow::unloading() {
  timer_.stop();
  if (progress_.view()) {
    progress_.close();
    changePointer(ui::kPointerDefault);
  }
  if (closeForced()) {
    model_.stopForClose();
  } else {
    model_.releaseWork();
  }
  // The forced stop waits while window events run, so the timer is stopped again in case something
  // started it meanwhile.
  timer_.stop();
}

void OperationPanelWindow::RecvData(std::int32_t, std::int32_t, const ui::DriveAnswer&) {
  if (ToolWindow::closing()) return;
  model_.RecvData();
}

void OperationPanelWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                                     const ui::DriveAnswer& answer) {
  if (ToolWindow::closing()) return;
  model_.RecvCycle(answer.wComNo, hFinal, answer.hD1, answer.hD2, answer.hD3, answer.wD1);
}

void OperationPanelWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                                     std::int16_t, const std::string&) {
  if (ToolWindow::closing()) return;
  // A refused upload command reaches the model as a table record with hFinal -1 and zero data, so
  // the upload ends along its own path. The return keeps the same error from also being handled as
  // a failed button request.
  if (wComNo == OpePanelModel::kTableUploadCommand && model_.uploading()) {
    model_.RecvCycle(wComNo, -1, 0, 0, 0, 0);
    return;
  }
  model_.RecvError();
}

// ---- OpeView ----

void OperationPanelWindow::render() {
  if (ToolWindow::closing()) return;
  const bool on = model_.controlsEnabled();
  for (int f = 1; f <= 5; ++f) {
    controls().find("fFunc", f)->setVisible(f == model_.func());
    for (const ButtonName& b : kButtonNames) {
      if (!buttonOnFunction(b.button, f)) continue;
      // Start on function 3 needs a chosen table.
      const bool chosen = f != 3 || b.button != OpeButton::Start || chosenTable() >= 0;
      if (QPushButton* w = button(b.name, f)) w->setEnabled(on && chosen && model_.controlEnabled(f, b.button));
    }
    // The lists of the other functions show a fixed table and stay disabled; function 3's opens
    // once it is filled and the model allows it.
    const bool listOn = f == 3 && listsFilled_ && model_.controlEnabled(3, OpeButton::TableList);
    tableList(f)->setEnabled(on && listOn);
  }
  button("cmdEntry", 5)->setEnabled(on);
  button("cmdRS", 0)->setEnabled(on);
  // The caption names what a click will do, not the present state: with the right held it offers
  // to give it back.
  button("cmdRS", 0)->setText(
      services::uiText(services::csGetLangText(model_.opRight() ? kOpeTextRightGive : kOpeTextRightTake)));
  tabStrip()->setEnabled(on && !model_.tabLocked());
  // Close depends on the lock alone, not on `on`, so it stays usable while the other controls are
  // switched off.
  button("cmdClose", 0)->setEnabled(!model_.tabLocked());
  controls().find("fORG")->setVisible(context_.drive.wMotorType == 0);
  controls().get<QLabel>("picRS")->setPixmap(ui::runningPicture(model_.opRight(), kOpeMarkSize));
  controls().get<QLabel>("picAction")->setPixmap(markPicture(model_.running(), model_.warnMark(), model_.errorMark()));
}

// Starting a running timer restarts its full interval. Once the window is closing, a request to
// start stops it instead.
void OperationPanelWindow::setTimer(bool on) {
  if (on && !ToolWindow::closing()) {
    timer_.start();
  } else {
    timer_.stop();
  }
}

bool OperationPanelWindow::askMessage(std::int32_t id) {
  return services::wShowMessage(services::uiText(services::csGetMsgText(id)),
                                services::kMbYesNo | services::kMbIconQuestion, QString(), this) == services::kIdYes;
}

void OperationPanelWindow::showMessage(std::int32_t id) {
  services::wShowMessage(services::uiText(services::csGetMsgText(id)), services::kMbOk, QString(), this);
}

void OperationPanelWindow::showStopFirst() {
  services::wShowMessage(services::uiText(services::csGetMsgText(kMsgStopFirst)),
                         services::kMbOk | services::kMbIconWarning, QString(), this);
}

void OperationPanelWindow::showMotionWarning(const std::string& text) {
  // The box belongs to the owner window because the panel itself is being closed.
  services::wShowMessage(services::uiText(text), services::kMbOk | services::kMbIconWarning, QString(),
                         parentWidget());
}

shell::JobRegistry::Job OperationPanelWindow::holdDrive(std::function<void()> interrupt) {
  return context_.jobs.begin(services::csGetLangText(OpePanelModel::kTextWork), static_cast<QWidget*>(this),
                                  std::move(interrupt));
}

void OperationPanelWindow::postStep(std::function<void()> step) {
  // Passing `this` as context drops the step if the window is destroyed first; the closing test
  // covers a window that still exists but is on its way out.
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    if (!closing()) step();
  });
}

void OperationPanelWindow::showHomeDog(std::int32_t d, std::int32_t lower, std::int32_t upper) {
  controls().get<QLineEdit>("txtORG", 0)->setText(QString::number(d));
  controls().get<QLineEdit>("txtORG", 1)->setText(QString::number(lower));
  controls().get<QLineEdit>("txtORG", 2)->setText(QString::number(upper));
}

void OperationPanelWindow::loggerStop(bool mode) {
  auto& list = ui::WindowList::instance();
  if (!list.isShown("frmOscilloC")) return;
  if (auto* scope = dynamic_cast<ui::LoggerStopWindow*>(list.find("frmOscilloC"))) scope->LoggerStop(mode);
}

void OperationPanelWindow::refreshServoData() {
  auto& list = ui::WindowList::instance();
  if (!list.isShown("frmSetParam")) return;
  if (auto* editor = dynamic_cast<ui::ServoDataWindow*>(list.find("frmSetParam"))) editor->RefreshServoData();
}

void OperationPanelWindow::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

void OperationPanelWindow::uploadShown() {
  if (!progress_.show(shell::kTextReadingDrive, kProgressMax)) return;
  changePointer(ui::kPointerHourglass);
}

void OperationPanelWindow::uploadStep(bool last) {
  // Without a progress window the upload simply goes on unshown.
  if (!progress_.view()) return;
  if (last) {
    // The last record fills the bar whatever the count: if it comes after 10 steps, the bar goes
    // straight to 64, not to 11.
    progress_.fill();
  } else {
    progress_.step();
  }
  services::pumpEvents();
}

void OperationPanelWindow::uploadEnded() {
  progress_.close();
  changePointer(ui::kPointerDefault);
  if (isVisible()) {
    raise();
    activateWindow();
  }
}

void OperationPanelWindow::storeTableEntry(std::int32_t no, std::int32_t reg, std::int32_t param0,
                                           std::int32_t param1) {
  context_.driveModel().tables.vStoreTableEntry(no, reg, param0, param1);
}

void OperationPanelWindow::fillTableLists() {
  const std::int32_t language = context_.settings.wLanguage;
  // Pairs of function and preselected table: 2 gets 63, 4 gets 60, 5 gets 61, and 3 gets the table
  // last chosen there. Function 1 has no entry, so its list is not filled.
  const std::array<std::pair<int, std::int32_t>, 4> chosen = {
      {{2, OpePanelModel::kHomingTable}, {3, context_.settings.wLastOpeTable},
       {4, OpePanelModel::kTable60}, {5, OpePanelModel::kTuningTable}}};
  for (const auto& [func, table] : chosen) {
    QComboBox* combo = tableList(func);
    // Filling changes the current index. Unblocked, a later refill would store a passing row as
    // the last chosen table; because the handler is silenced, the tip is set by hand below.
    const QSignalBlocker quiet(combo);
    model::fillCombo(combo, model::tableRows(context_.driveModel(), table, true, language));
    services::vSetListTip(combo);
  }
  listsFilled_ = true;
}

std::int32_t OperationPanelWindow::chosenTable() {
  QComboBox* combo = tableList(3);
  if (!listsFilled_ || combo->currentIndex() < 0) return -1;
  return combo->currentData().toInt();
}

bool OperationPanelWindow::jogAllowed() {
  const model::ParamValue* v = context_.driveModel().values.value(110);
  // A missing parameter 110 counts as jog not allowed. For example, 0x02000000 has bit 25 set and
  // allows it, 0x01000000 does not.
  return v && (static_cast<std::uint32_t>(v->wValue) & (1u << 25)) != 0;
}

void OperationPanelWindow::selectTab(std::int32_t func) {
  QTabBar* tabs = tabStrip();
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabData(i).toMap().value(QString::fromLatin1(kTabNameKey)).toInt() == func) {
      // If this changes the current tab, currentChanged fires and the model receives tabChanged
      // for it, so the model must expect that call while it is still selecting.
      tabs->setCurrentIndex(i);
      return;
    }
  }
}

// ---- the parameter store's write window ----

bool OperationPanelWindow::writeShown() {
  write_.start(1.0);
  services::pumpEvents();
  // The operator can close the window during the pump above; false tells the caller so.
  if (!write_.open()) return false;
  write_.label(QStringLiteral("Writing..."));
  // Lets the "Writing..." line be painted before the caller goes on with the store.
  services::pumpEvents();
  return true;
}

void OperationPanelWindow::writeEnded(bool ok) {
  // The window may have been closed since writeShown returned true, so it is tested again.
  if (!write_.open()) return;
  if (ok) {
    write_.label(write_.labelText() + QStringLiteral("OK"));
    write_.set(1.0);
    services::pumpEvents();
  } else {
    write_.label(write_.labelText() + QStringLiteral("NG"));
    // The failure stays readable: the window keeps its OK button.
    write_.failed();
  }
  write_.end();
}

void OperationPanelWindow::changePointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

}  // namespace tev::terminal
