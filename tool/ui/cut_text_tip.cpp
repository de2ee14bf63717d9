#include "tool/ui/cut_text_tip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace tev::ui {

bool labelTextCut(const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty()) return false;
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  return QFontMetrics(label.font()).horizontalAdvance(text) > room.width();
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
