#pragma once
// A window's picture written as a Windows bitmap (.bmp): the window is taken
// with QWidget::grab (as it draws itself, without the clipboard, which stays
// as the user left it) and written through the atomic-write helper, so that a
// failed write keeps the old file. UI thread only.

#include <QByteArray>
#include <filesystem>
#include <string>

class QImage;
class QWidget;

namespace tev::ui {

struct BitmapWrite {
  bool ok = false;
  std::string error;  // what failed, for the user; empty on success
};

// The bytes of `image` as a Windows bitmap file; empty when it cannot be encoded.
QByteArray bitmapBytes(const QImage& image);

// The picture of `window` written to `path`.
BitmapWrite saveWindowBitmap(QWidget& window, const std::filesystem::path& path);

}  // namespace tev::ui
