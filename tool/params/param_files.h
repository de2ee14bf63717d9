#pragma once
// The parameter files of the editor's offline work: the Load command (Open
// dialog in the family's PARAM folder, then vLoadParamFile), the Save command
// (header, date and parameter section into the hidden txtView, Save dialog,
// ".prm" appended, the overwrite question after the dialog, the write through
// the atomic saver), and a parameter or backup file dropped on the window.
// The reader and the writers run on the program context with the link's view
// of the drive and the load report in the write-progress window over the
// editor. Attached to the window as its child; UI thread only.

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/files/data_file_kit.h"

namespace tev::windows {
class ViewStatusLoadReport;
}

namespace tev::params {

class SetParamWindow;

// Messages and texts of the files.
using shell::kMsgLoadFailed;
using shell::kMsgOverwrite;
using shell::kMsgSaved;
using shell::kMsgSaveFailed;
inline constexpr std::int32_t kTextSaveFilter = 6008;
inline constexpr std::int32_t kTextOpenFilter = 6009;

// The name a chosen save name is written under: ".prm" appended unless it
// already ends in ".prm" in any case.
std::string savedFileName(const std::string& chosen);
// The first dropped file that ends in ".prm" or ".wha" in any case; "" when
// none does.
std::string droppedParamFile(const std::vector<std::string>& files);

class ParamFiles : public QObject {
  Q_OBJECT
 public:
  explicit ParamFiles(SetParamWindow& window);
  ~ParamFiles() override;

  // The window's cmdLoad.
  void loadCommand();
  // The window's cmdSave and the offline close: true when the set was saved.
  bool saveCommand();
  // A drop of `files` on the window: true when one was taken.
  bool dropFiles(const std::vector<std::string>& files);
  // Loads a parameter or backup file into the value table: true on success.
  // A file that is refused (with its reason under message 6) or declined at
  // the other-family question leaves the window and the set as they were.
  bool vLoadParamFile(const std::string& path);

  windows::ViewStatusLoadReport& loadReport() { return *report_; }

 private:
  void tell(std::int32_t message, const std::string& extra = {});

  SetParamWindow& window_;
  std::unique_ptr<windows::ViewStatusLoadReport> report_;
  shell::DataFileKit kit_;
};

}  // namespace tev::params
