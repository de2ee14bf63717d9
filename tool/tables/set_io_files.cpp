// The I/O assignment window's files, with the port closed: Load (the open
// dialog in the family's PARAM folder, then vOpenIoFile), Save (the save
// dialog, ".ioc" appended, the overwrite question, the copies back into the
// shared tables, header (naming the drive and family of the file opened),
// date and I/O section into the hidden txtView, the write through the atomic
// saver) and a dropped .ioc or .wha file. A file is
// taken whole or not at all (the reader's rule), and a failed save keeps the
// old file.

#include <QPushButton>
#include <filesystem>
#include <optional>

#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tables/set_io_window.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"

namespace tev::tables {

namespace {
constexpr std::int32_t kMsgLoadFailed = 6;
constexpr std::int32_t kMsgSaveFailed = 7;
constexpr std::int32_t kMsgOverwrite = 8;
constexpr std::int32_t kMsgSaved = 9;

// The two reads of an opened file (the check, then the load) ask the
// other-family question once; the check shows no load status.
class OpenUi final : public datafile::DataFileUi {
 public:
  explicit OpenUi(datafile::DataFileUi& inner) : inner_(inner) {}
  bool checking = true;
  void pumpMessages() override { inner_.pumpMessages(); }
  bool askYesNo(const std::string& message) override {
    if (!answer_) answer_ = inner_.askYesNo(message);
    return *answer_;
  }
  void showLoadStatus() override {
    if (!checking) inner_.showLoadStatus();
  }
  void showLoadRemarks(const std::string& label, const std::string& report) override {
    if (!checking) inner_.showLoadRemarks(label, report);
  }
  void closeLoadStatus() override {
    if (!checking) inner_.closeLoadStatus();
  }

 private:
  datafile::DataFileUi& inner_;
  std::optional<bool> answer_;
};

}  // namespace

std::string savedIoFileName(const std::string& chosen) {
  return ui::endsWithLower(chosen, ".ioc") ? chosen : chosen + ".ioc";
}

std::string droppedIoFile(const std::vector<std::string>& files) { return ui::firstFileEnding(files, {".wha", ".ioc"}); }

datafile::DataFileContext SetIoWindow::fileContext() {
  return {context_.driveModel(), context_.viewerTables(), context_.drive, *fileDrive_, *report_, clock_};
}

std::string SetIoWindow::folder() const { return services::dataPath(context_.drive.wDriveFamily, "\\PARAM\\"); }

void SetIoWindow::tell(std::int32_t message, const std::string& extra) {
  std::string text = services::csGetMsgText(message);
  if (!extra.empty()) text += "\n" + extra;
  services::wShowMessage(services::uiText(text), services::kMbOk, windowTitle(), this);
}

void SetIoWindow::loadCommand() {
  const std::string path = ui::fileChooser().openFile(this, folder(), services::csGetLangText(kTextIoOpenFilter), "");
  if (path.empty()) return;
  (void)vOpenIoFile(path);
}

bool SetIoWindow::vOpenIoFile(const std::string& name) {
  if (name.empty() || online_ || transfer_.boBusy()) return false;
  // The file is first read aside: one that does not give every I/O setting
  // (cut short, or of another kind) is refused before the shared tables
  // change, since the load itself takes whatever lines a file has.
  OpenUi ui(*report_);
  datafile::ViewerTables aside;
  aside.wViewFamily = -1;  // stays so for a file that names no family
  datafile::StringTextBuffer asideText;
  datafile::DataFileReader check({context_.driveModel(), aside, context_.drive, *fileDrive_, ui, clock_});
  const std::filesystem::path path(name);
  if (check.wLoadBackupText(datafile::kLoadViewer, asideText, path) != 0) {
    tell(kMsgLoadFailed, check.failure());
    return false;
  }
  if (!aside.ioLoaded.all()) {
    tell(kMsgLoadFailed, "The file does not hold all of the I/O assignment, logic and initial values; it may have "
                         "been cut short.");
    return false;
  }
  ui.checking = false;
  ui::BoxTextBuffer buffer(txtView_.get());
  datafile::DataFileReader reader({context_.driveModel(), context_.viewerTables(), context_.drive, *fileDrive_, ui, clock_});
  if (reader.wLoadBackupText(datafile::kLoadLive, buffer, path) != 0) {
    // The reason tells the user what to change; the tables keep what they held.
    tell(kMsgLoadFailed, reader.failure());
    return false;
  }
  fileOpened_ = true;
  fileIdentity_ = aside.udViewIdentity;
  fileFamily_ = aside.wViewFamily;
  services::vEnableFormCtrls(this, true);
  button("cmdSave")->setEnabled(true);
  // The initial values of the logical inputs as the file gave them.
  model::IoModel& io = context_.driveModel().io;
  for (std::int32_t block = 0; block < model::kIoBlocksInUse; ++block) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      io.udLioInNames.at(block, bit).boInit = model::flagOf(model::ioMapHasBit(io.wIoInitMap1, io.wIoInitMap2, block, bit));
    }
  }
  csIoFileName_ = name;
  transfer_.vRefreshIoWindow(true);
  return true;
}

void SetIoWindow::saveCommand() {
  const std::string chosen =
      ui::fileChooser().saveFile(this, folder(), services::csGetLangText(kTextIoSaveFilter), csIoFileName_);
  if (chosen.empty()) return;
  const std::string name = savedIoFileName(chosen);
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(name), ec)) {
    if (services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOverwrite)), services::kMbYesNo,
                               windowTitle(), this) != services::kIdYes) {
      return;
    }
  }
  editor_.storeCopies();
  const model::IoModel& io = context_.driveModel().io;
  ui::BoxTextBuffer buffer(txtView_.get());
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(fileContext());
  writer.vWriteSetHeader(buffer, fileIdentity_, fileFamily_);
  writer.vWriteBackupDate(buffer);
  writer.vWriteIoSection(buffer, io.hInBitCount, io.hOutBitCount, io.udIoAssignIn, io.udIoAssignOut, io.wIoInitMap1,
                         io.wIoInitMap2);
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) != 0) {
    // The old file stays as it was.
    tell(kMsgSaveFailed, reason);
    return;
  }
  tell(kMsgSaved);
  csIoFileName_ = name;
}

bool SetIoWindow::dropFiles(const std::vector<std::string>& files) {
  if (online_) return false;
  const std::string path = droppedIoFile(files);
  if (path.empty()) return false;
  (void)vOpenIoFile(path);
  return true;
}

}  // namespace tev::tables
