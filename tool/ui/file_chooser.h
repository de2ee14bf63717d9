#pragma once
// The open, save and printer dialogs of the tool's windows behind one small
// interface:
// a starting folder, a filter as the language tables write it ("Parameter
// files (*.prm)|*.prm", turned into a Qt filter by qtFileFilter) and a
// proposed name. The program uses the Qt file dialog; tests set a chooser of
// their own and choose files without a dialog. Whichever chooser answers, no
// save dialog is proposed a file of the shipped data set (saveProposal): the
// windows' own save commands cannot replace the data the program runs on.
// UI thread only.

#include <string>
#include <string_view>

class QPrinter;
class QWidget;

namespace tev::ui {

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen file's path, or "" when the dialog was cancelled.
  virtual std::string openFile(QWidget* owner, const std::string& folder, std::string_view filter,
                               const std::string& proposed) = 0;
  virtual std::string saveFile(QWidget* owner, const std::string& folder, std::string_view filter,
                               const std::string& proposed) = 0;
  // The printer dialog over `printer`: true when the user chose to print (the
  // printer then holds the choice), false when cancelled. The Qt printer
  // dialog unless a chooser answers it.
  virtual bool choosePrinter(QWidget* owner, QPrinter& printer);
};

// The Qt file dialogs (the save dialog does not ask about an existing file:
// the windows ask their own question).
class DialogFileChooser final : public FileChooser {
 public:
  std::string openFile(QWidget* owner, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override;
  std::string saveFile(QWidget* owner, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override;
};

// The name a save dialog starting in `folder` is proposed: `proposed`, or ""
// when it names a file of the shipped data set (services::boShippedDataFile;
// a name without a folder counts in `folder`), so that the dialog starts in
// its folder with no name. The windows keep the name of the file they last
// read, which may be one of the data set's (a template or a preset).
std::string saveProposal(const std::string& folder, const std::string& proposed);

// The chooser the windows use: the dialogs, unless one was set; its save
// dialogs are proposed saveProposal's name.
FileChooser& fileChooser();
// Sets the chooser (null: the dialogs again). It must outlive its use.
void setFileChooser(FileChooser* chooser);

}  // namespace tev::ui
