#pragma once
// What the file commands of a tool window share (the parameter editor, the
// table and I/O windows, the transfer windows): the data files' view of the
// program for the reader and the writers (the drive model, the viewer tables
// and the drive's state from the program context, the drive through the
// link, the window's load report and the system clock), the family's PARAM
// folder, the open and save dialogs in it with the overwrite question, and
// the messages 6 to 9 under the window's caption. The kit keeps no window:
// the dialogs and messages are shown over the window each call is given.
// UI thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/datafile/data_file_env.h"
#include "tool/shell/link/link_data_file_drive.h"

class QWidget;

namespace tev::datafile {
class DataFileReader;
}

namespace tev::shell {

class ProgramContext;

// Messages of the file commands.
inline constexpr std::int32_t kMsgLoadFailed = 6;
inline constexpr std::int32_t kMsgSaveFailed = 7;
inline constexpr std::int32_t kMsgOverwrite = 8;
inline constexpr std::int32_t kMsgSaved = 9;

// The name a chosen save name is written under: `extension` (".prm", in
// lower case) appended unless the name already ends in it in any case.
std::string savedFileName(const std::string& chosen, std::string_view extension);

class DataFileKit {
 public:
  // `ui` is the window's load report and questions; it must outlive the kit.
  DataFileKit(ProgramContext& context, datafile::DataFileUi& ui);

  // The reader's and writers' view of the program.
  datafile::DataFileContext fileContext();
  // The same over other viewer tables and windows (a file read aside).
  datafile::DataFileContext fileContext(datafile::ViewerTables& viewer, datafile::DataFileUi& ui);

  // The folder the dialogs start in: the family's PARAM folder, or the
  // family's data folder while PARAM is missing (services::dialogFolder).
  std::string folder() const;
  // The Open dialog over `owner` with the filter of text `filterTextId` and
  // `preset` as its file name: the chosen path, or "" when cancelled.
  std::string chooseOpen(QWidget& owner, std::int32_t filterTextId, const std::string& preset) const;
  // The Save dialog over `owner`, `extension` appended (savedFileName), and
  // for an existing file the overwrite question after the dialog: the path to
  // write, or "" when cancelled or answered No.
  std::string chooseSave(QWidget& owner, std::int32_t filterTextId, const std::string& preset,
                         std::string_view extension) const;
  // Shows message `message` with OK under `owner`'s caption, `extra` on a
  // line of its own below it.
  static void tell(QWidget& owner, std::int32_t message, const std::string& extra = {});
  // A refused load over `owner`: message 6 with the reader's reason below it.
  // A load the user declined at the other-family question is no failure and
  // shows nothing.
  static void tellLoadRefused(QWidget& owner, const datafile::DataFileReader& reader);

 private:
  ProgramContext& context_;
  datafile::DataFileUi& ui_;
  LinkDataFileDrive drive_;
  datafile::SystemClock clock_;
};

}  // namespace tev::shell
