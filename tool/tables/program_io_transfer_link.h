#pragma once
// The I/O assignment window's drive in the program: the port is open (and the
// window was opened online), the language in use, the drive's I/O settings
// over the link wrappers on the channel in use, and the restart with hold
// after a write, message 22 told first by the window.

#include <functional>

#include "tool/shell/common/link_io_drive.h"
#include "tool/tables/io_transfer.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::tables {

class ProgramIoTransferLink : public IoTransferLink {
 public:
  // `online` is the window's mode, taken when it opened; `tellRestart` shows
  // message 22.
  ProgramIoTransferLink(shell::ProgramContext& context, bool online, std::function<void()> tellRestart)
      : context_(context), drive_(context), online_(online), tellRestart_(std::move(tellRestart)) {}

  bool online() override;
  std::int32_t language() override;
  model::IoDrive& ioDrive() override { return drive_; }
  shell::RestartOutcome restart(const std::function<void()>& sending) override;
  bool linkDown() override;
  bool driveAnswered() override;

 private:
  shell::ProgramContext& context_;
  shell::LinkIoDrive drive_;
  bool online_;
  std::function<void()> tellRestart_;
};

}  // namespace tev::tables
