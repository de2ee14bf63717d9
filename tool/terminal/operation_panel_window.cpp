#include "tool/terminal/operation_panel_window.h"

#include <QComboBox>
#include <QElapsedTimer>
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
#include "tool/shell/common/common_windows.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t px(std::int32_t pixels) { return pixels * 15; }

constexpr std::int32_t kWidth = 420;
constexpr std::int32_t kFrameTop = 40;
constexpr std::int32_t kFrameW = 404;
constexpr std::int32_t kFrameH = 236;
constexpr std::int32_t kBottom = kFrameTop + kFrameH + 10;
constexpr std::int32_t kHeight = kBottom + 36;
constexpr std::int32_t kBtnW = 120;
constexpr std::int32_t kBtnH = 30;
constexpr std::int32_t kCol[3] = {12, 141, 270};
constexpr std::int32_t kRowList = 24;
constexpr std::int32_t kRow1 = 62;
constexpr std::int32_t kRow2 = 102;
constexpr std::int32_t kRow3 = 142;
constexpr std::int32_t kMarkSize = 20;
constexpr int kProgressMax = 64;
constexpr std::int32_t kCaptionUpload = 1114;
constexpr std::int32_t kTextRightTake = 3124;
constexpr std::int32_t kTextRightGive = 3125;

constexpr const char* kFrameNames[6] = {"", "fFunc(1)", "fFunc(2)", "fFunc(3)", "fFunc(4)", "fFunc(5)"};

constexpr ControlRow button(std::string_view name, int func, int col, int row, std::int32_t textId) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = px(kCol[col]), .top = px(row),
          .width = px(kBtnW), .height = px(kBtnH), .textId = textId, .index = func,
          .container = kFrameNames[func]};
}

constexpr ControlRow frame(int func, std::int32_t textId) {
  return {.name = "fFunc", .kind = ControlKind::Frame, .left = px(8), .top = px(kFrameTop), .width = px(kFrameW),
          .height = px(kFrameH), .textId = textId, .index = func, .visible = func == 5};
}

constexpr ControlRow listLabel(int func) {
  return {.name = "lblTable", .kind = ControlKind::Label, .left = px(12), .top = px(kRowList + 4), .width = px(84),
          .height = px(20), .textId = 3122, .index = func, .container = kFrameNames[func], .visible = func != 1};
}

constexpr ControlRow list(int func) {
  return {.name = "cmbTable", .kind = ControlKind::ComboBox, .left = px(100), .top = px(kRowList),
          .width = px(290), .height = px(24), .index = func, .container = kFrameNames[func],
          .visible = func != 1, .enabled = false};
}

// The rows common to functions 2 to 5: Start, Stop, Abort, the servo and Reset.
#define TEV_OPE_TABLE_FRAME(n, textId)                                                                         \
  frame(n, textId), listLabel(n), list(n), button("cmdStart", n, 0, kRow1, 3109),                               \
      button("cmdStop", n, 1, kRow1, 3107), button("cmdAbort", n, 2, kRow1, 3110),                              \
      button("cmdSrvOn", n, 0, kRow2, 3117), button("cmdSrvOff", n, 1, kRow2, 3118),                            \
      button("cmdReset", n, 2, kRow2, 3108)

constexpr std::int32_t kOrgTop = 140;
constexpr ControlRow kControls[] = {
    {.name = "tbFunc", .kind = ControlKind::TabStrip, .left = px(8), .top = px(8), .width = px(kFrameW),
     .height = px(28)},
    // Function 1, jog.
    frame(1, 3102), listLabel(1), list(1), button("cmdJogP", 1, 0, kRow1, 3105), button("cmdJogN", 1, 1, kRow1, 3106),
    button("cmdAbort", 1, 2, kRow1, 3110), button("cmdSrvOn", 1, 0, kRow2, 3117),
    button("cmdSrvOff", 1, 1, kRow2, 3118), button("cmdReset", 1, 2, kRow2, 3108),
    // Function 2, homing, with the home-dog check.
    TEV_OPE_TABLE_FRAME(2, 3103),
    {.name = "fORG", .kind = ControlKind::Frame, .left = px(8), .top = px(kOrgTop), .width = px(388),
     .height = px(86), .textId = 3119, .container = "fFunc(2)"},
    {.name = "lblORG", .kind = ControlKind::Label, .left = px(8), .top = px(24), .width = px(150), .height = px(20),
     .textId = 3120, .index = 0, .container = "fORG"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(160), .top = px(22), .width = px(80),
     .height = px(22), .index = 0, .container = "fORG"},
    {.name = "lblPulse", .kind = ControlKind::Label, .left = px(246), .top = px(24), .width = px(50),
     .height = px(20), .index = 0, .container = "fORG", .caption = "pulse"},
    {.name = "lblORG", .kind = ControlKind::Label, .left = px(8), .top = px(54), .width = px(150), .height = px(20),
     .textId = 3121, .index = 1, .container = "fORG"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(160), .top = px(52), .width = px(80),
     .height = px(22), .index = 1, .container = "fORG"},
    {.name = "lblDash", .kind = ControlKind::Label, .left = px(244), .top = px(54), .width = px(14),
     .height = px(20), .container = "fORG", .caption = "-"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(258), .top = px(52), .width = px(80),
     .height = px(22), .index = 2, .container = "fORG"},
    {.name = "lblPulse", .kind = ControlKind::Label, .left = px(344), .top = px(54), .width = px(40),
     .height = px(20), .index = 1, .container = "fORG", .caption = "pulse"},
    // Functions 3 to 5; 5 also stores the parameters.
    TEV_OPE_TABLE_FRAME(3, 3104), TEV_OPE_TABLE_FRAME(4, 3115), TEV_OPE_TABLE_FRAME(5, 3116),
    {.name = "cmdEntry", .kind = ControlKind::CommandButton, .left = px(kCol[0]), .top = px(kRow3),
     .width = px(kBtnW * 2 + 9), .height = px(kBtnH), .textId = 3123, .container = "fFunc(5)"},
    // Outside the frames.
    {.name = "picRS", .kind = ControlKind::PictureBox, .left = px(10), .top = px(kBottom + 5), .width = px(kMarkSize),
     .height = px(kMarkSize)},
    {.name = "cmdRS", .kind = ControlKind::CommandButton, .left = px(36), .top = px(kBottom), .width = px(190),
     .height = px(kBtnH), .textId = kTextRightTake},
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = px(240), .top = px(kBottom + 5),
     .width = px(kMarkSize), .height = px(kMarkSize)},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = px(kWidth - 12 - kBtnW), .top = px(kBottom),
     .width = px(kBtnW), .height = px(kBtnH), .textId = 1152},
};
#undef TEV_OPE_TABLE_FRAME

constexpr ui::WindowLayout kLayout = {
    .name = "frmOpe", .titleTextId = 3100, .width = px(kWidth), .height = px(kHeight), .controls = kControls};

// The tabs in their order: name (the function) and caption text.
constexpr std::array<std::pair<int, std::int32_t>, 5> kTabs = {{{5, 3116}, {4, 3115}, {2, 3103}, {3, 3104}, {1, 3102}}};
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

QPixmap markPicture(bool running, bool warn, bool error) {
  QPixmap out = ui::runningPicture(running, kMarkSize);
  QPainter painter(&out);
  if (warn) painter.drawPixmap(0, 0, ui::sigPicture(ui::SigImage::Yellow, kMarkSize));
  if (error) painter.drawPixmap(0, 0, ui::sigPicture(ui::SigImage::Red, kMarkSize));
  return out;
}

}  // namespace

OperationPanelWindow::OperationPanelWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::OpeOpe),
                                           .group = ui::MenuGroup::Ope},
                     owner),
      context_(context),
      model_(*this, *this) {
  setObjectName(QStringLiteral("frmOpe"));
  timer_.setInterval(kTimerMs);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { model_.timerTick(); });
  for (int i = 0; i < 3; ++i) {
    auto* box = controls().get<QLineEdit>("txtORG", i);
    box->setReadOnly(true);
    box->clear();
  }
  addTabs();
  wire();
  model_.load(context_.registers.wStatusReg1);
}

OperationPanelWindow::~OperationPanelWindow() {
  if (progress_) {
    progress_->setBoGet(false);
    progress_->unload();
  }
}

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
  for (const auto& [func, textId] : kTabs) {
    const int index = tabs->addTab(QString());
    services::setTabTextIds(tabs, index, textId);
    QVariantMap data = tabs->tabData(index).toMap();
    data.insert(QString::fromLatin1(kTabNameKey), QString::number(func));
    tabs->setTabData(index, data);
  }
  services::vLocalizeForm(this);
  tabs->setCurrentIndex(0);
}

void OperationPanelWindow::wire() {
  QTabBar* tabs = tabStrip();
  connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
    if (index < 0) return;
    model_.tabChanged(tabs->tabData(index).toMap().value(QString::fromLatin1(kTabNameKey)).toInt());
  });
  for (int f = 1; f <= 5; ++f) {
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
      if (f != 3 || !listsFilled_) return;
      if (index >= 0) context_.settings.wLastOpeTable = combo->itemData(index).toInt();
      render();
    });
  }
  connect(button("cmdRS", 0), &QPushButton::clicked, this, [this] { model_.rsClick(); });
  connect(button("cmdEntry", 5), &QPushButton::clicked, this, [this] { storeParameters(); });
  connect(button("cmdClose", 0), &QPushButton::clicked, this, [this] { close(); });
}

// ---- the window's life ----

void OperationPanelWindow::firstActivate() { model_.firstActivate(); }

bool OperationPanelWindow::queryUnload() {
  if (closeForced()) return true;
  if (model_.uploading()) return true;
  const CloseRefusal refusal = model_.judgeClose();
  if (ToolWindow::closing()) return true;
  if (refusal == CloseRefusal::Motion) showStopFirst();
  return refusal == CloseRefusal::None;
}

void OperationPanelWindow::unloading() {
  timer_.stop();
  if (progress_) {
    progress_->setBoGet(false);
    progress_->unload();
    progress_.reset();
    changePointer(ui::kPointerDefault);
  }
  if (closeForced()) model_.stopForClose();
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
  if (wComNo == OpePanelModel::kTableUploadCommand && model_.uploading()) {
    model_.RecvCycle(wComNo, -1, 0, 0, 0, 0);
    return;
  }
  model_.RecvError();
}

// ---- OpeLink ----

std::int32_t OperationPanelWindow::readStatus1(std::uint32_t& word) {
  const std::int32_t rc = context_.wrappers.GetStatusReg1(context_.settings.wActiveCh);
  word = static_cast<std::uint32_t>(context_.registers.wStatusReg1);
  return rc;
}

std::int32_t OperationPanelWindow::readStatus2(std::uint32_t& word) {
  const std::int32_t rc = context_.wrappers.GetStatusReg2(context_.settings.wActiveCh);
  word = static_cast<std::uint32_t>(context_.registers.wStatusReg2);
  return rc;
}

std::int32_t OperationPanelWindow::jog(std::int32_t dir) {
  return context_.wrappers.wAmpMoveJogEv(*this, context_.settings.wActiveCh, dir);
}

std::int32_t OperationPanelWindow::start(std::int32_t table) {
  return context_.wrappers.wAmpMoveStartEv(*this, context_.settings.wActiveCh, static_cast<std::int16_t>(table));
}

std::int32_t OperationPanelWindow::stop() { return context_.wrappers.wAmpMoveStopEv(*this, context_.settings.wActiveCh); }

std::int32_t OperationPanelWindow::abort() {
  return context_.wrappers.wAmpMoveAbortEv(*this, context_.settings.wActiveCh);
}

std::int32_t OperationPanelWindow::servo(bool on) {
  return context_.wrappers.wAmpServoControlEv(*this, context_.settings.wActiveCh, on ? 1 : 0);
}

std::int32_t OperationPanelWindow::resetError() { return context_.wrappers.wAmpResetError(context_.settings.wActiveCh); }

std::int32_t OperationPanelWindow::changeMode(std::int32_t auth) {
  return context_.wrappers.wAmpChangeMode(context_.settings.wActiveCh, auth);
}

std::int32_t OperationPanelWindow::readBaseParam(std::int32_t no, std::int32_t& value) {
  std::int32_t exp = 0;
  return context_.wrappers.wAmpBPR(context_.settings.wActiveCh, no, value, exp);
}

std::int32_t OperationPanelWindow::readValue(std::int32_t no, std::int32_t& value) {
  std::int16_t count = 0;
  std::int32_t exp = 0;
  return context_.wrappers.wAmpGetParam(context_.settings.wActiveCh, no, 0, count, exp, value);
}

std::int32_t OperationPanelWindow::startTableUpload() {
  context_.driveModel().tables.vSetTableFormat(context_.connection.boPortOpen, context_.drive.wMotorType);
  return context_.wrappers.wAmpTableStart(*this, context_.settings.wActiveCh);
}

bool OperationPanelWindow::linkWorks() {
  return context_.connection.boPortOpen && context_.connection.boChActive && !context_.connection.boReinitNeeded;
}

void OperationPanelWindow::waitUntil(const std::function<bool()>& done, std::int32_t ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) shell::waitPumping(std::chrono::milliseconds(10));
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
    const bool listOn = f == 3 && listsFilled_ && model_.controlEnabled(3, OpeButton::TableList);
    tableList(f)->setEnabled(on && listOn);
  }
  button("cmdEntry", 5)->setEnabled(on);
  button("cmdRS", 0)->setEnabled(on);
  button("cmdRS", 0)->setText(
      services::uiText(services::csGetLangText(model_.opRight() ? kTextRightGive : kTextRightTake)));
  tabStrip()->setEnabled(on && !model_.tabLocked());
  button("cmdClose", 0)->setEnabled(!model_.tabLocked());
  controls().find("fORG")->setVisible(context_.drive.wMotorType == 0);
  controls().get<QLabel>("picRS")->setPixmap(ui::runningPicture(model_.opRight(), kMarkSize));
  controls().get<QLabel>("picAction")->setPixmap(markPicture(model_.running(), model_.warnMark(), model_.errorMark()));
}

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
  services::wShowMessage(QString::fromLatin1(kStopFirstText), services::kMbOk | services::kMbIconWarning, QString(),
                         this);
}

void OperationPanelWindow::showMotionWarning() {
  services::wShowMessage(QString::fromLatin1(kMotionWarningText), services::kMbOk | services::kMbIconWarning,
                         QString(), parentWidget());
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
  if (!context_.commonWindows) return;
  progress_ = context_.commonWindows->makeProgress();
  progress_->setBoGet(true);
  progress_->setMaximum(kProgressMax);
  progress_->setValue(0);
  progress_->showOver(this);
  changePointer(ui::kPointerHourglass);
  progress_->SetCaption(kCaptionUpload);
}

void OperationPanelWindow::uploadStep(bool last) {
  if (!progress_) return;
  progress_->setValue(last ? kProgressMax : progress_->value() + 1);
  services::pumpEvents();
}

void OperationPanelWindow::uploadEnded() {
  if (progress_) {
    std::unique_ptr<shell::ProgressView> progress = std::move(progress_);
    progress->setBoGet(false);
    progress->unload();
  }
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
  const std::array<std::pair<int, std::int32_t>, 4> chosen = {
      {{2, OpePanelModel::kHomingTable}, {3, context_.settings.wLastOpeTable},
       {4, OpePanelModel::kTable60}, {5, OpePanelModel::kTuningTable}}};
  for (const auto& [func, table] : chosen) {
    QComboBox* combo = tableList(func);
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
  return v && (static_cast<std::uint32_t>(v->wValue) & (1u << 25)) != 0;
}

void OperationPanelWindow::selectTab(std::int32_t func) {
  QTabBar* tabs = tabStrip();
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabData(i).toMap().value(QString::fromLatin1(kTabNameKey)).toInt() == func) {
      tabs->setCurrentIndex(i);
      return;
    }
  }
}

// ---- the parameter store ----

void OperationPanelWindow::storeParameters() {
  if (!model_.controlsEnabled() || ToolWindow::closing()) return;
  QPointer<windows::ViewStatusWindow> write = new windows::ViewStatusWindow(this);
  write->pgDownload().setMax(1.0);
  write->pgDownload().setValue(0);
  write->show();
  write->setWriteCaption();
  services::pumpEvents();
  if (!write) return;
  write->lblDownload()->setText(QStringLiteral("Writing..."));
  services::pumpEvents();
  const std::int32_t rc = context_.wrappers.wAmpRegistParam(context_.settings.wActiveCh);
  if (!write) return;
  if (rc == 0) {
    write->lblDownload()->setText(write->lblDownload()->text() + QStringLiteral("OK"));
    write->pgDownload().setValue(1.0);
    services::pumpEvents();
  } else {
    write->lblDownload()->setText(write->lblDownload()->text() + QStringLiteral("NG"));
    // The failure stays readable: the window keeps its OK button.
    write->MarkFailed();
  }
  if (write) write->EnableOK();
}

void OperationPanelWindow::changePointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

}  // namespace tev::terminal
