/*
 * Grabs a window into an image, encodes it in memory as a bitmap and hands the finished bytes to
 * the atomic writer. A stage that fails ends the save with its own error text, so the file is
 * touched only after the encoding has succeeded.
 */
#include "tool/ui/window_bitmap.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string_view>

#include "platform/atomicfile/atomic_file.h"

namespace tev::ui {

QByteArray bitmapBytes(const QImage& image) {
  QByteArray bytes;
  if (image.isNull()) return bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A bitmap has no alpha channel here: 24-bit colour, as a screen copy is.
  if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) bytes.clear();
  return bytes;
}

BitmapWrite saveWindowBitmap(QWidget& window, const std::filesystem::path& path) {
  const QImage picture = window.grab().toImage();
  // Tested before encoding, because bitmapBytes returns the same empty array for a null image as
  // for a failed encoding.
  if (picture.isNull()) return {.ok = false, .error = "the window gave no picture"};
  const QByteArray bytes = bitmapBytes(picture);
  if (bytes.isEmpty()) return {.ok = false, .error = "the picture could not be encoded as a bitmap"};
  const atomicfile::WriteResult written =
      atomicfile::writeFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written.ok) return {.ok = false, .error = written.error};
  return {.ok = true, .error = {}};
}

}  // namespace tev::ui
