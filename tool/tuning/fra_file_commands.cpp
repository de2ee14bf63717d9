#include "tool/tuning/fra_file_commands.h"

#include "tool/services/lang/language.h"
#include "tool/tuning/fra_csv.h"

namespace tev::tuning {
namespace {

constexpr std::int32_t kButtonsOkOnly = 0;

// Message 8, with the file's name on a second line when `name` is given; true
// when the answer is Yes.
bool overwriteAgreed(FraFileUi& ui, const std::string& name) {
  std::string text = services::csGetMsgText(kMsgOverwrite);
  if (!name.empty()) text += "\n" + name;
  return ui.showMessage(text, kButtonsYesNo) == kAnswerYes;
}

}  // namespace

void fraSaveCommand(FraForm form, const FraData& data, FraFileUi& ui, const std::string& folder) {
  const std::string chosen = ui.chooseSave(folder, services::csGetLangText(kTextCsvFilter));
  if (chosen.empty()) return;
  const std::string path = csvSaveName(chosen);
  const bool full = form == FraForm::Full;
  if (ui.fileExists(path) && !overwriteAgreed(ui, full ? fileNameOf(path) : std::string())) return;
  std::string why;
  if (SaveFile(data, path, &why) == 0) {
    ui.showMessage(services::csGetMsgText(kMsgWritten), kButtonsOkOnly);
  } else {
    // The file and the system's reason under the message.
    ui.showMessage(services::csGetMsgText(kMsgWriteFailed) + "\n" + why, kButtonsOkOnly);
  }
  if (!full) return;
  // The window's picture beside the file, whether or not the file was written.
  const std::string bitmap = csvBitmapPath(path);
  if (ui.fileExists(bitmap) && !overwriteAgreed(ui, fileNameOf(bitmap))) return;
  ui.saveWindowBitmap(bitmap);
}

bool fraOpenCommand(FraData& data, FraFileUi& ui, const std::string& folder) {
  const std::string chosen = ui.chooseOpen(folder, services::csGetLangText(kTextCsvFilter));
  if (chosen.empty()) return false;
  std::string why;
  if (boLoadFraCsv(data, chosen, &why)) return true;
  // The reason tells the user what to change; the buffer keeps its points.
  ui.showMessage(services::csGetMsgText(kMsgReadFailed) + "\n" + why, kButtonsOkOnly);
  return false;
}

}  // namespace tev::tuning
