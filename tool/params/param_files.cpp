/*
 * Moves a whole parameter set between a file and the editor's value table, started by the Load and
 * Save buttons, the editor's own save request or a file dropped on the window. Load and drop both
 * end in vLoadParamFile, which unlocks the window, reads the page again and then marks the set as
 * saved. Saving composes the text in the window's text view first and asks for a name afterwards.
 * The remembered file name and the set that changes are measured against move on after a completed
 * load or save, not after a cancelled or failed one.
 */
#include "tool/params/param_files.h"

#include <QPushButton>

#include "tool/params/set_param_window.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/dropped_files.h"

namespace tev::params {
std::string savedFileName(const std::string& chosen) { return shell::savedFileName(chosen, ".prm"); }

std::string droppedParamFile(const std::vector<std::string>& files) {
  return ui::firstFileEnding(files, {".prm", ".wha"});
}

// kit_ is built from *report_, so report_ must stay declared before it: members are initialised in
// the order of their declaration.
ParamFiles::ParamFiles(SetParamWindow& window)
    : QObject(&window),
      window_(window),
      report_(std::make_unique<windows::ViewStatusLoadReport>(&window)),
      kit_(window.context(), *report_) {
  connect(window.controls().get<QPushButton>("cmdLoad"), &QPushButton::clicked, this, [this] { loadCommand(); });
  connect(window.controls().get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { (void)saveCommand(); });
  window.editor().setSaveCommand([this] { return saveCommand(); });
  new ui::FileDropFilter(
      &window, [this] { return !window_.editor().online(); }, [this](const std::vector<std::string>& files) { return dropFiles(files); });
}

// Defined here because the header only forward-declares ViewStatusLoadReport, and the unique_ptr
// needs the complete type to delete it.
ParamFiles::~ParamFiles() = default;

void ParamFiles::tell(std::int32_t message, const std::string& extra) { shell::DataFileKit::tell(window_, message, extra); }

void ParamFiles::loadCommand() {
  const std::string path = kit_.chooseOpen(window_, kTextOpenFilter, window_.editor().state().csParamFileName);
  if (path.empty()) return;
  (void)vLoadParamFile(path);
}

bool ParamFiles::vLoadParamFile(const std::string& path) {
  if (path.empty()) return false;
  ui::BoxTextBuffer buffer(window_.textView());
  datafile::DataFileReader reader(kit_.fileContext());
  reader.wholeParameterSet(true);
  if (reader.wLoadBackupText(datafile::kLoadChecked, buffer, std::filesystem::path(path)) != 0) {
    // A refused or declined file changes nothing: the reader stored no value,
    // and the window keeps the set it shows, its edits and its Save (or stays
    // locked when nothing was loaded yet). The message says why.
    shell::DataFileKit::tellLoadRefused(window_, reader);
    return false;
  }
  window_.editor().state().csParamFileName = path;
  window_.markSetLoaded(true);
  services::vEnableFormCtrls(&window_, true);
  window_.editor().vReadPageParams();
  // Marked after the page read, so that whatever the read changes in the table counts as part of
  // the loaded set and not as an edit.
  window_.editor().markSetSaved();
  return true;
}

bool ParamFiles::saveCommand() {
  ui::BoxTextBuffer buffer(window_.textView());
  // Loading uses the same text view, so the buffer is emptied before the three writers fill it.
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(kit_.fileContext());
  writer.vWriteBackupHeader(buffer);
  writer.vWriteBackupDate(buffer);
  writer.vWriteParamSection(buffer);
  const std::string name = kit_.chooseSave(window_, kTextSaveFilter, window_.editor().state().csParamFileName, ".prm");
  // A cancelled dialog counts as not saved, also for the editor's save command.
  if (name.empty()) return false;
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) != 0) {
    // The reason tells the user what to change; the old file stays as it was.
    tell(kMsgSaveFailed, reason);
    return false;
  }
  window_.editor().markSetSaved();
  tell(kMsgSaved);
  window_.editor().state().csParamFileName = name;
  return true;
}

bool ParamFiles::dropFiles(const std::vector<std::string>& files) {
  if (window_.editor().online()) return false;
  const std::string path = droppedParamFile(files);
  if (path.empty()) return false;
  (void)vLoadParamFile(path);
  // True means that the drop was taken, not that the file loaded: a refused file has already been
  // reported by vLoadParamFile.
  return true;
}

}  // namespace tev::params
