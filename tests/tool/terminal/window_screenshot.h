#pragma once
// What the terminal's window tests share: a window's picture saved under the
// build folder's screenshots/.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

namespace tev::terminal::testing {

inline void screenshot(QWidget& window, const std::string& name) {
  const std::filesystem::path dir = TEV_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  const auto file = dir / (name + ".png");
  ASSERT_TRUE(window.grab().toImage().save(QString::fromStdString(file.string()), "PNG")) << file;
}

}  // namespace tev::terminal::testing
