/*
 * Turns a control kind from a window's table into the fixed name the localiser knows it by,
 * through one switch that keeps no state.
 */
#include "tool/ui/control_table.h"

namespace tev::ui {

// The switch has no default, so a compiler that checks enum switches can warn when a new kind
// lacks a case.
QString kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return QStringLiteral("Label");
    case ControlKind::CommandButton: return QStringLiteral("CommandButton");
    case ControlKind::ToggleButton: return QStringLiteral("ToggleButton");
    case ControlKind::OptionButton: return QStringLiteral("OptionButton");
    case ControlKind::CheckBox: return QStringLiteral("CheckBox");
    case ControlKind::TextBox: return QStringLiteral("TextBox");
    // Shares its name with the one-line box, so the name alone cannot be turned back into a kind.
    case ControlKind::MultiLineText: return QStringLiteral("TextBox");
    case ControlKind::ComboBox: return QStringLiteral("ComboBox");
    case ControlKind::ListBox: return QStringLiteral("ListBox");
    case ControlKind::Frame: return QStringLiteral("Frame");
    case ControlKind::PictureBox: return QStringLiteral("PictureBox");
    case ControlKind::ProgressBar: return QStringLiteral("ProgressBar");
    case ControlKind::Line: return QStringLiteral("Line");
    case ControlKind::Chart: return QStringLiteral("Chart");
    case ControlKind::TabStrip: return QStringLiteral("TabStrip");
    case ControlKind::Slider: return QStringLiteral("Slider");
    case ControlKind::Grid: return QStringLiteral("Grid");
    case ControlKind::ListView: return QStringLiteral("ListView");
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return QStringLiteral("Label");
}

}  // namespace tev::ui
