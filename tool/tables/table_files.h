#pragma once
// The table files of the operation table list window's offline work: New
// (the family's TEMPLATE.TBL, then INC, the set without a file name), Open (the open dialog in the
// family's PARAM folder), Save (header, date and the table section of
// entries 0-63, ".tbl" appended, the overwrite question, the write through
// the atomic saver) and a .tbl or .wha file dropped on the window. A file is
// read into a fresh file copy that replaces the old one only when the whole
// file was read. The reader and the writers run on the program context with
// the link's view of the drive; the progress window over the table window
// moves one step per table line. The commands work on the window's widgets,
// its model and its view (table_list_model.h), not on the window itself.
// UI thread only.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/files/data_file_kit.h"

namespace tev::datafile {
class TextBuffer;
}
namespace tev::ui {
class ToolWindow;
}

namespace tev::tables {

class TableListModel;
class TableListView;
class TableSet;

// Messages and texts of the files.
using shell::kMsgLoadFailed;
using shell::kMsgOverwrite;
using shell::kMsgSaved;
using shell::kMsgSaveFailed;
inline constexpr std::int32_t kTextSaveFilter = 6101;
inline constexpr std::int32_t kTextOpenFilter = 6102;
inline constexpr char kTemplateFile[] = "TEMPLATE.TBL";

// The first dropped file that ends in ".tbl" or ".wha" in any case; "" when
// none does.
std::string droppedTableFile(const std::vector<std::string>& files);

class TableFiles : public QObject {
  Q_OBJECT
 public:
  // The commands of `window` (its buttons cmdNew, cmdLoad and cmdSave, the
  // motor option, drops) over its model and view, the program's table set
  // and the window's hidden table text.
  TableFiles(ui::ToolWindow& window, TableListModel& model, TableListView& view, TableSet& set,
             datafile::TextBuffer& text, shell::ProgramContext& context);
  ~TableFiles() override;

  // cmdNew: the template, then INC selected and the table format cleared.
  // The set read has no file name (csTableFile empty): the template is a
  // file of the data set, which Save never proposes.
  void newCommand();
  // cmdLoad.
  void loadCommand();
  // cmdSave: true when the file was written.
  bool saveCommand();
  // A drop of `files` (offline only): true when one was read.
  bool dropFiles(const std::vector<std::string>& files);
  // vOpenTableFile: the name in the family's DAT folder, or, when empty, the
  // file the open dialog gives; then vLoadTableFile. True when a file was read.
  bool vOpenTableFile(const std::string& name);
  // vLoadTableFile: true when the file was read.
  bool vLoadTableFile(const std::string& path);

 private:
  class FileUi;
  void tell(std::int32_t message, const std::string& extra = {});
  void endWork();

  ui::ToolWindow& window_;
  TableListModel& model_;
  TableListView& view_;
  TableSet& set_;
  datafile::TextBuffer& text_;
  shell::ProgramContext& context_;
  std::unique_ptr<FileUi> ui_;
  shell::DataFileKit kit_;
};

}  // namespace tev::tables
