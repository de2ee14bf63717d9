#include "tool/params/param_files.h"

#include <QPushButton>

#include "tool/params/set_param_window.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"

namespace tev::params {
std::string savedFileName(const std::string& chosen) {
  return ui::endsWithLower(chosen, ".prm") ? chosen : chosen + ".prm";
}

std::string droppedParamFile(const std::vector<std::string>& files) {
  return ui::firstFileEnding(files, {".prm", ".wha"});
}

ParamFiles::ParamFiles(SetParamWindow& window)
    : QObject(&window),
      window_(window),
      drive_(std::make_unique<shell::LinkDataFileDrive>(window.context())),
      report_(std::make_unique<windows::ViewStatusLoadReport>(&window)) {
  connect(window.controls().get<QPushButton>("cmdLoad"), &QPushButton::clicked, this, [this] { loadCommand(); });
  connect(window.controls().get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { (void)saveCommand(); });
  window.editor().setSaveCommand([this] { return saveCommand(); });
  new ui::FileDropFilter(
      &window, [this] { return !window_.editor().online(); }, [this](const std::vector<std::string>& files) { return dropFiles(files); });
}

ParamFiles::~ParamFiles() = default;

datafile::DataFileContext ParamFiles::fileContext() {
  shell::ProgramContext& c = window_.context();
  return {c.driveModel(), c.viewerTables(), c.drive, *drive_, *report_, clock_};
}

std::string ParamFiles::folder() const {
  return services::dataPath(window_.context().drive.wDriveFamily, "\\PARAM\\");
}

void ParamFiles::tell(std::int32_t message, const std::string& extra) {
  std::string text = services::csGetMsgText(message);
  if (!extra.empty()) text += "\n" + extra;
  services::wShowMessage(services::uiText(text), services::kMbOk, window_.windowTitle(), &window_);
}

void ParamFiles::loadCommand() {
  const std::string path = ui::fileChooser().openFile(&window_, folder(), services::csGetLangText(kTextOpenFilter),
                                                      window_.editor().state().csParamFileName);
  if (path.empty()) return;
  (void)vLoadParamFile(path);
}

bool ParamFiles::vLoadParamFile(const std::string& path) {
  if (path.empty()) return false;
  ui::BoxTextBuffer buffer(window_.textView());
  datafile::DataFileReader reader(fileContext());
  if (reader.wLoadBackupText(datafile::kLoadChecked, buffer, std::filesystem::path(path)) != 0) {
    tell(kMsgLoadFailed);
    window_.markSetLoaded(false);
    return false;
  }
  window_.editor().state().csParamFileName = path;
  window_.markSetLoaded(true);
  services::vEnableFormCtrls(&window_, true);
  window_.editor().vReadPageParams();
  return true;
}

bool ParamFiles::saveCommand() {
  ui::BoxTextBuffer buffer(window_.textView());
  buffer.setText(std::u16string());
  datafile::DataFileWriter writer(fileContext());
  writer.vWriteBackupHeader(buffer);
  writer.vWriteBackupDate(buffer);
  writer.vWriteParamSection(buffer);
  const std::string chosen = ui::fileChooser().saveFile(&window_, folder(), services::csGetLangText(kTextSaveFilter),
                                                        window_.editor().state().csParamFileName);
  if (chosen.empty()) return false;
  const std::string name = savedFileName(chosen);
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(name), ec)) {
    const std::int32_t answer = services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOverwrite)),
                                                       services::kMbYesNo, window_.windowTitle(), &window_);
    if (answer != services::kIdYes) return false;
  }
  std::string reason;
  if (datafile::wSaveBackupText(buffer, std::filesystem::path(name), &reason) != 0) {
    // The reason tells the user what to change; the old file stays as it was.
    tell(kMsgSaveFailed, reason);
    return false;
  }
  tell(kMsgSaved);
  window_.editor().state().csParamFileName = name;
  return true;
}

bool ParamFiles::dropFiles(const std::vector<std::string>& files) {
  if (window_.editor().online()) return false;
  const std::string path = droppedParamFile(files);
  if (path.empty()) return false;
  (void)vLoadParamFile(path);
  return true;
}

}  // namespace tev::params
