#pragma once
// The table files of the operation table list window's offline work: New
// (the family's TEMPLATE.TBL, then INC), Open (the open dialog in the
// family's PARAM folder), Save (header, date and the table section of
// entries 0-63, ".tbl" appended, the overwrite question, the write through
// the atomic saver) and a .tbl or .wha file dropped on the window. A file is
// read into a fresh file copy that replaces the old one only when the whole
// file was read. The reader and the writers run on the program context with
// the link's view of the drive; the progress window over the table window
// moves one step per table line. UI thread only.

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/datafile/data_file_env.h"

namespace tev::shell {
class LinkDataFileDrive;
}

namespace tev::tables {

class SetTableWindow;

// Messages and texts of the files.
inline constexpr std::int32_t kMsgLoadFailed = 6;
inline constexpr std::int32_t kMsgSaveFailed = 7;
inline constexpr std::int32_t kMsgOverwrite = 8;
inline constexpr std::int32_t kMsgSaved = 9;
inline constexpr std::int32_t kTextSaveFilter = 6101;
inline constexpr std::int32_t kTextOpenFilter = 6102;
inline constexpr char kTemplateFile[] = "TEMPLATE.TBL";

// The name a chosen save name is written under: ".tbl" appended unless it
// already ends in ".tbl" in any case.
std::string savedTableFileName(const std::string& chosen);
// The first dropped file that ends in ".tbl" or ".wha" in any case; "" when
// none does.
std::string droppedTableFile(const std::vector<std::string>& files);

class TableFiles : public QObject {
  Q_OBJECT
 public:
  explicit TableFiles(SetTableWindow& window);
  ~TableFiles() override;

  // cmdNew: the template, then INC selected and the table format cleared.
  void newCommand();
  // cmdLoad.
  void loadCommand();
  // cmdSave: true when the file was written.
  bool saveCommand();
  // A drop of `files` (offline only): true when one was read.
  bool dropFiles(const std::vector<std::string>& files);
  // vOpenTableFile: the name in the family's DAT folder, or, when empty, the
  // file the open dialog gives; then vLoadTableFile.
  void vOpenTableFile(const std::string& name);
  // vLoadTableFile: true when the file was read.
  bool vLoadTableFile(const std::string& path);

 private:
  class FileUi;
  datafile::DataFileContext fileContext();
  std::string paramFolder() const;
  void tell(std::int32_t message, const std::string& extra = {});
  void endWork();

  SetTableWindow& window_;
  std::unique_ptr<shell::LinkDataFileDrive> drive_;
  std::unique_ptr<FileUi> ui_;
  datafile::SystemClock clock_;
};

}  // namespace tev::tables
