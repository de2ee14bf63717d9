#pragma once
// frmViewTable, the table window of the maintenance group: the operation
// table's entries 0 to 63 read from the drive at the first activation with
// the port open and by Upload, written back table by table by Download (no
// restart, no store), and opened and saved as .tbl files. Entry 64 of an
// upload stays in the viewer copy only.

#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/config/window_rect.h"

namespace tev::maintenance {

inline constexpr std::int32_t kTextTableCaption = 6100;
inline constexpr std::int32_t kTextTableFilter = 6101;
inline constexpr char kTableExtension[] = ".tbl";

class TableWindow : public DriveTransferWindow {
 public:
  explicit TableWindow(shell::ProgramContext& context, QWidget* owner = nullptr)
      : DriveTransferWindow(context, transferLayout("frmViewTable", kTextTableCaption),
                            static_cast<std::int32_t>(services::WindowSlot::TableView), {60, 60, 4695, 3795},
                            {.scope = TransferScope::Tables,
                             .filterTextId = kTextTableFilter,
                             .extension = kTableExtension,
                             .uploadAtFirstActivation = true},
                            owner) {}
};

}  // namespace tev::maintenance
