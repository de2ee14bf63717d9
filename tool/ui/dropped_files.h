#pragma once
// The files a drag-and-drop offers, as local file names.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <functional>

class QDropEvent;
class QWidget;

namespace tev::ui {

// The local file names of the URLs that `drop` carries, in their order.
std::vector<std::string> droppedFiles(const QDropEvent& drop);

// True when the last characters of `name`, in lower case, are `ending`
// (given in lower case, ".prm").
bool endsWithLower(const std::string& name, std::string_view ending);
// The first of `files` that ends in one of `endings` in any case; "" when
// none does.
std::string firstFileEnding(const std::vector<std::string>& files, std::initializer_list<std::string_view> endings);

// Takes drags over and drops on one window: a drag that offers a file list
// gets the copy effect while `accepting()` says so, any other none; a drop
// hands its files to `drop`, which says whether it took one. Made as the
// window's child and installed on it.
class FileDropFilter : public QObject {
 public:
  FileDropFilter(QWidget* window, std::function<bool()> accepting,
                 std::function<bool(const std::vector<std::string>&)> drop);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<bool()> accepting_;
  std::function<bool(const std::vector<std::string>&)> drop_;
};

}  // namespace tev::ui
