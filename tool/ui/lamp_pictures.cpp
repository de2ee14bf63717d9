/*
 * Draws the lamp and arrow pictures in code and keeps nothing between calls. Lit lamps of both
 * kinds take one path: a colour is looked up, then a circle of it is painted on a transparent
 * square, so a changed colour or outline shows in both.
 */
#include "tool/ui/lamp_pictures.h"

#include <QPainter>

namespace tev::ui {

QColor lampColor(SigImage image) {
  switch (image) {
    case SigImage::Green: return {0, 170, 0};
    case SigImage::Yellow: return {230, 200, 0};
    case SigImage::Red: return {210, 0, 0};
    case SigImage::Black: break;
  }
  return {0, 0, 0};
}

namespace {

QPixmap circle(const QColor& fill, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fill);
  painter.setPen(Qt::darkGray);
  // The inset of one pixel leaves room for the outline: at size 16 the ellipse is 14 wide and
  // starts at 1.
  painter.drawEllipse(1, 1, size - 2, size - 2);
  return pixmap;
}

}  // namespace

QPixmap sigPicture(SigImage image, int size) { return circle(lampColor(image), size); }

QPixmap lampPicture(LampImage image, int size) {
  switch (image) {
    case LampImage::Green: return sigPicture(SigImage::Green, size);
    case LampImage::Yellow: return sigPicture(SigImage::Yellow, size);
    case LampImage::Red: return sigPicture(SigImage::Red, size);
    case LampImage::Hide: break;
  }
  QPixmap empty(size, size);
  empty.fill(Qt::transparent);
  return empty;
}

QPixmap arrowPicture(int frame, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // At size 32 the tip is at x = 8, 4 and 0 in frames 1, 2 and 3. The head moves with it while the
  // tail stays at size - 1, so the shaft gets longer.
  const qreal tip = (kArrowFrames - frame) * size / 8.0;
  const qreal mid = size / 2.0;
  const qreal shaft = size * 0.18;
  const qreal head = tip + size * 0.45;
  const QPointF arrow[] = {{tip, mid},           {head, 1},
                           {head, mid - shaft},  {size - 1.0, mid - shaft},
                           {size - 1.0, mid + shaft}, {head, mid + shaft},
                           {head, size - 1.0}};
  painter.setBrush(QColor(220, 90, 0));
  painter.setPen(QColor(150, 50, 0));
  painter.drawPolygon(arrow, 7);
  return pixmap;
}

}  // namespace tev::ui
