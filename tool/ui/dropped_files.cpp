/*
 * Turns the URLs of a drop into local paths, picks paths by their ending, and answers a window's
 * drag events through two callbacks. While a drag hovers, the accepting callback and the presence
 * of URLs decide; the paths are read at the drop and go to the drop callback, whose result accepts
 * or refuses it. These events end here and do not reach the window's own handlers.
 */
#include "tool/ui/dropped_files.h"

#include <QDropEvent>
#include <QWidget>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>

namespace tev::ui {

std::vector<std::string> droppedFiles(const QDropEvent& drop) {
  std::vector<std::string> files;
  // A URL that is not a local file gives an empty string, which stays in the list.
  for (const QUrl& url : drop.mimeData()->urls()) files.push_back(url.toLocalFile().toStdString());
  return files;
}

bool endsWithLower(const std::string& name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char e, char c) { return e == static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
}

std::string firstFileEnding(const std::vector<std::string>& files, std::initializer_list<std::string_view> endings) {
  // File order wins over ending order: b.wha, a.prm with the endings .prm, .wha gives b.wha.
  for (const std::string& f : files) {
    for (std::string_view ending : endings) {
      if (endsWithLower(f, ending)) return f;
    }
  }
  return {};
}

FileDropFilter::FileDropFilter(QWidget* window, std::function<bool()> accepting,
                               std::function<bool(const std::vector<std::string>&)> drop)
    : QObject(window), window_(window), accepting_(std::move(accepting)), drop_(std::move(drop)) {
  window->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // The enter and move events derive from QDropEvent, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      if (accepting_() && drag->mimeData()->hasUrls()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop_(droppedFiles(*drop))) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace tev::ui
