#pragma once
// frmViewBackup, the whole-drive window of the maintenance group: Upload
// reads the drive's I/O settings, parameter list and operation table into
// the viewer tables and shows them as a backup text; Download restores all
// of it; Save writes the text as a .wha file; Open loads such a file.

#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/config/window_rect.h"

namespace tev::maintenance {

inline constexpr std::int32_t kTextBackupCaption = 6300;
inline constexpr std::int32_t kTextBackupFilter = 6301;
inline constexpr char kBackupExtension[] = ".wha";

class BackupWindow : public DriveTransferWindow {
 public:
  explicit BackupWindow(shell::ProgramContext& context, QWidget* owner = nullptr)
      : DriveTransferWindow(context, transferLayout("frmViewBackup", kTextBackupCaption),
                            static_cast<std::int32_t>(services::WindowSlot::Backup), {60, 60, 4695, 3795},
                            {.scope = TransferScope::Whole,
                             .filterTextId = kTextBackupFilter,
                             .extension = kBackupExtension},
                            owner) {}
};

}  // namespace tev::maintenance
