#pragma once
// The I/O assignment window's files, with the port closed: Load (the open
// dialog in the family's PARAM folder, then vOpenIoFile), Save (the save
// dialog, ".ioc" appended, the overwrite question, the copies back into the
// shared tables, header (naming the drive and family of the file opened),
// date and I/O section into the hidden txtView, the write through the atomic
// saver) and a dropped .ioc or .wha file. A file is taken whole or not at all
// (the reader's rule), and a failed save keeps the old file. The window
// (set_io_window.h) holds one and calls it; UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"
#include "tool/shell/files/data_file_kit.h"

namespace tev::ui {
class RichTextBox;
class ToolWindow;
}  // namespace tev::ui
namespace tev::windows {
class ViewStatusLoadReport;
}

namespace tev::tables {

class IoAssignEditor;
class IoTransfer;

// Texts of the files.
inline constexpr std::int32_t kTextIoSaveFilter = 6201;
inline constexpr std::int32_t kTextIoOpenFilter = 6202;
// Why an I/O file that lacks some of the settings is refused.
inline constexpr std::int32_t kTextIoFileIncomplete = 7821;

// The first dropped file that ends in ".ioc" or ".wha" in any case; "" when
// none does.
std::string droppedIoFile(const std::vector<std::string>& files);

class IoFiles {
 public:
  // The files of `window` (its dialogs, messages and controls; `text` is its
  // hidden txtView) over its editor and transfer; `online` says whether the
  // window was opened with a port open, which leaves it without files.
  IoFiles(ui::ToolWindow& window, ui::RichTextBox* text, IoAssignEditor& editor, IoTransfer& transfer,
          shell::ProgramContext& context, bool online);
  ~IoFiles();

  // The window's cmdLoad and cmdSave (true when the file was written; the
  // copies then count as saved), a drop, and one file opened.
  void loadCommand();
  bool saveCommand();
  bool dropFiles(const std::vector<std::string>& files);
  bool vOpenIoFile(const std::string& name);

  // A file was opened (cmdSave enabled), and the name it was last opened or
  // saved under.
  bool fileOpened() const { return fileOpened_; }
  const std::string& fileName() const { return csIoFileName_; }

 private:
  void tell(std::int32_t message, const std::string& extra = {});

  ui::ToolWindow& window_;
  ui::RichTextBox* text_;
  IoAssignEditor& editor_;
  IoTransfer& transfer_;
  shell::ProgramContext& context_;
  bool online_;
  std::unique_ptr<windows::ViewStatusLoadReport> report_;
  shell::DataFileKit kit_;
  bool fileOpened_ = false;
  std::string csIoFileName_;
  // The drive and the family the opened file named: a saved file names them
  // again.
  model::SetIdentity fileIdentity_{};
  std::int32_t fileFamily_ = -1;
};

}  // namespace tev::tables
