#pragma once
// The main window's control table.

#include "tool/ui/control_table.h"

namespace tev::shell {

const ui::WindowLayout& mainWindowLayout();

}  // namespace tev::shell
