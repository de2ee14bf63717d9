/*
 * Stands in for the shell so that dialog models can run without a link or a drive. A test sets the
 * public fields first, runs the code, then reads the fields and the `calls` log. Drive calls log
 * themselves before they answer, so refused ones appear too, and their return codes come from the
 * matching Rc fields. Getters and plain setters are not logged. Alarm reads draw on one queue,
 * which nextAlarm empties from the front.
 */
#pragma once
// A scripted stand-in for the shell: connection state and drive identity as
// the test sets them, drive calls answered from scripts and recorded in order.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

// One answer to an alarm read. The defaults describe a successful read that found an alarm, so a
// test needs to fill in only the codes and the prompt.
struct ScriptedAlarm {
  std::int32_t rc = 0;
  std::int32_t exists = 255;
  std::int32_t mainCode = 0;
  std::int32_t subCode = 0;
  std::string prompt{};
  bool leaveFlag = false;  // a refused read leaves the caller's flag as it was
};

// Has a port state and family of its own: setting FakeShell's portOpen or its drive globals does
// not change what is reported here.
class FakeDataFileDrive : public datafile::DriveAccess {
 public:
  bool portOpen = false;
  std::int32_t family = -1;
  bool boPortOpen() const override { return portOpen; }
  std::int32_t wGetDriveFamily() override { return family; }
  void GetStatusReg1() override {}
  std::int32_t wStatusReg1() const override { return 0; }
};

class FakeShell : public ShellAccess {
 public:
  FakeShell() = default;
  // Only the address is kept, so the settings must outlive this object.
  explicit FakeShell(services::AppSettings& settings) : settingsRef(&settings) {}
  // State.
  bool portOpen = false;
  bool chActive = false;
  bool noDriveOnline = true;
  std::vector<std::string> driveWork;  // the names of running drive work
  std::int32_t driveInterface = -1;
  std::int32_t motorType = -1;
  std::int32_t driveKind = -1;
  bool motorless = false;
  bool motorlessNoPower = false;
  std::int32_t motorlessLoad = 0;
  std::string paramDefName;
  std::int32_t statusReg1 = 0;
  // GetStatusReg1 leaves this flag alone; a test that needs it false sets it itself.
  bool statusReg1Known = true;  // statusReg1 was read from the drive
  // Status register 1 as the next GetStatusReg1 reads it (-1: a refused read).
  std::int32_t statusReg1OnRead = 0;
  std::int32_t statusReadRc = 0;

  // Drive answers.
  std::int32_t driveT0 = 10;
  // A non-zero code makes the matching call fail and leaves the T0 values as they were.
  std::int32_t getT0Rc = 0;
  std::int32_t setT0Rc = 0;
  std::int32_t changeMotorlessRc = 0;
  std::deque<ScriptedAlarm> alarms;  // answers of csAmpGetError, then csAmpGetErrorNext
  // What a read past the script answers: no alarm.
  ScriptedAlarm noMoreAlarms{.rc = 0, .exists = 0};

  // One entry per call, in order: the name, then the arguments separated by spaces, such as "SetT0
  // 0 20".
  std::vector<std::string> calls;
  FakeDataFileDrive dataDrive;

  bool boPortOpen() const override { return portOpen; }
  bool boChActive() const override { return chActive; }
  bool boNoDriveOnline() const override { return noDriveOnline; }
  std::vector<std::string> runningDriveWork() const override { return driveWork; }
  std::int32_t wDriveInterface() const override { return driveInterface; }
  void setDriveInterface(std::int32_t value) override { driveInterface = value; }
  std::int32_t wMotorType() const override { return motorType; }
  std::int32_t wDriveKind() const override { return driveKind; }
  bool boMotorless() const override { return motorless; }
  bool boMotorlessNoPower() const override { return motorlessNoPower; }
  std::int32_t wMotorlessLoad() const override { return motorlessLoad; }
  std::string szParamDefName() const override { return paramDefName; }
  void setParamDefName(const std::string& name) override { paramDefName = name; }
  std::int32_t wStatusReg1() const override { return statusReg1; }
  bool statusReg1Read() const override { return statusReg1Known; }

  std::int32_t GetStatusReg1(std::int32_t ch) override {
    calls.push_back("GetStatusReg1 " + std::to_string(ch));
    // A refused read keeps the earlier register value.
    if (statusReadRc == 0) statusReg1 = statusReg1OnRead;
    return statusReadRc;
  }
  std::int32_t wAmpGetT0(std::int32_t ch, std::int32_t& t0) override {
    calls.push_back("GetT0 " + std::to_string(ch));
    // On a refusal the caller's t0 is left untouched.
    if (getT0Rc == 0) t0 = driveT0;
    return getT0Rc;
  }
  std::int32_t wAmpSetT0(std::int32_t ch, std::int32_t t0) override {
    calls.push_back("SetT0 " + std::to_string(ch) + " " + std::to_string(t0));
    // An accepted write is what the next read returns: from 10, setting 20 makes wAmpGetT0 answer
    // 20, while a refused write leaves it at 10.
    if (setT0Rc == 0) driveT0 = t0;
    return setT0Rc;
  }
  std::int32_t wAmpChangeMotorless(std::int32_t ch, std::int32_t power, std::int32_t load) override {
    // Only logged: motorless and motorlessLoad keep the values the test gave them, whatever the
    // return code.
    calls.push_back("ChangeMotorless " + std::to_string(ch) + " " + std::to_string(power) + " " +
                    std::to_string(load));
    return changeMotorlessRc;
  }
  std::int32_t wAmpResetError(std::int32_t ch) override {
    // Does not touch the scripted alarms, so later reads continue through the queue.
    calls.push_back("ResetError " + std::to_string(ch));
    return 0;
  }
  std::string csAmpGetError(std::int32_t ch, std::int32_t& exists, std::int32_t& mainCode, std::int32_t& subCode,
                            std::int32_t& rc) override {
    calls.push_back("GetError " + std::to_string(ch));
    return nextAlarm(exists, mainCode, subCode, rc);
  }
  std::string csAmpGetErrorNext(std::int32_t ch, std::int32_t& exists, std::int32_t& mainCode,
                                std::int32_t& subCode, std::int32_t& rc) override {
    calls.push_back("GetErrorNext " + std::to_string(ch));
    // Takes from the same queue as csAmpGetError; only the log entry tells the two apart.
    return nextAlarm(exists, mainCode, subCode, rc);
  }
  void setCycleTime(std::int32_t ms) override { calls.push_back("CycleTime " + std::to_string(ms)); }
  void refreshMainWindow() override { calls.push_back("refreshMainWindow"); }
  void setOptionsChanged() override { calls.push_back("setOptionsChanged"); }
  datafile::DriveAccess& dataFileDrive() override { return dataDrive; }
  // The test's settings (those its text lookups read) when it hands them,
  // else settings of its own; drive globals and a data model of its own.
  services::AppSettings& settings() override { return settingsRef ? *settingsRef : ownSettings; }
  services::AppSettings* settingsRef = nullptr;
  services::AppSettings ownSettings;
  services::DriveGlobals& drive() override { return driveGlobals; }
  model::DriveModel& driveModel() override { return model; }
  model::DriveModel model;
  services::DriveGlobals driveGlobals;
  datafile::ViewerTables& viewerTables() override { return viewer; }
  datafile::ViewerTables viewer;

 private:
  std::string nextAlarm(std::int32_t& exists, std::int32_t& mainCode, std::int32_t& subCode, std::int32_t& rc) {
    // The fallback is not used up, so reads past the script can go on without end. With one alarm
    // scripted, the first read gives exists 255 and the second gives exists 0 with both codes 0.
    ScriptedAlarm alarm = noMoreAlarms;
    if (!alarms.empty()) {
      alarm = alarms.front();
      alarms.pop_front();
    }
    // Set before the early return below, so the caller gets the code even when the other outputs
    // stay untouched.
    rc = alarm.rc;
    if (alarm.leaveFlag) return {};
    exists = alarm.exists;
    mainCode = alarm.mainCode;
    subCode = alarm.subCode;
    return alarm.prompt;
  }
};

}  // namespace tev::windows
