// The editor's parameter files in offline work, on the offscreen platform:
// drops, save names, the overwrite question, a failed save, loads that fail
// or report, a set saved and loaded back, and the offline close that saves.
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/random_bytes.h"
#include "tests/tool/params/offline_editor_fixture.h"
#include "tool/params/servo_page.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/text/text_file.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::params::testing {
namespace {

class ParamFilesTest : public OfflineEditorTest {
 protected:
  // The editor with a set loaded.
  void openLoaded() {
    const std::filesystem::path set = writeSet("loaded.prm");
    openEditor();
    // A failed ASSERT leaves only this helper, not the test that called it, so a test whose
    // openLoaded() failed runs on and reports further failures. Look at the first one.
    ASSERT_TRUE(files().vLoadParamFile(set.string()));
    closeReport();
    // Messages shown while loading are dropped here, because tests count or search messages.asked
    // for what their own command caused.
    messages.asked.clear();
  }
  void closeReport() {
    // The report window may not exist or may be hidden already; OK is clicked only when it is
    // there and visible, so the helper can follow any load.
    if (windows::ViewStatusWindow* w = files().loadReport().window(); w && w->isVisible()) w->cmdOK()->click();
  }
  QPushButton* button(const char* name) { return editor->controls().get<QPushButton>(name); }
  bool saveEnabled() { return button("cmdSave")->isEnabled(); }
  std::string readAll(const std::filesystem::path& path) {
    // Binary mode keeps line ends and zero bytes as they are on disk, which the UTF-16 searches
    // need. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(ParamFileNames, SavedNamesAndDrops) {
  struct Save {
    const char* chosen;
    const char* saved;
  };
  // The ending is recognised in any mix of case and the chosen spelling is kept, so "a.Prm" stays
  // "a.Prm". Another ending is not replaced but added to: "set.txt" becomes "set.txt.prm".
  for (const Save s : {Save{"set.PRM", "set.PRM"}, Save{"set.prm", "set.prm"}, Save{"set.txt", "set.txt.prm"},
                       Save{"set", "set.prm"}, Save{"a.Prm", "a.Prm"}}) {
    EXPECT_EQ(savedFileName(s.chosen), s.saved) << s.chosen;
  }
  struct Drop {
    const char* name;
    std::vector<std::string> files;
    std::string taken;
  };
  // Order in the list decides, not the kind or case of the ending: "b.PRM" wins over the later
  // "c.prm". A bare "prm" has no dot and so is a name without an ending, and an empty result means
  // that there is nothing to load.
  const Drop drops[] = {
      {"the first .prm of several", {"a.txt", "b.PRM", "c.prm"}, "b.PRM"},
      {"a backup counts", {"x.csv", "y.WHA"}, "y.WHA"},
      {"no parameter or backup file", {"a.txt", "b.tbl", "prm"}, ""},
      {"nothing dropped", {}, ""},
  };
  for (const Drop& d : drops) EXPECT_EQ(droppedParamFile(d.files), d.taken) << d.name;
}

TEST_F(ParamFilesTest, ADropLoadsOnlyTheFirstParameterFile) {
  // The two sets differ in the value of #2, 41 against 42, so the value found after the drop tells
  // which file was read.
  const std::filesystem::path first = writeSet("first.prm", {{2, 41}});
  const std::filesystem::path second = writeSet("second.prm", {{2, 42}});
  // Zeroed after the sets are written, so that a 41 later on can only have come from the dropped
  // file.
  value(2).wValue = 0;
  openEditor();
  ASSERT_FALSE(saveEnabled());
  // A drop without a parameter or backup file does nothing.
  const std::filesystem::path text = dir.path() / "notes.txt";
  std::ofstream(text) << "text";
  EXPECT_FALSE(files().dropFiles({text.string()}));
  EXPECT_FALSE(saveEnabled());
  EXPECT_TRUE(state().csParamFileName.empty());
  // Through the window's drop event: the second file of the list is taken.
  QMimeData data;
  // The text file stands first on purpose: taking the head of the list would fail here, and so
  // would taking the last parameter file.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(text.string())),
                QUrl::fromLocalFile(QString::fromStdString(first.string())),
                QUrl::fromLocalFile(QString::fromStdString(second.string()))});
  // Qt hands a drop to the widget that accepted the drag when it entered, so the enter event has
  // to be sent first. Both events start out ignored, which means that isAccepted() shows a
  // decision of the editor.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor, &drop);
  closeReport();
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(state().csParamFileName, first.string());
  EXPECT_EQ(value(2).wValue, 41);
  EXPECT_TRUE(saveEnabled());
}

TEST_F(ParamFilesTest, OnlineNoDropIsTaken) {
  const std::filesystem::path set = writeSet("set.prm");
  // The port is marked open before the window is made, so the editor is online from its start.
  // Both ways in are then tried, the direct call and the window's events.
  context.connection.boPortOpen = true;
  editor = makeSetParamWindow(context, nullptr);
  EXPECT_FALSE(files().dropFiles({set.string()}));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(set.string()))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  EXPECT_FALSE(enter.isAccepted());
  // Sent although the enter event was refused: even then the drop must not be accepted or set a
  // file name.
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor, &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_TRUE(state().csParamFileName.empty());
  // The context belongs to the fixture and outlives this body, so the flag goes back to offline
  // before the editor is taken down.
  context.connection.boPortOpen = false;
}

TEST_F(ParamFilesTest, SaveNamesTheFileAndTellsIt) {
  openLoaded();
  struct Case {
    const char* chosen;
    const char* written;
  };
  for (const Case c : {Case{"set.PRM", "set.PRM"}, Case{"set.txt", "set.txt.prm"}, Case{"plain", "plain.prm"}}) {
    // Cleared in each round, otherwise the "saved" message of an earlier round would satisfy the
    // check of a later one.
    messages.asked.clear();
    chooser.answers = {(dir.path() / c.chosen).string()};
    EXPECT_TRUE(files().saveCommand()) << c.chosen;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / c.written)) << c.chosen;
    EXPECT_EQ(state().csParamFileName, (dir.path() / c.written).string()) << c.chosen;
    EXPECT_TRUE(messages.saw(kMsgSaved)) << c.chosen;
  }
  // An ending in capitals must not get a second one.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "set.PRM.prm"));
  // The last offer belongs to the third round, "plain". The name it proposes is the file saved one
  // round earlier, "set.txt.prm", which shows that the dialog starts from the current
  // csParamFileName with its added ending.
  const ScriptedChooser::Offer& offer = chooser.offers.back();
  EXPECT_TRUE(offer.save);
  EXPECT_EQ(offer.filter, services::csGetLangText(kTextSaveFilter));
  EXPECT_EQ(offer.folder, services::dataPath(0, "\\PARAM\\"));
  EXPECT_EQ(offer.proposed, (dir.path() / "set.txt.prm").string());
}

TEST_F(ParamFilesTest, AnExistingFileIsAskedAfterTheDialogAndNoKeepsIt) {
  openLoaded();
  const std::filesystem::path target = dir.path() / "old.prm";
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the save looks for the file.
  std::ofstream(target) << "old";
  const std::string before = state().csParamFileName;
  chooser.answers = {target.string()};
  messages.answers = {services::kIdNo};
  EXPECT_FALSE(files().saveCommand());
  // One dialog and one question: a No ends the command, without opening the dialog again and
  // without a "saved" message.
  ASSERT_EQ(chooser.offers.size(), 1U);
  ASSERT_EQ(messages.asked.size(), 1U);
  EXPECT_TRUE(messages.saw(kMsgOverwrite));
  EXPECT_EQ(messages.asked[0].buttons, services::kMbYesNo);
  EXPECT_EQ(readAll(target), "old");
  EXPECT_EQ(state().csParamFileName, before);
  // Yes writes it.
  chooser.answers = {target.string()};
  messages.answers = {services::kIdYes};
  EXPECT_TRUE(files().saveCommand());
  EXPECT_NE(readAll(target), "old");
}

TEST_F(ParamFilesTest, ACancelledDialogChangesNothing) {
  openLoaded();
  const std::string before = state().csParamFileName;
  // An empty answer is how the scripted chooser gives a cancelled dialog. It is set again before
  // the load, so that each command has an answer of its own.
  chooser.answers = {""};
  EXPECT_FALSE(files().saveCommand());
  chooser.answers = {""};
  files().loadCommand();
  // Cancelling is not a failure, so neither command may show a message, and the set loaded before
  // can still be saved.
  EXPECT_TRUE(messages.asked.empty());
  EXPECT_EQ(state().csParamFileName, before);
  EXPECT_TRUE(saveEnabled());
}

TEST_F(ParamFilesTest, AFailedSaveTellsWhyAndKeepsTheOldFile) {
  openLoaded();
  const std::filesystem::path target = dir.path() / "kept.prm";
  std::ofstream(target) << "old";
  struct Case {
    const char* name;
    bool folderInPlace;
  };
  for (const Case c : {Case{"the write refused", false}, Case{"a folder in the file's place", true}}) {
    messages.asked.clear();
    std::filesystem::path path = target;
    // Declared inside the loop body, so the fault ends with its round and the folder case fails
    // for its own reason alone.
    std::unique_ptr<atomicfile::ScopedFault> fault;
    if (c.folderInPlace) {
      // A directory with the name of the target exists already, so no file can be put in its
      // place.
      path = dir.path() / "folder.prm";
      std::filesystem::create_directories(path);
    } else {
      fault = std::make_unique<atomicfile::ScopedFault>(
          [](atomicfile::Stage stage, const std::filesystem::path&) { return stage != atomicfile::Stage::Rename; });
    }
    chooser.answers = {path.string()};
    // Yes is for the overwrite question about the existing target, OK for the failure message that
    // comes after it.
    messages.answers = {services::kIdYes, services::kIdOk};
    EXPECT_FALSE(files().saveCommand()) << c.name;
    ASSERT_FALSE(messages.asked.empty()) << c.name;
    const std::string told = messages.asked.back().message;
    const std::string failed = services::csGetMsgText(kMsgSaveFailed);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the general failure text.
    EXPECT_EQ(told.rfind(failed, 0), 0U) << c.name << ": " << told;
    // The + 1 allows for one separating character; a message made of the failure text and a bare
    // separator does not pass.
    EXPECT_GT(told.size(), failed.size() + 1) << c.name << ": the reason follows";
    EXPECT_FALSE(messages.saw(kMsgSaved)) << c.name;
    EXPECT_NE(state().csParamFileName, path.string()) << c.name;
  }
  // Read after both rounds: the refused write to this very file must have left the three old bytes
  // alone.
  EXPECT_EQ(readAll(target), "old");
}

// A refused first load leaves the window as it was: locked, only Load and
// Close usable, with the reason of the refusal.
TEST_F(ParamFilesTest, AFileWithoutTheSeriesTagLeavesTheWindowLocked) {
  const std::filesystem::path bad = dir.path() / "bad.prm";
  std::ofstream(bad) << "not a drive file\r\n";
  openEditor();
  chooser.answers = {bad.string()};
  files().loadCommand();
  EXPECT_TRUE(messages.saw(kMsgLoadFailed));
  EXPECT_NE(messages.asked.back().message.find("The first line does not name the drive series"), std::string::npos);
  EXPECT_EQ(messages.asked.back().title, editor->windowTitle().toStdString());
  activate();
  EXPECT_FALSE(saveEnabled());
  EXPECT_TRUE(button("cmdLoad")->isEnabled());
  EXPECT_TRUE(button("cmdClose")->isEnabled());
  EXPECT_FALSE(editor->tabStrip()->isEnabled());
  EXPECT_TRUE(state().csParamFileName.empty());
  const ScriptedChooser::Offer& offer = chooser.offers.back();
  EXPECT_FALSE(offer.save);
  EXPECT_EQ(offer.filter, services::csGetLangText(kTextOpenFilter));
}

TEST_F(ParamFilesTest, TheLoadReportListsReplacedAndMissingValuesAndWaits) {
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  // The limit is taken from the model's own table, so hi + 5 lies above the range whatever the
  // range of #2 is.
  ASSERT_TRUE(context.driveModel().params.boGetParamRange(2, lo, hi));
  ASSERT_NE(lo, hi);
  // The last list names the parameters left out of the file. The set therefore has one value to be
  // replaced, #2, and two that are missing, #5 and #7.
  const std::filesystem::path set = writeSet("report.prm", {{2, hi + 5}}, {5, 7});
  openEditor();
  // The load succeeds in spite of the replaced and missing values, and returns while the report is
  // still open.
  ASSERT_TRUE(files().vLoadParamFile(set.string()));
  windows::ViewStatusWindow* report = files().loadReport().window();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible()) << "the report waits for OK";
  EXPECT_TRUE(report->cmdOK()->isEnabled());
  const std::string text = report->txtDownload()->toPlainText().toStdString();
  // With a limit of 100, for example, the report would hold "[2]105--->": the number, the value
  // found in the file, then the arrow.
  EXPECT_NE(text.find("[2]" + std::to_string(hi + 5) + "--->"), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing= 5("), std::string::npos) << text;
  EXPECT_NE(text.find("Nothing= 7("), std::string::npos) << text;
  // #2 is in the file, only out of range, so it must be listed as replaced and not as missing as
  // well.
  EXPECT_EQ(text.find("Nothing= 2("), std::string::npos) << text;
  report->cmdOK()->click();
  EXPECT_TRUE(saveEnabled());
}

TEST_F(ParamFilesTest, ASavedSetLoadsBackToTheSameValues) {
  openLoaded();
  value(2).wValue = 33;
  value(20).wValue = 1234;
  // 0x40000 needs more than 16 bits: cut to 16 bits it would come back as 0, so this value catches
  // a narrowing on the way out or in.
  value(98).wValue = 0x40000;
  std::array<std::int32_t, model::kValueSlots> saved{};
  // A copy by slot number, taken before the save, because the same table is overwritten by the
  // load further down.
  for (std::size_t i = 0; i < saved.size(); ++i) saved[i] = context.driveModel().values.udParamValues[i].wValue;
  chooser.answers = {(dir.path() / "round").string()};
  ASSERT_TRUE(files().saveCommand());
  // The edited values are wiped, so a load that skipped them cannot pass by finding them still in
  // memory.
  for (int no : {2, 20, 98}) value(no).wValue = 0;
  ASSERT_TRUE(files().vLoadParamFile((dir.path() / "round.prm").string()));
  closeReport();
  // The span covers the first wParamCount entries, the part of the table that is in use.
  for (const model::ParamDef& def : std::span(context.driveModel().params.udParams.data(),
                                               static_cast<std::size_t>(context.driveModel().params.wParamCount))) {
    if (def.wNo >= 300) continue;
    EXPECT_EQ(value(def.wNo).wValue, saved[static_cast<std::size_t>(def.wNo)]) << "#" << def.wNo;
  }
}

// Offline, a saved set names the drive it was loaded for, not the drive
// connected last; saving what was loaded gives the same file again.
TEST_F(ParamFilesTest, AnOfflineSaveNamesTheDriveOfTheLoadedSet) {
  const model::SetIdentity other{"TEVJ6-OTHER", "3.10", "77AA", "SN-OTHER", "J6-OTHER-BASE", "OTHER-ADJ"};
  context.driveModel().values.udSetIdentity = other;
  const std::filesystem::path set = writeSet("other.prm");
  // The program's table as after a connection to another drive.
  context.driveModel().values.udSetIdentity = {};
  context.drive.csDriveId = "TEVJ6-LAST";
  context.drive.csDriveVer = "1.00";
  context.drive.csRomSum = "1111";
  context.drive.csSerialNo = "SN-LAST";
  context.drive.csBaseString = "J6-LAST-BASE";
  context.drive.csAdjustString = "LAST-ADJ";
  openEditor();
  ASSERT_TRUE(files().vLoadParamFile(set.string()));
  closeReport();
  value(2).wValue = 7;
  value(20).wValue = 321;
  chooser.answers = {(dir.path() / "saved.prm").string()};
  ASSERT_TRUE(files().saveCommand());
  const std::string saved = readAll(dir.path() / "saved.prm");
  // The file holds UTF-16: look for the lines in it.
  auto holds = [&](std::u16string_view line) {
    // Compares raw bytes: each char16_t is two bytes, hence size() * 2. This works where the
    // machine's byte order is that of the file, low byte first.
    return saved.find(std::string(reinterpret_cast<const char*>(line.data()), line.size() * 2)) != std::string::npos;
  };
  // The cells are padded to 24 characters before the bar: "ID       : " takes 11, "TEVJ6-OTHER"
  // another 11, and two spaces fill the rest. Searching with the bar checks the padding too.
  EXPECT_TRUE(holds(u"ID       : TEVJ6-OTHER  |"));
  EXPECT_TRUE(holds(u"SerialNo : SN-OTHER     |"));
  EXPECT_TRUE(holds(u"J6-OTHER-BASE           |"));
  EXPECT_TRUE(holds(u"OTHER-ADJ               |"));
  // One search covers four of the drive's fields, since its id, serial number, base string and
  // adjust string all contain LAST.
  EXPECT_FALSE(holds(u"LAST"));
  EXPECT_EQ(context.driveModel().values.udSetIdentity, other);

  // Loaded again and saved: the same lines (the date block aside).
  ASSERT_TRUE(files().vLoadParamFile((dir.path() / "saved.prm").string()));
  closeReport();
  chooser.answers = {(dir.path() / "again.prm").string()};
  ASSERT_TRUE(files().saveCommand());
  auto withoutDate = [](std::string text) {
    // The lengths 8 and 2 are given because the literals hold zero bytes; without them each string
    // would end at its first zero. The cut runs from "Date" up to the next "{". A text without
    // "Date" makes erase throw, so a missing block does not go unnoticed.
    const std::size_t date = text.find(std::string("D\0a\0t\0e\0", 8));
    const std::size_t end = text.find(std::string("{\0", 2), date);
    return text.erase(date, end - date);
  };
  EXPECT_EQ(withoutDate(readAll(dir.path() / "again.prm")), withoutDate(saved));
}

// Loads that are refused, through the Load button or a drop, after a set
// was loaded and edited: each says why under message 6 (a declined family
// question says nothing), and the window stays as it was: the values, the
// edit, the file name and Save, which still saves the edited set.
TEST_F(ParamFilesTest, ARefusedLoadSaysWhyAndLeavesTheWindowAsItWas) {
  // #110 gives every row of the servo page, and is written in hexadecimal.
  value(110).wDataExp = model::DATA_HEX8;
  const std::filesystem::path good = writeSet("good.prm", {{2, 30}, {110, 0x20F}});
  const std::u16string text = services::csReadTextFile(good).text;
  // The line of parameter `no` and the file's line number of it.
  auto lineOf = [&](int no) {
    std::string digits = std::to_string(no);
    digits.insert(0, 3 - digits.size(), ' ');
    const std::size_t at = text.find(u" | #" + std::u16string(digits.begin(), digits.end()) + u"=");
    EXPECT_NE(at, std::u16string::npos) << no;
    const std::size_t start = text.rfind(u"\r\n", at) + 2;
    const auto number = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), u'\n') + 1;
    return std::pair{start, "Line " + std::to_string(number) + ": "};
  };
  // The text with the value of parameter `no` (columns 32-43) replaced.
  auto withValue = [&](int no, std::u16string_view value) {
    std::u16string changed = text;
    // Column 32 counted from one is offset 31. The new text need not be 12 characters long: a
    // shorter or longer one moves the rest of the line, as the 20-digit rows do.
    changed.replace(lineOf(no).first + 31, 12, value);
    return changed;
  };
  auto replaced = [&](std::u16string_view from, std::u16string_view to) {
    std::u16string changed = text;
    // The searched text must occur in the file: if it does not, replace throws, so a row can never
    // silently test an unchanged file.
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };

  struct Row {
    const char* name;
    std::string bytes;    // written as they are when `raw`
    std::u16string text;  // else written as the program writes its files
    bool raw;
    std::string why;      // the reason under message 6; "" for the declined question
  };
  // The rows alternate between the Load button and a drop by their position, so inserting one
  // changes the way in for those after it. The cut at offset 40 falls inside the value field,
  // offsets 31 to 42. The 20-digit number is above the signed 64-bit limit of about 9.2e18, and
  // read as hexadecimal it needs more than 64 bits.
  const Row rows[] = {
      {"empty", "", {}, true, services::csGetMsgText(services::kMsgLoadEmpty)},
      {"line ends alone", "\r\n\r\n", {}, true, services::csGetMsgText(services::kMsgLoadEmpty)},
      {"a control character in a parameter line", {}, withValue(2, u"        3\x01"), false,
       lineOf(2).second + "the line holds characters that are not text."},
      {"binary", tev::testing::pseudoRandomBytes(3000, 83), {}, true,
       "Line 1: the line holds characters that are not text."},
      {"wrong header", {}, replaced(u"-- Tev09 series --", u"-- Tev10 series --"), false,
       "The first line does not name the drive series"},
      {"truncated in a line", {}, text.substr(0, lineOf(2).first + 40), false,
       lineOf(2).second + "the file ends inside this line; it may have been cut short."},
      {"truncated before the parameters", {}, text.substr(0, text.find(u"{Parameter Data}")), false,
       "The file holds no parameter values."},
      {"not a number", {}, withValue(2, u"        12x4"), false, lineOf(2).second + "#002 is not a number."},
      {"not hexadecimal", {}, withValue(110, u"    0000G200"), false,
       lineOf(110).second + "the value is not hexadecimal"},
      {"huge number", {}, withValue(2, u"12345678901234567890"), false,
       lineOf(2).second + "#002 is out of range."},
      {"huge hexadecimal number", {}, withValue(110, u"12345678901234567890"), false,
       lineOf(110).second + "#110 is out of range."},
      {"other family, No", {}, replaced(u"\r\nTevJ6\r\n", u"\r\nTevL6\r\n"), false, ""},
  };

  openEditor();
  chooser.answers = {good.string()};
  QTest::mouseClick(button("cmdLoad"), Qt::LeftButton);
  closeReport();
  // An edit as the user makes it: #2 on the servo page, typed and Enter.
  ServoPage& servo = *static_cast<ServoPage*>(model().page(kPageServo));
  servo.valueBox(2)->setFocus();
  // Selecting the old 30 first makes the typed 31 replace it rather than join it.
  servo.valueBox(2)->selectAll();
  QTest::keyClicks(servo.valueBox(2), QStringLiteral("31"));
  QTest::keyClick(servo.valueBox(2), Qt::Key_Return);
  ASSERT_EQ(value(2).wValue, 31);
  ASSERT_TRUE(model().unsavedChanges());
  // Copies, not references: they must keep the state before the first refused load for the
  // comparison in each round.
  const auto values = context.driveModel().values.udParamValues;
  const std::string fileName = state().csParamFileName;
  const std::u16string loadedText = ui::BoxTextBuffer(editor->textView()).text();

  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::filesystem::path path =
        dir.path() / (r.name == std::string("empty") ? "empty.prm" : "bad" + std::to_string(n) + ".prm");
    if (r.raw) {
      std::ofstream(path, std::ios::binary) << r.bytes;
    } else {
      // Written by the program's own writer, so the encoding is right and only the changed place
      // in the text can be the reason for the refusal.
      datafile::StringTextBuffer buffer;
      buffer.setText(r.text);
      ASSERT_EQ(datafile::wSaveBackupText(buffer, path), 0);
    }
    messages.asked.clear();
    messages.answers = {r.why.empty() ? services::kIdNo : services::kIdOk};
    if (n++ % 2 == 0) {
      chooser.answers = {path.string()};
      QTest::mouseClick(button("cmdLoad"), Qt::LeftButton);
    } else {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(editor, &enter);
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(editor, &drop);
      EXPECT_TRUE(drop.isAccepted());
    }
    // Exactly one message: a refusal is told once, and a declined question is not followed by a
    // failure message.
    ASSERT_EQ(messages.asked.size(), 1U);
    if (r.why.empty()) {
      EXPECT_TRUE(messages.saw(datafile::kMsgOtherFamily)) << "only the family question";
    } else {
      // The whole message is compared, with the expected text sent through the same uiText
      // conversion as a shown one.
      EXPECT_EQ(messages.asked[0].message, services::uiText(services::csGetMsgText(kMsgLoadFailed) + "\n" + r.why).toStdString());
      EXPECT_EQ(messages.asked[0].title, editor->windowTitle().toStdString());
    }
    activate();
    // All slots are compared, not just the parameters in the bad file, since a load that stops
    // half way may already have changed others. ASSERT stops at the first difference instead of
    // listing hundreds.
    for (std::size_t no = 0; no < values.size(); ++no) {
      const model::ParamValue& now = context.driveModel().values.udParamValues[no];
      ASSERT_EQ(now.wValue, values[no].wValue) << "#" << no;
      ASSERT_EQ(now.wEditValue, values[no].wEditValue) << "#" << no;
      ASSERT_EQ(now.wDataExp, values[no].wDataExp) << "#" << no;
    }
    EXPECT_EQ(servo.valueBox(2)->text(), QStringLiteral("31"));
    // Compared inside EXPECT_TRUE, so a failure prints the short note and not two whole file
    // texts.
    EXPECT_TRUE(ui::BoxTextBuffer(editor->textView()).text() == loadedText) << "the file's text as loaded";
    EXPECT_EQ(state().csParamFileName, fileName);
    EXPECT_TRUE(model().unsavedChanges()) << "the edit is still not saved";
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(button("cmdLoad")->isEnabled());
    EXPECT_TRUE(editor->tabStrip()->isEnabled());
  }

  // Save still saves the edited set.
  messages.answers.clear();
  // A new name, so the overwrite question does not come up and no answer has to be scripted for
  // it.
  chooser.answers = {(dir.path() / "edited.prm").string()};
  QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
  EXPECT_TRUE(messages.saw(kMsgSaved));
  ASSERT_TRUE(files().vLoadParamFile((dir.path() / "edited.prm").string()));
  closeReport();
  // 31 is the typed edit and 30 the value in good.prm, so the saved file was made from the edited
  // values.
  EXPECT_EQ(value(2).wValue, 31);
}

}  // namespace
}  // namespace tev::params::testing
