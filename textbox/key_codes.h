#pragma once
// Virtual-key codes of the text area's key events (38 Up, 40 Down, 116 F5,
// 65 to 90 for the letters, ...), as hosts test them.

#include <QKeyEvent>
#include <cstdint>

namespace tev::lumokit {

// The virtual-key code of a key event; 0 for a key without one.
std::int32_t virtualKeyOf(const QKeyEvent& event);

}  // namespace tev::lumokit
