#pragma once
// A QApplication for the chart tests on the offscreen platform, and pixel
// probes on rendered pictures of a chart.
//
// TEV_CHART_DEVICE_PIXEL_RATIO (default 1) sets the scale factor the
// application starts with, so that the same tests run at a device pixel ratio
// of 2.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRect>

#include "tool/ui/chart/chart_view.h"

#ifndef TEV_CHART_DEVICE_PIXEL_RATIO
#define TEV_CHART_DEVICE_PIXEL_RATIO 1
#endif

namespace tev::ui::chart {

inline constexpr int kDevicePixelRatio = TEV_CHART_DEVICE_PIXEL_RATIO;

class ChartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kDevicePixelRatio));
    static int argc = 1;
    static char name[] = "chart_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
};

inline QColor colorOf(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// How many pixels of exactly `color` lie in `area`, both counted in
// device-independent pixels of the image.
inline int countColor(const QImage& image, QColor color, QRect area) {
  const qreal ratio = image.devicePixelRatio();
  const QRect device(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                     QSize(int(area.width() * ratio), int(area.height() * ratio)));
  const QRect inside = device & image.rect();
  const QRgb wanted = color.rgb();
  int count = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += (image.pixel(x, y) | 0xff000000u) == wanted;
  }
  return static_cast<int>(count / (ratio * ratio));
}

// How many pixels of `color` lie in the image outside `area`.
inline int countColorOutside(const QImage& image, QColor color, QRect area) {
  const qreal ratio = image.devicePixelRatio();
  const QRect whole(QPoint(0, 0), QSize(int(image.width() / ratio), int(image.height() / ratio)));
  return countColor(image, color, whole) - countColor(image, color, area);
}

// The mean row (device-independent pixels) of the pixels of `color` in
// `column`; -1 when there are none.
inline double rowOf(const QImage& image, QColor color, int column) {
  const qreal ratio = image.devicePixelRatio();
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int dx = 0; dx < int(ratio); ++dx) {
      const int x = int(column * ratio) + dx;
      if (x < image.width() && (image.pixel(x, y) | 0xff000000u) == color.rgb()) {
        sum += y / ratio;
        ++count;
      }
    }
  }
  return count ? sum / count : -1.0;
}

// The mean column (device-independent pixels) of the pixels of `color` in the
// image; -1 when there are none.
inline double meanColumn(const QImage& image, QColor color) {
  const qreal ratio = image.devicePixelRatio();
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xff000000u) == color.rgb()) {
        sum += x / ratio;
        ++count;
      }
    }
  }
  return count ? sum / count : -1.0;
}

}  // namespace tev::ui::chart
