/*
 * Connects the terminal's widgets to core_ in both directions. Keys, button clicks and the answers
 * arriving in the three Recv methods go into core_, which acts back on the widgets through the
 * TermHost methods in the lower half. An edit of the entry field passes OneLineValidator first,
 * and a refused text reaches core_ through inputRejected. The constructor builds the controls and
 * loads the history; firstActivate does the first placing, and resizeEvent places them again only
 * after that. On closing, queryUnload can hold the window open, and unloading saves the history.
 */
#include "tool/terminal/term_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QValidator>
#include <utility>

#include "tool/services/config/window_rect.h"
#include "tool/services/eval/script_eval.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/localize.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/calc_line.h"
#include "tool/terminal/status_register_window.h"
#include "tool/terminal/term_layout.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kKeyUp = 38;
constexpr std::int32_t kKeyDown = 40;

const TermLayout& d() { return termDesignLayout(); }

// The controls at the design size (twips); termLayoutFor places the resized ones.
constexpr ControlRow kTermWindowControls[] = {
    {.name = "cmbCommand", .kind = ControlKind::ComboBox, .left = 120, .top = 150, .width = 3840, .height = 315},
    {.name = "cmdReSend", .kind = ControlKind::CommandButton, .left = 4080, .top = 120, .width = 1080, .height = 375,
     .textId = 3008},
    {.name = "cmdSend", .kind = ControlKind::CommandButton, .left = 5220, .top = 120, .width = 1080, .height = 375,
     .textId = 3003},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 6420, .top = 120, .width = 1200, .height = 375,
     .textId = 1152},
    {.name = "cmdHistClr", .kind = ControlKind::CommandButton, .left = 6420, .top = 555, .width = 1200, .height = 375,
     .textId = 3005},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = 6420, .top = 1320, .width = 1200, .height = 375,
     .textId = 3004, .index = 0, .enabled = false},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = 6420, .top = 1755, .width = 1200, .height = 375,
     .textId = 3006, .index = 1, .enabled = false},
    {.name = "cmdList", .kind = ControlKind::CommandButton, .left = 6420, .top = 2190, .width = 1200, .height = 375,
     .textId = 3009, .index = 2},
};
constexpr ui::WindowLayout kTermWindowLayout = {
    .name = "frmTerm", .titleTextId = 3000, .width = 7740, .height = 4800, .fixedSize = false, .controls = kTermWindowControls};

// Fifteen twips make one pixel here, so the design window of 7740 by 4800 becomes 516 by 320. The
// design values are multiples of 15, so the division loses nothing.
constexpr int termWindowPx(std::int32_t twips) { return twips / 15; }
void termWindowSetRect(QWidget* w, const services::TwipsGeometry& r) {
  if (w) w->setGeometry(termWindowPx(r.left), termWindowPx(r.top), termWindowPx(r.width), termWindowPx(r.height));
}

std::string fromQt(const QString& text) { return text.toStdString(); }

// The entry field's one line (oneLineEntry): an edit that would leave a line
// break in it is refused whole, whichever way the text came (a key, a paste
// by key or menu, the selection's middle click, a drop); the last text it
// refused is kept for the window's note.
class OneLineValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const std::string text = input.toStdString();
    // pos counts the UTF-16 units of a QString, while the kept cursor counts UTF-8 bytes, so the
    // position is converted in both directions. With one "é" before the cursor, pos 1 becomes byte
    // 2 here and 1 again below.
    const std::size_t cursor = input.left(pos).toStdString().size();
    const std::optional<OneLine> kept = oneLineEntry(text, cursor);
    if (!kept) {
      refused_ = text;
      return Invalid;
    }
    if (kept->text != text) {
      input = QString::fromStdString(kept->text);
      pos = static_cast<int>(QString::fromStdString(kept->text.substr(0, kept->cursor)).size());
    }
    return Acceptable;
  }
  // The text last refused, once.
  std::string takeRefused() { return std::exchange(refused_, {}); }

 private:
  // Mutable because the const validate writes it. takeRefused empties it, so a refusal is reported
  // once; a second refusal before that replaces the first.
  mutable std::string refused_;
};

// The keypad flag is not in the mask, so Enter on the number pad counts as unmodified.
bool modifierHeld(Qt::KeyboardModifiers m) {
  return (m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

}  // namespace

TermWindow::TermWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kTermWindowLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::Term),
                                           .group = ui::MenuGroup::Ope},
                     owner),
      context_(context),
      link_(context, *this) {
  setObjectName(QStringLiteral("frmTerm"));
  setMinimumSize(termWindowPx(d().window.width), termWindowPx(d().window.height));
  entry_ = controls().get<QComboBox>("cmbCommand");
  entry_->setEditable(true);
  entry_->setInsertPolicy(QComboBox::NoInsert);
  // No completion from the history while typing: the line sent is the line
  // typed ("#0" must not become an earlier "#0=77"). The history is reached
  // through the drop-down list and the Up and Down keys.
  entry_->setCompleter(nullptr);
  // Both the combo box and its line edit are watched, since a key press can be delivered to
  // either; eventFilter treats them alike.
  entry_->installEventFilter(this);
  if (QLineEdit* edit = entry_->lineEdit()) {
    edit->installEventFilter(this);
    auto* oneLine = new OneLineValidator(edit);
    edit->setValidator(oneLine);
    // The signal follows the validator's Invalid, so the refused text is already stored when this
    // runs. An edit rejected for another reason leaves nothing to take, and the empty text is not
    // reported.
    connect(edit, &QLineEdit::inputRejected, this, [this, oneLine] {
      if (const std::string refused = oneLine->takeRefused(); !refused.empty()) core_.refuseLines(refused);
    });
  }
  const auto& pane = d().pane;
  result_ = ui::RichTextBox::create(this, "txtResult", pane.left, pane.top, pane.width, pane.height);
  if (result_) {
    result_->setText(QString());
    result_->setLocked(true);
    result_->setBackColor(QStringLiteral("buttonface"));
    result_->onKeyDown([this](const ui::RichTextBox::KeyDown& key) {
      if (key.shiftKey || key.ctrlKey || key.altKey) return;
      if (key.keyCode == kKeyUp) core_.keyUp();
      if (key.keyCode == kKeyDown) core_.keyDown();
    });
  }
  connect(button("cmdSend"), &QPushButton::clicked, this, [this] { core_.send(); });
  connect(button("cmdReSend"), &QPushButton::clicked, this, [this] { core_.resend(); });
  connect(button("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(button("cmdHistClr"), &QPushButton::clicked, this, [this] {
    core_.clearHistory();
    if (result_) {
      result_->setText(QString());
      result_->scrollLast();
    }
  });
  connect(button("cmdList", 0), &QPushButton::clicked, this, [this] { openList("frmTermParam"); });
  connect(button("cmdList", 1), &QPushButton::clicked, this, [this] { openList("frmTermMon"); });
  connect(button("cmdList", 2), &QPushButton::clicked, this, [this] { openList("frmTermCom"); });
  core_.load(readHistoryFile(historyFilePath(context_.drive.wDriveFamily)));
}

TermWindow::~TermWindow() = default;

QPushButton* TermWindow::button(const char* name, int index) const {
  return controls().get<QPushButton>(name, index);
}

QString TermWindow::resultText() const { return result_ ? result_->text() : QString(); }

void TermWindow::firstActivate() {
  if (result_) result_->setEnabled(true);
  place();
  const bool lists = !context_.connection.boTermOnly;
  // The third list button is not touched here and keeps the enabled state the control table gives
  // it.
  button("cmdList", 0)->setEnabled(lists);
  button("cmdList", 1)->setEnabled(lists);
}

// A forced close does not ask core_ at all. Otherwise false keeps the window open, and core_ can
// finish the close later through unloadNow.
bool TermWindow::queryUnload() { return closeForced() || core_.requestUnload(); }

void TermWindow::unloading() {
  // A failed write keeps the old file and is not reported.
  (void)writeHistoryFile(historyFilePath(context_.drive.wDriveFamily), core_.history().fileSlots());
  // The status register window is included because toggling it off only hides it; without this it
  // would stay loaded after the terminal has closed.
  for (const char* name : {"frmTermMon", "frmTermParam", "frmTermST"}) {
    if (QWidget* w = ui::WindowList::instance().find(name)) ui::forceCloseWindow(w);
  }
}

void TermWindow::RefreshStatus() {
  for (const char* name : {"frmMonAxis", "frmTermST"}) {
    // A hidden status window can still be found by name, so being shown is tested first and a
    // hidden one is not redrawn.
    if (!ui::WindowList::instance().isShown(name)) continue;
    if (auto* status = dynamic_cast<ui::StatusWindow*>(ui::WindowList::instance().find(name))) status->RedrawData();
  }
}

// The three answer routes pass on just the channel and the key code, so core_ hears of an error
// the same way as of data.
void TermWindow::RecvData(std::int32_t hCh, std::int32_t hKeyCode, const ui::DriveAnswer&) {
  core_.answer(hCh, hKeyCode);
}

void TermWindow::RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t, std::int16_t,
                           const ui::DriveAnswer&) {
  core_.answer(hCh, hKeyCode);
}

void TermWindow::RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t, std::int16_t, std::int16_t,
                           std::int16_t, const std::string&) {
  core_.answer(hCh, hKeyCode);
}

bool TermWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool entryField = watched == entry_ || (entry_ && watched == entry_->lineEdit());
  if (entryField && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!modifierHeld(key->modifiers())) {
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (!entry_->currentText().isEmpty() || entry_->currentIndex() >= 0) core_.send();
          return true;
        // Returning true ends the event here, so the combo box does not also move its own
        // selection on Up and Down.
        case Qt::Key_Up: core_.keyUp(); return true;
        case Qt::Key_Down: core_.keyDown(); return true;
        default: break;
      }
    }
  }
  return ui::ToolWindow::eventFilter(watched, event);
}

void TermWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  // Sizes set before the first activation are not acted on, because firstActivate places the
  // controls itself. A minimized window keeps the layout it had.
  if (!firstActivationDone() || isMinimized()) return;
  place();
}

void TermWindow::place() {
  // Qt reports pixels, the layout works in twips. The layout is never below the design size, so a
  // smaller window is enlarged to it: 500 pixels are 7500 twips, less than 7740, and the width
  // becomes 516. The resize event that follows finds the size sufficient and does not resize
  // again.
  const TermLayout l = termLayoutFor(width() * 15, height() * 15);
  if (width() * 15 < l.window.width || height() * 15 < l.window.height) {
    resize(termWindowPx(l.window.width), termWindowPx(l.window.height));
  }
  termWindowSetRect(entry_, l.entry);
  termWindowSetRect(button("cmdReSend"), l.reSend);
  termWindowSetRect(button("cmdSend"), l.send);
  termWindowSetRect(button("cmdClose"), l.column[0]);
  termWindowSetRect(button("cmdHistClr"), l.column[1]);
  // Slots 0 and 1 of the column belong to Close and Clear, so list button 0 takes slot 2 and
  // button 2 takes slot 4.
  for (int i = 0; i < 3; ++i) termWindowSetRect(button("cmdList", i), l.column[static_cast<std::size_t>(2 + i)]);
  if (result_ && result_->widget()) termWindowSetRect(result_->widget(), l.pane);
}

// ---- TermHost ----

std::string TermWindow::entryText() { return fromQt(entry_->currentText()); }

void TermWindow::setEntryText(const std::string& text) { entry_->setEditText(QString::fromStdString(text)); }

void TermWindow::setEntryEnabled(bool enabled, bool focus) {
  entry_->setEnabled(enabled);
  button("cmdSend")->setEnabled(enabled);
  button("cmdReSend")->setEnabled(enabled);
  if (focus && !closing()) entry_->setFocus();
}

void TermWindow::showDropDown(const std::vector<std::string>& entries) {
  // Rebuilding the list changes the edit text, so what the user typed is saved first and put back
  // last. Adding to an empty combo box selects its first entry, which the index -1 undoes. Signals
  // stay blocked meanwhile, so listeners to the combo box do not see these passing states.
  const QString typed = entry_->currentText();
  entry_->blockSignals(true);
  entry_->clear();
  for (const std::string& e : entries) entry_->addItem(QString::fromStdString(e));
  entry_->setCurrentIndex(-1);
  entry_->setEditText(typed);
  entry_->blockSignals(false);
}

void TermWindow::selectDropDown(std::int32_t index) {
  // The list can be emptied while the history keeps its entries, so an index taken from the
  // history may lie beyond the list; it is then ignored.
  if (index >= entry_->count()) return;
  entry_->setCurrentIndex(index);
}

void TermWindow::appendResult(const std::string& line) {
  if (!result_) return;
  result_->setText(result_->text() + QString::fromStdString(line) + QStringLiteral("\r\n"));
  result_->scrollLast();
  services::pumpEvents();
}

void TermWindow::toggleStatusWindow() {
  ui::WindowList& windows = ui::WindowList::instance();
  QWidget* status = windows.find("frmTermST");
  if (status && status->isVisible()) {
    status->hide();
    return;
  }
  if (!status) status = new StatusRegisterWindow(context_, parentWidget());
  status->show();
}

void TermWindow::liftRestriction() {
  context_.connection.boTermOnly = false;
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMenu();
}

std::string TermWindow::calculate(std::string_view expr) {
  // The decimal sign comes from Qt's default locale, for example a comma under a German one.
  return csCalcLine(expr, QLocale().decimalPoint().toStdString());
}

std::string TermWindow::extMonitorLine(std::int32_t number) {
  return services::csEvalExtMonitor(number, context_.drive.wDriveKindValue);
}

void TermWindow::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

void TermWindow::redrawMotorStatus() {
  if (ui::MenuHost* host = ui::menuHost()) host->RedrawMotorStatus();
}

void TermWindow::setBusyPointer(bool busy) {
  if (ui::MenuHost* host = ui::menuHost()) {
    host->ChangeMousePointer(busy ? ui::kPointerHourglass : ui::kPointerDefault);
  } else if (busy) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void TermWindow::unloadNow() {
  // A call made while the window is already closing does not start a second close.
  if (!closing()) close();
}

void TermWindow::openList(const char* name) {
  // The owner passed on is the terminal's parent, not the terminal, so the list is not tied to the
  // terminal's life.
  QWidget* list = ui::createWindow(name, parentWidget());
  if (list) list->show();
}

}  // namespace tev::terminal
