/*
 * Puts the parameter editor on the screen and gives its logic object, editor_, a surface to act
 * through. Clicks, tab changes and activations go from the Qt controls into editor_, which acts
 * back through the private EditorView methods: they show frames, enable buttons, ask questions and
 * report writes. The constructor makes the pages first, because the tabs take their enabled state
 * from them, and calls the editor's load last. Frames and page slots count from 1, tab indexes
 * from 0. The window owns the pages; the editor gets plain pointers to them.
 */
#include "tool/params/set_param_window.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>

#include "tool/params/editor_sources.h"
#include "tool/services/config/window_rect.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/common/clear_drive_windows.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/window_list.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The buttons stand in a column right of the tab strip: the strip ends at 60 + 9255 = 9315, the
// column runs from 9480 to 10935, inside the window's width of 11040.
constexpr std::int32_t kButtonLeft = 9480;
constexpr std::int32_t kSetParamWindowButtonWidth = 1455;
constexpr std::int32_t kButtonHeight = 435;
constexpr std::int32_t kSetParamWindowFrameWidth = 9075;
constexpr std::int32_t kSetParamWindowFrameHeight = 7275;

// clang-format off
constexpr ControlRow kSetParamWindowControls[] = {
    {.name = "tbParam", .kind = ControlKind::TabStrip, .left = 60, .top = 60, .width = 9255, .height = 7755},
    {.name = "fParam", .kind = ControlKind::Frame, .left = 120, .top = 480, .width = kSetParamWindowFrameWidth, .height = kSetParamWindowFrameHeight, .index = 1, .visible = false},
    {.name = "fParam", .kind = ControlKind::Frame, .left = 120, .top = 480, .width = kSetParamWindowFrameWidth, .height = kSetParamWindowFrameHeight, .index = 2, .visible = false},
    {.name = "fParam", .kind = ControlKind::Frame, .left = 120, .top = 420, .width = kSetParamWindowFrameWidth, .height = kSetParamWindowFrameHeight, .index = 3, .visible = false},
    {.name = "fParam", .kind = ControlKind::Frame, .left = 180, .top = 480, .width = kSetParamWindowFrameWidth, .height = kSetParamWindowFrameHeight, .index = 4, .visible = false},
    {.name = "fParam", .kind = ControlKind::Frame, .left = 120, .top = 480, .width = kSetParamWindowFrameWidth, .height = kSetParamWindowFrameHeight, .index = 5, .visible = false},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 60, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = 1152},
    {.name = "cmdParam", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 540, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = kTextRead},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 1020, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = 3004, .index = 0},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 1500, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = 3006, .index = 1},
    {.name = "cmdLoad", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 2040, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = 5010},
    {.name = "cmdSave", .kind = ControlKind::CommandButton, .left = kButtonLeft, .top = 2520, .width = kSetParamWindowButtonWidth, .height = kButtonHeight, .textId = 5011},
};
// clang-format on

constexpr ui::WindowLayout kSetParamWindowLayout{
    .name = "frmSetParam", .titleTextId = kTextCaption, .width = 11040, .height = 7875, .controls = kSetParamWindowControls};

constexpr ui::ToolWindowOptions kOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::SetParam),
                                         .group = ui::MenuGroup::Set};

// The position is the index of the cmdList button that opens the window, so both must keep the
// same order.
constexpr std::array<std::string_view, 2> kListWindows = {"frmTermParam", "frmTermMon"};
// Key of the page number in a tab's data map; addTabs writes it as text and the currentChanged
// handler reads it back.
constexpr char kTabNameKey[] = "name";

}  // namespace

// editor_ is built with this window as its view before pages_, regist_ and the timer exist, since
// members are built in the order of their declaration. On destruction the pages go before the
// editor.
SetParamWindow::SetParamWindow(shell::ProgramContext& context, QWidget* owner, WindowOpener opener, PageMakers pages)
    : ui::ToolWindow(context.settings, kSetParamWindowLayout, kOptions, owner),
      context_(context),
      opener_(std::move(opener)),
      progress_(context.commonWindows, this, {.caption = shell::ProgressLook::Caption::AfterShow}),
      editor_(editorSourcesOf(context), *this, context.connection.boPortOpen, progress_) {
  // Set up before the page makers run, so a page that takes the timer from servoRedrawTimer()
  // finds it configured. Being single-shot, it needs a new start for each re-read.
  timSrvRedraw_.setInterval(250);
  timSrvRedraw_.setSingleShot(true);
  services::vSetFormIcon(this, context_.settings.wCorp);
  // The page frames have no border of their own: the tab strip draws it.
  for (std::int32_t n = 1; n <= kPageCount; ++n) {
    if (auto* frame = qobject_cast<QGroupBox*>(pageFrame(n))) {
      frame->setFlat(true);
      frame->setStyleSheet(QStringLiteral("QGroupBox#fParam { border: none; }"));
    }
  }
  txtView_ = ui::RichTextBox::create(this, "txtView", 9360, 3000, 1455, 435);
  if (txtView_ && txtView_->widget()) txtView_->widget()->setVisible(false);
  // Slot 0 of the arrays stays unused. A page without a maker leaves a null pointer, which is
  // passed to the editor too and makes addTabs disable the tab.
  for (std::int32_t n = 1; n <= kPageCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (pages[i]) pages_[i] = pages[i](*this, pageFrame(n));
    editor_.setPage(n, pages_[i].get());
  }
  addTabs();
  drawTabPanel();
  connectControls();
  // Comes last, so that a call from the editor back into the view finds pages, tabs and
  // connections in place.
  editor_.load();
}

// Defined here because the header only declares RichTextBox, and destroying txtView_ needs the
// complete type.
SetParamWindow::~SetParamWindow() = default;

QTabBar* SetParamWindow::tabStrip() const { return controls().get<QTabBar>("tbParam"); }

QWidget* SetParamWindow::pageFrame(std::int32_t page) const { return controls().find("fParam", page); }

void SetParamWindow::addTabs() {
  QTabBar* tabs = tabStrip();
  // Removing and adding tabs changes the current index; without the blocker each such change would
  // be emitted as currentChanged.
  const QSignalBlocker quiet(tabs);
  while (tabs->count() > 0) tabs->removeTab(0);
  for (std::int32_t n = 1; n <= kPageCount; ++n) {
    const int index = tabs->addTab(QString());
    services::setTabTextIds(tabs, index, kTabTextIds[static_cast<std::size_t>(n - 1)]);
    // The map is read back and extended, not replaced, so entries already stored in the tab's data
    // survive.
    QVariantMap data = tabs->tabData(index).toMap();
    data.insert(QString::fromLatin1(kTabNameKey), QString::number(n));
    tabs->setTabData(index, data);
    const EditorPage* page = pages_[static_cast<std::size_t>(n)].get();
    tabs->setTabEnabled(index, page != nullptr && page->tabEnabled());
  }
  services::vLocalizeForm(this);
}

// Shrinks the strip to the height of its tabs and gives the rest of its area to the panel. With an
// area 517 high and tabs of 25, the panel starts at y + 24, one pixel under the tabs, and is 517 -
// 25 + 1 = 493 high, so it ends at the old bottom edge. It must run once, after addTabs: a second
// run would take the shrunken strip for the whole area.
void SetParamWindow::drawTabPanel() {
  // The strip's tabs stand on a raised panel that the page frames lie in.
  QTabBar* tabs = tabStrip();
  const QRect area = tabs->geometry();
  const int tabHeight = std::min(area.height(), tabs->sizeHint().height());
  tabs->setGeometry(area.x(), area.y(), area.width(), tabHeight);
  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  panel->setGeometry(area.x(), area.y() + tabHeight - 1, area.width(), area.height() - tabHeight + 1);
  // Puts the panel behind its siblings; otherwise it would cover the page frames.
  panel->lower();
}

void SetParamWindow::connectControls() {
  QTabBar* tabs = tabStrip();
  connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
    // Qt reports -1 when no tab is current.
    if (index < 0) return;
    // The page is the number in the tab's name.
    const QVariantMap data = tabs->tabData(index).toMap();
    const int page = data.value(QString::fromLatin1(kTabNameKey)).toInt();
    // The editor counts tabs from 0: the tab named "3" arrives as 2.
    editor_.tabChanged(page - 1);
  });
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { editor_.closeClick(); });
  connect(controls().get<QPushButton>("cmdParam"), &QPushButton::clicked, this, [this] { editor_.cmdParamClick(); });
  for (int i = 0; i < 2; ++i) {
    QPushButton* button = controls().get<QPushButton>("cmdList", i);
    const std::string_view name = kListWindows[static_cast<std::size_t>(i)];
    connect(button, &QPushButton::clicked, this, [this, name] { openList(name); });
  }
  enableListButtons();
}

void SetParamWindow::openList(std::string_view name) {
  if (!opener_.create) return;
  // The reference lists are shown without modality and without owner.
  if (QWidget* window = opener_.create(name, nullptr)) window->show();
}

// Called by a page for its own button, which must not be null. An index out of range is ignored,
// and the button then gets neither a slot nor a connection. The enabled states of all registered
// buttons are worked out again from the editor's state.
void SetParamWindow::addRegistButton(std::int32_t index, QPushButton* button) {
  if (index < 0 || index >= kPageColumns) return;
  regist_[static_cast<std::size_t>(index)] = button;
  connect(button, &QPushButton::clicked, this, [this, index] { editor_.registClick(index); });
  // Offline the pages have no Regist buttons.
  if (!editor_.online()) button->setVisible(false);
  enableRegistButtons(registButtonsEnabled(editor_.state()));
}

// Null for an index out of range, for a slot never filled, and after the button was deleted,
// because the slots are QPointers.
QPushButton* SetParamWindow::registButton(std::int32_t index) const {
  return index >= 0 && index < kPageColumns ? regist_[static_cast<std::size_t>(index)].data() : nullptr;
}

void SetParamWindow::markSetLoaded(bool loaded) {
  setLoaded_ = loaded;
  controls().get<QPushButton>("cmdSave")->setEnabled(loaded);
}

void SetParamWindow::firstActivate() { editor_.activate(); }

bool SetParamWindow::event(QEvent* event) {
  // The first activation runs in the base (firstActivate); every later one here.
  const bool later = event->type() == QEvent::WindowActivate && firstActivationDone();
  const bool handled = ui::ToolWindow::event(event);
  if (later) editor_.activate();
  return handled;
}

bool SetParamWindow::queryUnload() { return editor_.queryUnload(closeForced()); }

bool SetParamWindow::editorVisible() const { return isVisible() && ui::WindowList::instance().contains(this); }

// Enabling the whole form can also turn on a list button whose window is not registered, so those
// two are set again from the opener.
void SetParamWindow::enableControls(bool enable) {
  services::vEnableFormCtrls(this, enable);
  if (enable) enableListButtons();
}

void SetParamWindow::enableListButtons() {
  // A reference list can be opened only while its window is registered.
  for (int i = 0; i < 2; ++i) {
    const std::string_view name = kListWindows[static_cast<std::size_t>(i)];
    // An opener without an `available` function counts as no window; calling the empty function
    // would throw.
    controls().get<QPushButton>("cmdList", i)->setEnabled(opener_.available && opener_.available(name));
  }
}

// Close is enabled after the form is disabled, since the call spares only cmdLoad; in the other
// order the user could not use the close button.
void SetParamWindow::lockUntilLoaded() {
  services::vEnableFormCtrls(this, false, controls().find("cmdLoad"));
  controls().get<QPushButton>("cmdClose")->setEnabled(true);
}

void SetParamWindow::focusEditor() {
  if (!isVisible()) return;
  raise();
  activateWindow();
}

void SetParamWindow::changeMousePointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

// Swaps the drive button (cmdParam) for the file buttons (cmdLoad, cmdSave). Offline, cmdSave
// starts disabled until markSetLoaded(true). The loop hides the buttons registered so far;
// addRegistButton does the same for one added later.
void SetParamWindow::showWorkButtons(bool online) {
  controls().get<QPushButton>("cmdLoad")->setVisible(!online);
  controls().get<QPushButton>("cmdSave")->setVisible(!online);
  controls().get<QPushButton>("cmdParam")->setVisible(online);
  if (!online) {
    controls().get<QPushButton>("cmdSave")->setEnabled(false);
    for (const QPointer<QPushButton>& button : regist_) {
      if (button) button->setVisible(false);
    }
    // Offline a parameter file can be dropped on the window.
    setAcceptDrops(true);
  }
}

void SetParamWindow::setReadCaption() {
  controls().get<QPushButton>("cmdParam")->setText(services::uiText(services::csGetLangText(kTextRead)));
}

void SetParamWindow::showFrame(std::int32_t page, bool shown) {
  if (QWidget* frame = pageFrame(page)) frame->setVisible(shown);
}

// Takes an index from 0, unlike showFrame. A change emits currentChanged, so the editor's
// tabChanged runs before this returns; selecting the current tab again emits nothing.
void SetParamWindow::selectTab(std::int32_t index) { tabStrip()->setCurrentIndex(index); }

void SetParamWindow::enableRegistButtons(const std::array<bool, kPageColumns>& enabled) {
  for (std::size_t i = 0; i < enabled.size(); ++i) {
    if (regist_[i]) regist_[i]->setEnabled(enabled[i]);
  }
}

// This and the write calls below hand over to write_; the window keeps no write state of its own.
void SetParamWindow::writeStart(std::int32_t maximum) { write_.start(maximum); }

void SetParamWindow::writeLabel(const std::string& text) { write_.label(text); }

void SetParamWindow::writeLog(const std::string& text) { write_.log(text); }

void SetParamWindow::writeStep() { write_.step(); }

void SetParamWindow::writeFailed() { write_.failed(); }

void SetParamWindow::writeEnd() { write_.end(); }

bool SetParamWindow::writeShown() const { return write_.shown(); }

void SetParamWindow::focusWrite() { write_.focus(); }

bool SetParamWindow::clearDriveWindows() { return shell::clearDriveWindows(this, QString()); }

// The id is looked up in the message table, not among the language texts used for captions. The
// user's answer is returned unchanged.
std::int32_t SetParamWindow::ask(std::int32_t id, std::int32_t buttons) {
  return services::wShowMessage(services::uiText(services::csGetMsgText(id)), buttons, QString(), this);
}

// Adds at most one reason below the general message. With linkLost set and a prompt given, the
// prompt is dropped; with neither, the general message stands alone.
void SetParamWindow::reportRegistFailure(const std::string& prompt, bool linkLost) {
  std::string text = services::csGetMsgText(kMsgRegistFailed);
  // A lost link is never told as the drive's refusal.
  if (linkLost) {
    text += "\n" + services::csGetMsgText(shell::kMsgWriteLinkLost);
  } else if (!prompt.empty()) {
    text += "\n" + prompt;
  }
  services::wShowMessage(services::uiText(text), services::kMbOk | services::kMbIconError, QString(), this);
}

// The job passes to the caller and is not kept here, so the caller decides how long it lives.
shell::JobRegistry::Job SetParamWindow::holdDrive(const std::string& what) {
  return context_.jobs.begin(what, static_cast<QWidget*>(this));
}

bool SetParamWindow::driveAnswered() const { return shell::driveAnswered(context_.registers); }

void SetParamWindow::unload() { close(); }

}  // namespace tev::params
