// The program's own file dialogs (the Qt dialogs behind ui::fileChooser()) on
// the offscreen platform: the open and save dialogs start in the folder the
// window gives, with the proposed name in it, or with a proposed path's own
// folder; the test reads the shown dialog and cancels it.
#include "tool/ui/file_chooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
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
#include "tool/services/lang/text_table.h"
#include "tool/services/qt/qt_language.h"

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
  // Qt's texts back in English (no tables bound: English) for the next test.
  void TearDown() override {
    services::QtServices::TearDown();
    services::followQtLanguage();
  }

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

// True when `text` holds a kana or a CJK ideograph.
bool holdsJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF)) return true;
  }
  return false;
}

// The texts of the dialog's buttons and of its "Look in" label.
struct DialogTexts {
  QStringList buttons;
  QString lookIn;
};

DialogTexts textsOf(QFileDialog& dialog) {
  DialogTexts texts;
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) texts.buttons << button->text();
  }
  if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))) texts.lookIn = label->text();
  return texts;
}

// Qt's own texts of the dialogs (buttons, labels) follow the user's language:
// Japanese and Chinese in those languages, English again after them.
TEST_F(FileChooserDialogs, QtsOwnTextsAreInTheUsersLanguage) {
  const std::filesystem::path param = data / "J6" / "PARAM";
  std::filesystem::create_directories(param);
  struct Case {
    const char* name;
    std::int32_t language;
    bool save;
    bool translated;  // texts in CJK characters, not Qt's English ones
  };
  const Case cases[] = {
      {"en_open", services::kLanguageEnglish, false, false},
      {"ja_open", services::kLanguageJapanese, false, true},
      {"ja_save", services::kLanguageJapanese, true, true},
      {"zh_cn_open", services::kLanguageSimplifiedChinese, false, true},
      {"zh_tw_open", services::kLanguageTraditionalChinese, false, true},
      {"en_again_open", services::kLanguageEnglish, false, false},
  };
  for (const Case& c : cases) {
    settings.wLanguage = c.language;
    DialogTexts texts;
    const Shown shown = whatTheDialogShows(
        [&] {
          const std::string folder = param.string() + "/";
          // The windows' own filter texts come from the language tables.
          const std::string filter =
              c.translated ? "パラメータファイル (*.prm)|*.prm" : "Parameter files (*.prm)|*.prm";
          return c.save ? dialogs.saveFile(nullptr, folder, filter, "drive.prm")
                        : dialogs.openFile(nullptr, folder, filter, "");
        },
        [&](QFileDialog& dialog) {
          texts = textsOf(dialog);
          if (c.language != services::kLanguageTraditionalChinese) {
            dialog.resize(640, 420);
            tev::testing::saveScreenshot(dialog, std::string("file_chooser_") + c.name + ".png");
          }
        });
    ASSERT_TRUE(shown.seen) << c.name;
    ASSERT_EQ(texts.buttons.size(), 2) << c.name;
    for (const QString& text : texts.buttons) {
      EXPECT_EQ(holdsJapanese(text), c.translated) << c.name << ": " << text.toStdString();
    }
    EXPECT_EQ(holdsJapanese(texts.lookIn), c.translated) << c.name << ": " << texts.lookIn.toStdString();
    if (!c.translated) {
      EXPECT_TRUE(texts.buttons.contains(c.save ? QStringLiteral("&Save") : QStringLiteral("&Open"))) << c.name;
      EXPECT_TRUE(texts.buttons.contains(QStringLiteral("Cancel"))) << c.name;
      EXPECT_EQ(texts.lookIn, QStringLiteral("Look in:")) << c.name;
    }
  }
}

TEST(QtTranslationLocale, Table) {
  EXPECT_EQ(services::qtTranslationLocale(services::kLanguageJapanese), "ja");
  EXPECT_EQ(services::qtTranslationLocale(services::kLanguageEnglish), "");
  EXPECT_EQ(services::qtTranslationLocale(services::kLanguageSimplifiedChinese), "zh_CN");
  EXPECT_EQ(services::qtTranslationLocale(services::kLanguageTraditionalChinese), "zh_TW");
  EXPECT_EQ(services::qtTranslationLocale(7), "");
}

}  // namespace
}  // namespace tev::ui
