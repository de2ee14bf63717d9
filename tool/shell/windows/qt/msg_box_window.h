#pragma once
// frmMsgBox, the program's message box: every message and question of the
// program, with the Windows style codes for its buttons and picture and the
// Windows result codes (msg_box_model.h). It has no close box and ends only
// through a button; Escape presses Cancel in a box that has one, and does
// nothing in the others.
//
// MsgBoxPresenter is the one instance that serves wShowMessage: it keeps the
// public variables Title, Buttons, Message and Result between calls and shows
// a new window, modal over the owner, for each message.

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/model/msg_box_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QPainter;
class QTextLayout;

namespace tev::windows {

// The message as the label draws it in a box of a given size, in the label's
// font (the windows' font, the same for every message). It breaks at the
// text's line ends, wraps at word boundaries, and anywhere inside a run too
// long for a line (Japanese has no spaces). When the lines at their natural
// spacing do not fit the box's height, the spacing is closed up until every
// line's glyphs lie inside the box with a pixel between lines. A message too
// long even for that keeps the natural spacing and does not fit: the window
// grows the box, and scrolls it where the screen ends.
class MessageText {
 public:
  // `closeUp`: the lines may be set closer than their natural spacing to fit.
  MessageText(const QString& text, const QFont& font, QSize box, bool closeUp = true);
  ~MessageText();
  MessageText(const MessageText&) = delete;
  MessageText& operator=(const MessageText&) = delete;

  // Draws the lines with the painter's pen, the label's top left at 0,0.
  void draw(QPainter& painter) const;

  bool fits() const { return fits_; }
  // The height the lines take at their natural spacing, glyphs included: a
  // box of the layout's width this high shows them all.
  int neededHeight() const { return needed_; }
  int lineCount() const { return static_cast<int>(baselines_.size()); }
  // Characters laid out in the lines: all of the text (a "\r\n" counted once).
  int laidOutLength() const { return laidOut_; }
  // The glyphs' extent as drawn, in label coordinates.
  QRectF inkRect() const { return ink_; }
  const QFont& font() const { return font_; }

 private:
  bool layOut(const QFont& font, bool closeUp);

  QString text_;
  QSize box_;
  QFont font_;
  std::unique_ptr<QTextLayout> layout_;
  std::vector<qreal> baselines_;
  QRectF ink_;
  int laidOut_ = 0;
  int needed_ = 0;
  bool fits_ = false;
};

class MsgBoxWindow : public CommonDialog {
  Q_OBJECT
 public:
  MsgBoxWindow(const QString& title, std::int32_t buttons, const QString& message, QWidget* owner);

  ~MsgBoxWindow() override;

  // The pressed button's result code (0 before any press).
  std::int32_t pressedResult() const { return result_; }
  // The message as lblMsg draws it.
  const MessageText& messageText() const { return *text_; }
  // The scroll area that holds lblMsg for a message longer than the screen
  // lets the box grow; null otherwise.
  const QScrollArea* messageScroll() const { return scrolled_ ? scroll_ : nullptr; }

 protected:
  // Only a button ends it.
  bool queryUnload() override { return result_ != 0; }
  // Escape is Cancel where the box has one.
  void keyPressEvent(QKeyEvent* event) override;
  // lblMsg is drawn from messageText().
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void press(MsgButton button);
  // Lays the label's text out again, growing the label by whole lines for a
  // message that does not fit two, as far as the screen lets the window
  // grow; a message longer still scrolls in the label's place.
  void showMessageText();
  // Shows the message in a scroll area `height` high in the label's place,
  // the label as high as all its lines.
  void scrollMessage(int height);
  // The label back in the window, out of the scroll area.
  void unscrollMessage();

  std::int32_t buttons_;
  std::int32_t result_ = 0;
  QLabel* label_;
  // The window as drawn, before a long message grows it.
  struct {
    QSize window;
    QRect label;
    std::vector<std::pair<QPushButton*, int>> buttonTops;
  } base_;
  std::unique_ptr<MessageText> text_;
  QScrollArea* scroll_ = nullptr;
  bool scrolled_ = false;
};

class MsgBoxPresenter : public services::MessageBoxPresenter {
 public:
  QString Title;
  std::int32_t Buttons = 0;
  QString Message;
  std::int32_t Result = 0;  // not cleared before a call

  std::int32_t present(const services::MessageBoxRequest& request) override;
};

}  // namespace tev::windows
