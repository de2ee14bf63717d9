#pragma once
// What the common windows read of the connection and the drive, and the calls
// they make to the drive and to the main window. Each window is handed it in
// its constructor: the program's is the main window's (over the program
// context's connection state and link wrappers), kept in the program context
// (ProgramContext::shellAccess); before the main window makes it, an offline
// stand-in answers: no port, no drive, every drive call refused with -1.
//
// The settings values (wLanguage, wConnectMode, wCorp, wActiveCh, wCommT0),
// the drive's globals (the family ...), the data model and the viewer tables
// are reached through it too (settings(), drive(), driveModel(),
// viewerTables()): the program's are the program context's. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tev::datafile {
class DriveAccess;
class DataFileUi;
struct DataFileContext;
struct ViewerTables;
}  // namespace tev::datafile
namespace tev::model {
class DriveModel;
}
namespace tev::services {
struct AppSettings;
struct DriveGlobals;
}  // namespace tev::services

namespace tev::windows {

// Status register 1 bits the windows test.
inline constexpr std::int32_t kStatusReady = 0x1;      // bit 0: the drive is ready
inline constexpr std::int32_t kStatusServoOn = 0x200;  // bit 9: the servo is on

class ShellAccess {
 public:
  virtual ~ShellAccess() = default;

  // Connection state.
  virtual bool boPortOpen() const = 0;
  virtual bool boChActive() const = 0;
  virtual bool boNoDriveOnline() const = 0;
  // The names of the drive work that runs (a restore, a motion): what acts
  // on the drive from a dialog waits for none to run.
  virtual std::vector<std::string> runningDriveWork() const = 0;

  // The drive as the connection sequence (or the drive-type dialog) read it:
  // -1 while not read.
  virtual std::int32_t wDriveInterface() const = 0;
  virtual void setDriveInterface(std::int32_t value) = 0;
  virtual std::int32_t wMotorType() const = 0;
  virtual std::int32_t wDriveKind() const = 0;
  // The motor-less state as GetMotorless last read it.
  virtual bool boMotorless() const = 0;
  virtual bool boMotorlessNoPower() const = 0;
  virtual std::int32_t wMotorlessLoad() const = 0;
  // The drive-type dialog's szParamDefName: the variant file chosen for
  // offline work, "" while none is.
  virtual std::string szParamDefName() const = 0;
  virtual void setParamDefName(const std::string& name) = 0;

  // Status register 1 as last read.
  virtual std::int32_t wStatusReg1() const = 0;
  // Whether wStatusReg1 was read from the drive in use (false while its
  // registers are cleared and no read has succeeded since).
  virtual bool statusReg1Read() const = 0;

  // Link wrappers (their busy check gives -1 and sends nothing).
  virtual std::int32_t GetStatusReg1(std::int32_t hCh) = 0;
  virtual std::int32_t wAmpGetT0(std::int32_t hCh, std::int32_t& wpT0) = 0;
  virtual std::int32_t wAmpSetT0(std::int32_t hCh, std::int32_t wT0) = 0;
  virtual std::int32_t wAmpChangeMotorless(std::int32_t hCh, std::int32_t boPower, std::int32_t wLoad) = 0;
  virtual std::int32_t wAmpResetError(std::int32_t hCh) = 0;
  virtual std::string csAmpGetError(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                    std::int32_t& wpSubCode, std::int32_t& hpRetCode) = 0;
  virtual std::string csAmpGetErrorNext(std::int32_t hCh, std::int32_t& bopExist, std::int32_t& wpMainCode,
                                        std::int32_t& wpSubCode, std::int32_t& hpRetCode) = 0;
  // The link control's CycleTime property (ms).
  virtual void setCycleTime(std::int32_t ms) = 0;

  // The main window's ChangeEnable, ChangeMenu and RedrawSignal, in this order.
  virtual void refreshMainWindow() = 0;
  // The options dialog changed the language or the connection mode: the main
  // window's boOptChanged is set, and it reloads itself.
  virtual void setOptionsChanged() = 0;

  // The drive as the data file writers read it (the version window's header).
  virtual datafile::DriveAccess& dataFileDrive() = 0;

  // The program's state the windows read and change.
  virtual services::AppSettings& settings() = 0;
  virtual services::DriveGlobals& drive() = 0;
  virtual model::DriveModel& driveModel() = 0;
  virtual datafile::ViewerTables& viewerTables() = 0;

  // What a data file writer or reader works on: the model, the viewer tables
  // and the drive's globals above, dataFileDrive(), `ui` and the system clock.
  datafile::DataFileContext dataFileContext(datafile::DataFileUi& ui);
};

// No port, no drive: every drive call gives -1 and changes nothing. Values
// written through it are kept, so that offline work holds together.
class OfflineShellAccess : public ShellAccess {
 public:
  // Reaches the settings, drive globals and data model it is given (the
  // program context's).
  OfflineShellAccess(services::AppSettings& settings, services::DriveGlobals& drive, model::DriveModel& model);
  ~OfflineShellAccess() override;

  bool boPortOpen() const override { return false; }
  bool boChActive() const override { return false; }
  bool boNoDriveOnline() const override { return true; }
  std::vector<std::string> runningDriveWork() const override { return {}; }
  std::int32_t wDriveInterface() const override { return driveInterface_; }
  void setDriveInterface(std::int32_t value) override { driveInterface_ = value; }
  std::int32_t wMotorType() const override { return -1; }
  std::int32_t wDriveKind() const override { return -1; }
  bool boMotorless() const override { return false; }
  bool boMotorlessNoPower() const override { return false; }
  std::int32_t wMotorlessLoad() const override { return 0; }
  std::string szParamDefName() const override { return paramDefName_; }
  void setParamDefName(const std::string& name) override { paramDefName_ = name; }
  std::int32_t wStatusReg1() const override { return 0; }
  bool statusReg1Read() const override { return false; }
  std::int32_t GetStatusReg1(std::int32_t) override { return -1; }
  std::int32_t wAmpGetT0(std::int32_t, std::int32_t&) override { return -1; }
  std::int32_t wAmpSetT0(std::int32_t, std::int32_t) override { return -1; }
  std::int32_t wAmpChangeMotorless(std::int32_t, std::int32_t, std::int32_t) override { return -1; }
  std::int32_t wAmpResetError(std::int32_t) override { return -1; }
  std::string csAmpGetError(std::int32_t, std::int32_t&, std::int32_t&, std::int32_t&,
                            std::int32_t& hpRetCode) override {
    hpRetCode = -1;
    return {};
  }
  std::string csAmpGetErrorNext(std::int32_t, std::int32_t&, std::int32_t&, std::int32_t&,
                                std::int32_t& hpRetCode) override {
    hpRetCode = -1;
    return {};
  }
  void setCycleTime(std::int32_t) override {}
  void refreshMainWindow() override {}
  void setOptionsChanged() override {}
  datafile::DriveAccess& dataFileDrive() override;
  // The settings, drive globals and data model it was given; viewer tables
  // of its own.
  services::AppSettings& settings() override;
  services::DriveGlobals& drive() override;
  model::DriveModel& driveModel() override;
  datafile::ViewerTables& viewerTables() override { return *viewerTables_; }

 private:
  std::int32_t driveInterface_ = -1;
  std::string paramDefName_;
  services::AppSettings& settings_;
  services::DriveGlobals& drive_;
  model::DriveModel& model_;
  std::unique_ptr<datafile::DriveAccess> offlineDrive_;
  std::unique_ptr<datafile::ViewerTables> viewerTables_;
};

}  // namespace tev::windows
