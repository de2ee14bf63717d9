/*
 * Draws the program's pictures at whatever size the caller asks for, so no image files are loaded
 * here. The drawn pictures start from canvas(), and their shapes are mostly fractions of the width
 * and height, which lets them scale. messagePicture() differs in that it asks the application's
 * style for an icon.
 */
#include "tool/shell/windows/qt/pictures.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace tev::windows {
namespace {

// Raises each dimension to at least 1, so 0 x 20 becomes 1 x 20; an empty size would give a null
// pixmap, on which QPainter cannot paint. The fill is needed because a new QPixmap has undefined
// content.
QPixmap canvas(QSize size) {
  QPixmap pixmap(size.expandedTo(QSize(1, 1)));
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void drawCentredText(QPainter& painter, const QRect& area, const QString& text, int pixelSize, bool bold,
                     const QColor& color) {
  QFont font = painter.font();
  // Callers derive the size from the picture height by integer division, which can reach 0, and Qt
  // rejects pixel sizes below 1. A height of 36 divided by 9 gives 4, which becomes 6.
  font.setPixelSize(std::max(6, pixelSize));
  font.setBold(bold);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(area, Qt::AlignCenter, text);
}

}  // namespace

QPixmap titlePicture(QSize size) {
  QPixmap pixmap = canvas(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect area = pixmap.rect();
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, QColor(20, 60, 160));
  sky.setColorAt(1, QColor(0, 20, 90));
  painter.fillRect(area, sky);
  // A stylised servo response: a step and its settling curve.
  QPainterPath curve;
  const double h = area.height();
  const double w = area.width();
  curve.moveTo(0, h * 0.85);
  curve.lineTo(w * 0.12, h * 0.85);
  curve.cubicTo(w * 0.2, h * 0.1, w * 0.3, h * 0.5, w * 0.42, h * 0.32);
  curve.cubicTo(w * 0.55, h * 0.25, w * 0.7, h * 0.35, w, h * 0.3);
  painter.setPen(QPen(QColor(120, 200, 255, 160), std::max(1.0, h / 40)));
  painter.drawPath(curve);
  // The title is centred in the upper four fifths, so its middle lies at about 40% of the height.
  // The second line is centred in the lower half, at about 75%.
  drawCentredText(painter, area.adjusted(0, 0, 0, -area.height() / 5), QStringLiteral("TevH6 Support Tool"),
                  area.height() / 4, true, Qt::white);
  drawCentredText(painter, area.adjusted(0, area.height() / 2, 0, 0), QStringLiteral("Tev09 series servo drives"),
                  area.height() / 9, false, QColor(200, 220, 255));
  return pixmap;
}

QPixmap brandPicture(int brand, QSize size) {
  QPixmap pixmap = canvas(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect area = pixmap.rect();
  // Only 1 selects the partner brand; every other value gets the own brand. There the shape
  // decides: 100 x 60 gets the square mark since 100 < 120, while 120 x 60 gets the word mark.
  if (brand == 1) {
    // The partner brand: a ring and a word mark.
    painter.fillRect(area, QColor(245, 245, 245));
    // With a height of 80, d is 60 and the ring's box starts at 10. The pen is 7 wide and the
    // ellipse is inset by 7, so the stroke stays inside the box. The text area starts at
    // ring.right(), which is 69.
    const int d = area.height() * 3 / 4;
    const QRect ring(area.height() / 8, area.height() / 8, d, d);
    painter.setPen(QPen(QColor(200, 60, 40), std::max(2, d / 8)));
    painter.drawEllipse(ring.adjusted(d / 8, d / 8, -d / 8, -d / 8));
    drawCentredText(painter, area.adjusted(ring.right(), 0, 0, 0), QStringLiteral("PARTNER"), area.height() / 3, true,
                    QColor(60, 60, 60));
  } else if (area.width() < area.height() * 2) {
    // The own brand's square mark: three blocks in steps.
    painter.fillRect(area, Qt::white);
    const int s = area.height() / 3;
    for (int i = 0; i < 3; ++i) {
      // The three columns are centred on the middle, each one step taller than the one before. In
      // a picture 60 x 60, s is 20 and they start at x = 0, 20 and 40, each 18 wide to leave a gap
      // of 2.
      painter.fillRect(QRect(area.width() / 2 - s * 3 / 2 + i * s, area.height() - s * (i + 1) - s / 4, s - 2,
                             s * (i + 1)),
                       QColor(0, 60 + 50 * i, 170 - 30 * i));
    }
  } else {
    // The own brand: three blocks and a word mark.
    painter.fillRect(area, Qt::white);
    // At a height of 40, s is 20 and the blocks start at x = 10, 35 and 60. The text area below
    // starts at 10 + 3 * 25 = 85, clear of the last block.
    const int s = area.height() / 2;
    for (int i = 0; i < 3; ++i) {
      painter.fillRect(QRect(area.height() / 4 + i * (s + s / 4), area.height() / 4, s, s),
                       QColor(0, 60 + 50 * i, 170 - 30 * i));
    }
    drawCentredText(painter, area.adjusted(area.height() / 4 + 3 * (s + s / 4), 0, 0, 0), QStringLiteral("TEV DRIVES"),
                    area.height() / 3, true, QColor(0, 40, 120));
  }
  return pixmap;
}

QPixmap neutralPicture(QSize size) {
  QPixmap pixmap = canvas(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset of one pixel keeps the smoothed edges within the pixmap.
  const QRectF area = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
  painter.setBrush(QColor(30, 80, 170));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(area, area.width() / 6, area.height() / 6);
  // A motor shaft seen end on.
  painter.setBrush(Qt::white);
  painter.drawEllipse(area.center(), area.width() / 4, area.height() / 4);
  painter.setBrush(QColor(30, 80, 170));
  painter.drawEllipse(area.center(), area.width() / 10, area.height() / 10);
  return pixmap;
}

QPixmap lampPicture(bool on, QSize size) {
  QPixmap pixmap = canvas(size);
  // Off still returns a pixmap of the requested size, just without paint.
  if (!on) return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(pixmap.rect()).adjusted(2, 2, -2, -2);
  QRadialGradient glow(area.center(), area.width() / 2);
  glow.setColorAt(0, QColor(140, 255, 140));
  glow.setColorAt(1, QColor(0, 150, 0));
  painter.setBrush(glow);
  painter.setPen(QColor(0, 90, 0));
  painter.drawEllipse(area);
  return pixmap;
}

QPixmap messagePicture(MsgIcon icon, QSize size) {
  QStyle::StandardPixmap which;
  switch (icon) {
    case MsgIcon::Error: which = QStyle::SP_MessageBoxCritical; break;
    case MsgIcon::Question: which = QStyle::SP_MessageBoxQuestion; break;
    case MsgIcon::Warning: which = QStyle::SP_MessageBoxWarning; break;
    case MsgIcon::Information: which = QStyle::SP_MessageBoxInformation; break;
    // Leaves before `which` is read, since no style picture was chosen for it.
    default: return {};
  }
  return QApplication::style()->standardIcon(which).pixmap(size);
}

}  // namespace tev::windows
