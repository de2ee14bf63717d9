#include "tool/params/param_files.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>
#include <cctype>

#include "tool/params/set_param_window.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/program/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"

namespace tev::params {
namespace {

std::string lowerTail(const std::string& name) {
  std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail;
}

}  // namespace

std::string savedFileName(const std::string& chosen) {
  return lowerTail(chosen) == ".prm" ? chosen : chosen + ".prm";
}

std::string droppedParamFile(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    const std::string tail = lowerTail(f);
    if (tail == ".prm" || tail == ".wha") return f;
  }
  return {};
}

ParamFiles::ParamFiles(SetParamWindow& window)
    : QObject(&window),
      window_(window),
      drive_(std::make_unique<shell::LinkDataFileDrive>(window.context())),
      report_(std::make_unique<windows::ViewStatusLoadReport>(&window)) {
  connect(window.controls().get<QPushButton>("cmdLoad"), &QPushButton::clicked, this, [this] { loadCommand(); });
  connect(window.controls().get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { (void)saveCommand(); });
  window.editor().setSaveCommand([this] { return saveCommand(); });
  window.installEventFilter(this);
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

bool ParamFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Copy when a file list is offered (offline only); otherwise nothing.
      if (!window_.editor().online() && drag->mimeData()->hasUrls()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> files = ui::droppedFiles(*drop);
      if (dropFiles(files)) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    default: return QObject::eventFilter(watched, event);
  }
}

}  // namespace tev::params
