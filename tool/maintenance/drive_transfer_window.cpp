/*
 * Provides a transfer window whose behaviour is set by a TransferKind: the scope of the data, the
 * file filter and extension, and a few switches. The buttons start an UploadRun or a RestoreRun,
 * or move the text view to and from a file. The window serves as the port of both runs, so their
 * progress, questions and failure reports come back to it. While an upload runs, a job hold marks
 * the drive as busy and passes a link loss on to the run. Deferred steps and message boxes check
 * closing() where they could outlast the window's use.
 */
#include "tool/maintenance/drive_transfer_window.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <QTimer>
#include <filesystem>

#include "tool/maintenance/transfer_text.h"
#include "tool/services/config/window_rect.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/clear_drive_windows.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/state/channel_text.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/menu_host.h"

namespace tev::maintenance {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kTextDriver = 6001;
constexpr std::int32_t kTextFile = 6002;
constexpr std::int32_t kTextDownload = 6003;
constexpr std::int32_t kTextUpload = 6004;
constexpr std::int32_t kTextOpen = 6005;
constexpr std::int32_t kTextSave = 6006;
constexpr std::int32_t kTextClose = 1152;

// Positions inside a frame count from the frame's corner: cmdUpload starts at 960 and is 555 high,
// so it ends at 1515 within fDriver's height of 1635. Enlarge the frame if a button is added.
constexpr ControlRow kControls[] = {
    {.name = "fDriver", .kind = ControlKind::Frame, .left = 4860, .top = 540, .width = 1695, .height = 1635,
     .textId = kTextDriver},
    {.name = "cmdDownload", .kind = ControlKind::CommandButton, .left = 120, .top = 300, .width = 1455,
     .height = 555, .textId = kTextDownload, .container = "fDriver"},
    {.name = "cmdUpload", .kind = ControlKind::CommandButton, .left = 120, .top = 960, .width = 1455, .height = 555,
     .textId = kTextUpload, .container = "fDriver"},
    {.name = "fFile", .kind = ControlKind::Frame, .left = 4860, .top = 2340, .width = 1695, .height = 1215,
     .textId = kTextFile},
    {.name = "cmdOpen", .kind = ControlKind::CommandButton, .left = 120, .top = 240, .width = 1455, .height = 375,
     .textId = kTextOpen, .container = "fFile"},
    {.name = "cmdSave", .kind = ControlKind::CommandButton, .left = 120, .top = 720, .width = 1455, .height = 375,
     .textId = kTextSave, .container = "fFile"},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 4980, .top = 60, .width = 1455, .height = 375,
     .textId = kTextClose},
};

}  // namespace

// Windows that share these controls differ here in name and title alone. kControls has static
// storage, so the layout may refer to it after this function returns.
ui::WindowLayout transferLayout(const char* name, std::int32_t titleTextId) {
  return {.name = name,
          .titleTextId = titleTextId,
          .width = kTransferWidth,
          .height = kTransferHeight,
          .fixedSize = false,
          .controls = kControls};
}

namespace {

ui::ToolWindowOptions transferOptions(std::int32_t slot) {
  ui::ToolWindowOptions options;
  options.placementSlot = slot;
  options.group = ui::MenuGroup::Mnt;
  return options;
}

}  // namespace

// The helpers are given this window while it is still being built, so they should do no more than
// keep the reference. upload_ takes its scope from the parameter kind, which keeps it independent
// of the order in which the members are declared.
DriveTransferWindow::DriveTransferWindow(shell::ProgramContext& context, const ui::WindowLayout& layout,
                                         std::int32_t slot, TextViewPlace textPlace, TransferKind kind,
                                         QWidget* owner)
    : TransferWindow(context, layout, transferOptions(slot), textPlace, owner),
      kind_(kind),
      progress_(context.commonWindows, this),
      write_(this),
      link_(context, *this,
            [this] {
              // Runs when a restart has to be acknowledged, which can be after closing has begun;
              // no box is opened then.
              if (closing()) return;
              services::wShowMessage(services::uiText(services::csGetMsgText(kMsgRestart)), services::kMbOk,
                                     windowTitle(), this);
            }),
      upload_(*this, kind.scope) {
  connect(button(TransferButton::Download), &QPushButton::clicked, this, [this] { downloadCommand(); });
  connect(button(TransferButton::Upload), &QPushButton::clicked, this, [this] { uploadCommand(); });
  connect(button(TransferButton::Open), &QPushButton::clicked, this, [this] { openCommand(); });
  connect(button(TransferButton::Save), &QPushButton::clicked, this, [this] { saveCommand(); });
}

DriveTransferWindow::~DriveTransferWindow() = default;

void DriveTransferWindow::firstActivate() {
  // The base class does its own first-time work before an upload may start.
  TransferWindow::firstActivate();
  // With a closed port the automatic upload is skipped without a message, and the user can still
  // start one by the button.
  if (kind_.uploadAtFirstActivation && portOpen()) uploadCommand();
}

void DriveTransferWindow::unloading() {
  // Only a forced close comes here while a run goes on: Stop, the close and
  // the port changes wait for the drive work to end, so it is the link's
  // loss. The restore reports what it wrote and what the drive may hold.
  upload_.stop();
  if (restore_) restore_->stop();
}

void DriveTransferWindow::uploadCommand() { (void)upload_.start(); }

void DriveTransferWindow::downloadCommand() {
  // Replacing restore_ would destroy a run that is still writing, so a further click is ignored
  // until it has ended.
  if (restore_ && restore_->running()) return;
  restore_ = std::make_unique<RestoreRun>(static_cast<RestorePort&>(*this), context().viewerTables(),
                                          listedParams(context().driveModel().params), kind_.scope);
  (void)restore_->start();
}

void DriveTransferWindow::openCommand() {
  // The name offered is either the last file shared through the frame or the one last chosen for
  // opening in this window.
  const std::string path = chooseOpen(kind_.filterTextId, kind_.openPresetsLastFile ? frame().csLastFile : openName_);
  if (path.empty()) {
    // Whether a cancelled choice also enables the buttons depends on the kind; otherwise their
    // state is left untouched.
    if (kind_.cancelSetsButtons) vSetButtons(true);
    return;
  }
  // Kept before the load is tried, so a file that is refused is offered again next time.
  // csLastFile, in contrast, is set after a successful load.
  openName_ = path;
  vSetButtons(false);
  ui::BoxTextBuffer buffer(textView());
  datafile::DataFileReader reader(fileContext());
  if (reader.wViewBackupText(buffer, std::filesystem::path(path)) != 0) {
    shell::DataFileKit::tellLoadRefused(*this, reader);
  } else {
    frame().csLastFile = path;
  }
  vSetButtons(true);
}

void DriveTransferWindow::saveCommand() {
  const std::string path = chooseSave(kind_.filterTextId, kind_.extension);
  if (path.empty()) {
    if (kind_.cancelSetsButtons) vSetButtons(true);
    return;
  }
  vSetButtons(false);
  ui::BoxTextBuffer buffer(textView());
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(path), &reason) != 0) {
    // The reason says what to change; the old file stays as it was.
    tell(kMsgSaveFailed, reason);
  } else {
    tell(kMsgSaved);
    // A save updates the shared name but not openName_, so a window that presets its own name goes
    // on offering the file last opened.
    frame().csLastFile = path;
  }
  vSetButtons(true);
}

void DriveTransferWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                             const ui::DriveAnswer& answer) {
  // The record is built by position from the answer, and hFinal goes separately. A change in
  // UploadRecord's field order has to be made here too.
  upload_.record(hFinal, UploadRecord{answer.wComNo, answer.hD1, answer.hD2, answer.hD3, answer.wD1, answer.wD2,
                                      answer.strPrompt});
}

void DriveTransferWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                             std::int16_t, const std::string& strPrompt) {
  upload_.error(wComNo, strPrompt);
}

windows::ViewStatusWindow* DriveTransferWindow::writeProgress() const { return write_.window(); }

bool DriveTransferWindow::writeProgressShown() const { return write_.shown(); }

void DriveTransferWindow::focusWriteProgress() { write_.focus(); }

bool DriveTransferWindow::progressShown() const { return progress_.shown(); }

void DriveTransferWindow::focusProgress() { progress_.focus(); }

void DriveTransferWindow::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

bool DriveTransferWindow::clearDriveWindows() { return shell::clearDriveWindows(this, windowTitle()); }

// Keeps the frame's flag and the job hold in step. The hold is begun once: a second call with true
// finds it active and leaves it, and a call with false ends it.
void DriveTransferWindow::setUploading(bool uploading) {
  frame().boUploading = uploading;
  if (!uploading) {
    uploadHold_.end();
  } else if (!uploadHold_.active()) {
    uploadHold_ = context().jobs.begin(services::csGetLangText(kTextWorkUpload), static_cast<QWidget*>(this));
    // Has to be set on each new hold, since the assignment above replaced the former one.
    uploadHold_.whenLinkLost([this] { upload_.linkLost(); });
  }
}

// The job is returned, not stored here, so the caller decides how long the drive stays held. Its
// text follows the scope.
shell::JobRegistry::Job DriveTransferWindow::holdDrive() {
  return context().jobs.begin(services::csGetLangText(workTextId(kind_.scope)), static_cast<QWidget*>(this));
}

void DriveTransferWindow::setPointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

// The progress display is closed before this window is activated, and the text is then built in
// full for the scope and put into the view in one go.
void DriveTransferWindow::uploaded() {
  progress_.close();
  activateWindow();
  const std::u16string built = uploadedText(fileContext(), kind_.scope);
  setViewText(QString::fromUtf16(built.data(), static_cast<qsizetype>(built.size())));
}

// checkDrive chooses between the message with advice to check the drive and the one without it.
// The note is joined on in tellUploadFailure().
void DriveTransferWindow::uploadFailed(const std::string& what, const std::string& note, bool checkDrive) {
  tellUploadFailure(services::csGetMsgTextFilled(checkDrive ? kMsgUploadStopped : kMsgUploadStoppedNoAdvice, {what}),
                    note);
}

void DriveTransferWindow::uploadStoppedAt(const std::string& step, const std::string& why, const std::string& note,
                                          bool checkDrive) {
  tellUploadFailure(
      services::csGetMsgTextFilled(checkDrive ? kMsgUploadStoppedAt : kMsgUploadStoppedAtNoAdvice, {step, why}), note);
}

// With no leading text, the note becomes the whole report.
void DriveTransferWindow::uploadNotSent(const std::string& note) { tellUploadFailure({}, note); }

void DriveTransferWindow::tellUploadFailure(std::string text, const std::string& note) {
  // The line break is added between two parts only: "A" and "B" give "A\nB", an empty text gives
  // "B", and an empty note leaves "A".
  if (!note.empty()) text += (text.empty() ? "" : "\n") + note;
  // The action that waited for the upload (Stop, Init) may have closed the
  // window as the upload ended: the main window tells the report then, with
  // the channel as it names it in every report of the drive work.
  if (closing()) {
    context().jobs.addReport(text);
    return;
  }
  // The channel is put in front on this path alone; the report handed to the jobs above goes
  // without it, or it would be named twice.
  text = shell::onChannelText(context().settings.wActiveCh, context().drive.csDriveName, text);
  services::wShowMessage(services::uiText(text), services::kMbOk, windowTitle(), this);
}

void DriveTransferWindow::post(std::function<void()> step) {
  // The step runs once control is back in the event loop, and not at all if the window is
  // destroyed or closing by then.
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    if (!closing()) step();
  });
}

// Unlike post(), this waits until it is known whether the link has failed. The answer itself is
// ignored here, so the step has to find out the state of the link on its own.
void DriveTransferWindow::afterLinkEvents(std::function<void()> step) {
  ui::whenLinkFailureKnown(this, [this, step = std::move(step)](bool) {
    if (!closing()) step();
  });
}

// Anything but Yes counts as a refusal.
bool DriveTransferWindow::askOtherFamily() {
  return services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOtherFamilyRestore)),
                                services::kMbYesNo | services::kMbIconQuestion, windowTitle(),
                                this) == services::kIdYes;
}

// From here on the restore's progress calls go straight to write_, which owns the handling of the
// status window.
void DriveTransferWindow::progressShow(std::int32_t maximum) { write_.start(maximum); }

void DriveTransferWindow::setLabel(const std::string& label) { write_.label(label); }

void DriveTransferWindow::step() { write_.step(); }

void DriveTransferWindow::log(const std::string& line) { write_.logLine(line); }

void DriveTransferWindow::markFailed() { write_.failed(); }

void DriveTransferWindow::enableOK() { write_.end(); }

}  // namespace tev::maintenance
