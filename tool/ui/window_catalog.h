#pragma once
// The tool windows the main window can open, by window name ("frmTerm",
// "frmConfigOptions", ...). Each subsystem registers the windows it builds;
// a menu button whose window is not registered stays disabled (the
// availability mask applied after the enable and menu rules), so no button
// opens an empty window.
//
// A factory makes the window, owned by `owner`; the main window shows it
// (modal when the window is a QDialog that the caller runs modally).

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tev::ui {

using WindowFactory = std::function<QWidget*(QWidget* owner)>;

void registerWindow(std::string_view name, WindowFactory factory);
void unregisterWindow(std::string_view name);
bool windowAvailable(std::string_view name);
// The names of the registered windows, in name order.
std::vector<std::string> registeredWindows();
// A new window, or null when none is registered under `name`.
QWidget* createWindow(std::string_view name, QWidget* owner);

}  // namespace tev::ui
