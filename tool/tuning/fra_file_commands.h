#pragma once
// The CSV commands of the frequency-response windows without widgets:
//   - save (cmdFile): the save dialog in the family's parameter folder, the
//     name completed with ".csv", the overwrite question (message 8; the full
//     window adds the file name on a second line), the write with message 9,
//     or 7 with the file and the system's reason under it; then, in the full
//     window only, the window's bitmap beside the CSV file with its own
//     overwrite question;
//   - open (cmdLoad, the full window's offline layout): the open dialog, the
//     read; a file that does not read shows message 6 with the reason under
//     it and leaves the buffer, and so the window, as it was.
// Every question and message has the window's caption as title. A cancelled
// dialog or No ends the command with nothing written. UI thread only.

#include <cstdint>
#include <string>

#include "tool/tuning/fra_enables.h"
#include "tool/tuning/fra_record.h"

namespace tev::tuning {

// Messages and texts of the CSV commands.
inline constexpr std::int32_t kMsgReadFailed = 6;
inline constexpr std::int32_t kMsgWriteFailed = 7;
inline constexpr std::int32_t kMsgOverwrite = 8;
inline constexpr std::int32_t kMsgWritten = 9;
inline constexpr std::int32_t kTextCsvFilter = 5510;
// Message-box buttons and answers (Windows codes).
inline constexpr std::int32_t kButtonsYesNo = 4;
inline constexpr std::int32_t kAnswerYes = 6;

// What the commands ask of their window.
class FraFileUi {
 public:
  virtual ~FraFileUi() = default;
  // The save or open dialog starting in `folder` with the filter text; "" when cancelled.
  virtual std::string chooseSave(const std::string& folder, const std::string& filter) = 0;
  virtual std::string chooseOpen(const std::string& folder, const std::string& filter) = 0;
  // The program's message box with the window's caption as title.
  virtual std::int32_t showMessage(const std::string& text, std::int32_t buttons) = 0;
  // Whether a file exists (boFileMissing's answer turned round).
  virtual bool fileExists(const std::string& path) = 0;
  // vSaveWindowBitmap: the window's picture as a Windows bitmap.
  virtual void saveWindowBitmap(const std::string& path) = 0;
};

// cmdFile of `form`; `folder` is the family's parameter folder.
void fraSaveCommand(FraForm form, const FraData& data, FraFileUi& ui, const std::string& folder);
// cmdLoad: true when the chosen file was read into `data` (the window then
// redraws); false when the dialog was cancelled or the file was refused, with
// message 6 and its reason (nothing changed).
bool fraOpenCommand(FraData& data, FraFileUi& ui, const std::string& folder);

}  // namespace tev::tuning
