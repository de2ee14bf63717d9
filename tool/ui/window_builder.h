#pragma once
// Builds a window's controls from its control table (control_table.h): creates
// each widget of its kind, names it, places it by twips inside its container,
// records its text ids in the properties the localiser reads
// (tool/services/qt/controls.h), sizes the window and localises it. The window
// then finds its controls by name (and index) in the returned ControlMap.
//
// Members of a control array share their object name (so the busy lock keeps
// or locks them together) and carry their index in the property "tevIndex".

#include <QWidget>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tool/ui/control_table.h"

namespace tev::ui {

inline constexpr char kIndexProperty[] = "tevIndex";

class ControlMap {
 public:
  // The control, or null when the table has none of that name and index.
  QWidget* find(std::string_view name, std::int32_t index = -1) const;
  // The control as its widget class. Throws std::out_of_range naming the
  // control when there is none, or when it is of another class: a window that
  // asks for a control its table lacks is a programming error.
  template <class T>
  T* get(std::string_view name, std::int32_t index = -1) const {
    T* control = qobject_cast<T*>(find(name, index));
    if (!control) throw std::out_of_range(describe(name, index));
    return control;
  }
  // The members of a control array in index order.
  std::vector<QWidget*> array(std::string_view name) const;
  std::size_t size() const { return controls_.size(); }

  void add(std::string_view name, std::int32_t index, QWidget* control);

 private:
  static std::string describe(std::string_view name, std::int32_t index);
  std::map<std::pair<std::string, std::int32_t>, QWidget*, std::less<>> controls_;
};

struct BuildOptions {
  bool localize = true;  // run vLocalizeForm on the window after building
};

// Builds `layout` on `window` (which should have no controls yet). Throws
// std::invalid_argument for a table that names an unknown or later container,
// or repeats a name and index.
ControlMap buildWindow(QWidget& window, const WindowLayout& layout, BuildOptions options = {});

// The index a built control carries (-1 when it is not a member of an array).
std::int32_t controlIndex(const QWidget* control);

}  // namespace tev::ui
