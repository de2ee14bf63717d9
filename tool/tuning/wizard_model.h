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
//
// What the wizard does to the drive holds the program's drive work, so that
// Stop in the main window, its close and the port changes wait for it:
//   - a page's writes run as one job (param_write_run.h): they stop at the
//     first write the drive refuses (then the page reads back what the drive
//     holds, tells what was written and what not, and NEXT stays on page 0),
//     and at their next write when the main window asks them to end;
//   - the EEPROM write, the limiter adjustment and the table upload hold the
//     work until they have ended;
//   - the operation right the wizard took and a motion it started (the
//     tuning move, a test run of page 3) hold it until the right is given
//     back and the motion has ended, which the motion watch follows. Asked
//     to end, and at the wizard's own close, the wizard first stops its
//     motion as its emergency stop does, waits until the drive shows it
//     ended, and gives the operation right back to the controller; the main
//     window is told what was stopped and given back, or what may still run.
// A forced close after a lost link reports what the drive may still hold.
// UI thread only.
//
// The binding table is wizard_binding.h, what the model needs of its
// surroundings wizard_ports.h. The model's parts: wizard_model.cpp (the
// window's life, the page flow, the close rules and the timers), one file per
// page (wizard_filter_start_page.cpp, wizard_auto_tuning_page.cpp,
// wizard_frequency_page.cpp, wizard_feed_forward_page.cpp) and
// wizard_reads.cpp (the bound rows' reads and writes and the table upload).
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
#include "tool/shell/link/stream_sequence.h"
#include "tool/tuning/filter_panel.h"
#include "tool/tuning/param_write_run.h"
#include "tool/tuning/wizard_binding.h"
#include "tool/tuning/wizard_ports.h"
#include "tool/ui/drive_receiver.h"

namespace tev::tuning {

// --- the pages' data ----------------------------------------------------------

// The page-0 choices obInitFilter(0..2).
enum class FilterStart { Recommended = 0, ByHand = 1, Keep = 2 };
// The filters reset to their defaults by the recommended start, in order.
inline constexpr std::array<std::int32_t, 7> kRecommendedDefaults{20, 21, 22, 23, 24, 25, 27};
inline constexpr std::int32_t kFilterBitsCleared = static_cast<std::int32_t>(0xFFD8FFFFu);
inline constexpr std::int32_t kRecommendedRigidity = -3;
// The drive's tuning move.
inline constexpr std::int16_t kTuningTable = 61;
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
// The upload's records: tables 0 to 63, and table 64 when the drive sends it.
inline constexpr std::int32_t kTableUploadLeast = 64;
inline constexpr std::int32_t kTableUploadMost = 65;
inline constexpr std::int32_t kFullReadMax = 19;
inline constexpr std::int32_t kAuthRs = 0;
inline constexpr std::int32_t kAuthPlc = 1;
// Status word 1 and 2 bits.
inline constexpr std::uint32_t kStatusAuthRs = 0x4;
inline constexpr std::uint32_t kStatusServoOn = 0x200;
inline constexpr std::uint32_t kStatusRunning = 0x1000;
// Bits 10 to 12: the axis moves, jogs or runs an operation.
inline constexpr std::uint32_t kStatusMotion = 0x400 | 0x800 | 0x1000;
// Status reads in a row without motion after which a started motion has ended.
inline constexpr int kQuietReads = 2;
// The motion watch's reads after an emergency stop before the wizard gives up
// waiting for the motion's end.
inline constexpr int kStopWaitReads = 40;
inline constexpr std::uint32_t kStatusAlarm = 0x80000;
inline constexpr std::uint32_t kStatus2MainPower = 0x1;
// Messages (a write the drive did not accept is shell::kMsgWriteRefused, the
// reads' progress caption shell::kTextReadingDrive).
inline constexpr std::int32_t kMsgTakeRight = 14;
inline constexpr std::int32_t kMsgMainPower = 30;
inline constexpr std::int32_t kMsgCloseFra = 32;
inline constexpr std::int32_t kMsgCloseScope = 33;
// "The wizard could not read %1 from the drive.": a table upload that did
// not come whole, %1 what was not read.
inline constexpr std::int32_t kMsgTablesNotRead = 67;
// "Nothing of that read is used: ... close the wizard and open it again.":
// under it while the wizard stays open to be closed and opened again.
inline constexpr std::int32_t kMsgTablesNotReadAdvice = 68;
// The report of a table upload that did not come whole (`what` was not
// read). Over a lost link only its first line: the lost link has closed the
// wizard, and the main window's message asks for Init.
std::string tablesNotReadText(const std::string& what, bool linkLost);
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
  // program's forced close passes without them. A close while a page write
  // runs, or while a motion the wizard started may run, comes again once the
  // write has ended or the motion was stopped; the operation right the
  // wizard took goes back to the controller before it closes.
  bool queryUnload(bool forced = false);
  // The close went through: the timers stop and nothing runs afterwards. A
  // forced close (after a lost link) cuts a running page write off and
  // reports what the drive may still hold.
  void unload(bool forced = false);
  bool unloaded() const { return unloaded_; }

  // --- the drive work ---
  // A page's writes as a job: running, how they ended, what they wrote.
  const ParamWriteRun& pageWrite() const { return pageWrite_; }
  // The wizard took the operation right; a motion it started may run.
  bool rightTaken() const { return rightTaken_; }
  bool motionMayRun() const { return motionMayRun_; }
  // The right or a motion holds the program's drive work.
  bool holdsDrive() const { return driveHold_.active(); }
  // The motion watch's tick.
  void timMotionTick();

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
  // Applied by NEXT on page 0 before page 1 shows: false keeps page 0 (a
  // write the drive refused, or the writes ended early).
  bool vApplyFilterChoice();
  bool vApplyRecommended();
  bool vApplyManualFilters();

  // --- page 1 ---
  // cmdSirial, the operation-right switch: the right moves between the serial
  // link and the controller.
  void operationRightSwitchClick();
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
  // An error answer, with the drive's text: the drive refused the upload
  // (it ends as one that did not come whole); the answers of the
  // event-style requests are ignored.
  void RecvError(std::int32_t wComNo, const std::string& prompt = {});

  // A read of the bound rows or an upload is under way.
  bool reading() const { return readDepth_ > 0; }
  bool uploadRunning() const { return uploadRunning_; }

 protected:
  WizardLink& link() { return link_; }
  WizardView& view() { return view_; }
  model::ValueTables& values() { return values_; }
  void changed() { view_.stateChanged(); }

 private:
  // One write of a page's job: the parameter, its value (none: nothing to
  // write, no step of the job) and whether the value table takes it first.
  struct PageWrite {
    std::int32_t no;
    std::optional<std::int32_t> value;
    bool store = true;
    // A refusal leaves the other writes sound: the job goes on.
    ParamWriteRun::OnRefusal onRefusal = ParamWriteRun::OnRefusal::GoOn;
  };
  // The write of a bound row's box: no value when its text is not a whole
  // number.
  PageWrite boxWrite(int row, bool store) const;
  // A page's writes as the job `workTextId`, then `reread` (not after an end
  // asked for or a lost link) and the message of a refusal. True when every
  // write was tried (some may have been refused and told).
  bool runPageWrites(std::int32_t workTextId, const std::vector<PageWrite>& writes,
                     const std::function<void()>& reread);
  // A single drive call that holds the drive work while it runs: its result.
  std::int32_t heldCall(std::int32_t workTextId, const std::function<std::int32_t()>& call);
  // The right or a motion began or ended: the drive work follows.
  void updateDriveHold();
  // A motion the wizard started was accepted.
  void motionStarted();
  // Whether a start with this result may have set the drive moving.
  static bool startMayHaveRun(std::int32_t rc);
  // Whether a take of the operation right with this result may have given
  // the PC the right: taken, or its answer lost to the link's failure.
  static bool rightMayBeTaken(std::int32_t rc);
  // Asks the drive for the operation right (wAmpChangeMode AUTH_RS): the
  // result. A right the drive may have given holds the drive work.
  std::int32_t takeRight();
  // A status word seen by the motion watch.
  void noteMotion(std::uint32_t status);
  // The main window (or the wizard's close) asks the wizard to let the drive
  // go: its motion stopped, then the right given back.
  void startEnding(bool forClose);
  void continueEnding();
  // Gives the right the wizard took back and lets the drive go: the
  // sentences of what was stopped and given back, with those of what may be
  // left also in `left`.
  std::vector<std::string> releaseDrive(bool stopSent, std::vector<std::string>& left);
  void readPartial(std::span<const int> rows);
  void beginRead(std::int32_t max);
  void endRead();
  // The upload's end: with every table (they are shown), or not whole.
  void vEndTableUpload(bool whole);
  // The upload did not come whole: nothing of it is kept, the page stays as
  // it was, and the user reads what was not read (`what`). After a lost link
  // (`linkLost`, or known to the link) the main window tells it, with the
  // lost link.
  void failTableUpload(const std::string& what, bool linkLost = false);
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
  // The upload under way, counted from 1: a step posted for one ends no other.
  std::uint64_t uploadRun_ = 0;
  // The upload's table numbers: whether the list came whole, and whether its
  // last record carries an entry.
  shell::StreamSequence tableOrder_ = shell::StreamSequence::counted(0, kTableUploadLeast, kTableUploadMost);
  // The upload's records, held until the list has come whole: only then do
  // the tables take them.
  std::vector<ui::DriveAnswer> tableRecords_;
  bool unloaded_ = false;
  ParamWriteRun pageWrite_;
  shell::JobRegistry::Job uploadHold_;
  shell::JobRegistry::Job driveHold_;
  bool rightTaken_ = false;
  // The request for the right is in flight.
  bool rightRequested_ = false;
  bool motionMayRun_ = false;
  int quietReads_ = 0;
  bool ending_ = false;
  bool endingForClose_ = false;
  bool closeAfterEnding_ = false;
  bool stopSent_ = false;
  int endingReads_ = 0;
};

}  // namespace tev::tuning
