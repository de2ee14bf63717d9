#include "textbox/text_area.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "textbox/key_codes.h"

namespace tev::lumokit {
namespace {

constexpr std::int32_t kEnterCode = 13;
constexpr std::int32_t kEscapeCode = 27;

// The character code a key press types, or 0 when it types none (the key
// press event is raised only for keys that type).
std::int32_t typedCode(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return kEnterCode;
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  const char16_t c = text.at(0).unicode();
  if (c == kEscapeCode) return kEscapeCode;
  if (c < 0x20 || c == 0x7f) return 0;
  return c;
}

// True when a narrow, a wide and a digit glyph take the same width: what a
// reader sees as a monospace font, whatever the font says of its pitch.
bool advancesEqual(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal narrow = metrics.horizontalAdvance(QLatin1Char('i'));
  return narrow > 0 && qFuzzyCompare(narrow, metrics.horizontalAdvance(QLatin1Char('W'))) &&
         qFuzzyCompare(narrow, metrics.horizontalAdvance(QLatin1Char('0')));
}

QFont plainFont(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

// The family of the text area's font: the system's "monospace" when its
// glyphs advance equally, else the first of the usual fixed faces, then of
// the installed ones that say they are fixed, whose glyphs do. Some faces
// that "monospace" resolves to are not (or do not say they are) of one pitch.
QString monospaceFamily() {
  std::vector<QString> candidates{QStringLiteral("monospace"),
                                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                                  QStringLiteral("DejaVu Sans Mono"),
                                  QStringLiteral("Liberation Mono"),
                                  QStringLiteral("Noto Mono"),
                                  QStringLiteral("Noto Sans Mono"),
                                  QStringLiteral("Ubuntu Mono"),
                                  QStringLiteral("FreeMono"),
                                  QStringLiteral("Nimbus Mono PS"),
                                  QStringLiteral("Courier New")};
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isFixedPitch(family)) candidates.push_back(family);
  }
  for (const QString& family : candidates) {
    const QFont font = plainFont(family);
    if (advancesEqual(font)) return QFontInfo(font).family();
  }
  return QStringLiteral("monospace");
}

std::int32_t buttonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setTabChangesFocus(true);
  setFont(monospaceFont());
  connect(document(), &QTextDocument::contentsChange, this, &TextArea::onContentsChange);
}

QFont TextArea::monospaceFont() {
  // Every attribute is set, so that a font the host gives the control's
  // window does not reach the text area.
  // Found once: the installed fonts do not change while the program runs.
  static const QString family = monospaceFamily();
  QFont font = plainFont(family);
  font.setPointSizeF(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 9.0);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

void TextArea::showText(const KeptText::Update& update) {
  const QString text = QString::fromUtf16(update.documentText.data(), static_cast<qsizetype>(update.documentText.size()));
  QTextDocument* doc = document();
  showing_ = true;
  // A value set by the program is no step the user can undo.
  doc->setUndoRedoEnabled(false);
  if (!update.append) {
    setPlainText(text);
  } else if (!text.isEmpty()) {
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.insertText(text);
  }
  doc->setUndoRedoEnabled(true);
  showing_ = false;
}

void TextArea::setLocked(bool locked) {
  setReadOnly(locked);
  // Changing the read-only state resets the input method switch.
  setImeStyle(imeStyle_);
}

void TextArea::setColors(const QColor& background, const QColor& text) {
  QPalette palette = QApplication::palette(this);
  if (background.isValid()) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Base, background);
    }
  }
  if (text.isValid()) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, QPalette::Text, text);
  }
  setPalette(palette);
}

void TextArea::setImeStyle(const std::string& style) {
  imeStyle_ = style;
  setAttribute(Qt::WA_InputMethodEnabled, style != "disabled" && !isReadOnly());
  setInputMethodHints(style == "inactive" ? Qt::ImhPreferLatin : Qt::ImhNone);
}

void TextArea::scrollToTop() { verticalScrollBar()->setValue(0); }

void TextArea::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

AreaEventOutcome TextArea::raise(AreaEventInit init) {
  if (!listener_) return {true, init.keyCode};
  return listener_->areaEvent(init);
}

AreaEventInit TextArea::keyInit(AreaEvent kind, const QKeyEvent& event, std::int32_t keyCode) const {
  AreaEventInit init;
  init.kind = kind;
  init.keyCode = keyCode;
  init.shiftKey = event.modifiers().testFlag(Qt::ShiftModifier);
  init.ctrlKey = event.modifiers().testFlag(Qt::ControlModifier);
  init.altKey = event.modifiers().testFlag(Qt::AltModifier);
  return init;
}

AreaEventInit TextArea::mouseInit(AreaEvent kind, const QMouseEvent& event) const {
  AreaEventInit init;
  init.kind = kind;
  init.button = buttonCode(event.button());
  init.shiftKey = event.modifiers().testFlag(Qt::ShiftModifier);
  init.ctrlKey = event.modifiers().testFlag(Qt::ControlModifier);
  init.altKey = event.modifiers().testFlag(Qt::AltModifier);
  const QPoint at = event.position().toPoint();
  init.clientX = at.x();
  init.clientY = at.y();
  return init;
}

void TextArea::keyPressEvent(QKeyEvent* event) {
  const QPointer<TextArea> alive(this);
  const AreaEventOutcome down = raise(keyInit(AreaEvent::keydown, *event, virtualKeyOf(*event)));
  if (!alive) return;
  if (!down.proceed) {
    event->accept();
    return;
  }
  if (const std::int32_t code = typedCode(*event); code != 0) {
    const AreaEventOutcome press = raise(keyInit(AreaEvent::keypress, *event, code));
    if (!alive) return;
    if (!press.proceed || press.keyCode == 0) {
      event->accept();
      return;
    }
    if (press.keyCode != code) {
      // The handler asked for another character.
      event->accept();
      if (isReadOnly()) return;
      if (press.keyCode == kEnterCode) {
        textCursor().insertBlock();
      } else if (press.keyCode >= 0x20 && press.keyCode <= 0x10FFFF && (press.keyCode < 0xD800 || press.keyCode > 0xDFFF)) {
        const char32_t c = static_cast<char32_t>(press.keyCode);
        insertPlainText(QString::fromUcs4(&c, 1));
      }
      return;
    }
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers().testFlag(Qt::ShiftModifier)) {
    // Shift+Enter starts a new line too (not a line break inside the line).
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TextArea::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) {
    const QPointer<TextArea> alive(this);
    raise(keyInit(AreaEvent::keyup, *event, virtualKeyOf(*event)));
    if (!alive) return;
  }
  QPlainTextEdit::keyReleaseEvent(event);
}

void TextArea::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) raise(mouseInit(AreaEvent::click, *event));
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) raise(mouseInit(AreaEvent::dblclick, *event));
}

void TextArea::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (listener_) listener_->areaFocused();
}

void TextArea::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  // A popup (the context menu) or another window taking over leaves the
  // focus here as far as the program is concerned.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  if (listener_) listener_->areaBlurred();
}

// Dropped files do nothing; dropped text is taken as typed.
void TextArea::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragEnterEvent(event);
}

void TextArea::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dragMoveEvent(event);
}

void TextArea::dropEvent(QDropEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  QPlainTextEdit::dropEvent(event);
}

void TextArea::onContentsChange(int position, int removed, int added) {
  if (showing_ || !listener_ || position < 0) return;
  QTextDocument* doc = document();
  // The document's own final separator is no part of the text.
  const int end = std::min(position + std::max(added, 0), doc->characterCount() - 1);
  QString text;
  if (end > position) {
    QTextCursor range(doc);
    range.setPosition(position);
    range.setPosition(end, QTextCursor::KeepAnchor);
    text = range.selectedText();
  }
  listener_->areaEdited(static_cast<std::size_t>(position), static_cast<std::size_t>(std::max(removed, 0)),
                        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace tev::lumokit
