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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/services/model/table_model.h"
#include "tool/services/model/value_tables.h"
#include "tool/tuning/filter_panel.h"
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
inline constexpr std::int32_t kFullReadMax = 19;
inline constexpr std::int32_t kAuthRs = 0;
inline constexpr std::int32_t kAuthPlc = 1;
// Status word 1 and 2 bits.
inline constexpr std::uint32_t kStatusAuthRs = 0x4;
inline constexpr std::uint32_t kStatusServoOn = 0x200;
inline constexpr std::uint32_t kStatusRunning = 0x1000;
inline constexpr std::uint32_t kStatusAlarm = 0x80000;
inline constexpr std::uint32_t kStatus2MainPower = 0x1;
// Messages (a write the drive did not accept is shell::kMsgWriteRefused, the
// reads' progress caption shell::kTextReadingDrive).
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
