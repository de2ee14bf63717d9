// The I/O transfer window through the main window against the drive
// simulator (its upload, the download's bits, read-back, registers, logic
// words, initial words and restart, its files), and the offline text viewer
// that the maintenance buttons open while the port is closed.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <fstream>

#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_errors.h"
#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/maintenance/io_window.h"
#include "tool/maintenance/text_viewer_window.h"
#include "tool/services/common/system_message.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/text/text_file.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/twips.h"

namespace tev::maintenance::testing {
namespace {

// The tests share one pattern: change the simulated drive or the viewer tables, take a mark,
// download, then check three views of the run: the requests sent since the mark, the restore's
// counters and the drive's own state.
class IoTest : public BackupTest {
 protected:
  IoWindow* openIo() { return openTransfer<IoWindow>(shell::MainControl::cmdMntIO, "frmViewIO", "cmdMntIO"); }
  // The drive's assignment of a physical position (direction 1 input, bit mode).
  drivesim::IoAssignment driveBit(int direction, int block, int bit) {
    // The key is direction, mode, block and bit, blocks and bits counted from 0. at() throws for a
    // position the drive has no entry for, where operator[] would add one and so change the drive
    // under test.
    return sim([=](drivesim::SimDrive& d) { return d.state().io.active.at({direction, 1, block, bit}); });
  }
  // Replaces the drive's handler of `code` by one that refuses requests `refused` picks, passing the rest on.
  void refuseSome(std::uint16_t code, std::function<bool(const drivesim::Request&)> refused) {
    // The lambda copies `code` and `refused`, since the handler it installs goes on using the
    // predicate after this function has returned.
    sim([=](drivesim::SimDrive& d) {
      // The shared pointer is held by the new handler, so the replaced one stays alive to serve
      // the requests that are let through. A second call for the same code would wrap the first,
      // and both refusals would then apply.
      std::shared_ptr<drivesim::RequestHandler> original = d.handler(code);
      d.setHandler(code, drivesim::reacting([original, refused](drivesim::SimDrive& drive, const drivesim::Request& r) {
                     if (refused(r)) return drivesim::Reaction::reply(drivesim::err::kOutOfRange.answer());
                     return original->start(drive, r);
                   }));
      // sim() hands back what its lambda returns; the 0 is a dummy result that no caller here
      // reads.
      return 0;
    });
  }
};

// Uploads, spoils the drive's settings, downloads the earlier upload and then activates the window
// again. The expected numbers rest on 12 input bits, 6 output bits and the 2 + 2 registers set
// here.
TEST_F(IoTest, UploadAndDownloadOfAJ6Drive) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().io.inRegs = 2;
    d.state().io.outRegs = 2;
    // Physical input block 1 bit 2 is assigned to logical block 3 bit 4, a mapping easy to
    // recognise both in the viewer tables and on the drive.
    d.state().io.active[{1, 1, 1, 2}] = {true, 3, 4};
    d.state().io.initMap1 = 0x81000003u;
  });
  context.settings.wCommT0 = 50;
  IoWindow* w = openIo();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w)) << "the first activation uploads";
  EXPECT_TRUE(asked.asked.empty());
  // One step for each of the 12 + 6 bits and 2 + 2 registers, and 2 more: 24 in all.
  EXPECT_EQ(w->upload().barMaximum(), 12 + 6 + 2 + 2 + 2);
  const std::string t = text(*w);
  EXPECT_NE(t.find("{Physical I/O Information}"), std::string::npos);
  EXPECT_NE(t.find("Logic Setting (Bit OUT)}"), std::string::npos);
  EXPECT_EQ(t.find("{Parameter Data}"), std::string::npos);
  EXPECT_EQ(t.find("{Operation Table Data}"), std::string::npos);
  EXPECT_EQ(context.viewerTables().io.udIoAssignIn.at(1, 2).hLBlock, 3);
  const QRect place = ui::twipsRect(60, 120, 10, 10);
  EXPECT_EQ(w->textView()->widget()->pos(), place.topLeft()) << "txtView at 60, 120";
  shoot(*w, "maintenance_io_uploaded.png");

  // The drive changes; the earlier upload downloaded gives it back.
  sim([](drivesim::SimDrive& d) {
    // Both values now differ from the uploaded ones, so finding the old ones after the download
    // proves that they were written and not just left alone.
    d.state().io.active[{1, 1, 1, 2}] = {true, 1, 1};
    d.state().io.initMap1 = 0;
    return 0;
  });
  asked.asked.clear();
  // The mark is taken after the upload, which also reads assignments; those reads would otherwise
  // be counted among the download's.
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_FALSE(w->restore()->failed());
  // The same bits and registers as in the upload but 4 further steps instead of 2, so 26.
  EXPECT_EQ(w->restore()->barMaximum(), 12 + 6 + 2 + 2 + 4);
  const auto reads = sentSince(since, kGetIoAssign);
  ASSERT_EQ(reads.size(), 2u) << "only the last bit of each direction is read back";
  // With eight bits to a block, the 12th input has index 11, and 11 / 8 = 1, 11 % 8 = 3.
  EXPECT_EQ(std::make_tuple(reads[0].h(0), reads[0].w(0), reads[0].w(1)), std::make_tuple(1, 1, 3))
      << "input block 1 bit 3";
  const auto writes = sentSince(since, kSetIoAssign);
  // 12 - 1 = 11 inputs and 6 - 1 = 5 outputs. The last bit of each direction is read first and,
  // being equal to the table, left unwritten.
  EXPECT_EQ(writes.size(), 11u + 5u) << "every other bit is written; the unchanged last bits are not";
  // In these requests h(0) is the direction, 1 for input, h(1) the mode, 1 for bits, and w(0) and
  // w(1) are the physical block and bit.
  for (const auto& r : writes) {
    EXPECT_EQ(r.h(1), 1) << "no register is written";
    EXPECT_FALSE(r.h(0) == 1 && r.w(0) == 1 && r.w(1) == 3) << "the unchanged last input bit";
  }
  EXPECT_EQ(w->restore()->counts().skip, 2 + 4) << "the two last bits and the four registers";
  EXPECT_EQ(driveBit(1, 1, 2).logicalBlock, 3) << "the assignment is back";
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().io.initMap1; }), 0x81000003u);
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
  const auto t0 = sentSince(since, kSetT0);
  ASSERT_EQ(t0.size(), 1u) << "the program's T0 after the restart";
  EXPECT_EQ(t0[0].w(0), 50);
  EXPECT_EQ(asked.ids(), std::vector<int>{22}) << "message 22 before the reset";
  EXPECT_TRUE(writeProgressGone(*w)) << "no failure: the write-progress window closed by itself";
  // The flag outlives the download itself. It stays set until the window is activated and the
  // upload started by that has ended, so the order of the next steps matters.
  EXPECT_TRUE(w->frame().boDownloading);
  activate(*w);
  ASSERT_TRUE(uploaded(*w)) << "the activation re-uploads";
  EXPECT_FALSE(w->frame().boDownloading);
}

// More than 32 inputs need a second logic word. The test takes both words through a saved file and
// back to the drive.
TEST_F(IoTest, FortyInputsWithTwoLogicFlagsFromAnOpenedFile) {
  connectDrive([](drivesim::SimDrive& d) {
    drivesim::IoState& io = d.state().io;
    io.inBits = 40;
    // Each input is assigned to the logical position of the same number; the last, i = 39, is
    // block 4 bit 7.
    for (int i = 0; i < 40; ++i) io.active[{1, 1, i / 8, i % 8}] = {true, i / 8, i % 8};
    // The first block of a word sits in its top byte: block 0 bit 7 is bit 24 + 7 = 31 of the
    // first word, and block 4 bit 0 is bit 24 of the second.
    io.logicIn = {0x80000000u, 0x01000000u};  // block 0 bit 7, block 4 bit 0
  });
  IoWindow* w = openIo();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));
  const std::filesystem::path dir = files.path();
  chooser.answers = {(dir / "io").string()};
  w->button(TransferButton::Save)->click();
  ASSERT_TRUE(std::filesystem::exists(dir / "io.ioc")) << "\"io\" saved as io.ioc";
  // Drops the messages of the first save, so that the list below belongs to the second one alone.
  asked.asked.clear();
  // No file is called plain "io", so the overwrite question shows that the extension is added
  // before the check for an existing file.
  chooser.answers = {(dir / "io").string()};
  w->button(TransferButton::Save)->click();
  EXPECT_EQ(asked.ids(), (std::vector<int>{8, 9})) << "the overwrite question first";

  sim([](drivesim::SimDrive& d) {
    d.state().io.logicIn = {0, 0};
    return 0;
  });
  // Clears a value that the upload left in the viewer tables, so that opening the file has to
  // supply it again.
  context.viewerTables().io.wIoMap1 = 0;
  chooser.answers = {(dir / "io.ioc").string()};
  w->button(TransferButton::Open)->click();
  EXPECT_EQ(chooser.offers.back().proposed, "") << "Open does not start from the last file saved";
  EXPECT_EQ(w->frame().csLastFile, (dir / "io.ioc").string());
  const int since = mark();
  ASSERT_TRUE(download(*w));
  const auto logic = sentSince(since, kSetIoLogic);
  ASSERT_EQ(logic.size(), 2u);
  EXPECT_EQ(logic[0].h(0), 1) << "inputs first";
  // The cast makes the comparison unsigned, as the word has bit 31 set.
  EXPECT_EQ(static_cast<std::uint32_t>(logic[0].w(0)), 0x80000000u);
  EXPECT_EQ(static_cast<std::uint32_t>(logic[0].w(1)), 0x01000000u);
  // An empty answer picks no file; the click serves to record which name the dialog was offered.
  chooser.answers = {""};
  w->button(TransferButton::Open)->click();
  EXPECT_EQ(chooser.offers.back().proposed, (dir / "io.ioc").string()) << "the name the dialog last held";
}

// Three kinds of failure in turn: a refused bit, which lets the run go on to the restart; a
// refused logic word, which ends it early; and a failed read during an upload.
TEST_F(IoTest, RefusalsAndTheReadBack) {
  connectDrive();
  IoWindow* w = openIo();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));
  datafile::ViewerTables& v = context.viewerTables();
  // The download sends what the viewer tables hold, so editing them gives the refused write a
  // target, logical 1,2, that can be recognised in the log.
  v.io.udIoAssignIn.at(0, 3).hLBlock = 1;
  v.io.udIoAssignIn.at(0, 3).hLBit = 2;
  refuseSome(kSetIoAssign, [](const drivesim::Request& r) { return r.h(0) == 1 && r.w(0) == 0 && r.w(1) == 3; });
  sim([](drivesim::SimDrive& d) {
    // The tuple has the order of the assignment key: direction 0 for output, bit mode, block 0,
    // bit 5, which is the last of six outputs.
    d.state().io.failAssignRead = std::make_tuple(0, 1, 0, 5);  // the last output bit's read-back
    return 0;
  });
  int since = mark();
  // True here means that the run came to its end, not that it succeeded; failed() tells that.
  ASSERT_TRUE(download(*w));
  EXPECT_TRUE(w->restore()->failed());
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "a refused bit does not stop the run";
  // After a failure the progress window stays open with its log until OK is clicked, whereas a run
  // without failures closes it by itself.
  windows::ViewStatusWindow* status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  const QString log = status->txtDownload()->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("I/O Assign(IN) (Physical 0,3)=(Logical 1,2)        Out of range")))
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("I/O Assign(OUT) (Physical 0,5)=(Logical 0,5)        read-back failed")))
      << log.toStdString();
  shoot(*status, "maintenance_io_refused.png");
  status->cmdOK()->click();
  ASSERT_TRUE(writeProgressGone(*w));
  // The read failure has to be lifted before the activation, because the upload that this starts
  // reads the same bit and would fail on it.
  sim([](drivesim::SimDrive& d) {
    d.state().io.failAssignRead.reset();
    return 0;
  });
  activate(*w);
  ASSERT_TRUE(uploaded(*w));

  // Logic(OUT) refused: no initial words, no restart, and the drive is read again.
  refuseSome(kSetIoLogic, [](const drivesim::Request& r) { return r.h(0) == 0; });
  // The earlier refusal of input block 0 bit 3 is still in place, as nothing restored that
  // handler; it does not keep the run from reaching the logic step.
  since = mark();
  ASSERT_TRUE(download(*w));
  status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->lblDownload()->text(), QStringLiteral("I/O Logic(OUT) Setting...NG"));
  EXPECT_TRUE(sentSince(since, kSetIoInit).empty());
  EXPECT_TRUE(sentSince(since, kResetHold).empty());
  status->cmdOK()->click();
  ASSERT_TRUE(writeProgressGone(*w));
  activate(*w);
  // Either state is accepted because the upload may still be running or may already have ended and
  // cleared the flag.
  EXPECT_TRUE(w->upload().boUploading() || !w->frame().boDownloading) << "the drive is read again";
  ASSERT_TRUE(uploaded(*w));

  // An upload with one failing bit read fails and leaves the text unchanged.
  const std::string good = text(*w);
  asked.asked.clear();
  sim([](drivesim::SimDrive& d) {
    // Input block 1 bit 1 is 1 * 8 + 1 = 9, the number the message gives, counted from 0.
    d.state().io.failAssignRead = std::make_tuple(1, 1, 1, 1);
    return 0;
  });
  // As with download(), true says that the upload ended; its failure shows in the message and in
  // the unchanged text.
  ASSERT_TRUE(upload(*w));
  ASSERT_EQ(asked.asked.size(), 1u);
  EXPECT_NE(asked.asked[0].message.find("input bit 9"), std::string::npos) << asked.asked[0].message;
  EXPECT_EQ(text(*w), good);
}

// Without registers the bar has just the bits and the 4 further steps, and the counters must add
// up to the same total.
TEST_F(IoTest, AnN6DriveHasNoRegisterSteps) {
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::N6));
    l.withDrive(0, [](drivesim::SimDrive& d) {
      d.state().io.inRegs = 0;
      d.state().io.outRegs = 0;
      d.markChanged();
    });
  });
  connectWindow(30000);
  IoWindow* w = openIo();
  ASSERT_TRUE(w);
  ASSERT_TRUE(uploaded(*w));
  const int since = mark();
  ASSERT_TRUE(download(*w));
  // The bit counts are taken from the uploaded tables, so the test does not depend on how many
  // bits the preset has.
  const datafile::IoTables& io = context.viewerTables().io;
  const RestoreCounts& c = w->restore()->counts();
  EXPECT_EQ(w->restore()->barMaximum(), io.hInBitCount + io.hOutBitCount + 4);
  EXPECT_EQ(c.ok + c.ng + c.skip, io.hInBitCount + io.hOutBitCount + 4) << "no register label";
  EXPECT_FALSE(w->restore()->failed());
  EXPECT_EQ(sentSince(since, kStartIoAssign).size(), 1u);
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u);
}

// The offline viewer, opened by the main window's maintenance buttons while the port is closed.
class ViewerTest : public BackupTest {
 protected:
  // The main window is started without connecting a drive, so the port is closed and the
  // maintenance buttons lead to the viewer.
  void SetUp() override {
    BackupTest::SetUp();
    startWindow();
  }
  void TearDown() override {
    // The viewer has no parent widget, so it is not destroyed along with another window and has to
    // be closed here.
    if (QWidget* v = ui::WindowList::instance().find("frmViewText")) v->close();
    BackupTest::TearDown();
  }
  TextViewerWindow* viewer() {
    // Null when no viewer is open, and also when the window of that name is of another type.
    return dynamic_cast<TextViewerWindow*>(ui::WindowList::instance().find("frmViewText"));
  }
  std::string write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the line ends and the encoded bytes as given. The temporary stream is
    // closed at the end of this statement, so the file is complete before its path is used.
    std::ofstream(files.path() / name, std::ios::binary) << bytes;
    return (files.path() / name).string();
  }
};

TEST_F(ViewerTest, MaintenanceButtonsOpenOrFocusTheViewer) {
  ASSERT_FALSE(context.connection.boPortOpen);
  for (auto button : {shell::MainControl::cmdMntParam, shell::MainControl::cmdMntTable, shell::MainControl::cmdMntIO,
                      shell::MainControl::cmdMntBackup}) {
    window->pressButton(button);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(viewer()->isVisible());
  }
  int shown = 0;
  // Each comparison adds 0 or 1, so the sum is the number of viewers in the list.
  for (QWidget* w : ui::WindowList::instance().windows()) shown += w->objectName() == "frmViewText";
  EXPECT_EQ(shown, 1) << "one viewer, focused by the later buttons";
  TextViewerWindow* v = viewer();
  EXPECT_EQ(v->parentWidget(), nullptr) << "no owner";
  EXPECT_EQ(context.menuSlots.wSlotMnt, 0) << "no slot";
  EXPECT_TRUE(window->controls().get<QPushButton>("cmdMntTable")->isEnabled()) << "no lock";
  EXPECT_EQ(v->windowTitle(), QStringLiteral("---"));
  const QSize minimum = ui::twipsSize(kViewerMinWidth, kViewerMinHeight);
  EXPECT_EQ(v->size(), minimum) << "opened at the minimum";
  // A size below the minimum in both directions, to see that the window does not shrink past it.
  v->resize(100, 100);
  EXPECT_GE(v->width(), minimum.width());
  EXPECT_GE(v->height(), minimum.height());
  // Measured before the window grows, as the distance from the button's left edge to the right
  // edge of the window.
  const int openRight = v->width() - v->openButton()->x();
  v->resize(minimum.width() + 200, minimum.height() + 100);
  // Lets pending layout work run before the button's position is read again.
  QApplication::processEvents();
  EXPECT_EQ(v->width() - v->openButton()->x(), openRight) << "Open keeps its distance from the right edge";
}

TEST_F(ViewerTest, FilesDropsAndEncodings) {
  window->pressButton(shell::MainControl::cmdMntBackup);
  TextViewerWindow* v = viewer();
  ASSERT_TRUE(v);
  // The same content as UTF-16 with BOM and as Shift-JIS.
  const std::string content = "{Parameter Data}\r\n# 1=  5 \x83\x65\x83\x58\x83\x67\r\n";  // "テスト" in Shift-JIS
  const std::string sjis = write("a.prm", content);
  std::u16string wide = u"{Parameter Data}\r\n# 1=  5 \u30c6\u30b9\u30c8\r\n";
  const std::string utf16 = write("b.tbl", services::byTextToBytes(std::u16string_view(wide), true));
  const std::string plain = write("notes.txt", "plain");
  // The upper-case extension checks that a drop recognises data files whatever the case of their
  // names.
  const std::string upper = write("C.TBL", "table file\r\n");

  chooser.answers = {sjis};
  v->openButton()->click();
  EXPECT_EQ(chooser.offers.back().filter, services::csGetLangText(kTextViewerFilter));
  EXPECT_EQ(chooser.offers.back().proposed, "");
  const QString fromSjis = v->viewText();
  EXPECT_EQ(v->windowTitle().toStdString(), sjis);
  chooser.answers = {utf16};
  v->openButton()->click();
  EXPECT_EQ(v->viewText(), fromSjis) << "UTF-16 with BOM and Shift-JIS give the same text";
  EXPECT_TRUE(fromSjis.contains(QString::fromUtf16(u"\u30c6\u30b9\u30c8")));
  EXPECT_EQ(v->windowTitle().toStdString(), utf16) << "the second file replaces the title";
  chooser.answers = {""};
  v->openButton()->click();
  EXPECT_EQ(chooser.offers.back().proposed, utf16) << "the next dialog starts at its name";
  EXPECT_EQ(v->csLastFile(), utf16);

  // Drops: a text file with a .TBL file shows the table file; of two data files the first.
  EXPECT_TRUE(v->dropFiles({plain, upper}));
  // The plain text file came first in the drop and was passed over because of its extension.
  EXPECT_TRUE(v->viewText().startsWith(QStringLiteral("table file"))) << v->viewText().toStdString();
  EXPECT_EQ(v->csLastFile(), upper);
  EXPECT_TRUE(v->dropFiles({sjis, upper}));
  EXPECT_EQ(v->csLastFile(), sjis);
  // The return value says whether a file was taken; a refused drop leaves the last file name as it
  // was.
  EXPECT_FALSE(v->dropFiles({plain})) << "no file of the data kinds: ignored";
  EXPECT_EQ(v->csLastFile(), sjis);

  // An unreadable file changes nothing and gives message 6.
  const QString before = v->viewText();
  asked.asked.clear();
  chooser.answers = {(files.path() / "missing.prm").string()};
  v->openButton()->click();
  EXPECT_EQ(asked.ids(), std::vector<int>{6});
  EXPECT_NE(asked.asked[0].title, v->windowTitle().toStdString()) << "under the program's default title, not the path";
  EXPECT_FALSE(asked.asked[0].title.empty());
  EXPECT_EQ(v->viewText(), before);
  // A file that cannot be read is not remembered, unlike the refused EUC file below, whose path
  // becomes both title and last name.
  EXPECT_EQ(v->csLastFile(), sjis);

  // An EUC file: the reader's refusal, the view emptied, the path as title.
  const std::string euc = write("e.prm", "{Parameter Data}\r\n\xa5\xc6\xa5\xb9\xa5\xc8\xa4\xc7\xa4\xb9\xa1\xa3\r\n");
  std::vector<std::string> refusals;
  // The handler writes into a local vector by reference, so it must be replaced before the test
  // returns.
  services::setSystemMessageHandler(
      [&refusals](std::string_view, std::string_view message) { refusals.emplace_back(message); });
  chooser.answers = {euc};
  v->openButton()->click();
  services::installQtServiceHooks();
  EXPECT_EQ(refusals, std::vector<std::string>{std::string(services::kEucRefusedMessage)});
  EXPECT_TRUE(v->viewText().isEmpty());
  EXPECT_EQ(v->windowTitle().toStdString(), euc);
  EXPECT_EQ(v->csLastFile(), euc);

  // The refusal left the view empty, so a readable file is loaded to give the picture some text.
  v->vShowTextFile(upper);
  shoot(*v, "maintenance_text_viewer.png");
}

}  // namespace
}  // namespace tev::maintenance::testing
