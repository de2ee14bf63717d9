#include "tool/ui/cut_text_tip.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <cmath>

namespace tev::ui {

bool labelTextCut(const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty()) return false;
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  return QFontMetrics(label.font()).horizontalAdvance(text) > room.width();
}

void showName(QLineEdit& box, const QString& text) {
  if (box.text() != text) box.setText(text);
  // A box scrolled to the end (where setText leaves the cursor) cuts the
  // number off the front; from the start the number and the name's
  // beginning show.
  // Unchanged boxes are left alone: the plot's legend is shown anew with
  // every refresh.
  if (box.cursorPosition() != 0) box.setCursorPosition(0);
  if (box.toolTip() != text) box.setToolTip(text);
}

int cellWidthNeeded(const QAbstractItemView& view, const QString& text) {
  // A cell is cut as soon as its text's exact width passes the room.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  return static_cast<int>(std::ceil(QFontMetricsF(view.font()).horizontalAdvance(text))) + 2 * margin;
}

void CutTextTips::watch(QLabel* label) {
  if (label) label->installEventFilter(this);
}

bool CutTextTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    if (auto* label = qobject_cast<QLabel*>(watched)) label->setToolTip(labelTextCut(*label) ? label->text() : QString());
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tev::ui
