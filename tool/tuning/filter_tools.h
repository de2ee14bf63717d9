#pragma once
// The filter tools of the full frequency-response window, without widgets:
// the raw curve (the plant with the drive's present filters taken out), the
// simulation of the panel's filter values, the automatic proposal, the
// hidden key chords that open the auto-filter settings dialog instead, and
// the registration of the panel's filters in the drive.
//
// The input curve is built for each call from the measured records: N points
// up to the first record of frequency 0 (at most 1000), as floats; the plot's
// wBodeLastIndex becomes N - 1 and the library always gets the count N. The
// library writes into a scratch curve; only a call that succeeds changes the
// plot's udSimPoints or udRawPoints, so a failure leaves every curve as it
// was.
//
// Registration writes the enabled filters, #98, then #1 with the drive's
// non-volatile store ("Auto") or #2, as a job that holds the program's drive
// work (param_write_run.h). It stops at the first refused write: the store
// is then skipped, the parameters are read back, the user is told what was
// written and what not, and the measurement is kept, without the simulated
// curve and with nothing left to register. Asked by the main window to end,
// it ends before its next write without the read-back (the filter values are
// read again before their next use) and reports what it wrote; cut off by a
// lost link it reports what the drive may hold. Once every parameter write
// went through the measurement is discarded, since it no longer matches the
// drive. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "autofilter/autofilter.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/tuning/bode_plot.h"
#include "tool/tuning/filter_panel.h"
#include "tool/tuning/fra_record.h"
#include "tool/tuning/param_write_run.h"

namespace tev::tuning {

class AutofilterBinding;

// The three library calls the tools make.
class FilterLibrary {
 public:
  virtual ~FilterLibrary() = default;
  virtual std::int32_t wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count,
                                        BodePoint* out) = 0;
  virtual std::int32_t wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in,
                                       std::int32_t count, BodePoint* out) = 0;
  virtual std::int32_t wExecAutoFilter(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                                       const BodePoint* in, BodePoint* out, std::int32_t count) = 0;
};

// The calls through a binding of the filter library (the program's by default).
class BoundFilterLibrary : public FilterLibrary {
 public:
  explicit BoundFilterLibrary(AutofilterBinding& binding) : binding_(binding) {}
  BoundFilterLibrary();
  std::int32_t wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count,
                                BodePoint* out) override;
  std::int32_t wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in, std::int32_t count,
                               BodePoint* out) override;
  std::int32_t wExecAutoFilter(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                               const BodePoint* in, BodePoint* out, std::int32_t count) override;

 private:
  AutofilterBinding& binding_;
};

// What the tools ask of their window.
class FilterToolsView {
 public:
  virtual ~FilterToolsView() = default;
  // The platform's plain message box: OK only, the application's title.
  virtual void plainMessage(const std::string& text) = 0;
  // The program's message box.
  virtual std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) = 0;
  // Appends to the filter log txtFilterMsg.
  virtual void appendLog(const std::string& text) = 0;
  // frmServoConfig.ShowModal over the window: its wModalResult.
  virtual std::int32_t showServoConfig() = 0;
  // Enables, boxes or curves changed.
  virtual void stateChanged() {}
  // The program's drive work held by a job named `workTextId` while it
  // writes (none where no program runs).
  virtual shell::JobRegistry::Job holdDrive(std::int32_t workTextId) {
    (void)workTextId;
    return {};
  }
};

// The servo tuning wizard as the registration sees it.
class FftParamWizard {
 public:
  virtual bool wizardVisible() const = 0;
  // Sets the wizard's boUpdateFFT_Param.
  virtual void setBoUpdateFFT_Param() = 0;

 protected:
  ~FftParamWizard() = default;
};

// Texts and messages.
inline constexpr std::string_view kErrRaw = "Err! Raw";
inline constexpr std::string_view kErrApplied = "Err! Applied";
inline constexpr std::int32_t kMsgAutoFilterFailed = 28;

// udServoRigidTable: servo rigidity level and its velocity-loop frequency.
struct ServoRigidEntry {
  std::int32_t level;
  std::int32_t hz;
};
inline constexpr std::array<ServoRigidEntry, 17> udServoRigidTable{{
    {-3, 10}, {-2, 12}, {-1, 15}, {0, 20}, {1, 30}, {2, 40}, {3, 50}, {4, 60}, {5, 70},
    {6, 80}, {7, 90}, {8, 100}, {9, 110}, {10, 120}, {11, 130}, {12, 140}, {13, 150},
}};
// The rigidity level for the velocity-loop frequency `v` (#2).
std::int32_t servoRigidLevel(std::int32_t v);

class FilterTools {
 public:
  FilterTools(FilterPanel& panel, FraData& data, BodePlot& plot, FilterLibrary& library,
              windows::KeySource& keys, FilterToolsView& view);

  // The settings of the automatic choice; the defaults at the window's load.
  AutoFilterSettings udAutoFilterSettings = TEVH6_AUTOFILTER_DEFAULT_SETTINGS;
  // The user's decimal separator, for the log.
  std::string decimalSeparator = ".";
  // The window's caption: the title of message 28.
  std::string caption = "FFT";
  // The wizard while it exists (null otherwise).
  FftParamWizard* wizard = nullptr;

  // --- the buttons ---
  bool cmdAutoFilterEnabled = false;
  bool cmdUpdateEnabled = false;
  bool cmdFilterRegistEnabled = false;
  bool cmdFileEnabled = false;

  // --- procedures ---
  // The input curve's point count N (also sets the plot's wBodeLastIndex).
  std::int32_t buildInput();
  const std::vector<BodePoint>& input() const { return input_; }
  void vCalcRawWave();
  void vSimulateFilter();
  void vRunAutoFilter();
  // The buttons' clicks with their key chords.
  void cmdAutoFilterClick();
  void cmdUpdateClick();
  void vEditAutoFilterSettings();
  // The registration; true when every write (and the store) went through.
  bool vRegistFilter();
  // The registration's job: running while it writes; how it ended and what
  // it wrote.
  const ParamWriteRun& registration() const { return registration_; }
  // A forced close after a link failure cuts a running registration off: it
  // reports what it wrote and writes nothing more.
  void cutOff() { registration_.cutOff(); }

  // Called after a registration, whether it went through (the measurement
  // discarded) or was refused (the measurement kept), so that the rest of the
  // window shows the measurement's enables again.
  std::function<void()> onRegistered;

 private:
  void log(std::string_view header, const FilterSet& set);
  void changed() { view_.stateChanged(); }

  FilterPanel& panel_;
  FraData& data_;
  BodePlot& plot_;
  FilterLibrary& library_;
  windows::KeySource& keys_;
  FilterToolsView& view_;
  std::vector<BodePoint> input_ = std::vector<BodePoint>(kFraRecords);
  std::vector<BodePoint> scratch_ = std::vector<BodePoint>(kFraRecords);
  ParamWriteRun registration_;
};

}  // namespace tev::tuning
