#pragma once
// The transfer windows' drive in the program: the link wrappers of the
// program context on the channel in use, with the window as the receiver of
// the lists it starts, the live tables of the drive model, and the restarts
// of a restore (message 22 told first by the window).

#include <functional>

#include "tool/maintenance/backup_upload.h"
#include "tool/maintenance/restore_run.h"
#include "tool/shell/common/link_io_drive.h"

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class DriveReceiver;
}

namespace tev::maintenance {

class ProgramTransferLink : public UploadLink, public RestoreLink {
 public:
  ProgramTransferLink(shell::ProgramContext& context, ui::DriveReceiver& receiver, std::function<void()> tellRestart)
      : context_(context), receiver_(receiver), drive_(context), tellRestart_(std::move(tellRestart)) {}

  // Both.
  std::int32_t readStatus1(std::int32_t& status) override;
  std::int32_t secretParam(std::int16_t mode) override;

  // UploadLink.
  UploadCounts ioCounts() override;
  model::DriveReader& ioReader() override { return drive_; }
  model::IoModel& ioTables() override;
  std::int32_t language() override;
  std::vector<std::int32_t> paramNumbers() override;
  std::int32_t paramStart() override;
  std::int32_t tableStart() override;
  void storeParamRecord(const UploadRecord& record) override;
  void storeTableRecord(const UploadRecord& record) override;
  void setTableFormat() override;
  bool streamHeld() override;

  // RestoreLink.
  std::int32_t driveFamily() override;
  WriteResult setParam(std::int32_t no, std::int32_t value) override;
  RestartResult restart(bool first, const std::function<void()>& sending) override;
  model::IoDrive& ioDrive() override { return drive_; }
  WriteResult setTable(std::int32_t no, std::int16_t reg, std::int16_t param0, std::int32_t param1) override;
  bool linkDown() override;
  bool connected() override;
  bool driveAnswered() override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
  shell::LinkIoDrive drive_;
  std::function<void()> tellRestart_;
};

}  // namespace tev::maintenance
