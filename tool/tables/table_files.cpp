#include "tool/tables/table_files.h"

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tables/table_list_model.h"
#include "tool/tables/table_set.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

namespace tev::tables {
std::string droppedTableFile(const std::vector<std::string>& files) {
  return ui::firstFileEnding(files, {".tbl", ".wha"});
}

// The reader's and writers' windows: message 29 over the table window,
// messages let run, and the progress window's bar one step per table line
// while it is shown.
class TableFiles::FileUi : public windows::ViewStatusLoadReport {
 public:
  FileUi(QWidget& window, TableListView& view) : windows::ViewStatusLoadReport(&window), view_(view) {}
  void advanceMainProgress() override {
    if (view_.progressShown()) view_.progressSet(view_.progressValue() + 1);
  }

 private:
  TableListView& view_;
};

TableFiles::TableFiles(ui::ToolWindow& window, TableListModel& model, TableListView& view, TableSet& set,
                       datafile::TextBuffer& text, shell::ProgramContext& context)
    : QObject(&window),
      window_(window),
      model_(model),
      view_(view),
      set_(set),
      text_(text),
      context_(context),
      ui_(std::make_unique<FileUi>(window, view)),
      kit_(context, *ui_) {
  const ui::ControlMap& c = window.controls();
  connect(c.get<QPushButton>("cmdNew"), &QPushButton::clicked, this, [this] { newCommand(); });
  connect(c.get<QPushButton>("cmdLoad"), &QPushButton::clicked, this, [this] { loadCommand(); });
  connect(c.get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { (void)saveCommand(); });
  window.setAcceptDrops(!model_.online());
  new ui::FileDropFilter(
      &window, [this] { return !model_.online(); }, [this](const std::vector<std::string>& files) { return dropFiles(files); });
}

TableFiles::~TableFiles() = default;

void TableFiles::tell(std::int32_t message, const std::string& extra) { shell::DataFileKit::tell(window_, message, extra); }

void TableFiles::newCommand() {
  // The new set has no file of its own: the template is the data set's, so
  // Save asks for a name (in the PARAM folder) instead of proposing it.
  if (vOpenTableFile(kTemplateFile)) set_.csTableFile.clear();
  // INC; the entries already decoded from the template are not decoded again.
  window_.controls().get<QRadioButton>("optMotor", 1)->setChecked(true);
  context_.driveModel().tables.boTableFormat = 0;
  model_.vEnableTableWindow(true);
}

void TableFiles::loadCommand() { (void)vOpenTableFile({}); }

bool TableFiles::vOpenTableFile(const std::string& name) {
  std::string path;
  if (!name.empty()) {
    path = services::dataPath(context_.drive.wDriveFamily, "\\DAT\\") + name;
  } else {
    path = kit_.chooseOpen(window_, kTextOpenFilter, set_.csTableFile);
  }
  if (path.empty()) {
    model_.vEnableTableWindow(true);
    return false;
  }
  return vLoadTableFile(path);
}

bool TableFiles::vLoadTableFile(const std::string& path) {
  if (path.empty()) return false;
  model_.vEnableTableWindow(false);
  view_.progressStart(kTextFileWork, false);
  view_.changeMousePointer(ui::kPointerHourglass);
  datafile::DataFileReader reader(kit_.fileContext());
  const bool read = reader.wViewBackupText(text_, std::filesystem::path(path)) == 0;
  view_.progressEnd();
  view_.pumpMessages();
  if (read) {
    model_.fileRead(path);
  } else {
    // The reason tells the user what to change; the file copy and the grid
    // keep what they held.
    shell::DataFileKit::tellLoadRefused(window_, reader);
  }
  endWork();
  return read;
}

bool TableFiles::saveCommand() {
  const std::string name = kit_.chooseSave(window_, kTextSaveFilter, set_.csTableFile, ".tbl");
  if (name.empty()) {
    model_.vEnableTableWindow(true);
    return false;
  }
  model_.vEnableTableWindow(false);
  view_.progressStart(kTextFileWork, false);
  view_.changeMousePointer(ui::kPointerHourglass);
  set_.putIntoFileCopy(context_.viewerTables());
  datafile::TextBuffer& buffer = text_;
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(kit_.fileContext());
  // The file names the drive and family the tables were read with.
  writer.vWriteSetHeader(buffer, set_.udFileIdentity, set_.wFileFamily);
  writer.vWriteBackupDate(buffer);
  writer.vWriteTableSection(buffer);
  std::string reason;
  const bool saved = datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) == 0;
  view_.progressEnd();
  view_.pumpMessages();
  if (saved) {
    model_.markSaved();
    tell(kMsgSaved);
    set_.csTableFile = name;
  } else {
    // The old file stays as it was.
    tell(kMsgSaveFailed, reason);
  }
  endWork();
  return saved;
}

void TableFiles::endWork() {
  view_.changeMousePointer(ui::kPointerDefault);
  model_.vEnableTableWindow(true);
}

bool TableFiles::dropFiles(const std::vector<std::string>& files) {
  if (model_.online()) return false;
  const std::string path = droppedTableFile(files);
  if (path.empty()) return false;
  (void)vLoadTableFile(path);
  return true;
}

}  // namespace tev::tables
