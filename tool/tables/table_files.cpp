#include "tool/tables/table_files.h"

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_set.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/menu_host.h"

namespace tev::tables {
std::string savedTableFileName(const std::string& chosen) {
  return ui::endsWithLower(chosen, ".tbl") ? chosen : chosen + ".tbl";
}

std::string droppedTableFile(const std::vector<std::string>& files) {
  return ui::firstFileEnding(files, {".tbl", ".wha"});
}

// The reader's and writers' windows: message 29 over the table window,
// messages let run, and the progress window's bar one step per table line
// while it is shown.
class TableFiles::FileUi : public windows::ViewStatusLoadReport {
 public:
  explicit FileUi(SetTableWindow& window) : windows::ViewStatusLoadReport(&window), window_(window) {}
  void advanceMainProgress() override {
    if (window_.progressShown()) window_.progressSet(window_.progressValue() + 1);
  }

 private:
  SetTableWindow& window_;
};

TableFiles::TableFiles(SetTableWindow& window)
    : QObject(&window),
      window_(window),
      drive_(std::make_unique<shell::LinkDataFileDrive>(window.context())),
      ui_(std::make_unique<FileUi>(window)) {
  connect(window.button("cmdNew"), &QPushButton::clicked, this, [this] { newCommand(); });
  connect(window.button("cmdLoad"), &QPushButton::clicked, this, [this] { loadCommand(); });
  connect(window.button("cmdSave"), &QPushButton::clicked, this, [this] { (void)saveCommand(); });
  window.setAcceptDrops(!window.model().online());
  new ui::FileDropFilter(
      &window, [this] { return !window_.model().online(); }, [this](const std::vector<std::string>& files) { return dropFiles(files); });
}

TableFiles::~TableFiles() = default;

datafile::DataFileContext TableFiles::fileContext() {
  shell::ProgramContext& c = window_.context();
  return {c.driveModel(), c.viewerTables(), c.drive, *drive_, *ui_, clock_};
}

std::string TableFiles::paramFolder() const {
  return services::dataPath(window_.context().drive.wDriveFamily, "\\PARAM\\");
}

void TableFiles::tell(std::int32_t message, const std::string& extra) {
  std::string text = services::csGetMsgText(message);
  if (!extra.empty()) text += "\n" + extra;
  services::wShowMessage(services::uiText(text), services::kMbOk, window_.windowTitle(), &window_);
}

void TableFiles::newCommand() {
  vOpenTableFile(kTemplateFile);
  // INC; the entries already decoded from the template are not decoded again.
  window_.motorOption(1)->setChecked(true);
  window_.context().driveModel().tables.boTableFormat = 0;
  window_.model().vEnableTableWindow(true);
}

void TableFiles::loadCommand() { vOpenTableFile({}); }

void TableFiles::vOpenTableFile(const std::string& name) {
  std::string path;
  if (!name.empty()) {
    path = services::dataPath(window_.context().drive.wDriveFamily, "\\DAT\\") + name;
  } else {
    path = ui::fileChooser().openFile(&window_, paramFolder(), services::csGetLangText(kTextOpenFilter),
                                      window_.tableSet().csTableFile);
  }
  if (path.empty()) {
    window_.model().vEnableTableWindow(true);
    return;
  }
  (void)vLoadTableFile(path);
}

bool TableFiles::vLoadTableFile(const std::string& path) {
  if (path.empty()) return false;
  window_.model().vEnableTableWindow(false);
  window_.progressStart(kTextFileWork, false);
  window_.changeMousePointer(ui::kPointerHourglass);
  datafile::DataFileReader reader(fileContext());
  const bool read = reader.wViewBackupText(window_.textBuffer(), std::filesystem::path(path)) == 0;
  window_.progressEnd();
  window_.pumpMessages();
  if (read) {
    window_.model().fileRead(path);
  } else {
    // The reason tells the user what to change; the file copy and the grid
    // keep what they held.
    tell(kMsgLoadFailed, reader.failure());
  }
  endWork();
  return read;
}

bool TableFiles::saveCommand() {
  const std::string chosen = ui::fileChooser().saveFile(&window_, paramFolder(), services::csGetLangText(kTextSaveFilter),
                                                        window_.tableSet().csTableFile);
  if (chosen.empty()) {
    window_.model().vEnableTableWindow(true);
    return false;
  }
  const std::string name = savedTableFileName(chosen);
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(name), ec)) {
    const std::int32_t answer = services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOverwrite)),
                                                       services::kMbYesNo, window_.windowTitle(), &window_);
    if (answer != services::kIdYes) {
      window_.model().vEnableTableWindow(true);
      return false;
    }
  }
  window_.model().vEnableTableWindow(false);
  window_.progressStart(kTextFileWork, false);
  window_.changeMousePointer(ui::kPointerHourglass);
  shell::ProgramContext& c = window_.context();
  window_.tableSet().putIntoFileCopy(c.viewerTables());
  datafile::TextBuffer& buffer = window_.textBuffer();
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(fileContext());
  // The file names the drive and family the tables were read with.
  writer.vWriteSetHeader(buffer, window_.tableSet().udFileIdentity, window_.tableSet().wFileFamily);
  writer.vWriteBackupDate(buffer);
  writer.vWriteTableSection(buffer);
  std::string reason;
  const bool saved = datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) == 0;
  window_.progressEnd();
  window_.pumpMessages();
  if (saved) {
    tell(kMsgSaved);
    window_.tableSet().csTableFile = name;
  } else {
    // The old file stays as it was.
    tell(kMsgSaveFailed, reason);
  }
  endWork();
  return saved;
}

void TableFiles::endWork() {
  window_.changeMousePointer(ui::kPointerDefault);
  window_.model().vEnableTableWindow(true);
}

bool TableFiles::dropFiles(const std::vector<std::string>& files) {
  if (window_.model().online()) return false;
  const std::string path = droppedTableFile(files);
  if (path.empty()) return false;
  (void)vLoadTableFile(path);
  return true;
}

}  // namespace tev::tables
