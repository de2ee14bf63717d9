#pragma once
// The common windows' view of the shell in the program (ShellAccess): the
// connection state, the drive's identity and the status register as the
// shell keeps them, the link wrappers on the program's link control, and the
// main window's reactions through the hooks the program gives.

#include <functional>

#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

struct MainWindowHooks {
  // ChangeEnable, ChangeMenu and RedrawSignal of the main window.
  std::function<void()> refresh;
  // Sets the main window's boOptChanged.
  std::function<void()> optionsChanged;
};

class LinkShellAccess : public ShellAccess {
 public:
  LinkShellAccess(shell::ProgramContext& context, MainWindowHooks hooks)
      : context_(context), hooks_(std::move(hooks)), drive_(context) {}

  bool boPortOpen() const override;
  bool boChActive() const override;
  bool boNoDriveOnline() const override;
  std::vector<std::string> runningDriveWork() const override;
  std::int32_t wDriveInterface() const override;
  void setDriveInterface(std::int32_t value) override;
  std::int32_t wMotorType() const override;
  std::int32_t wDriveKind() const override;
  bool boMotorless() const override;
  bool boMotorlessNoPower() const override;
  std::int32_t wMotorlessLoad() const override;
  std::string szParamDefName() const override;
  void setParamDefName(const std::string& name) override;
  std::int32_t wStatusReg1() const override;
  bool statusReg1Read() const override;
  std::int32_t GetStatusReg1(std::int32_t hCh) override;
  std::int32_t wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) override;
  std::int32_t wAmpSetT0(std::int32_t hCh, std::int32_t wT0) override;
  std::int32_t wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wLoad) override;
  std::int32_t wAmpResetError(std::int32_t hCh) override;
  std::string csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                            std::int32_t& wpSubCode, std::int32_t& hpRetCode) override;
  std::string csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                std::int32_t& wpSubCode, std::int32_t& hpRetCode) override;
  void setCycleTime(std::int32_t ms) override;
  void refreshMainWindow() override;
  void setOptionsChanged() override;
  datafile::DriveAccess& dataFileDrive() override { return drive_; }
  services::AppSettings& settings() override;
  services::DriveGlobals& drive() override;
  model::DriveModel& driveModel() override;
  datafile::ViewerTables& viewerTables() override;

 private:
  shell::ProgramContext& context_;
  MainWindowHooks hooks_;
  shell::LinkDataFileDrive drive_;
};

}  // namespace tev::windows
