#pragma once
// Tool tips as the user meets them: the tip that a pointer resting on a
// control shows (asked for by the help event the window system sends), a
// picture of the window with that tip drawn where it stands, and whether a
// one-line box shows its whole text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <string>

#include "tests/support/screenshot.h"

namespace tev::testing {

// The tool tip shown while the pointer rests at `at` in `area`; empty when
// none shows. The tip stays up for a picture until the next call or
// QToolTip::hideText().
inline QString hoverToolTip(QWidget& area, QPoint at) {
  QHelpEvent help(QEvent::ToolTip, at, area.mapToGlobal(at));
  QApplication::sendEvent(&area, &help);
  return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The tool tip shown while the pointer rests on the middle of `control`.
inline QString hoverToolTip(QWidget& control) { return hoverToolTip(control, control.rect().center()); }

// The visible tool tip's own window, or nullptr.
inline QWidget* shownToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) return w;
  }
  return nullptr;
}

// Saves `window` as it shows with the visible tool tip drawn over it at its
// place on the screen (the picture grows where the tip stands beyond the
// window), as `file` in the screenshot folder.
inline void saveScreenshotWithToolTip(QWidget& window, const std::string& file) {
  QWidget* tip = shownToolTip();
  ASSERT_NE(tip, nullptr) << "no tool tip shows for " << file;
  const QImage picture = window.grab().toImage();
  const QRect tipRect(window.mapFromGlobal(tip->pos()), tip->size());
  const QRect bounds = picture.rect().united(tipRect);
  QImage canvas(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.drawImage(-bounds.topLeft(), picture);
  painter.drawPixmap(tipRect.topLeft() - bounds.topLeft(), tip->grab());
  painter.end();
  saveScreenshot(canvas, file);
}

// Whether the one-line box shows all of its text: from the first character
// to the last the cursor moves by the whole text's width (a box too narrow
// scrolls instead). The cursor is put back where it was.
inline bool showsWholeText(QLineEdit& box) {
  const int kept = box.cursorPosition();
  const auto cursorX = [&box](int position) {
    box.setCursorPosition(position);
    (void)box.grab();  // the box lays its text out as it paints
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  };
  const int start = cursorX(0);
  const bool whole = cursorX(static_cast<int>(box.text().size())) - start ==
                     QFontMetrics(box.font()).horizontalAdvance(box.text());
  cursorX(kept);
  return whole;
}

}  // namespace tev::testing
