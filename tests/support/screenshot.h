#pragma once
// The pictures the window tests leave for a reviewer: a widget as it shows, or
// an image a test drew, saved as PNG under the build folder's screenshots/
// (TEV_SCREENSHOT_DIR, which tev_add_gtest's SCREENSHOTS option defines).

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

namespace tev::testing {

// Where the picture `file` (a name with its .png) goes.
inline std::filesystem::path screenshotPath(const std::string& file) {
  return std::filesystem::path(TEV_SCREENSHOT_DIR) / file;
}

// Saves `picture` as `file` in the screenshot folder, which it creates.
inline void saveScreenshot(const QImage& picture, const std::string& file) {
  const std::filesystem::path path = screenshotPath(file);
  ASSERT_FALSE(picture.isNull()) << path;
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG")) << path;
}

// Saves `widget` as it shows (its grab) as `file` in the screenshot folder.
inline void saveScreenshot(QWidget& widget, const std::string& file) {
  saveScreenshot(widget.grab().toImage(), file);
}

}  // namespace tev::testing
