#pragma once
// What the drive data file writers and reader need from outside the data
// model, each through a narrow interface so that they run without a window or
// a drive: the drive reads, the windows (progress, questions, the load report)
// and the clock. The shell and the common windows plug in the real ones; tests
// use fakes.

#include <cstdint>
#include <string>

namespace tev::model {
class DriveModel;
}
namespace tev::services {
struct DriveGlobals;
}

namespace tev::datafile {

struct ViewerTables;

// The drive, on the channel in use, through the link wrappers.
class DriveAccess {
 public:
  virtual ~DriveAccess() = default;
  // True while a COM port is open.
  virtual bool boPortOpen() const = 0;
  // The family the drive's base string names: 0, 1, 2, or -1.
  virtual std::int32_t wGetDriveFamily() = 0;
  // Reads status register 1 afresh.
  virtual void GetStatusReg1() = 0;
  // Status register 1 as last read (0 before any read). Bit 4: the drive's
  // non-public parameters are open.
  virtual std::int32_t wStatusReg1() const = 0;
};

// No port open, status register 1 never read: offline work.
class OfflineDrive final : public DriveAccess {
 public:
  bool boPortOpen() const override { return false; }
  std::int32_t wGetDriveFamily() override { return -1; }
  void GetStatusReg1() override {}
  std::int32_t wStatusReg1() const override { return 0; }
};

// The windows the writers and the reader talk to. Every member has a quiet
// default, so a caller overrides only what it shows.
class DataFileUi {
 public:
  virtual ~DataFileUi() = default;
  // Lets pending window messages run once (after each line handled).
  virtual void pumpMessages() {}
  // Advances the progress bar of the main progress window by one, when that
  // window is visible (one per operation table written or read).
  virtual void advanceMainProgress() {}
  // Asks the Yes/No question `message` (the file is of another drive family);
  // true for Yes. The default answers No, so nothing loads unasked.
  virtual bool askYesNo(const std::string& message) {
    (void)message;
    return false;
  }
  // The load status window: shown without waiting, its bar full, its caption
  // "Loading...".
  virtual void showLoadStatus() {}
  // The load status window shows `label` and the remarks `report` with its OK
  // button enabled, the normal pointer back; the user closes it.
  virtual void showLoadRemarks(const std::string& label, const std::string& report) {
    (void)label;
    (void)report;
  }
  // The load status window closes itself (nothing to remark).
  virtual void closeLoadStatus() {}
};

// Local date and time, to the minute.
struct LocalDateTime {
  std::int32_t year = 0;
  std::int32_t month = 0;   // 1..12
  std::int32_t day = 0;     // 1..31
  std::int32_t hour = 0;    // 0..23
  std::int32_t minute = 0;  // 0..59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
};

// The system's local time.
class SystemClock final : public Clock {
 public:
  LocalDateTime now() const override;
};

// Everything a writer or the reader works on. The references must outlive the
// writer or reader that holds the context.
struct DataFileContext {
  model::DriveModel& model;
  ViewerTables& viewer;
  services::DriveGlobals& globals;
  DriveAccess& drive;
  DataFileUi& ui;
  const Clock& clock;
};

}  // namespace tev::datafile
