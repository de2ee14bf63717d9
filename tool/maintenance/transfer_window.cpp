/*
 * Joins the transfer frame's rules to a real window. The constructor builds the text view and
 * measures the loaded controls; the first activation then sets the starting text and buttons and
 * opens the way for layOut, which each resize repeats. Later activations go to the frame's
 * recover, which calls back into this window as its host. Button changes follow the same path:
 * vSetButtons asks the frame, and the frame calls enableButton and textEmpty here.
 */
#include "tool/maintenance/transfer_window.h"

#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>

#include "tool/services/lang/language.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/twips.h"

namespace tev::maintenance {
namespace {

// These names are the keys for the lookup in the window's control table, so they must match the
// names used in the layout.
const char* buttonName(TransferButton which) {
  switch (which) {
    case TransferButton::Download: return "cmdDownload";
    case TransferButton::Upload: return "cmdUpload";
    case TransferButton::Open: return "cmdOpen";
    case TransferButton::Save: return "cmdSave";
    case TransferButton::Close: return "cmdClose";
  }
  return "";
}

FrameRect rectOf(const QWidget* w) {
  // A missing control gives a zero rectangle, so measureFrame would take the whole window width as
  // its offset.
  if (!w) return {};
  // The frame's buttons lie in their frames; the frames and cmdClose on the window.
  return {w->x(), w->y(), w->width(), w->height()};
}

}  // namespace

// kit_ receives a reference to the object report_ owns. Members are built in the order the class
// declares them, so report_ must stay declared ahead of kit_; destruction in reverse order then
// removes kit_ first.
TransferWindow::TransferWindow(shell::ProgramContext& context, const ui::WindowLayout& layout,
                               ui::ToolWindowOptions options, TextViewPlace textPlace, QWidget* owner)
    : ui::ToolWindow(context.settings, layout, options, owner),
      context_(context),
      report_(std::make_unique<windows::ViewStatusLoadReport>(this)),
      kit_(context, *report_) {
  services::vSetFormIcon(this, context_.settings.wCorp);
  txtView_ = ui::RichTextBox::create(this, "txtView", textPlace.left, textPlace.top, textPlace.width,
                                     textPlace.height);
  if (txtView_) {
    txtView_->setLocked(true);
    txtView_->setBackColor(QStringLiteral("buttonface"));
    txtView_->setListFontAttr();
    // The view stays disabled until firstActivate enables it.
    txtView_->setEnabled(false);
  }
  services::vLocalizeForm(this);
  connect(button(TransferButton::Close), &QPushButton::clicked, this, [this] { close(); });
  // The sizes at load: the minimum, the right-hand offsets, the text's margin.
  const QRect text = ui::twipsRect(textPlace.left, textPlace.top, textPlace.width, textPlace.height);
  // Kept apart because FrameMeasure records only the text's bottom margin and left edge, while
  // layoutFrame also needs the top to work out the height.
  textTop_ = text.top();
  // Must run while the window still has its load size: that size becomes the minimum, and the
  // offsets are distances from its right edge.
  measure_ = measureFrame(width(), height(), rectOf(button(TransferButton::Close)), rectOf(controls().find("fFile")),
                          {text.left(), text.top(), text.width(), text.height()});
  setMinimumSize(measure_.minWidth, measure_.minHeight);
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
TransferWindow::~TransferWindow() = default;

QPushButton* TransferWindow::button(TransferButton which) const {
  return controls().get<QPushButton>(buttonName(which));
}

void TransferWindow::enableButton(TransferButton which, bool enabled) {
  if (QPushButton* b = button(which)) b->setEnabled(enabled);
}

QString TransferWindow::viewText() const { return txtView_ ? txtView_->text() : QString(); }

void TransferWindow::setViewText(const QString& text) {
  if (txtView_) txtView_->setText(text);
}

// Without a text view viewText gives an empty string, so the frame's rules treat that case as no
// text.
bool TransferWindow::textEmpty() const { return viewText().isEmpty(); }

void TransferWindow::vSetButtons(bool enable) { frame_.vSetButtons(enable, portOpen()); }

bool TransferWindow::portOpen() const { return context_.connection.boPortOpen; }

void TransferWindow::firstActivate() {
  // Cleared before layOut, which returns at once while this flag is set.
  frame_.boFirstActivate = false;
  layOut();
  if (txtView_) {
    txtView_->setEnabled(true);
    txtView_->setLocked(true);
  }
  if (portOpen()) {
    setViewText(QString());
    enableButton(TransferButton::Download, false);
    enableButton(TransferButton::Save, false);
  } else {
    // This message counts as text for textEmpty. A later vSetButtons(true) with the port still
    // closed therefore skips the no-text branch and leaves Download, Upload and Save as they are.
    setViewText(services::uiText(services::csGetMsgText(kMsgPortClosed)));
    enableButton(TransferButton::Download, false);
    enableButton(TransferButton::Upload, false);
  }
  activated();
}

void TransferWindow::activated() {
  if (!firstActivationDone()) return;
  frame_.recover(*this);
}

bool TransferWindow::queryUnload() { return frame_.queryUnload(); }

bool TransferWindow::event(QEvent* event) {
  // Read before the base class handles the event, since that handling may run the first activation
  // and change the answer.
  const bool first = !firstActivationDone();
  const bool handled = ui::ToolWindow::event(event);
  // The first activation ran its rules already.
  if (event->type() == QEvent::WindowActivate && !first) activated();
  return handled;
}

void TransferWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  layOut();
}

void TransferWindow::layOut() {
  // Resize events that arrive before the first activation are ignored; firstActivate calls layOut
  // itself to catch up. A minimized window has no useful size to lay out for.
  if (frame_.boFirstActivate || isMinimized()) return;
  const FrameLayout l = layoutFrame(measure_, width(), height(), textTop_);
  // Only the horizontal position follows the window; the button and the frames keep their y.
  if (QWidget* close = button(TransferButton::Close)) close->move(l.closeLeft, close->y());
  for (const char* name : {"fDriver", "fFile"}) {
    if (QWidget* f = controls().find(name)) f->move(l.framesLeft, f->y());
  }
  if (txtView_ && txtView_->widget()) txtView_->widget()->resize(l.textWidth, l.textHeight);
}

std::string TransferWindow::chooseOpen(std::int32_t filterTextId, const std::string& preset) {
  return kit_.chooseOpen(*this, filterTextId, preset);
}

std::string TransferWindow::chooseSave(std::int32_t filterTextId, std::string_view extension) {
  // The kit works from the last file held in the frame, whereas chooseOpen takes its preset from
  // the caller.
  return kit_.chooseSave(*this, filterTextId, frame_.csLastFile, extension);
}

void TransferWindow::tell(std::int32_t id, const std::string& extra) { shell::DataFileKit::tell(*this, id, extra); }

}  // namespace tev::maintenance
