// The block writers and the save: header, date, the three parameter blocks,
// the table and I/O blocks, and what a failed save keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/sample_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/text_columns.h"

namespace tev::datafile {
namespace {

using testing::u16;
using testing::u8;

// Checks the text that the block writers produce and then how that text is saved to disk. The
// first group sets up the fixture's globals, model, viewer tables, clock and drive, runs a block
// into an empty buffer and compares the text, or the counts of drive reads and window pumps.
// Whether a port is open decides if the drive is asked or the stored data is used, so most header
// cases set that first. The second group needs no tables: it saves one fixed buffer into a
// temporary folder and looks at the bytes, the folder and the reason given for a failure.
class DataFileWriterTest : public testing::DataFileTest {
 protected:
  // The block to write is passed as a member pointer. Buffer and writer are new on each call, but
  // the counters of the drive and the window belong to the fixture and keep adding up between
  // calls.
  std::string run(void (DataFileWriter::*write)(TextBuffer&)) {
    StringTextBuffer buffer;
    DataFileWriter writer(context());
    (writer.*write)(buffer);
    return u8(buffer.text());
  }

  // Replaces the working list by the given numbers, each named "P<no>".
  void workingList(std::initializer_list<std::int32_t> numbers, std::initializer_list<std::int32_t> hidden = {}) {
    model::ParamList& params = model->params;
    // Only the count is reset. Slots behind the new count keep their old entries, which no longer
    // belong to the list.
    params.wParamCount = 0;
    for (std::int32_t no : numbers) {
      // The count is used as the index of the free slot and raised in the same step, so the order
      // of the numbers given is the order of the list.
      model::ParamDef& def = params.udParams[static_cast<std::size_t>(params.wParamCount++)];
      def = model::ParamDef{};
      def.wNo = no;
      def.csName = "P" + std::to_string(no);
      def.boHidden = model::flagOf(std::find(hidden.begin(), hidden.end(), no) != hidden.end());
      // The value equals the number, so an expected row can be read off directly: parameter 120
      // shows 120.
      model->values.udParamValues[static_cast<std::size_t>(no)].wValue = no;
      model->values.udParamValues[static_cast<std::size_t>(no)].wDataExp = model::DATA_DEC;
    }
  }

  // Collects the names of rows that start with "P" right after a line break, in the order written.
  // Masked rows start with asterisks and are not collected, and block titles start with a brace.
  static std::vector<std::string> numbersWritten(const std::string& text) {
    std::vector<std::string> names;
    std::size_t pos = 0;
    while ((pos = text.find("\r\nP", pos)) != std::string::npos) {
      // Steps over CR LF onto the name, which also moves the next search past this match.
      pos += 2;
      names.push_back(text.substr(pos, text.find(' ', pos) - pos));
    }
    return names;
  }
};

TEST_F(DataFileWriterTest, HeaderOfTheCurrentFamilyWhileNoPortIsOpen) {
  fillSample();
  // Offline the header names the drive the table was loaded for, not the
  // drive connected last.
  model->values.udSetIdentity = driveIdentity(globals);
  // Changed after the identity was copied into the set, so a header that used the globals would
  // show one of these names.
  globals.csDriveId = "LAST-DRIVE";
  globals.csSerialNo = "SN-LAST";
  globals.csBaseString = "LAST-BASE";
  // A value that differs from the expected family, so that the check below proves the writer
  // stored 0 here.
  viewer.wViewFamily = 2;
  EXPECT_EQ(run(&DataFileWriter::vWriteBackupHeader),
            "-- Tev09 series --\r\n"
            "\r\n"
            "TevJ6\r\n"
            "\r\n"
            "[ROM version]           |\r\n"
            "ID       : TEVJ6-A1B2C3 |\r\n"
            "Ver      : 1.23         |\r\n"
            "RomSum   : 4F2A         |\r\n"
            "SerialNo : SN0001234    |\r\n"
            "                        |\r\n"
            "[MotorType]             |\r\n"
            "TEVJ6-0100A1-STD1-EXTRA |\r\n"
            "ADJ-01                  |\r\n"
            "                        |\r\n");
  EXPECT_EQ(viewer.wViewFamily, 0);
  // Without a port the drive must not be asked for its family.
  EXPECT_EQ(drive.familyReads, 0);
}

TEST_F(DataFileWriterTest, HeaderTakesTheFamilyFromTheDriveWhileAPortIsOpen) {
  drive.portOpen = true;
  // Family 1 prints as TevL6. It is read once and also kept for the viewer.
  drive.family = 1;
  EXPECT_NE(run(&DataFileWriter::vWriteBackupHeader).find("\r\nTevL6\r\n"), std::string::npos);
  EXPECT_EQ(drive.familyReads, 1);
  EXPECT_EQ(viewer.wViewFamily, 1);
}

// Whose drive the version and motor blocks name: the connected drive while a
// port is open; offline the drive of the set written, none for a set loaded
// from no file. The program's table and the viewer's alike.
TEST_F(DataFileWriterTest, HeaderNamesTheDriveOfTheSetWritten) {
  fillSample();
  const model::SetIdentity loaded{"TEVL6-LOADED", "2.00", "0BAD", "SN-FILE", "L6-BASE", "L6-ADJ"};
  // Cuts the text from the ID row up to the date block, so the header alone and a whole viewer
  // file can be held against the same expected lines.
  auto identityLines = [](const std::string& text) {
    const std::size_t from = text.find("ID ");
    return text.substr(from, text.find("Date") - from);
  };
  struct Case {
    const char* name;
    bool portOpen;
    model::SetIdentity table;
    std::string lines;
  } cases[] = {
      {"online: the connected drive", true, loaded,
       "ID       : TEVJ6-A1B2C3 |\r\n"
       "Ver      : 1.23         |\r\n"
       "RomSum   : 4F2A         |\r\n"
       "SerialNo : SN0001234    |\r\n"
       "                        |\r\n"
       "[MotorType]             |\r\n"
       "TEVJ6-0100A1-STD1-EXTRA |\r\n"
       "ADJ-01                  |\r\n"
       "                        |\r\n"},
      {"offline: the drive the set was loaded for", false, loaded,
       "ID       : TEVL6-LOADED |\r\n"
       "Ver      : 2.00         |\r\n"
       "RomSum   : 0BAD         |\r\n"
       "SerialNo : SN-FILE      |\r\n"
       "                        |\r\n"
       "[MotorType]             |\r\n"
       "L6-BASE                 |\r\n"
       "L6-ADJ                  |\r\n"
       "                        |\r\n"},
      {"offline, loaded from no file: none", false, {},
       "ID       :              |\r\n"
       "Ver      :              |\r\n"
       "RomSum   :              |\r\n"
       "SerialNo :              |\r\n"
       "                        |\r\n"
       "[MotorType]             |\r\n"
       "                        |\r\n"
       "                        |\r\n"
       "                        |\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.portOpen = c.portOpen;
    drive.family = 0;
    // Both sets get the same identity, because the backup header takes the program's set and the
    // viewer file the viewer's.
    model->values.udSetIdentity = c.table;
    viewer.udViewIdentity = c.table;
    StringTextBuffer header;
    DataFileWriter(context()).vWriteBackupHeader(header);
    // The header by itself has no date block, so the end mark that the cut looks for is added by
    // hand.
    header.setText(header.text() + u"Date");
    EXPECT_EQ(identityLines(u8(header.text())), c.lines);
    StringTextBuffer viewerFile;
    // The I/O kind is enough here, since this file too carries the version and motor blocks.
    DataFileWriter(context()).vWriteViewerFile(viewerFile, DataFileKind::Io);
    EXPECT_EQ(identityLines(u8(viewerFile.text())), c.lines);
  }
}

// The header of a set read from a file: offline the family line and the
// drive the file named, the program's family for a file that named none;
// online the connected drive.
TEST_F(DataFileWriterTest, SetHeaderNamesTheFamilyAndDriveTheFileNamed) {
  fillSample();
  // Differs from the sample's drive in each field, so the ID row shows which source was used.
  const model::SetIdentity file{"TEVL6-FILE", "2.00", "0BAD", "SN-FILE", "L6-BASE", "L6-ADJ"};
  struct Case {
    const char* name;
    bool portOpen;
    std::int32_t programFamily;
    std::int32_t fileFamily;
    const char* modelLine;
    const char* idRow;
  } cases[] = {
      {"offline, no family of the program's own", false, -1, 1, "\r\nTevL6\r\n", "ID       : TEVL6-FILE   |"},
      {"offline, the program on another family", false, 0, 2, "\r\nTevN6\r\n", "ID       : TEVL6-FILE   |"},
      {"offline, a file that named no family", false, 0, -1, "\r\nTevJ6\r\n", "ID       : TEVL6-FILE   |"},
      {"online: the connected drive", true, -1, 1, "\r\nTevJ6\r\n", "ID       : TEVJ6-A1B2C3 |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.portOpen = c.portOpen;
    // The drive's family is 0 in each case. In the online case the program has none and the file
    // says 1, so TevJ6 can only come from the drive.
    drive.family = 0;
    globals.wDriveFamily = c.programFamily;
    StringTextBuffer header;
    DataFileWriter(context()).vWriteSetHeader(header, file, c.fileFamily);
    const std::string text = u8(header.text());
    EXPECT_NE(text.find(c.modelLine), std::string::npos) << text;
    EXPECT_NE(text.find(c.idRow), std::string::npos) << text;
    // The mark for an unknown family must not appear as long as one of the sources knows it.
    EXPECT_EQ(text.find("Tev??"), std::string::npos);
  }
}

TEST_F(DataFileWriterTest, HeaderOfNoFamily) {
  // -1 stands for no family: the model line gets question marks, and the viewer's family becomes
  // -1 as well.
  globals.wDriveFamily = -1;
  EXPECT_NE(run(&DataFileWriter::vWriteBackupHeader).find("\r\nTev??\r\n"), std::string::npos);
  EXPECT_EQ(viewer.wViewFamily, -1);
}

TEST_F(DataFileWriterTest, DateBlockFromTheClock) {
  EXPECT_EQ(run(&DataFileWriter::vWriteBackupDate),
            "Date     : 2026.03.05   |\r\n"
            "Time     : 09:07        |\r\n"
            "                        |\r\n");
  // A year of three digits is filled to four, so the row keeps its width.
  clock.time = {987, 12, 31, 23, 59};
  // The row is 25 characters long with its bar, so 26 characters take in the CR behind it too.
  EXPECT_EQ(run(&DataFileWriter::vWriteBackupDate).substr(0, 26), "Date     : 0987.12.31   |\r");
}

TEST_F(DataFileWriterTest, EmptyWorkingListGivesTheBareBlock) {
  model->params.wParamCount = 0;
  // The empty cell line is written even when there are no parameters before or after it.
  EXPECT_EQ(run(&DataFileWriter::vWriteParamSection), "\r\n{Parameter Data}\r\n                        |\r\n");
}

TEST_F(DataFileWriterTest, MachineParametersComeFirstAndNoEntryIsLeftOut) {
  // Numbers are given out of order on purpose. The machine parameters 110 and 120 move to the
  // front, but within each group the order of the list stays: 5, 3, 2 is not sorted.
  workingList({5, 110, 3, 120, 2});
  const std::string text = run(&DataFileWriter::vWriteParamSection);
  EXPECT_EQ(numbersWritten(text), (std::vector<std::string>{"P110", "P120", "P5", "P3", "P2"}));
  EXPECT_NE(text.find("P120                    | #120=         120          DATA_DEC          #120  P120\r\n"), std::string::npos) << text;
  // The bar directly before P5 belongs to the empty cell line, which must stand between the last
  // machine parameter and the first other one.
  EXPECT_NE(text.find("|\r\nP5 "), std::string::npos) << "the empty cell line parts the two groups";
}

TEST_F(DataFileWriterTest, FilterBlockWritesOnlyTheFilterSet) {
  // The list mixes members of the filter set with neighbours that must be left out: 3, 26 and 99,
  // and the machine parameter 110.
  workingList({2, 3, 20, 21, 22, 23, 24, 25, 26, 27, 98, 99, 110});
  const std::string text = run(&DataFileWriter::vWriteFilterParamSection);
  EXPECT_EQ(numbersWritten(text),
            (std::vector<std::string>{"P2", "P20", "P21", "P22", "P23", "P24", "P25", "P27", "P98"}));
  EXPECT_EQ(text.find("                        |"), std::string::npos) << "no empty cell line";
}

TEST_F(DataFileWriterTest, HiddenParametersAreMaskedUnlessTheDriveOpenedThem) {
  workingList({110, 120}, {120});
  std::string text = run(&DataFileWriter::vWriteParamSection);
  // Masking replaces the name on the left and the text on the right. The number and the value stay
  // in the row, so it still holds the data.
  EXPECT_NE(text.find("*********************** | #120=         120          DATA_DEC          **********\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(drive.statusReads, 0) << "no port, no read";

  // With a port open the writer reads status register 1 first.
  drive.portOpen = true;
  drive.statusOnRead = kStatusHiddenOpen;
  text = run(&DataFileWriter::vWriteParamSection);
  // One read serves the whole block, not one for each parameter.
  EXPECT_EQ(drive.statusReads, 1);
  EXPECT_NE(text.find("P120                    | #120="), std::string::npos);
  EXPECT_EQ(text.find("***"), std::string::npos);

  // The port is still open, but the drive no longer reports the hidden parameters as opened. The
  // masks come back, so the earlier answer was not kept from one block to the next.
  drive.statusOnRead = 0;
  text = run(&DataFileWriter::vWriteParamSection);
  EXPECT_NE(text.find("***********************"), std::string::npos);
}

TEST_F(DataFileWriterTest, LiveAndViewerBlocksReadTheirOwnTables) {
  workingList({7});
  // The two tables hold different values and forms for the same parameter: 7 in decimal in the
  // program's table, 77 in the viewer's, which prints as 4D in hexadecimal. A mix-up would show in
  // either row.
  viewer.udViewParamValues[7].wValue = 77;
  viewer.udViewParamValues[7].wDataExp = model::DATA_HEX2;
  EXPECT_NE(run(&DataFileWriter::vWriteParamSection).find("#  7=           7          DATA_DEC"), std::string::npos);
  EXPECT_NE(run(&DataFileWriter::vWriteViewerParamSection).find("#  7=          4D          DATA_HEX2"),
            std::string::npos);
}

TEST_F(DataFileWriterTest, WritersLetWindowMessagesRun) {
  workingList({1, 2, 3});
  run(&DataFileWriter::vWriteParamSection);
  // One pump for each parameter written.
  EXPECT_EQ(ui.pumps, 3);
  // Reset, because the counter goes on over the calls and the next check wants the pumps of the
  // table block alone.
  ui.pumps = 0;
  run(&DataFileWriter::vWriteTableSection);
  EXPECT_EQ(ui.pumps, 64);
  EXPECT_EQ(ui.progressSteps, 64) << "one progress step per table";
}

TEST_F(DataFileWriterTest, TableBlockHeadAndEveryTable) {
  const std::string text = run(&DataFileWriter::vWriteTableSection);
  EXPECT_TRUE(text.starts_with("\r\n{Operation Table Data}\r\n"
                               "# Operation Table Number| Register     Parameter0   Parameter1\r\n"
                               "#-----------------------+------------------------------------\r\n"
                               "0                       | 0000         0000         00000000    \r\n"));
  // The tables run from 0 to 63, matching the 64 pumps and progress steps counted above.
  EXPECT_NE(text.find("\r\n63                      | "), std::string::npos);
  EXPECT_EQ(text.find("\r\n64 "), std::string::npos);
}

TEST_F(DataFileWriterTest, IoBlockSectionsInOrderEndingWithTheLastLogicRow) {
  fillSample();
  StringTextBuffer buffer;
  DataFileWriter(context()).vWriteViewerFile(buffer, DataFileKind::Io);
  const std::string text = u8(buffer.text());
  const char* heads[] = {"{Physical I/O Information}", "{Logical I/O Initial}",
                         "{Physical - Logical I/O Assign (Bit IN)}", "{Physical - Logical I/O Assign (Bit OUT)}",
                         "{Physical I/O bit Logic Setting (Bit IN)}", "{Physical I/O bit Logic Setting (Bit OUT)}"};
  std::size_t pos = 0;
  for (const char* head : heads) {
    // The search includes the blank line before the title and starts behind the previous title, so
    // a block out of order is not found.
    const std::size_t found = text.find(std::string("\r\n\r\n") + head + "\r\n", pos);
    // ASSERT, because the next start would otherwise be computed from a failed search and wrap
    // round to the beginning of the text.
    ASSERT_NE(found, std::string::npos) << head;
    pos = found + 1;
  }
  EXPECT_TRUE(text.ends_with("\r\n0                       | xxxx xxxx\r\n")) << "outputs: a count of 0";
  // Twelve input bits: twelve assignment rows and their comments.
  const std::size_t in = text.find("(Bit IN)}");
  // Both searches stop at the first match, which is the assignment section and not the logic
  // section with the same ending. The span between them is therefore the input assignments alone.
  const std::size_t out = text.find("(Bit OUT)}");
  std::size_t rows = 0;
  for (std::size_t p = text.find("\r\n# ", in); p < out; p = text.find("\r\n# ", p + 1)) ++rows;
  EXPECT_EQ(rows, 1u + 12u) << "the column header and one comment per bit";
}

TEST_F(DataFileWriterTest, IoBlockDescribesAtMostBlocksZeroToSeven) {
  StringTextBuffer buffer;
  // 300 inputs are far more than the 64 bits of eight blocks. The count is printed as given, but
  // the rows end with block 7, bit 7.
  DataFileWriter(context()).vWriteIoSection(buffer, 300, 64, model->io.udIoAssignIn, model->io.udIoAssignOut, 0, 0);
  const std::string text = u8(buffer.text());
  EXPECT_NE(text.find("In Bit                  | 300\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n7                         7                      | -"), std::string::npos);
  EXPECT_EQ(text.find("\r\n8                         0"), std::string::npos);
}

// Saving needs only a text, so this fixture stands apart from the data file fixture and has no
// model or drive.
class DataFileSaveTest : public ::testing::Test {
 protected:
  tev::testing::SampleTexts texts;  // the reasons come from the language tables
  tev::testing::TempDir dir;
  // The letter outside ASCII shows that the text is stored as UTF-16 and not as single bytes or
  // UTF-8.
  StringTextBuffer buffer{u"-- Tev09 series --\r\nTevJ6 ü\r\n"};
};

TEST_F(DataFileSaveTest, WritesTheByteOrderMarkAndUtf16) {
  const auto path = dir / "a.prm";
  // Filled beforehand, so that the check below proves a successful save clears it.
  std::string error = "old";
  ASSERT_EQ(wSaveBackupText(buffer, path, &error), 0);
  EXPECT_EQ(error, "");
  const std::string bytes = tev::testing::readFile(path);
  ASSERT_GE(bytes.size(), 4u);
  // The length is given because the expected bytes contain a zero, at which a plain literal would
  // end. They are the byte order mark FF FE and then "-" with its low byte first.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE-\0", 4));
  // Two bytes for the mark and two for each unit of the text, so line breaks are neither added nor
  // dropped.
  EXPECT_EQ(bytes.size(), 2 + 2 * buffer.text().size());
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("\xFC\0\r\0\n\0", 6));
}

TEST_F(DataFileSaveTest, ReplacesAnOldFile) {
  const auto path = dir / "a.prm";
  // Longer than the new text, so a file that was merely overwritten from the start would keep a
  // tail and fail the size check.
  tev::testing::writeFixture(path, "old contents that are longer than the new ones......................");
  ASSERT_EQ(wSaveBackupText(buffer, path), 0);
  EXPECT_EQ(tev::testing::readFile(path).size(), 2 + 2 * buffer.text().size());
  EXPECT_EQ(tev::testing::entriesOf(dir.path()), std::set<std::string>{"a.prm"}) << "no temporary file left";
}

TEST_F(DataFileSaveTest, ReadOnlyFileIsKept) {
  const auto path = dir / "a.prm";
  tev::testing::writeFixture(path, "keep me");
  // Replacing a file by a rename needs write permission on the folder only, so the refusal has to
  // come from looking at the file itself.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::string error;
  EXPECT_EQ(wSaveBackupText(buffer, path, &error), -1);
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(tev::testing::readFile(path), "keep me");
}

TEST_F(DataFileSaveTest, MissingFolderFails) {
  std::string error;
  EXPECT_EQ(wSaveBackupText(buffer, dir / "no such folder" / "a.prm", &error), -1);
  EXPECT_FALSE(error.empty());
}

TEST_F(DataFileSaveTest, FolderInTheWayFails) {
  // A folder takes the name of the target. The save must fail and leave the folder there.
  std::filesystem::create_directory(dir / "a.prm");
  std::string error;
  EXPECT_EQ(wSaveBackupText(buffer, dir / "a.prm", &error), -1);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a.prm"));
}

// The reason of a failed save is in the user's language, with the file's
// path; the system's own reason stays as the system words it.
TEST_F(DataFileSaveTest, FailureReasonsInTheUsersLanguage) {
  struct Case {
    const char* name;
    // A function, so that files and folders are made when the case runs and not while the table is
    // built.
    std::function<std::filesystem::path()> arrange;  // the path to save to
    std::optional<atomicfile::Stage> fault;
    // Each expected text starts with the closing quotation mark, because it is searched for
    // directly behind the path.
    const char* english;
    const char* japanese;
  };
  const Case cases[] = {
      {"read-only",
       [&] {
         tev::testing::writeFixture(dir / "ro.prm", "keep me");
         ::chmod((dir / "ro.prm").c_str(), 0444);
         return dir / "ro.prm";
       },
       std::nullopt, "\" is read-only.", "」は読み取り専用です。"},
      {"folder in the way",
       [&] {
         std::filesystem::create_directories(dir / "in the way.prm");
         return dir / "in the way.prm";
       },
       std::nullopt, "\": a folder of that name is in the way.", "」に書き込めません: 同じ名前のフォルダがあります。"},
      {"missing folder", [&] { return dir / "no such folder" / "a.prm"; }, std::nullopt,
       "\" could not be written (No such file or directory).", "」を書き込めませんでした (No such file or directory)。"},
      {"failed rename", [&] { return dir / "renamed.prm"; }, atomicfile::Stage::Rename, "\" could not be written (",
       "」を書き込めませんでした ("},
  };
  for (const Case& c : cases) {
    // Arranged once for both languages: the read-only file could not normally be written a second
    // time. A failed save leaves the folder as it was, so the second language meets the same
    // conditions.
    const std::filesystem::path path = c.arrange();
    for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
      // Switched before the save, since the reason is worded while the save fails.
      texts.language = language;
      // Declared outside the condition so that the fault lasts until the end of this pass. It
      // stays empty for cases that fail by themselves.
      std::optional<atomicfile::ScopedFault> fault;
      // The callback is asked at each stage, and false makes that stage fail. The stage is copied
      // into the callback.
      if (c.fault) fault.emplace([stage = *c.fault](atomicfile::Stage s, const std::filesystem::path&) { return s != stage; });
      std::string error;
      EXPECT_EQ(wSaveBackupText(buffer, path, &error), -1) << c.name;
      const std::string said = language == services::kLanguageEnglish ? c.english : c.japanese;
      EXPECT_NE(error.find(path.string() + said), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST_F(DataFileSaveTest, FailedWriteKeepsTheOldFile) {
  const auto path = dir / "a.prm";
  tev::testing::writeFixture(path, "keep me");
  // The save passes through these stages in turn, and a failure at any of them must leave the same
  // result.
  for (atomicfile::Stage stage : {atomicfile::Stage::CreateTemp, atomicfile::Stage::Write, atomicfile::Stage::Flush,
                                  atomicfile::Stage::Rename}) {
    // Lives for one pass of the loop, so the next stage is tested without the fault before it.
    atomicfile::ScopedFault fault([stage](atomicfile::Stage s, const std::filesystem::path&) { return s != stage; });
    std::string error;
    EXPECT_EQ(wSaveBackupText(buffer, path, &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(tev::testing::readFile(path), "keep me");
    // The old file is the only entry, so a temporary file made before the failing stage has been
    // removed again.
    EXPECT_EQ(tev::testing::entriesOf(dir.path()), std::set<std::string>{"a.prm"});
  }
}

}  // namespace
}  // namespace tev::datafile
