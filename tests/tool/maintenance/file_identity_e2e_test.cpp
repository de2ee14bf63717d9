// Drive data files keep the drive they came from through every window that
// opens and saves them. Files are saved by the transfer windows from a drive
// of the simulator; each transfer window saves a file it opened as it is;
// then, with the port closed, the operation table window saves its tables
// (.tbl, and the tables of a .wha) and the I/O assignment window its I/O
// settings (.ioc, and those of a .wha) under the family line and the drive
// the opened file named. Loaded and saved again, a file is the same byte for
// byte but for its date rows. The backup window shows an opened file's lines
// as they are, in English and in Japanese.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/maintenance/io_window.h"
#include "tool/services/text/text_file.h"
#include "tool/tables/set_io_window.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_files.h"
#include "tool/tables/table_set.h"

namespace tev::maintenance::testing {
namespace {

// A file's text as the program reads it.
std::string fileText(const std::filesystem::path& path) {
  const services::TextFileResult file = services::csReadTextFile(path);
  EXPECT_TRUE(file.ok) << path << ": " << file.error;
  return codepage::toUtf8(file.text);
}

// The text without its date rows, the one part a save writes afresh.
std::string withoutDate(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    end = end == std::string::npos ? text.size() : end + 2;
    const std::string line = text.substr(start, end - start);
    if (line.rfind("Date     :", 0) != 0 && line.rfind("Time     :", 0) != 0) out += line;
    start = end;
  }
  return out;
}

// The header block: every line before the date rows.
std::string headerOf(const std::string& text) { return text.substr(0, text.find("Date     :")); }

class FileIdentityTest : public BackupTest {
 protected:
  void TearDown() override {
    delete tableWindow.data();
    delete ioWindow.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BackupTest::TearDown();
  }

  IoWindow* openIo() { return openTransfer<IoWindow>(shell::MainControl::cmdMntIO, "frmViewIO", "cmdMntIO"); }
  ParamWindow* openParam() {
    return openTransfer<ParamWindow>(shell::MainControl::cmdMntParam, "frmViewParam", "cmdMntParam");
  }
  TableWindow* openTable() {
    return openTransfer<TableWindow>(shell::MainControl::cmdMntTable, "frmViewTable", "cmdMntTable");
  }

  // Open `from` in the transfer window `w`, then save it as `to`.
  void openAndSave(DriveTransferWindow& w, const std::filesystem::path& from, const std::filesystem::path& to) {
    asked.asked.clear();
    chooser.answers = {from.string()};
    w.button(TransferButton::Open)->click();
    EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
    chooser.answers = {to.string()};
    w.button(TransferButton::Save)->click();
    EXPECT_EQ(asked.ids(), std::vector<int>{9}) << to;
  }

  bool closeTransfer(DriveTransferWindow* w) {
    QPointer<DriveTransferWindow> closing = w;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closing.isNull() || !closing->isVisible();
  }

  // The operation table window in offline work: `from` loaded, saved as `to`.
  void tablesLoadAndSave(const std::filesystem::path& from, const std::filesystem::path& to) {
    SCOPED_TRACE(from.filename().string() + " -> " + to.filename().string());
    if (!tableWindow) {
      tableWindow = new tables::SetTableWindow(context, tableSet, nullptr);
      tableWindow->show();
      activate(*tableWindow);
    }
    asked.asked.clear();
    chooser.answers = {from.string()};
    tableWindow->button("cmdLoad")->click();
    ASSERT_FALSE(asked.saw(tables::kMsgLoadFailed)) << asked.asked.back().message;
    ASSERT_EQ(tableSet.csTableFile, from.string()) << "read";
    chooser.answers = {to.string()};
    ASSERT_TRUE(tableWindow->files().saveCommand());
    ASSERT_TRUE(asked.saw(tables::kMsgSaved));
  }

  // The I/O assignment window in offline work: `from` opened, saved as `to`.
  void ioLoadAndSave(const std::filesystem::path& from, const std::filesystem::path& to) {
    SCOPED_TRACE(from.filename().string() + " -> " + to.filename().string());
    if (!ioWindow) {
      ioWindow = new tables::SetIoWindow(context, nullptr);
      ioWindow->show();
      activate(*ioWindow);
    }
    asked.asked.clear();
    chooser.answers = {from.string()};
    ioWindow->button("cmdLoad")->click();
    ASSERT_FALSE(asked.saw(tables::kMsgLoadFailed)) << asked.asked.back().message;
    ASSERT_EQ(ioWindow->ioFileName(), from.string()) << "opened";
    chooser.answers = {to.string()};
    ioWindow->button("cmdSave")->click();
    ASSERT_TRUE(asked.saw(tables::kMsgSaved)) << "saved";
  }

  tables::TableSet tableSet;
  QPointer<tables::SetTableWindow> tableWindow;
  QPointer<tables::SetIoWindow> ioWindow;
};

TEST_F(FileIdentityTest, EveryWindowThatSavesAnOpenedFileKeepsItsDrive) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
    d.state().io.initMap1 = 0x81000003u;
    d.state().io.logicIn = {1u << 24, 0};
    d.state().io.active[{1, 1, 1, 2}] = {true, 3, 4};
  });
  ASSERT_FALSE(context.drive.csDriveId.empty());
  const std::filesystem::path dir = files.path();

  // The files of the drive, each saved by its transfer window after an upload,
  // then opened and saved again by it twice: each time the same bytes.
  struct Kind {
    const char* ext;
    std::function<DriveTransferWindow*()> open;
  } kinds[] = {
      {".prm", [this] { return openParam(); }},
      {".tbl", [this] { return openTable(); }},
      {".ioc", [this] { return openIo(); }},
      {".wha", [this] { return openBackup(); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.ext);
    DriveTransferWindow* w = k.open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(uploaded(*w));
    if (w->viewText().isEmpty()) {
      ASSERT_TRUE(upload(*w));  // the backup window uploads on request
    }
    const std::filesystem::path drive = dir / (std::string("drive") + k.ext);
    chooser.answers = {drive.string()};
    w->button(TransferButton::Save)->click();
    ASSERT_TRUE(std::filesystem::exists(drive));
    const std::string saved = fileText(drive);
    EXPECT_NE(saved.find("\r\nTevJ6\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ID       : " + context.drive.csDriveId), std::string::npos);
    EXPECT_NE(saved.find("\r\n\r\n"), std::string::npos) << "the file has empty lines";

    openAndSave(*w, drive, dir / (std::string("again") + k.ext));
    EXPECT_EQ(w->viewText().toStdString(), saved) << "the opened file's lines as they are";
    openAndSave(*w, dir / (std::string("again") + k.ext), dir / (std::string("third") + k.ext));
    for (const char* copy : {"again", "third"}) {
      EXPECT_EQ(tev::testing::readFile(dir / (copy + std::string(k.ext))), tev::testing::readFile(drive))
          << copy << ": byte for byte";
    }
    ASSERT_TRUE(closeTransfer(w));
  }
  const std::string driveHeader = headerOf(fileText(dir / "drive.tbl"));
  EXPECT_EQ(headerOf(fileText(dir / "drive.wha")), driveHeader);
  EXPECT_EQ(headerOf(fileText(dir / "drive.ioc")), driveHeader);

  // Offline work after the drive: the program names no family of its own.
  window->model().optPortOffClick();
  ASSERT_FALSE(context.connection.boPortOpen);
  context.drive.wDriveFamily = -1;

  // The operation table window: a .tbl and the tables of a .wha, saved, loaded
  // and saved again.
  tablesLoadAndSave(dir / "drive.tbl", dir / "tables1.tbl");
  tablesLoadAndSave(dir / "tables1.tbl", dir / "tables2.tbl");
  tablesLoadAndSave(dir / "drive.wha", dir / "tables3.tbl");
  tablesLoadAndSave(dir / "tables3.tbl", dir / "tables4.tbl");
  const std::string tbl = withoutDate(fileText(dir / "drive.tbl"));
  for (const char* name : {"tables1.tbl", "tables2.tbl", "tables3.tbl", "tables4.tbl"}) {
    SCOPED_TRACE(name);
    const std::string text = fileText(dir / name);
    EXPECT_EQ(headerOf(text), driveHeader) << "the family line and the drive's identity";
    EXPECT_EQ(withoutDate(text), tbl);
  }
  EXPECT_NE(driveHeader.find("\r\nTevJ6\r\n"), std::string::npos);

  // The I/O assignment window: a .ioc and the I/O settings of a .wha.
  ioLoadAndSave(dir / "drive.ioc", dir / "io1.ioc");
  ioLoadAndSave(dir / "io1.ioc", dir / "io2.ioc");
  ioLoadAndSave(dir / "drive.wha", dir / "io3.ioc");
  ioLoadAndSave(dir / "io3.ioc", dir / "io4.ioc");
  const std::string ioc = withoutDate(fileText(dir / "drive.ioc"));
  for (const char* name : {"io1.ioc", "io2.ioc", "io3.ioc", "io4.ioc"}) {
    SCOPED_TRACE(name);
    const std::string text = fileText(dir / name);
    EXPECT_EQ(headerOf(text), driveHeader) << "the family line and the drive's identity";
    EXPECT_EQ(withoutDate(text), ioc);
  }

  // The backup window with the port closed shows the opened .wha's lines as they are.
  const std::string wha = fileText(dir / "drive.wha");
  for (const auto& [language, shot] : {std::pair{services::kLanguageEnglish, "maintenance_backup_opened.png"},
                                       std::pair{services::kLanguageJapanese, "maintenance_backup_opened_ja.png"}}) {
    SCOPED_TRACE(shot);
    context.settings.wLanguage = language;
    context.drive.wDriveFamily = 0;
    QPointer<BackupWindow> w = new BackupWindow(context, window.get());
    w->show();
    w->runFirstActivation();
    asked.asked.clear();
    chooser.answers = {(dir / "drive.wha").string()};
    w->button(TransferButton::Open)->click();
    EXPECT_TRUE(asked.asked.empty());
    EXPECT_EQ(w->viewText().toStdString(), wha);
    shoot(*w, shot);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

}  // namespace
}  // namespace tev::maintenance::testing
