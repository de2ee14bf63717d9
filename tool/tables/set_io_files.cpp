#include "tool/tables/set_io_files.h"

#include <QPushButton>
#include <filesystem>
#include <optional>

#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tables/io_assign_editor.h"
#include "tool/tables/io_transfer.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/tool_window.h"

namespace tev::tables {

namespace {
using shell::kMsgLoadFailed;
using shell::kMsgSaved;
using shell::kMsgSaveFailed;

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

std::string droppedIoFile(const std::vector<std::string>& files) { return ui::firstFileEnding(files, {".wha", ".ioc"}); }

IoFiles::IoFiles(ui::ToolWindow& window, ui::RichTextBox* text, IoAssignEditor& editor, IoTransfer& transfer,
                 shell::ProgramContext& context, bool online)
    : window_(window),
      text_(text),
      editor_(editor),
      transfer_(transfer),
      context_(context),
      online_(online),
      report_(std::make_unique<windows::ViewStatusLoadReport>(&window)),
      kit_(context, *report_) {}

IoFiles::~IoFiles() = default;

void IoFiles::tell(std::int32_t message, const std::string& extra) { shell::DataFileKit::tell(window_, message, extra); }

void IoFiles::loadCommand() {
  const std::string path = kit_.chooseOpen(window_, kTextIoOpenFilter, "");
  if (path.empty()) return;
  (void)vOpenIoFile(path);
}

bool IoFiles::vOpenIoFile(const std::string& name) {
  if (name.empty() || online_ || transfer_.boBusy()) return false;
  // The file is first read aside: one that does not give every I/O setting
  // (cut short, or of another kind) is refused before the shared tables
  // change, since the load itself takes whatever lines a file has.
  OpenUi ui(*report_);
  datafile::ViewerTables aside;
  aside.wViewFamily = -1;  // stays so for a file that names no family
  datafile::StringTextBuffer asideText;
  datafile::DataFileReader check(kit_.fileContext(aside, ui));
  const std::filesystem::path path(name);
  if (check.wLoadBackupText(datafile::kLoadViewer, asideText, path) != 0) {
    shell::DataFileKit::tellLoadRefused(window_, check);
    return false;
  }
  if (!aside.ioLoaded.all()) {
    tell(kMsgLoadFailed, services::csGetLangText(kTextIoFileIncomplete));
    return false;
  }
  ui.checking = false;
  ui::BoxTextBuffer buffer(text_);
  datafile::DataFileReader reader(kit_.fileContext(context_.viewerTables(), ui));
  if (reader.wLoadBackupText(datafile::kLoadLive, buffer, path) != 0) {
    // The reason tells the user what to change; the tables keep what they held.
    shell::DataFileKit::tellLoadRefused(window_, reader);
    return false;
  }
  fileOpened_ = true;
  fileIdentity_ = aside.udViewIdentity;
  fileFamily_ = aside.wViewFamily;
  services::vEnableFormCtrls(&window_, true);
  window_.controls().get<QPushButton>("cmdSave")->setEnabled(true);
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

bool IoFiles::saveCommand() {
  const std::string name = kit_.chooseSave(window_, kTextIoSaveFilter, csIoFileName_, ".ioc");
  if (name.empty()) return false;
  editor_.storeCopies();
  const model::IoModel& io = context_.driveModel().io;
  ui::BoxTextBuffer buffer(text_);
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(kit_.fileContext());
  writer.vWriteSetHeader(buffer, fileIdentity_, fileFamily_);
  writer.vWriteBackupDate(buffer);
  writer.vWriteIoSection(buffer, io.hInBitCount, io.hOutBitCount, io.udIoAssignIn, io.udIoAssignOut, io.wIoInitMap1,
                         io.wIoInitMap2);
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) != 0) {
    // The old file stays as it was.
    tell(kMsgSaveFailed, reason);
    return false;
  }
  editor_.markSaved();
  tell(kMsgSaved);
  csIoFileName_ = name;
  return true;
}

bool IoFiles::dropFiles(const std::vector<std::string>& files) {
  if (online_) return false;
  const std::string path = droppedIoFile(files);
  if (path.empty()) return false;
  (void)vOpenIoFile(path);
  return true;
}

}  // namespace tev::tables
