#pragma once
// The text area: a plain-text editor (no wrapping, monospace) that behaves as
// the control's page element. It tells its listener of its events and of the
// user's edits, and lets the listener cancel a key's default action or swap
// the typed character. The text itself is kept by the listener (KeptText);
// the editor only shows it.

#include <QPlainTextEdit>
#include <QPointer>
#include <cstdint>
#include <string>
#include <string_view>

#include "textbox/kept_text.h"
#include "textbox/text_area_event.h"

class QMimeData;

namespace tev::lumokit {

struct AreaEventOutcome {
  bool proceed = true;        // false: cancel the default action
  std::int32_t keyCode = 0;   // the event's key code after the handlers
};

class TextAreaListener {
 public:
  virtual AreaEventOutcome areaEvent(const AreaEventInit& init) = 0;
  // The user changed the document (see KeptText::applyEdit).
  virtual void areaEdited(std::size_t position, std::size_t removed, std::u16string_view added) = 0;
  virtual void areaFocused() = 0;
  // The focus moved elsewhere in the program.
  virtual void areaBlurred() = 0;

 protected:
  ~TextAreaListener() = default;
};

class TextArea : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TextArea(QWidget* parent = nullptr);

  // Null stops the events.
  void setListener(TextAreaListener* listener) { listener_ = listener; }

  // Shows a change of the kept text. Not an edit: no event, no undo step.
  void showText(const KeptText::Update& update);

  // Read-only; the input method stays as the IME style says.
  void setLocked(bool locked);
  void setColors(const QColor& background, const QColor& text);
  // "disabled", "inactive", "active", "auto" or "".
  void setImeStyle(const std::string& style);
  void scrollToTop();
  void scrollToEnd();
  // A font whose glyphs advance equally, at the program's default size.
  static QFont monospaceFont();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void onContentsChange(int position, int removed, int added);
  AreaEventOutcome raise(AreaEventInit init);
  AreaEventInit keyInit(AreaEvent kind, const QKeyEvent& event, std::int32_t keyCode) const;
  AreaEventInit mouseInit(AreaEvent kind, const QMouseEvent& event) const;

  TextAreaListener* listener_ = nullptr;
  bool showing_ = false;  // the document is changing because of showText()
  std::string imeStyle_;
};

}  // namespace tev::lumokit
