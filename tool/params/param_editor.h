#pragma once
// The parameter editor's behaviour without widgets (frmSetParam): loading,
// activation, page switching, the Regist buttons, discarding edits, closing,
// the page read of the drive's parameters with the two condition words, and
// the two writes with their log and the drive's restart. The window
// (set_param_window.h) is a thin view over it; the pages plug in through
// EditorPage.
//
// Reads and writes run through the synchronous link wrappers, which let
// pending window events run after each call: clicks, activations and close
// requests may arrive between the steps and follow the flags of EditorState
// (boReading refuses the close and focuses the progress window, boWriting
// focuses the write-progress window, boUpdating silences the handlers).
// UI thread only.
//
// The writes, the store at the close and a page read that opens the
// protected parameters hold the program's drive work: asked to end (Stop or
// the close of the main window waits for them), they end before their next
// parameter (or the restart), close the protected parameters they opened and
// report what they wrote and what not. A write the lost link cuts stops
// there and says so in its log, with what it wrote and what not; one the
// drive refuses is logged with the drive's text and the write goes on; a
// write that cannot open the protected parameters, or whose restart fails,
// says what it wrote and what not in its log.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/params/editor_state.h"
#include "tool/params/editor_view.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/util/log_text.h"
#include "tool/shell/amp/amp_proxy.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/link/protected_params.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"

namespace tev::params {

// The messages the editor asks (the restart's is shell::kMsgRestart).
// Message 26 ("Save the changed parameters?") asks online whether to store
// the parameters in the drive's memory, offline whether to save them to a
// file before the window closes.
inline constexpr std::int32_t kMsgLeavePage = 15;
inline constexpr std::int32_t kMsgStoreParams = 26;
// Yes and No with the question icon; OK alone.
inline constexpr std::int32_t kAskYesNo = 36;
inline constexpr std::int32_t kAskOk = 0;
inline constexpr std::int32_t kAnswerYes = 6;

// Bit of status word 1 that is set while the protected parameters are open.
inline constexpr std::int32_t kSecretOpenBit = shell::kProtectedOpenBit;
// Drive value of status word 1.
inline constexpr std::int32_t kStatusWord1No = 320;
// The machine parameters whose write restarts the drive.
inline constexpr std::int32_t kMachineParamA = 110;
inline constexpr std::int32_t kMachineParamB = 119;

// The labels of the write-progress window.
inline constexpr std::string_view kLabelMachineWrite = "Machine-Parameter Setting...";
inline constexpr std::string_view kLabelPageWrite = "Parameter Setting...";
inline constexpr std::string_view kLabelRebooting = "Rebooting...";
inline constexpr std::string_view kLabelNg = "NG";

// The work as the user knows it in what a write or read that ended early
// reports, and the result in a write's log line of a parameter whose write
// the lost link cut.
inline constexpr std::int32_t kTextWorkMachineWrite = 7212;  // "Write of the register page's parameters"
inline constexpr std::int32_t kTextWorkPageWrite = 7213;     // "Write of the page's parameters"
inline constexpr std::int32_t kTextWorkPageRead = 7214;      // "Reading of the page's parameters"
// What a page read reads before its numbers, named when the lost link met it.
inline constexpr std::int32_t kTextBaseParam22 = 7907;
inline constexpr std::int32_t kTextDriveCondition = 7908;
// A page read that stopped at a read the drive did not answer or refused: what was read, what not.
// "%1 ended, but the drive did not acknowledge the closing of the protected parameters."
inline constexpr std::int32_t kMsgClosingNotAcknowledged = 195;
inline constexpr std::int32_t kMsgReadStopped = 174;  // "%1 stopped: %2 could not be read from the drive."
inline constexpr std::int32_t kMsgRead = 175;         // "Read: %1."
inline constexpr std::int32_t kMsgNotRead = 176;      // "Not read (the page shows what was read before): %1."
inline constexpr std::int32_t kTextWorkStore = 7215;         // "Storing of the parameters in the drive"
inline constexpr std::int32_t kTextLinkLostResult = shell::kTextLinkLost;

// What the editor works on of the program context.
struct EditorSources {
  shell::LinkWrappers& wrappers;
  shell::AmpProxy& amp;
  shell::LinkRegisters& registers;
  const services::AppSettings& settings;
  model::DriveModel& model;
};

// The beginning of a write's log line (tool/services/util/log_text.h).
using services::writeLogHead;

class ParamEditor {
 public:
  // `online`: a port was open when the window loaded; it does not change
  // while the window is open. `progress` is the window's progress window,
  // shown while a page is read (caption 1114).
  ParamEditor(EditorSources sources, EditorView& view, bool online, shell::ProgressSession& progress);
  ParamEditor(const ParamEditor&) = delete;
  ParamEditor& operator=(const ParamEditor&) = delete;

  EditorState& state() { return state_; }
  const EditorState& state() const { return state_; }
  bool online() const { return online_; }
  model::ValueTables& values() { return sources_.model.values; }

  // Plugs page n (1..5) into the frame; null: the page is not built.
  void setPage(std::int32_t n, EditorPage* page);
  EditorPage* page(std::int32_t n) const;
  // The Save command of offline work: true when the set was saved.
  void setSaveCommand(std::function<bool()> save) { save_ = std::move(save); }

  // The window's load, after the controls were built.
  void load();
  // Every activation of the window, the first included.
  void activate();
  // The window is asked to unload: false refuses. A page read that runs
  // refuses it; offline, a set with changes not saved to a file asks first,
  // on every page, by message 26 with Yes (save), No (discard) and Cancel
  // (stay open). `forced`: the program's own close, which asks nothing.
  bool queryUnload(bool forced);

  // Offline: the set as loaded from or saved to a file; changes are measured
  // against it. Before the first load nothing is held.
  void markSetSaved();
  // Offline: the value table holds a value or display form that the file
  // last loaded or saved does not (every page stores its edits there).
  bool unsavedChanges() const;

  // Handlers of the frame's controls.
  void tabChanged(std::int32_t index);
  void registClick(std::int32_t index);
  void closeClick();
  void cmdParamClick();

  // Public operations of the window.
  void RefreshServoData();
  bool boGetDrvCondition(std::int32_t option, std::int32_t& word0, std::int32_t& word1, std::int32_t& word2,
                         std::int32_t& word3);
  bool boGetBaseParam(std::int32_t number, std::int32_t& value);

  // The list page's group change: column 2 holds the group, its numbers are
  // flagged for the write, and the page is read.
  void changeGroup(std::int32_t group);

  void vReadPageParams();
  // The writes: false when the write did not start (the protected mode could
  // not be switched on).
  bool vWriteMachineParams();
  bool vWriteChangedParams();
  void vEnableRegistButtons();
  void vDiscardEdits();

  // The log of the last write, as written (lines end with CR LF).
  const std::string& writeLogText() const { return log_; }
  // The last status label of the write-progress window.
  const std::string& writeLabelText() const { return label_; }

 private:
  // The report of a page read that stopped at `failedRow` of its `rows`
  // because `missed` could not be read (empty: the number of that row): what
  // was read, what not, and the protected parameters' note when the read
  // opened them (or may have).
  std::string readStoppedText(std::int32_t page, std::int32_t failedRow, std::int32_t rows,
                              std::optional<bool> protectedClosed, const std::string& missed = {}) const;
  // A page read that the lost link stopped before its first number: the
  // report names what could not be had (`missed`: status word 1, the
  // protected parameters, the base parameter or the condition word), and
  // the protected parameters' note where the read opened them (or may have).
  void reportReadNotStarted(shell::JobRegistry::Job& hold, const std::string& missed,
                            std::optional<bool> protectedClosed);
  std::int32_t channel() const { return sources_.settings.wActiveCh; }
  // The link to the drive is known to be down.
  bool linkDown() const { return sources_.wrappers.linkLost(channel()); }
  void readOnce(std::int32_t page);
  void redrawPage();
  // Writes one changed entry with its log line.
  shell::WriteOutcome writeEntry(const model::ParamDef& def, model::ParamValue& value);
  // Common start of both writes: the work `workTextId` held, its items
  // planned (planWrite).
  void writeStart(std::int32_t maximum, std::int32_t workTextId, bool selectedOnly, bool machine);
  // The items of a write: the changed entries (of the page when
  // `selectedOnly`) in list order and, for the machine parameters' write,
  // the restart their change needs.
  void planWrite(bool selectedOnly, bool machine);
  // Switches the protected mode on when status word `status` says it is off:
  // false when that was refused; `switchedOn` tells whether it was switched.
  bool openProtected(std::int32_t status, bool& switchedOn);
  // Ends a write whose items all went out: closes what openProtected opened
  // ("NG" shown when refused). A link lost after the last answer ends it as
  // cut by the lost link: nothing more is sent, the report says what the
  // drive took and that the mode may still be open.
  bool finishWrite(bool switchedOn);
  // Ends a write that could not start: "NG", why, the window left open.
  bool writeNotStarted();
  // What the drive acknowledged of the write under way, refused, may hold
  // and was not sent; an unmade restart.
  shell::WorkReport writeReport() const;
  // Ends the write under way early: asked to end, cut by the lost link or
  // stopped by a refused restart. The log says it; the main window tells
  // the first two. The protected mode the write opened is closed, unless
  // the link was lost (nothing more is sent then).
  bool endEarly(shell::WorkEnd end, bool switchedOn);
  void writeEnded();
  void setLabel(const std::string& text);

  EditorSources sources_;
  EditorView& view_;
  shell::ProgressSession& progress_;
  const bool online_;
  EditorState state_;
  std::array<EditorPage*, kPageColumns> pages_{};
  std::function<bool()> save_;
  // What the file last loaded or saved holds, by number: value and display form.
  struct SavedValue {
    std::int32_t value = 0;
    std::int32_t form = 0;
  };
  std::optional<std::array<SavedValue, model::kValueSlots>> savedSet_;
  std::string log_;
  std::string label_;
  bool readRunning_ = false;
  // The write under way: its work, and its items ("#20", the restart) with
  // the drive's answers.
  shell::JobRegistry::Job writeHold_;
  std::int32_t workTextId_ = 0;
  shell::WriteRecord record_;
  std::map<std::int32_t, std::size_t> items_;  // by parameter number
  std::optional<std::size_t> restartItem_;
};

}  // namespace tev::params
