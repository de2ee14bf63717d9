#pragma once
// The servo tuning wizard (frmSvWez) without widgets: the page flow with
// NEXT, BACK, Cancel and FINISH, the close rules, the status poll and the
// tuning state the pages share, the binding of parameters to value boxes and
// their reads with the progress window, the operation-table upload and the
// write of the drive's parameters into its non-volatile memory.
//
// The model holds what the window shows (box texts, enables, captions, the
// page) and tells its view when that changed; the view shows it and hands the
// user's edits and clicks back. Its two timers sit behind WizardTimers so
// that tests fire them.
//
// Reads and writes are synchronous link calls that let window events run
// between items: a timer tick or a click may arrive in the middle. A full
// read asked for while another read runs is done once that read has ended.
// UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/services/model/table_model.h"
#include "tool/services/model/value_tables.h"
#include "tool/tuning/filter_panel.h"
#include "tool/ui/drive_receiver.h"

namespace tev::tuning {

// --- the binding table -----------------------------------------------------

// The value boxes that bound rows show.
enum class WizardBox { txtData, txtPrmValAuto, txtParamVal, txtFraTogetherVal };

struct ParamBind {
  std::int32_t number;  // the drive parameter
  WizardBox box;
  int index;            // the box's index within its array
};

inline constexpr int kBindRows = 20;

// udParamBind, in reading order.
inline constexpr std::array<ParamBind, kBindRows> udParamBind{{
    {20, WizardBox::txtData, 0},           {21, WizardBox::txtData, 1},           {22, WizardBox::txtData, 2},
    {23, WizardBox::txtData, 3},           {24, WizardBox::txtData, 4},           {25, WizardBox::txtData, 5},
    {27, WizardBox::txtData, 6},           {1, WizardBox::txtPrmValAuto, 0},      {51, WizardBox::txtPrmValAuto, 1},
    {0, WizardBox::txtPrmValAuto, 2},      {2, WizardBox::txtPrmValAuto, 3},      {8, WizardBox::txtPrmValAuto, 4},
    {14, WizardBox::txtParamVal, 0},       {15, WizardBox::txtParamVal, 1},       {16, WizardBox::txtParamVal, 2},
    {2, WizardBox::txtFraTogetherVal, 0},  {8, WizardBox::txtFraTogetherVal, 1},  {12, WizardBox::txtFraTogetherVal, 2},
    {1, WizardBox::txtData, 7},            {53, WizardBox::txtPrmValAuto, 5},
}};

// The rows of the partial reads, in reading order.
inline constexpr std::array<int, 6> kTuningReadRows{7, 8, 9, 10, 11, 19};  // #1, #51, #0, #2, #8, #53
inline constexpr std::array<int, 3> kFraReadRows{15, 16, 17};              // #2, #8, #12
inline constexpr std::array<int, 3> kFFReadRows{12, 13, 14};               // #14, #15, #16

// The filter groups of page 0: the check boxes chkFilter(0..4) and the
// txtData boxes each enables.
inline constexpr int kFilterGroups = 5;
inline constexpr std::array<std::array<int, 2>, kFilterGroups> kGroupBoxes{{{0, 2}, {2, 4}, {4, 6}, {6, 7}, {7, 8}}};
inline constexpr int kDataBoxes = 8;  // txtData(0..7)

// The page-0 choices obInitFilter(0..2).
enum class FilterStart { Recommended = 0, ByHand = 1, Keep = 2 };
// The filters reset to their defaults by the recommended start, in order.
inline constexpr std::array<std::int32_t, 7> kRecommendedDefaults{20, 21, 22, 23, 24, 25, 27};
inline constexpr std::int32_t kFilterBitsCleared = static_cast<std::int32_t>(0xFFD8FFFFu);
inline constexpr std::int32_t kRecommendedRigidity = -3;
// The row of each txtData box.
inline constexpr std::array<int, 8> kDataBoxRows{0, 1, 2, 3, 4, 5, 6, 18};
// The detail write of page 1: the rows of #0, #1, #51 and #53, in writing order.
inline constexpr std::array<int, 4> kAutoRegistRows{9, 7, 8, 19};
// The drive's tuning move.
inline constexpr std::int16_t kTuningTable = 61;
// The write of page 2's detail panel: the rows of #2, #8 and #12, in writing
// order; page 3's feed-forward write: the rows of #14, #15 and #16.
inline constexpr std::array<int, 3> kFraRegistRows{15, 16, 17};
inline constexpr std::array<int, 3> kEntryFFRows{12, 13, 14};
// Page 3's test rows: the tables chosen at load, and the highest table.
inline constexpr int kTestRows = 3;
inline constexpr std::array<std::int32_t, kTestRows> kTestTablesAtLoad{20, 21, 22};
inline constexpr std::int32_t kLastTableNo = 64;

// The lamp pictures of imlSig.
enum class SigImage { Green, Yellow, Red, Black };

// --- constants ---------------------------------------------------------------

inline constexpr int kPages = 4;
inline constexpr std::int32_t kTableUploadCommand = 4610;
inline constexpr std::int32_t kTableUploadMax = 64;
inline constexpr std::int32_t kFullReadMax = 19;
inline constexpr std::int32_t kTextReading = 1114;
inline constexpr std::int32_t kAuthRs = 0;
inline constexpr std::int32_t kAuthPlc = 1;
// Status word 1 and 2 bits.
inline constexpr std::uint32_t kStatusAuthRs = 0x4;
inline constexpr std::uint32_t kStatusServoOn = 0x200;
inline constexpr std::uint32_t kStatusRunning = 0x1000;
inline constexpr std::uint32_t kStatusAlarm = 0x80000;
inline constexpr std::uint32_t kStatus2MainPower = 0x1;
// Messages.
inline constexpr std::int32_t kMsgNotAccepted = 11;  // the drive did not accept the write
inline constexpr std::int32_t kMsgTakeRight = 14;
inline constexpr std::int32_t kMsgMainPower = 30;
inline constexpr std::int32_t kMsgCloseFra = 32;
inline constexpr std::int32_t kMsgCloseScope = 33;
inline constexpr std::int32_t kButtonsYesNoQuestion = 36;
inline constexpr std::int32_t kAnswerYesButton = 6;
// Texts of page 1.
inline constexpr std::int32_t kTextServoOn = 3117;
inline constexpr std::int32_t kTextServoOff = 3118;
inline constexpr std::int32_t kTextTakeRight = 3124;
inline constexpr std::int32_t kTextReleaseRight = 3125;
// Fixed captions.
inline constexpr std::string_view kCaptionNext = "NEXT>>";
inline constexpr std::string_view kCaptionFinish = "FINISH";
inline constexpr std::string_view kWriting = "Writing...";
inline constexpr std::string_view kCantExecute = "Can't Execute";
// The windows the close rules look at.
inline constexpr std::string_view kFraWindowName = "frmFRA";
inline constexpr std::string_view kScopeWindowName = "frmOscilloB";
// The frequency-response windows cmdFFT opens: the full one and the plain one.
inline constexpr std::string_view kPlainFraWindowName = "frmFFT";

// A page write's box text as a whole number within 32 bits; nothing for a
// text that is no number, has a fraction or does not fit.
std::optional<std::int32_t> boxWholeNumber(std::string_view text);

// --- what the model needs ----------------------------------------------------

enum class WizardTimer { Status, Advice };
inline constexpr int kStatusIntervalMs = 500;
inline constexpr int kAdviceIntervalMs = 100;

class WizardTimers {
 public:
  virtual ~WizardTimers() = default;
  virtual void start(WizardTimer timer) = 0;
  virtual void stop(WizardTimer timer) = 0;
  virtual bool running(WizardTimer timer) const = 0;
};

// The drive on the channel in use, through the link wrappers.
class WizardLink {
 public:
  virtual ~WizardLink() = default;
  // wAmpGetParam, option 0; on 0 `value` and the value table hold the value.
  virtual std::int32_t getParam(std::int32_t no, std::int32_t& value) = 0;
  // csAmpSetParam with the options (1, 0, 0): its result.
  virtual std::int32_t setParam(std::int32_t no, std::int32_t value) = 0;
  virtual std::int32_t changeMode(std::int32_t auth) = 0;
  virtual std::int32_t registParam() = 0;
  // wAmpTableStart with the wizard as the records' receiver.
  virtual std::int32_t tableStart() = 0;
  virtual std::int32_t servoControl(bool on) = 0;
  virtual std::int32_t moveStart(std::int16_t table) = 0;
  // wAmpMoveAbortEv with the wizard as receiver.
  virtual std::int32_t moveAbort() = 0;
  // wAmpAdjustLimit: the drive's limiter adjustment.
  virtual std::int32_t adjustLimit() = 0;
  virtual std::int32_t resetError() = 0;
  // GetStatusReg1, GetStatusReg2 and the words as last read.
  virtual void readStatus1() = 0;
  virtual void readStatus2() = 0;
  virtual std::uint32_t status1() const = 0;
  virtual std::uint32_t status2() const = 0;
  virtual void pumpEvents() = 0;
  // The program's link to the drive has failed and not been initialised
  // again: nothing the wizard sends reaches the drive.
  virtual bool linkLost() const = 0;
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  // The model's state changed: show it.
  virtual void stateChanged() = 0;
  // The program's message box with the default title: the button code.
  virtual std::int32_t showMessage(std::int32_t id, std::int32_t buttons) = 0;
  // The plain message box, OK only.
  virtual void plainMessage(std::string_view text) = 0;
  // Whether the window of that name is loaded and visible.
  virtual bool windowShown(std::string_view name) const = 0;
  // Whether the wizard itself is visible.
  virtual bool wizardShown() const = 0;
  // The main window's StopAction.
  virtual void stopAction() = 0;
  // Closes the wizard through its close rules: true when it closed.
  virtual bool closeWindow() = 0;
  // The start-up switch that offers the full frequency-response window.
  virtual bool useFullFrequencyWindow() const = 0;
  // The window of that name shown modeless, or given the focus when it is
  // loaded and visible; no menu slot is touched.
  virtual void showWindow(std::string_view name) = 0;
  // The display group's slot taken (set to 1) when it is free.
  virtual void takeDisplaySlot() = 0;
  // The operation-table entry editor shown modal over the wizard for that
  // table, through the table set's contract; true when the editor changed
  // the entry (boRedraw set afterwards).
  virtual bool editTableEntry(std::int32_t table) = 0;
  // The write-progress window frmViewStatus over the wizard: shown with the
  // bar's maximum and the English caption of a write; its label and value;
  // a failed step; EnableOK.
  virtual void writeStart(std::int32_t max) = 0;
  virtual void writeLabel(const std::string& text) = 0;
  virtual void writeValue(std::int32_t value) = 0;
  virtual void writeFailed() = 0;
  virtual void writeEnd() = 0;
};

// --- the model -----------------------------------------------------------------

class WizardModel {
 public:
  // `busy` shows the reads and the upload: the progress window, the pointer
  // and the wizard's focus (fmSvTop follows fmSvTopEnabled).
  WizardModel(model::ValueTables& values, model::TableModel& tables, WizardLink& link, WizardView& view,
              FilterBusyView& busy, WizardTimers& timers);

  // --- window state ---
  std::int32_t wPage = 0;
  bool boAuthRS = false;
  bool boServoOn = false;
  bool boRunning = false;
  bool boAlarm = false;
  bool boCmdError = false;
  bool boWritten = false;
  bool boTableReading = false;
  bool boRereadParams = false;
  bool boMainPowerOff = false;
  bool boPowerMsgShown = true;
  std::int32_t wAdviceImage = 1;
  float fAdviceY = 0;
  // The button the advice arrow points at; empty while it is hidden.
  std::string_view adviceTarget{};
  bool boUpdateFFT_Param = false;

  // --- controls ---
  std::array<std::string, kBindRows> boxText{};
  std::array<bool, kFilterGroups> chkFilter{};
  std::array<bool, kDataBoxes> dataBoxEnabled{};
  bool cbFF_Next = false;
  bool fmSvTopEnabled = true;
  bool cmdBackShown = false;
  std::string cmdNextCaption{kCaptionNext};
  FilterStart obInitFilter = FilterStart::Recommended;
  bool frmFilterManualShown = false;
  bool frmMoreParamShown = false;
  bool cmdServoEnabled = false;
  bool cmdMoveStartEnabled = false;
  bool cmdWriteEnabled = false;
  std::int32_t cmdSirialTextId = kTextTakeRight;
  std::int32_t cmdServoTextId = kTextServoOn;

  // The row of a box, or -1.
  static int rowOf(WizardBox box, int index);

  // --- the window's life ---
  // The load: state reset, page 0, the timers started.
  void load();
  // The first activation (after the main menu was unlocked). On a lost link
  // the wizard closes at once: it never leads a drive it cannot reach.
  void firstActivate();
  // Every later activation.
  void activateAgain();
  // The close rules: false keeps the window open (message 32 or 33). The
  // program's forced close passes without them.
  bool queryUnload(bool forced = false);
  // The close went through: the timers stop and nothing runs afterwards.
  void unload();
  bool unloaded() const { return unloaded_; }

  // --- buttons ---
  void cmdNextClick();
  void cmdBackClick();
  void cmdCancelClick();
  void cbFFNextClick(bool checked);
  // A check box of page 0: its group's boxes follow it.
  void chkFilterClick(int group, bool checked);
  // The servo button's step: message 30 may be shown again.
  void servoPressed() { boPowerMsgShown = false; }
  // A box edited by the user.
  void boxEdited(int row, std::string text);

  // --- page 0 ---
  // boGetParamDefault of the drive-type definition: true with the default.
  std::function<bool(std::int32_t no, std::int32_t& value)> paramDefault;
  void obInitFilterClick(FilterStart choice);
  // Applied by NEXT on page 0 before page 1 shows.
  void vApplyFilterChoice();
  bool boWriteDefault(std::int32_t no);
  void vApplyRecommended();
  void vApplyManualFilters();

  // --- page 1 ---
  void cmdSirialClick();
  void cmdServoClick();
  void cmdMoveStartClick();
  // cmdErrorReset(0) of page 3 and cmdErrorReset(1) of page 1.
  void cmdErrorResetClick();
  void cmdAutoRegistClick();
  void chkAutoMoreDetailsClick(bool checked);
  // The pictures of the three lamps, drawn in this order over each other.
  std::vector<SigImage> picRS() const { return {boAuthRS ? SigImage::Green : SigImage::Black}; }
  std::vector<SigImage> picSvr() const { return {boServoOn ? SigImage::Green : SigImage::Black}; }
  std::vector<SigImage> picAction() const;
  // Whether the advice arrow is drawn (never again once written).
  bool adviceShown() const { return !boWritten && !adviceTarget.empty(); }

  // --- page 2 ---
  bool frmTechnicalShown = false;
  void cmdFFTClick();
  void cbTechnicalClick(bool checked);
  void cmdFraParamRegistClick();
  void cmdAutoLimitClick();

  // --- page 3 ---
  // The language of the operation-type names.
  std::int32_t wLanguage = 0;
  std::array<std::int32_t, kTestRows> cmbTableNo = kTestTablesAtLoad;
  std::array<std::string, kTestRows> txtMoveCode{};
  // A row's table chosen: its name follows at once.
  void cmbTableNoClick(int row, std::int32_t table);
  void vShowTableName(int row);
  void cmdEntryFFClick();
  void cmdTableSettingClick(int row);
  void cmdTableExecClick(int row);
  void cmdEmStopClick();
  void cmdOscilloscopeClick();

  // --- operations the pages call ---
  void vShowPage();
  void vReadAllParams();
  void vReadTuningParams() { readPartial(kTuningReadRows); }
  void vReadFraParams() { readPartial(kFraReadRows); }
  void vReadFFParams() { readPartial(kFFReadRows); }
  void vReadTables();
  void vCheckStatus();
  void vRefreshAuthority();
  void vEnableMoveButtons();
  void vEnableFilterBoxes();
  void vPlaceAdvice();
  void vWriteEEPROM();

  // --- timers and answers ---
  void timStatusTick();
  void timAdviceTick();
  void RecvCycle(std::int32_t wCount, std::int16_t hFinal, const ui::DriveAnswer& answer);
  // An error answer: the drive refused the upload's start (it ends as an
  // aborted upload does); the answers of the event-style requests are
  // ignored.
  void RecvError(std::int32_t wComNo);

  // A read of the bound rows or an upload is under way.
  bool reading() const { return readDepth_ > 0; }
  bool uploadRunning() const { return uploadRunning_; }

 protected:
  WizardLink& link() { return link_; }
  WizardView& view() { return view_; }
  model::ValueTables& values() { return values_; }
  void changed() { view_.stateChanged(); }

 private:
  void readPartial(std::span<const int> rows);
  // A page write of a box: nothing when its text is not a whole number.
  void writeBox(int row, bool storeValue);
  void writeValue(std::int32_t no, std::int32_t value);
  void beginRead(std::int32_t max);
  void endRead();
  void vEndTableUpload();
  void showValue(int row, std::int32_t value);

  model::ValueTables& values_;
  model::TableModel& tables_;
  WizardLink& link_;
  WizardView& view_;
  FilterBusyView& busy_;
  WizardTimers& timers_;
  int readDepth_ = 0;
  bool fullReadPending_ = false;
  bool uploadRunning_ = false;
  std::int32_t uploadValue_ = 0;
  bool unloaded_ = false;
};

}  // namespace tev::tuning
