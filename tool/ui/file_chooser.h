#pragma once
// The open, save and printer dialogs of the tool's windows behind one small
// interface:
// a starting folder, a filter as the language tables write it ("Parameter
// files (*.prm)|*.prm", turned into a Qt filter by qtFileFilter) and a
// proposed name. The program uses the Qt file dialog; tests set a chooser of
// their own and choose files without a dialog. UI thread only.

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

// The chooser the windows use: the dialogs, unless one was set.
FileChooser& fileChooser();
// Sets the chooser (null: the dialogs again). It must outlive its use.
void setFileChooser(FileChooser* chooser);

}  // namespace tev::ui
