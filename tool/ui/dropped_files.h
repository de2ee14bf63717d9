#pragma once
// The files a drag-and-drop offers, as local file names.

#include <string>
#include <vector>

class QDropEvent;

namespace tev::ui {

// The local file names of the URLs that `drop` carries, in their order.
std::vector<std::string> droppedFiles(const QDropEvent& drop);

}  // namespace tev::ui
