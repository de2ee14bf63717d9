/*
 * Moves a set of drive data between the connected drive, the viewer tables, the text view and
 * backup files. For an upload, RecvCycle and RecvError pass the drive's answers to upload_, the
 * store methods put records into the drive model, and uploaded() copies the model into the viewer
 * tables and builds the text from them. A download creates a RestoreRun that takes this window as
 * its port and the viewer tables as its data. Reading reports through progress_, restoring through
 * write_; either may be null, and the methods that use them then do nothing.
 */
#include "tool/maintenance/backup_window.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <QTimer>
#include <filesystem>

#include "tool/services/config/window_rect.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_drive_reader.h"
#include "tool/shell/link/restart_hold.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/shell/program/program_context.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/menu_host.h"

namespace tev::maintenance {
namespace {

using ui::ControlKind;
using ui::ControlSpec;

constexpr std::int32_t kTextDriver = 6001;
constexpr std::int32_t kTextFile = 6002;
constexpr std::int32_t kTextDownload = 6003;
constexpr std::int32_t kTextUpload = 6004;
constexpr std::int32_t kTextOpen = 6005;
constexpr std::int32_t kTextSave = 6006;
constexpr std::int32_t kTextClose = 1152;

// A row with a container is placed relative to that frame, so the container string must match the
// frame's name. cmdClose has no container: its left of 4980 is the frames' 4860 plus the 120 used
// inside them, which lines it up with the other buttons.
constexpr ControlSpec kControls[] = {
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

constexpr ui::WindowSpec kSpec = {.name = "frmViewBackup",
                                  .titleTextId = kTextBackupCaption,
                                  .width = 6615,
                                  .height = 3975,
                                  .fixedSize = false,
                                  .controls = kControls};

constexpr TextViewPlace kTextPlace{60, 60, 4695, 3795};

ui::ToolWindowOptions backupOptions() {
  ui::ToolWindowOptions options;
  options.placementSlot = static_cast<std::int32_t>(services::WindowSlot::Backup);
  options.group = ui::MenuGroup::Mnt;
  return options;
}

}  // namespace

// The base constructor has to run first, since button() looks up controls that are built from
// kSpec. With this as the context object, Qt drops the connections when the window is destroyed.
BackupWindow::BackupWindow(shell::ProgramContext& context, QWidget* owner)
    : TransferWindow(context, kSpec, backupOptions(), kTextPlace, owner) {
  connect(button(TransferButton::Download), &QPushButton::clicked, this, [this] { downloadCommand(); });
  connect(button(TransferButton::Upload), &QPushButton::clicked, this, [this] { uploadCommand(); });
  connect(button(TransferButton::Open), &QPushButton::clicked, this, [this] { openCommand(); });
  connect(button(TransferButton::Save), &QPushButton::clicked, this, [this] { saveCommand(); });
}

// The window can go while a read is still shown, so the view gets the same two calls, in the same
// order, as in progressClose().
BackupWindow::~BackupWindow() {
  if (progress_) {
    progress_->setBoGet(false);
    progress_->unload();
  }
}

void BackupWindow::unloading() {
  // Only a forced close (Stop, a port or link loss, shut-down) comes here
  // while a run goes on: it ends without a word.
  upload_.stop();
  // restore_ is null until the first download.
  if (restore_) restore_->stop();
}

void BackupWindow::uploadCommand() { (void)upload_.start(); }

void BackupWindow::downloadCommand() {
  // Assigning a new run below destroys the old one, so a second click must not get past here while
  // a restore is still working. A finished run stays in restore_ until the next download replaces
  // it.
  if (restore_ && restore_->running()) return;
  std::vector<ListedParam> params;
  const model::ParamList& list = context().driveModel().params;
  // The count comes from the model and is used as an index limit, so it is forced into 0 to
  // kDefSlots: a count of -1 lists nothing, and one above kDefSlots stops at the last slot.
  const std::int32_t count = std::clamp(list.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < count; ++i) {
    const model::ParamDef& def = list.udParams[static_cast<std::size_t>(i)];
    params.push_back({def.wNo, def.csName});
  }
  // The run gets its names and numbers from the drive model's list, but the data to restore from
  // the viewer tables, which the last upload filled if one has completed.
  restore_ = std::make_unique<RestoreRun>(static_cast<RestorePort&>(*this), context().viewerTables(), std::move(params));
  (void)restore_->start();
}

void BackupWindow::openCommand() {
  const std::string path = chooseOpen(kTextBackupFilter);
  // An empty path means that no file was chosen. The text and csLastFile then stay as they are.
  if (path.empty()) {
    vSetButtons(true);
    return;
  }
  vSetButtons(false);
  ui::BoxTextBuffer buffer(textView());
  datafile::DataFileReader reader(fileContext());
  // A result other than 0 is a failure, and reader.failure() holds the reason. csLastFile changes
  // on success alone, so a file that did not load is not remembered as the last one.
  if (reader.wViewBackupText(buffer, std::filesystem::path(path)) != 0) {
    tell(kMsgLoadFailed, reader.failure());
  } else {
    frame().csLastFile = path;
  }
  vSetButtons(true);
}

void BackupWindow::saveCommand() {
  const std::string path = chooseSave(kTextBackupFilter, kBackupExtension);
  if (path.empty()) {
    vSetButtons(true);
    return;
  }
  vSetButtons(false);
  // The buffer wraps the text view, so what gets saved is the text on show and not a fresh
  // rendering of the viewer tables.
  ui::BoxTextBuffer buffer(textView());
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(path), &reason) != 0) {
    // The reason says what to change; the old file stays as it was.
    tell(kMsgSaveFailed, reason);
  } else {
    tell(kMsgSaved);
    frame().csLastFile = path;
  }
  vSetButtons(true);
}

// Passes a drive answer on to the upload. The channel-side arguments are left unnamed because they
// are not used; hFinal travels beside the record, not in it. UploadRecord is filled by position,
// so the order here must follow its fields.
void BackupWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t, std::int16_t hFinal,
                             const ui::DriveAnswer& answer) {
  upload_.record(hFinal, UploadRecord{answer.wComNo, answer.hD1, answer.hD2, answer.hD3, answer.wD1, answer.wD2,
                                      answer.strPrompt});
}

void BackupWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                             std::int16_t, const std::string& strPrompt) {
  upload_.error(wComNo, strPrompt);
}

windows::ViewStatusWindow* BackupWindow::writeProgress() const { return write_.data(); }

bool BackupWindow::writeProgressShown() const { return write_ && write_->isVisible(); }

// raise() puts the window above the others and activateWindow() asks for the keyboard focus;
// neither call does the work of the other.
void BackupWindow::focusWriteProgress() {
  if (!write_) return;
  write_->raise();
  write_->activateWindow();
}

bool BackupWindow::progressShown() const { return progress_ && progress_->shown(); }

void BackupWindow::focusProgress() {
  if (progress_) progress_->focus();
}

void BackupWindow::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

// Without a menu host the answer is false, the same as when the host has no such form.
bool BackupWindow::isRebootForm() {
  ui::MenuHost* host = ui::menuHost();
  return host && host->IsRebootForm();
}

// Yes alone counts as consent; any other way of ending the box returns false.
bool BackupWindow::askCloseDriveWindows() {
  return services::wShowMessage(services::uiText(services::csGetMsgText(kMsgCloseDriveWindows)),
                                services::kMbYesNo | services::kMbIconQuestion, windowTitle(),
                                this) == services::kIdYes;
}

void BackupWindow::rebootForm() {
  if (ui::MenuHost* host = ui::menuHost()) host->RebootForm();
}

void BackupWindow::setPointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

// Progress of reading from the drive; the overload with one argument serves the restore. If there
// are no common windows, progress_ is left alone and the upload runs without a display.
void BackupWindow::progressShow(std::int32_t captionId, std::int32_t maximum) {
  if (!context().commonWindows) return;
  progress_ = context().commonWindows->makeProgress();
  progress_->SetCaption(captionId);
  progress_->setMaximum(maximum);
  progress_->setValue(0);
  progress_->setBoGet(true);
  // Shown last, so that the view first appears with its caption, range and zero value already set.
  progress_->showOver(this);
}

void BackupWindow::progressValue(std::int32_t value) {
  if (progress_) progress_->setValue(value);
}

void BackupWindow::progressClose() {
  if (!progress_) return;
  // The pointer is moved out first, so progress_ is already null while the view unloads. A call to
  // progressShown() or progressClose() made during that time finds nothing to work on.
  std::unique_ptr<shell::ProgressView> progress = std::move(progress_);
  progress->setBoGet(false);
  progress->unload();
}

UploadCounts BackupWindow::ioCounts() {
  const model::IoModel& io = context().driveModel().io;
  return {io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount};
}

// The reader lives for this one call, and the result is handed back unchanged for the caller to
// judge. The language setting goes along as a further argument.
std::int32_t BackupWindow::readAssignBit(bool input, std::int32_t k) {
  shell::LinkDriveReader reader(context());
  return context().driveModel().io.wReadIoAssignBit(reader, input ? model::kIoDirIn : model::kIoDirOut, k,
                                                    context().settings.wLanguage);
}

std::int32_t BackupWindow::readLogic(bool input) {
  shell::LinkDriveReader reader(context());
  return context().driveModel().io.wReadIoLogic(reader, input ? model::kIoDirIn : model::kIoDirOut);
}

std::int32_t BackupWindow::readInit() {
  shell::LinkDriveReader reader(context());
  return context().driveModel().io.wReadIoInit(reader);
}

// The wrapper call must come first, as the value is then taken from the shared register copy.
// status is set whatever the result is, so the caller has to check the result before using it.
std::int32_t BackupWindow::readStatus1(std::int32_t& status) {
  const std::int32_t result = context().wrappers.GetStatusReg1(context().settings.wActiveCh);
  status = context().registers.wStatusReg1;
  return result;
}

std::int32_t BackupWindow::secretParam(std::int16_t mode) {
  return context().wrappers.wAmpSecretParam(context().settings.wActiveCh, mode);
}

// The window itself goes to the wrapper with the channel. It is the object whose RecvCycle and
// RecvError feed upload_.
std::int32_t BackupWindow::paramStart() { return context().wrappers.wAmpParamStart(*this, context().settings.wActiveCh); }

std::int32_t BackupWindow::tableStart() { return context().wrappers.wAmpTableStart(*this, context().settings.wActiveCh); }

// Parameter records use hD1, hD2, wD1, wD2 and the prompt but not hD3; table records below use hD3
// and leave out wD2 and the prompt.
void BackupWindow::storeParamRecord(const UploadRecord& r) {
  context().driveModel().params.vStoreParamStartRec(false, r.hD1, r.hD2, r.wD1, r.wD2, r.strPrompt);
}

void BackupWindow::storeTableRecord(const UploadRecord& r) {
  context().driveModel().tables.vStoreTableEntry(r.hD1, r.hD2, r.hD3, r.wD1);
}

// The format depends on whether the port is open and on the motor type, so both are read at the
// moment of the call.
void BackupWindow::setTableFormat() {
  context().driveModel().tables.vSetTableFormat(portOpen(), context().drive.wMotorType);
}

// Ends a complete upload. The model must be copied into the viewer tables before the text is
// written, because the writer's I/O section is taken from viewer.io. Afterwards the text on show
// and the data a download would restore come from the same upload.
void BackupWindow::uploaded() {
  if (progress_) progress_.reset();
  activateWindow();
  model::DriveModel& model = context().driveModel();
  datafile::ViewerTables& viewer = context().viewerTables();
  viewer.vSnapParamValues(model.values, model::kFlagOff);
  viewer.vSnapTableEntries(model.tables);
  viewer.vSnapIoTables(model.io);
  // The viewer's tables now hold the connected drive's set.
  viewer.udViewIdentity = datafile::driveIdentity(context().drive);
  // The text is built whole, then shown.
  datafile::StringTextBuffer text;
  datafile::DataFileWriter writer(fileContext());
  writer.vWriteBackupHeader(text);
  writer.vWriteBackupDate(text);
  writer.vWriteViewerParamSection(text);
  writer.vWriteTableSection(text);
  const datafile::IoTables& io = viewer.io;
  writer.vWriteIoSection(text, io.hInBitCount, io.hOutBitCount, io.udIoAssignIn, io.udIoAssignOut, io.wIoMap1,
                         io.wIoMap2);
  const std::u16string built = text.text();
  // The length is passed along, so the conversion does not look for a terminator. QString makes
  // its own copy, which lets built go out of scope.
  setViewText(QString::fromUtf16(built.data(), static_cast<qsizetype>(built.size())));
}

// The text is put around what, which must therefore read as the subject of a sentence: "The
// parameter list" gives "The upload stopped: The parameter list could not be read from the drive."
// The promise that the data are unchanged rests on records going into the drive model and reaching
// the viewer tables in uploaded().
void BackupWindow::uploadFailed(const std::string& what) {
  if (closing()) return;
  const std::string message = "The upload stopped: " + what +
                              " could not be read from the drive.\n"
                              "The text and the data to restore are as they were before the upload. "
                              "Check the drive and its connection, then upload again.";
  services::wShowMessage(services::uiText(message), services::kMbOk, windowTitle(), this);
}

void BackupWindow::post(std::function<void()> step) {
  // A zero timer runs the step from the event loop, after the present call has returned. Qt drops
  // it if the window is destroyed first, and the closing() test covers a window that still exists
  // but is on its way out. Inside the lambda, step is the captured function and not the method of
  // that name.
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    if (!closing()) step();
  });
}

std::int32_t BackupWindow::driveFamily() { return context().wrappers.wGetDriveFamily(context().settings.wActiveCh); }

bool BackupWindow::askOtherFamily() {
  return services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOtherFamilyRestore)),
                                services::kMbYesNo | services::kMbIconQuestion, windowTitle(),
                                this) == services::kIdYes;
}

// Progress of a restore. The range is set before the value, and the bar starts at 0 because step()
// adds to whatever value it finds.
void BackupWindow::progressShow(std::int32_t maximum) {
  write_ = new windows::ViewStatusWindow(this);
  write_->pgDownload().setMax(maximum);
  write_->pgDownload().setValue(0);
  write_->show();
  write_->setWriteCaption();
}

void BackupWindow::setLabel(const std::string& label) {
  if (write_) write_->lblDownload()->setText(services::uiText(label));
}

void BackupWindow::step() {
  // Counts on from the bar's own value, so no separate counter exists: with a maximum of 40, forty
  // calls after progressShow() reach the end.
  if (write_) write_->pgDownload().setValue(write_->pgDownload().value() + 1);
}

void BackupWindow::log(const std::string& line) {
  if (!write_) return;
  QString shown = services::uiText(line);
  // Takes off one line end, two characters long: "done\r\n" is logged as "done". A line that ends
  // in a bare "\n" is passed on as it is.
  if (shown.endsWith(QStringLiteral("\r\n"))) shown.chop(2);
  write_->appendLog(shown);
}

void BackupWindow::markFailed() {
  if (write_) write_->MarkFailed();
}

void BackupWindow::enableOK() {
  if (write_) write_->EnableOK();
}

// A write gives two results: the wrapper returns the prompt and sets r.rc by reference. The caller
// gets both in one value, as with the other set methods below.
WriteResult BackupWindow::setParam(std::int32_t no, std::int32_t value) {
  WriteResult r;
  r.prompt = context().wrappers.csAmpSetParam(context().settings.wActiveCh, no, value, 1, 0, 0, r.rc);
  return r;
}

RestartResult BackupWindow::restart(bool first) {
  // Handed to the restart helpers as a callback. A closing window shows no message, and the helper
  // simply gets control back.
  auto acknowledge = [this] {
    if (closing()) return;
    services::wShowMessage(services::uiText(services::csGetMsgText(kMsgRestart)), services::kMbOk, windowTitle(), this);
  };
  shell::LinkWrappers& w = context().wrappers;
  const std::int32_t ch = context().settings.wActiveCh;
  const std::int32_t t0 = context().settings.wCommT0;
  RestartResult result;
  // The servo variant needs both conditions: the first restart and a drive that is not motorless.
  // A motorless drive at its first restart, or any later restart, goes through the hold variant.
  const shell::RestartOutcome outcome = first && !context().drive.boMotorless
                                            ? shell::restartWithServo(w, ch, t0, acknowledge, &result.prompt)
                                            : shell::restartWithHold(w, ch, t0, acknowledge, &result.prompt);
  // Translates the shell's outcome into the port's own type, so the restore run need not know the
  // shell's. There is no default, so a new RestartOutcome value needs a case here.
  switch (outcome) {
    case shell::RestartOutcome::Restarted: result.outcome = RestartResult::Outcome::Restarted; break;
    case shell::RestartOutcome::ErrorReset: result.outcome = RestartResult::Outcome::ErrorReset; break;
    case shell::RestartOutcome::Failed: result.outcome = RestartResult::Outcome::Failed; break;
  }
  return result;
}

std::int32_t BackupWindow::startIoAssign() { return context().wrappers.wAmpStartIOAssign(context().settings.wActiveCh); }

// The direction becomes 1 for input and 0 for output. The last three arguments are references that
// the wrapper fills, so they mean something only if the result reports success.
std::int32_t BackupWindow::getIoAssign(bool input, std::int16_t block, std::int16_t bit, std::int16_t& assign,
                                       std::int16_t& logicalBlock, std::int16_t& logicalBit) {
  return context().wrappers.wAmpGetIOAssign(context().settings.wActiveCh, input ? 1 : 0, 1, block, bit, assign,
                                            logicalBlock, logicalBit);
}

// Here assign comes before block and bit, while getIoAssign() has it after them. They share one
// integer type, so the compiler would not notice a swap.
WriteResult BackupWindow::setIoAssign(bool input, std::int16_t assign, std::int16_t block, std::int16_t bit,
                                      std::int16_t logicalBlock, std::int16_t logicalBit) {
  WriteResult r;
  r.prompt = context().wrappers.csAmpSetIOAssign(context().settings.wActiveCh, input ? 1 : 0, 1, assign, block, bit,
                                                 logicalBlock, logicalBit, r.rc);
  return r;
}

std::int32_t BackupWindow::registIoAssign() {
  return context().wrappers.wAmpRegistIOAssign(context().settings.wActiveCh);
}

WriteResult BackupWindow::setIoLogic(bool input, std::int32_t map1, std::int32_t map2) {
  WriteResult r;
  r.prompt = context().wrappers.csAmpSetIOLogic(context().settings.wActiveCh, input ? 1 : 0, map1, map2, r.rc);
  return r;
}

WriteResult BackupWindow::setIoInit(std::int32_t map1, std::int32_t map2) {
  WriteResult r;
  r.prompt = context().wrappers.csAmpSetIOInit(map1, map2, r.rc);
  return r;
}

// param0 has 16 bits and param1 has 32, so the two are not interchangeable: a large value put in
// param0's place would be cut.
WriteResult BackupWindow::setTable(std::int32_t no, std::int16_t reg, std::int16_t param0, std::int32_t param1) {
  WriteResult r;
  r.prompt = context().wrappers.csAmpSetTable(context().settings.wActiveCh, no, reg, param0, param1, r.rc);
  return r;
}

}  // namespace tev::maintenance
