#pragma once
// The program's loaded windows in the order in which they were loaded (the
// main window first): the list the menu protocol walks to stop monitors, close
// drive-bound windows, hand the focus to the last loaded window and set the
// mouse pointer of every window. A window is added when it loads and removed
// when it unloads (or is destroyed); windows are known by their object name
// ("frmTerm").

#include <QPointer>
#include <QWidget>
#include <string_view>
#include <vector>

namespace tev::ui {

class WindowList {
 public:
  static WindowList& instance();

  void add(QWidget* window);
  void remove(QWidget* window);
  // The loaded windows, oldest first.
  std::vector<QWidget*> windows() const;
  // The first loaded window of that object name, or null.
  QWidget* find(std::string_view name) const;
  bool contains(const QWidget* window) const;
  // Loaded and visible.
  bool isShown(std::string_view name) const;

 private:
  std::vector<QPointer<QWidget>> windows_;
};

}  // namespace tev::ui
