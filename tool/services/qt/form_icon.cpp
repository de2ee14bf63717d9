/*
 * Draws the brand icon in code, a rounded square with a disc at its centre in three sizes, and
 * gives it to a window when the number passed is 1.
 */
#include "tool/services/qt/form_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>


namespace tev::services {

QIcon brandIcon() {
  // Drawn on the first call and then kept; as it uses QPixmap, that call needs an existing
  // QGuiApplication.
  static const QIcon icon = [] {
    QIcon result;
    for (int size : {16, 32, 48}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0x1f, 0x5f, 0x9f));
      painter.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
      painter.setBrush(QColor(0xf2, 0xa9, 0x00));
      painter.drawEllipse(QRectF(size * 0.25, size * 0.25, size * 0.5, size * 0.5));
      // The painter must let go of the pixmap before the icon takes it.
      painter.end();
      result.addPixmap(pixmap);
    }
    return result;
  }();
  return icon;
}

void vSetFormIcon(QWidget* window, std::int32_t wCorp) {
  if (window && wCorp == 1) window->setWindowIcon(brandIcon());
}

}  // namespace tev::services
