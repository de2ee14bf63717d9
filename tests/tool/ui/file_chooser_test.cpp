// The program's own file dialogs (the Qt dialogs behind ui::fileChooser()) on
// the offscreen platform: the open and save dialogs start in the folder the
// window gives, with the proposed name in it, or with a proposed path's own
// folder; the test reads the shown dialog and cancels it.
#include "tool/ui/file_chooser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/qt/qt_fixture.h"
#include "tool/services/text/app_paths.h"

namespace tev::ui {
namespace {

// What the shown dialog started with.
struct Shown {
  bool seen = false;
  std::string folder;
  std::string name;
  bool save = false;
};

// Runs `show` (which runs a dialog modally); once the file dialog is up, notes
// what it shows, runs `look` on it and cancels it.
Shown whatTheDialogShows(const std::function<std::string()>& show,
                         const std::function<void(QFileDialog&)>& look = {}) {
  Shown shown;
  QTimer poll;
  poll.setInterval(5);
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) {
      if (waited.elapsed() > 10000) poll.stop();
      return;
    }
    poll.stop();
    shown.seen = true;
    shown.folder = dialog->directory().absolutePath().toStdString();
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) shown.name = edit->text().toStdString();
    shown.save = dialog->acceptMode() == QFileDialog::AcceptSave;
    if (look) look(*dialog);
    dialog->reject();
  });
  poll.start();
  EXPECT_EQ(show(), "") << "cancelled";
  return shown;
}

class FileChooserDialogs : public services::QtServices {
 protected:
  tev::testing::TempDir data;
  DialogFileChooser dialogs;
};

TEST_F(FileChooserDialogs, OpenAndSaveStartInTheFolderGivenWithTheProposedName) {
  const std::filesystem::path param = data / "J6" / "PARAM";
  const std::filesystem::path other = data / "other";
  std::filesystem::create_directories(param);
  std::filesystem::create_directories(other);
  tev::testing::writeFixture(param / "drive.prm", "x");
  tev::testing::writeFixture(other / "last.prm", "x");
  struct Case {
    const char* name;
    bool save;
    std::string proposed;
    std::filesystem::path folder;  // where the dialog starts
    const char* shownName;
  };
  const Case cases[] = {
      {"OpenWithoutAName", false, "", param, ""},
      {"OpenWithAName", false, "drive.prm", param, "drive.prm"},
      {"OpenWithTheLastPath", false, (other / "last.prm").string(), other, "last.prm"},
      {"SaveWithoutAName", true, "", param, ""},
      {"SaveWithAName", true, "new.prm", param, "new.prm"},
      {"SaveWithTheLastPath", true, (other / "last.prm").string(), other, "last.prm"},
  };
  const std::string folder = param.string() + "/";
  for (const Case& c : cases) {
    const Shown shown = whatTheDialogShows([&] {
      return c.save ? dialogs.saveFile(nullptr, folder, "Parameter files (*.prm)|*.prm", c.proposed)
                    : dialogs.openFile(nullptr, folder, "Parameter files (*.prm)|*.prm", c.proposed);
    });
    ASSERT_TRUE(shown.seen) << c.name << ": the dialog was shown";
    EXPECT_EQ(shown.save, c.save) << c.name;
    EXPECT_EQ(shown.folder, c.folder.string()) << c.name;
    EXPECT_EQ(shown.name, c.shownName) << c.name;
  }
}

// The chooser the windows use: whatever name a window proposes, its save
// dialog is never proposed a file of the data set the program ships (the
// family's DAT folder, RES); it starts in the folder given without a name.
// Opening such a file stays possible.
TEST_F(FileChooserDialogs, TheWindowsSaveDialogsAreNeverProposedAShippedFile) {
  const std::filesystem::path param = data / "J6" / "PARAM";
  const std::filesystem::path dat = data / "J6" / "DAT";
  for (const auto& f : {param, dat, data / "RES"}) std::filesystem::create_directories(f);
  tev::testing::writeFixture(dat / "TEMPLATE.TBL", "x");
  tev::testing::writeFixture(data / "RES" / "LANG.CSV", "x");
  tev::testing::writeFixture(param / "mine.tbl", "x");
  services::setProgramFolder(data.path());
  struct Case {
    const char* name;
    bool save;
    std::filesystem::path folder;  // the window's folder
    std::string proposed;
    std::filesystem::path shownFolder;
    const char* shownName;
  };
  const Case cases[] = {
      {"TheTemplate", true, param, (dat / "TEMPLATE.TBL").string(), param, ""},
      {"ALanguageTable", true, param, (data / "RES" / "LANG.CSV").string(), param, ""},
      {"ANameInTheDatFolder", true, dat, "TEMPLATE.TBL", dat, ""},
      {"AFileOfTheUser", true, param, (param / "mine.tbl").string(), param, "mine.tbl"},
      {"OpeningTheTemplate", false, param, (dat / "TEMPLATE.TBL").string(), dat, "TEMPLATE.TBL"},
  };
  for (const Case& c : cases) {
    const std::string folder = c.folder.string() + "/";
    const Shown shown = whatTheDialogShows([&] {
      return c.save ? fileChooser().saveFile(nullptr, folder, "Table files (*.tbl)|*.tbl", c.proposed)
                    : fileChooser().openFile(nullptr, folder, "Table files (*.tbl)|*.tbl", c.proposed);
    });
    ASSERT_TRUE(shown.seen) << c.name << ": the dialog was shown";
    EXPECT_EQ(shown.folder, c.shownFolder.string()) << c.name;
    EXPECT_EQ(shown.name, c.shownName) << c.name;
  }
  services::setProgramFolder({});
}

TEST_F(FileChooserDialogs, TheSaveDialogInTheParamFolder) {
  const std::filesystem::path param = data / "J6" / "PARAM";
  std::filesystem::create_directories(param);
  tev::testing::writeFixture(param / "README.TXT", "x");
  tev::testing::writeFixture(param / "drive.prm", "x");
  const Shown shown = whatTheDialogShows(
      [&] { return dialogs.saveFile(nullptr, param.string() + "/", "Parameter files (*.prm)|*.prm", "new.prm"); },
      [&](QFileDialog& dialog) {
        dialog.resize(640, 420);
        // The listing is read in the background: the picture waits for the
        // parameter file (the filter leaves the text file out).
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QModelIndex folder = files->index(QString::fromStdString(param.string()));
        QElapsedTimer waited;
        waited.start();
        while (files->rowCount(folder) < 1 && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(files->rowCount(folder), 1);
        EXPECT_EQ(files->fileName(files->index(0, 0, folder)), QStringLiteral("drive.prm"));
        tev::testing::saveScreenshot(dialog, "file_chooser_save_in_param.png");
      });
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.folder, param.string());
}

}  // namespace
}  // namespace tev::ui
