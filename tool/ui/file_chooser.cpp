/*
 * Puts one guard object in front of whichever chooser answers the file and printer dialogs. A
 * window calls fileChooser(); the guard forwards to the chooser that was set or, without one, to
 * the Qt dialogs, and on a save it first passes the proposed name through saveProposal. The choice
 * is looked up at each call, so a reference obtained earlier follows a later setFileChooser.
 */
#include "tool/ui/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

#include "tool/services/text/app_paths.h"
#include "tool/services/qt/qt_language.h"
#include "tool/ui/file_filter.h"

namespace tev::ui {
namespace {

// Not owned; null selects the Qt dialogs.
FileChooser* chosen = nullptr;

// The proposed name in the folder; a proposed path keeps its own folder.
QString startPath(const std::string& folder, const std::string& proposed) {
  const QString name = QString::fromStdString(proposed);
  if (name.isEmpty()) return QString::fromStdString(folder);
  const QFileInfo info(name);
  if (info.isAbsolute()) return name;
  // Joined as they stand, so the folder must end in a separator: "C:/data/" and "a.prm" give
  // "C:/data/a.prm".
  return QString::fromStdString(folder) + name;
}

// The chooser set or the dialogs, with the shipped data set kept out of the
// save dialogs' proposals.
class ShippedDataGuard final : public FileChooser {
 public:
  std::string openFile(QWidget* owner, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override {
    return inner().openFile(owner, folder, filter, proposed);
  }
  std::string saveFile(QWidget* owner, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override {
    return inner().saveFile(owner, folder, filter, saveProposal(folder, proposed));
  }
  bool choosePrinter(QWidget* owner, QPrinter& printer) override { return inner().choosePrinter(owner, printer); }

 private:
  static FileChooser& inner() {
    static DialogFileChooser dialogs;
    return chosen ? *chosen : dialogs;
  }
};

}  // namespace

std::string saveProposal(const std::string& folder, const std::string& proposed) {
  // Without this exit an empty name would be tested as the folder itself.
  if (proposed.empty()) return proposed;
  const std::filesystem::path name(proposed);
  // The joined path serves only the test; the caller gets its own proposal back, relative or
  // absolute.
  const std::filesystem::path target = name.is_absolute() ? name : std::filesystem::path(folder) / name;
  return services::boShippedDataFile(target) ? std::string() : proposed;
}

std::string DialogFileChooser::openFile(QWidget* owner, const std::string& folder, std::string_view filter,
                                        const std::string& proposed) {
  services::followQtLanguage();
  // A cancelled dialog returns a null string, which converts to "".
  return QFileDialog::getOpenFileName(owner, QString(), startPath(folder, proposed), qtFileFilter(filter)).toStdString();
}

std::string DialogFileChooser::saveFile(QWidget* owner, const std::string& folder, std::string_view filter,
                                        const std::string& proposed) {
  services::followQtLanguage();
  return QFileDialog::getSaveFileName(owner, QString(), startPath(folder, proposed), qtFileFilter(filter), nullptr,
                                      QFileDialog::DontConfirmOverwrite)
      .toStdString();
}

bool FileChooser::choosePrinter(QWidget* owner, QPrinter& printer) {
  services::followQtLanguage();
  QPrintDialog dialog(&printer, owner);
  // An empty option set turns off the optional parts of the dialog, such as page range and print
  // to file.
  dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  return dialog.exec() == QDialog::Accepted;
}

FileChooser& fileChooser() {
  static ShippedDataGuard guarded;
  return guarded;
}

void setFileChooser(FileChooser* chooser) { chosen = chooser; }

}  // namespace tev::ui
