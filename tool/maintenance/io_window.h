#pragma once
// frmViewIO, the I/O window of the maintenance group: the assignment of every
// physical input and output bit, the bit logic and the initial words read
// from the drive at the first activation with the port open and by Upload
// (no StopAction first), written back by Download (the bits, the logic, the
// initial words and a restart; registers are never written) and opened and
// saved as .ioc files. Its Open dialog starts from the name it last held,
// not from the last file opened or saved.

#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/config/window_rect.h"

namespace tev::maintenance {

inline constexpr std::int32_t kTextIoCaption = 6200;
inline constexpr std::int32_t kTextIoFilter = 6201;
inline constexpr char kIoExtension[] = ".ioc";

class IoWindow : public DriveTransferWindow {
 public:
  explicit IoWindow(shell::ProgramContext& context, QWidget* owner = nullptr)
      : DriveTransferWindow(context, transferLayout("frmViewIO", kTextIoCaption),
                            static_cast<std::int32_t>(services::WindowSlot::IOView), {60, 120, 4695, 3795},
                            {.scope = TransferScope::Io,
                             .filterTextId = kTextIoFilter,
                             .extension = kIoExtension,
                             .uploadAtFirstActivation = true,
                             .openPresetsLastFile = false},
                            owner) {}
};

}  // namespace tev::maintenance
