#pragma once
// The control table of frmSetIO, the I/O assignment window: the lists and
// buttons above and beside the two pages, and the 16 rows of each page (the
// physical page fPhys and the logical page fLogi, on top of each other).

#include "tool/ui/control_table.h"

namespace tev::tables {

ui::WindowLayout setIoWindowLayout();

// The per-row controls of a page that are shown with a filled row.
inline constexpr const char* kPhysRowControls[] = {"cmbPName", "chkPNaga", "linePH", "linePV", "txtPBit"};
inline constexpr const char* kLogiRowControls[] = {"txtLName", "chkInit", "lineLH", "lineLV", "txtLBit"};

}  // namespace tev::tables
