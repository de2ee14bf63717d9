/*
 * Gives the file commands of a tool window their dialogs, messages and the context a data file is
 * read or written with. A save runs from the dialog through savedFileName to the overwrite
 * question, and only the path that passes all three is returned. Cancel and refusal both come back
 * as an empty string, so callers have one value to test. The kit holds the program context and the
 * window's report by reference, while the drive access and the clock are its own members.
 */
#include "tool/shell/files/data_file_kit.h"

#include <QWidget>
#include <filesystem>

#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"

namespace tev::shell {

// With ".prm", "axis" becomes "axis.prm", "axis.PRM" stays as typed, and "axis.txt" becomes
// "axis.txt.prm", since a different ending is kept and not replaced.
std::string savedFileName(const std::string& chosen, std::string_view extension) {
  return ui::endsWithLower(chosen, extension) ? chosen : chosen + std::string(extension);
}

DataFileKit::DataFileKit(ProgramContext& context, datafile::DataFileUi& ui)
    : context_(context), ui_(ui), drive_(context) {}

datafile::DataFileContext DataFileKit::fileContext(datafile::ViewerTables& viewer, datafile::DataFileUi& ui) {
  return {context_.driveModel(), viewer, context_.drive, drive_, ui, clock_};
}

datafile::DataFileContext DataFileKit::fileContext() { return fileContext(context_.viewerTables(), ui_); }

std::string DataFileKit::folder() const { return services::dialogFolder(context_.drive.wDriveFamily); }

std::string DataFileKit::chooseOpen(QWidget& owner, std::int32_t filterTextId, const std::string& preset) const {
  return ui::fileChooser().openFile(&owner, folder(), services::csGetLangText(filterTextId), preset);
}

std::string DataFileKit::chooseSave(QWidget& owner, std::int32_t filterTextId, const std::string& preset,
                                    std::string_view extension) const {
  const std::string chosen = ui::fileChooser().saveFile(&owner, folder(), services::csGetLangText(filterTextId), preset);
  if (chosen.empty()) return {};
  // The extension goes on before the existence test, so the question is about the file that will
  // really be written: "axis" typed beside an existing "axis.prm" must ask.
  const std::string path = savedFileName(chosen, extension);
  // With an error code, exists() reports a failed query as false and does not throw for it.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(path), ec)) {
    const std::int32_t answer = services::wShowMessage(services::uiText(services::csGetMsgText(kMsgOverwrite)),
                                                       services::kMbYesNo, owner.windowTitle(), &owner);
    if (answer != services::kIdYes) return {};
  }
  return path;
}

void DataFileKit::tell(QWidget& owner, std::int32_t message, const std::string& extra) {
  std::string text = services::csGetMsgText(message);
  if (!extra.empty()) text += "\n" + extra;
  services::wShowMessage(services::uiText(text), services::kMbOk, owner.windowTitle(), &owner);
}

void DataFileKit::tellLoadRefused(QWidget& owner, const datafile::DataFileReader& reader) {
  if (reader.declined()) return;
  tell(owner, kMsgLoadFailed, reader.failure());
}

}  // namespace tev::shell
