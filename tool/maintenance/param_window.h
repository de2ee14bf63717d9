#pragma once
// frmViewParam, the parameter window of the maintenance group: the backup
// window's jobs for the parameter list alone. It uploads at its first
// activation with the port open; Download writes the machine parameters, a
// restart, the other parameters and a second restart, and leaves the buttons
// disabled until the next activation uploads again; Open and Save handle
// .prm files, and a cancelled file dialog leaves the buttons as they are.

#include "tool/maintenance/drive_transfer_window.h"
#include "tool/services/config/window_rect.h"

namespace tev::maintenance {

inline constexpr std::int32_t kTextParamCaption = 6000;
inline constexpr std::int32_t kTextParamFilter = 6008;
inline constexpr char kParamExtension[] = ".prm";

class ParamWindow : public DriveTransferWindow {
 public:
  explicit ParamWindow(shell::ProgramContext& context, QWidget* owner = nullptr)
      : DriveTransferWindow(context, transferLayout("frmViewParam", kTextParamCaption),
                            static_cast<std::int32_t>(services::WindowSlot::ParamView), {60, 60, 4695, 3795},
                            {.scope = TransferScope::Params,
                             .filterTextId = kTextParamFilter,
                             .extension = kParamExtension,
                             .uploadAtFirstActivation = true,
                             .cancelSetsButtons = false},
                            owner) {}
};

}  // namespace tev::maintenance
