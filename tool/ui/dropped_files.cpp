#include "tool/ui/dropped_files.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tev::ui {

std::vector<std::string> droppedFiles(const QDropEvent& drop) {
  std::vector<std::string> files;
  for (const QUrl& url : drop.mimeData()->urls()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

}  // namespace tev::ui
