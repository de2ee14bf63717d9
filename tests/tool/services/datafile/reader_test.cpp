// The reader: what the writers write reads back in every mode, and files that
// are empty, cut short, of another family or with indexes outside their tables
// give clear results without touching what they must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/temp_dir.h"
#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/load_reasons.h"
#include "tool/services/model/table_codec.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"

namespace tev::datafile {
namespace {

using testing::u16;
using testing::u8;
using ValueArray = std::array<model::ParamValue, model::kValueSlots>;

// Compares the number and its display form and leaves the two marks out, for tests where a load
// changes the marks but has to keep the value.
void expectSameValue(const model::ParamValue& got, const model::ParamValue& want, std::int32_t no) {
  EXPECT_EQ(got.wValue, want.wValue) << "number " << no;
  EXPECT_EQ(got.wDataExp, want.wDataExp) << "number " << no;
}

// Compares every slot with its loaded and viewer marks, whether or not a parameter uses the slot.
// This is the strict check for tables a load must leave alone.
void expectSameValues(const ValueArray& got, const ValueArray& want) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    expectSameValue(got[i], want[i], static_cast<std::int32_t>(i));
    EXPECT_EQ(got[i].boLoaded, want[i].boLoaded) << "number " << i;
    EXPECT_EQ(got[i].boViewer, want[i].boViewer) << "number " << i;
  }
}

// With wholeTable set, every cell is compared, names included, to show that a table did not
// change. Without it only the bits within the count are compared, because a file holds real
// contents for those alone.
void expectSameIo(const IoTables& got, const IoTables& want, bool wholeTable) {
  EXPECT_EQ(got.hInBitCount, want.hInBitCount);
  EXPECT_EQ(got.hOutBitCount, want.hOutBitCount);
  EXPECT_EQ(got.hInRegCount, want.hInRegCount);
  EXPECT_EQ(got.hOutRegCount, want.hOutRegCount);
  EXPECT_EQ(got.wIoMap1, want.wIoMap1);
  EXPECT_EQ(got.wIoMap2, want.wIoMap2);
  auto table = [&](const model::BlockBitTable<model::IoAssign>& g, const model::BlockBitTable<model::IoAssign>& w,
                   std::int32_t count, const char* what) {
    // The count comes from the expected tables, so a wrong count in the result cannot shorten the
    // comparison.
    const std::int32_t bits = wholeTable ? model::kIoDim * model::kIoDim : count;
    for (std::int32_t i = 0; i < bits; ++i) {
      // Counted bits run in blocks of eight: i = 11 is block 1, bit 3. The whole table is kIoDim
      // wide in both directions, so there the block comes from the remainder and the bit from the
      // quotient.
      const std::int32_t block = wholeTable ? i % model::kIoDim : i / 8;
      const std::int32_t bit = wholeTable ? i / model::kIoDim : i % 8;
      const model::IoAssign& a = g.at(block, bit);
      const model::IoAssign& b = w.at(block, bit);
      SCOPED_TRACE(std::string(what) + " block " + std::to_string(block) + " bit " + std::to_string(bit));
      // Flags are compared as on or off, since any value other than 0 counts as on.
      EXPECT_EQ(a.boAssign != 0, b.boAssign != 0);
      EXPECT_EQ(a.hLBlock, b.hLBlock);
      EXPECT_EQ(a.hLBit, b.hLBit);
      EXPECT_EQ(a.boLogic != 0, b.boLogic != 0);
      if (wholeTable) {
        EXPECT_EQ(a.csName, b.csName);
      }
    }
  };
  table(got.udIoAssignIn, want.udIoAssignIn, want.hInBitCount, "in");
  table(got.udIoAssignOut, want.udIoAssignOut, want.hOutBitCount, "out");
  // Registers have no count limit here: every entry is compared in both modes.
  for (std::size_t r = 0; r < model::kIoDim; ++r) {
    EXPECT_EQ(got.udRegAssignIn[r].hLReg, want.udRegAssignIn[r].hLReg);
    EXPECT_EQ(got.udRegAssignOut[r].hLReg, want.udRegAssignOut[r].hLReg);
  }
}

// Everything a load may change, to show what it left alone.
struct Snapshot {
  // The live set is the model's and the view set the viewer's own copy of a file. A load writes
  // the parameters and I/O of one of the two, so both are kept to show that the other stayed as it
  // was.
  ValueArray live;
  ValueArray view;
  IoTables liveIo;
  IoTables viewIo;
  // Operation tables exist once here. Live loads and viewer loads both put them in the viewer's
  // table, so there is no live counterpart to keep.
  std::array<model::OperationTableEntry, model::kTableSlots> tables;
  std::int32_t tableMax;
  std::int32_t family;
};

// Writes files from a sample data set, loads them back and keeps what the reader reported. Each
// test gets its own temporary directory and a fresh sample.
class DataFileReaderTest : public testing::DataFileTest {
 protected:
  // The base set-up has to run first, as the sample is filled into the tables it makes. The
  // renames come last because they search the parameter list of the sample.
  void SetUp() override {
    DataFileTest::SetUp();
    fillSample();
    // Names and aliases that hold the writer's own marks.
    rename(2, "Gain #2 DATA_HEX8", "DATA_BIN8 #9");
    rename(3, "#3 loop gain", "");
    rename(5, "DATA_", "= DATA_");
    rename(7, "{Operation Table Data}", "");
  }

  // Finds the parameter by its number, not by its place in the list, and stops at the first match.
  // The strings are moved only then. A number that is not in the list fails the test, so a changed
  // sample cannot drop a rename silently.
  void rename(std::int32_t no, std::string name, std::string alias) {
    for (std::int32_t i = 0; i < model->params.wParamCount; ++i) {
      model::ParamDef& def = model->params.udParams[static_cast<std::size_t>(i)];
      if (def.wNo != no) continue;
      def.csName = std::move(name);
      def.csAlias = std::move(alias);
      return;
    }
    FAIL() << "no parameter " << no;
  }

  // Writes a file of the given kind from the viewer's tables, not from the live ones. A test that
  // needs certain contents has to set the viewer before this call, and one that compares
  // afterwards has to copy them before a load overwrites them.
  std::filesystem::path write(DataFileKind kind, const std::string& name) {
    StringTextBuffer buffer;
    DataFileWriter(context()).vWriteViewerFile(buffer, kind);
    const auto path = dir / name;
    EXPECT_EQ(wSaveBackupText(buffer, path), 0);
    return path;
  }

  // Puts the text on disk as UTF-8 without a byte-order mark, unlike the UTF-16 files of the
  // writer. The reader has to accept both.
  std::filesystem::path writeText(const std::string& name, std::string_view utf8) {
    const auto path = dir / name;
    tev::testing::writeFixture(path, utf8);
    return path;
  }

  // Runs one load with a new reader, so nothing carries over from an earlier one. Skipped lines,
  // failure text and the declined mark are copied into the fixture before the reader goes away;
  // the next load replaces them.
  std::int32_t load(std::int32_t mode, const std::filesystem::path& path, bool wholeSet = false) {
    DataFileReader reader(context());
    // Has to be set before the load, which decides by it whether a file cut inside a line or
    // without parameter values is refused.
    reader.wholeParameterSet(wholeSet);
    const std::int32_t result = reader.wLoadBackupText(mode, display, path);
    skipped = reader.skippedLines();
    failure = reader.failure();
    declined = reader.declined();
    return result;
  }

  Snapshot snapshot() const {
    // The values follow the order of the fields in Snapshot. They are copies, so a later load does
    // not change them.
    return {model->values.udParamValues, viewer.udViewParamValues, liveIoTables(model->io), viewer.io,
            viewer.udViewTableEntries,   viewer.wViewTableMax,      viewer.wViewFamily};
  }

  void expectUnchanged(const Snapshot& before) const {
    // The drive identity, the decoded table and the marks of loaded tables and I/O are not part of
    // the snapshot. A test that cares about them checks them itself.
    expectSameValues(model->values.udParamValues, before.live);
    expectSameValues(viewer.udViewParamValues, before.view);
    expectSameIo(liveIoTables(model->io), before.liveIo, true);
    expectSameIo(viewer.io, before.viewIo, true);
    EXPECT_EQ(viewer.udViewTableEntries, before.tables);
    EXPECT_EQ(viewer.wViewTableMax, before.tableMax);
    EXPECT_EQ(viewer.wViewFamily, before.family);
  }

  // Empties the tables a load fills, marking each entry so that a change shows.
  void clearTargets() {
    for (ValueArray* values : {&model->values.udParamValues, &viewer.udViewParamValues}) {
      // The -7 shows where a load wrote nothing. Both marks start on, so a load that ought to
      // clear one is seen to do so.
      for (model::ParamValue& v : *values) v = {-7, model::DATA_DEC, 0, 0, 0, model::kFlagOn, model::kFlagOn};
    }
    storeLiveIoTables(model->io, IoTables{});
    viewer.io = IoTables{};
    viewer.io.hInBitCount = 3;  // an earlier load's I/O, to show what a viewer load keeps of it
    viewer.ioLoaded = IoLoaded::everything();
    viewer.udViewTableEntries = {};
    viewer.udViewTableEntries[64] = {1, 2, 3};  // an earlier load's entry, likewise
    viewer.boViewTableLoaded.fill(model::kFlagOn);
    viewer.udViewDecodedTable = {};
    viewer.wViewTableMax = 0;
    // Family 2 differs from the 0 of the sample files, so a load has to write the family for a
    // later check to pass.
    viewer.wViewFamily = 2;
  }

  // The text of a file as the display shows it: its lines as they are, the
  // empty ones too, each ending in CR LF.
  static std::u16string displayOf(const std::filesystem::path& path) {
    std::u16string text;
    // Splits at any line end and joins with CR LF, so a bare LF in the file and a last line
    // without an end come out as full lines.
    for (const std::u16string& line : services::textLines(services::csReadTextFile(path).text)) {
      text += line + u"\r\n";
    }
    return text;
  }

  tev::testing::TempDir dir;
  // Starts with text of its own. A refused load has to leave it, and a successful one has to
  // replace it rather than add to it.
  StringTextBuffer display{u"before"};
  std::vector<SkippedLine> skipped;
  std::string failure;
  // Set when the user answered No to the family question. The result is -1 then as well, so this
  // mark alone tells the answer from a file that cannot be read.
  bool declined = false;
};

TEST_F(DataFileReaderTest, EveryKindReadsBackInEveryMode) {
  drive.portOpen = true;  // no parameter check: its report is tested below
  // The files are written from these viewer tables, and clearTargets empties them in each round.
  // The copies are the only record of what the files should give back.
  const ValueArray source = viewer.udViewParamValues;
  const IoTables sourceIo = viewer.io;
  const auto sourceTables = viewer.udViewTableEntries;
  const struct {
    DataFileKind kind;
    const char* file;
    bool params, tables, io;
  } kinds[] = {
      {DataFileKind::Param, "a.prm", true, false, false},
      {DataFileKind::Table, "a.tbl", false, true, false},
      {DataFileKind::Io, "a.ioc", false, false, true},
      {DataFileKind::Backup, "a.wha", true, true, true},
  };
  // Every file is written before the first load, because the rounds below overwrite the tables the
  // writer takes its data from.
  for (const auto& kind : kinds) write(kind.kind, kind.file);
  for (const auto& kind : kinds) {
    const auto path = dir / kind.file;
    for (std::int32_t mode : {kLoadViewer, kLoadChecked, kLoadLive}) {
      SCOPED_TRACE(std::string(kind.file) + " mode " + std::to_string(mode));
      clearTargets();
      // Taken after the clearing, so "before" means the marked, emptied tables and not the sample.
      const Snapshot before = snapshot();
      ASSERT_EQ(load(mode, path), 0) << failure;
      EXPECT_TRUE(skipped.empty());
      EXPECT_EQ(display.text(), displayOf(path));
      EXPECT_EQ(viewer.wViewFamily, 0);
      // The checked mode stores into the live tables just as the live mode does. Only the viewer
      // mode fills the viewer's own set.
      const bool live = mode != kLoadViewer;

      const ValueArray& values = live ? model->values.udParamValues : viewer.udViewParamValues;
      if (kind.params) {
        for (std::int32_t i = 0; i < model->params.wParamCount; ++i) {
          const std::int32_t no = model->params.udParams[static_cast<std::size_t>(i)].wNo;
          expectSameValue(values[static_cast<std::size_t>(no)], source[static_cast<std::size_t>(no)], no);
          // clearTargets switched this mark on in both sets, so the load itself must have cleared
          // it for the numbers the file lists.
          EXPECT_EQ(values[static_cast<std::size_t>(no)].boViewer, 0);
          if (live) {
            EXPECT_EQ(values[static_cast<std::size_t>(no)].boLoaded, model::kFlagOn);
          }
        }
        EXPECT_EQ(values[200].wValue, -7) << "a number the file does not hold keeps its value";
        if (!live) {
          EXPECT_EQ(values[200].boViewer, model::kFlagOn) << "and is not to be written";
        }
      }
      if (live) {
        // The loaded marks start cleared over the whole table, 428 included.
        EXPECT_EQ(model->values.udParamValues[428].boLoaded, 0);
        EXPECT_EQ(model->values.udParamValues[200].boLoaded, 0);
        expectSameValues(viewer.udViewParamValues, before.view);
        expectSameIo(viewer.io, before.viewIo, true);
      } else {
        expectSameValues(model->values.udParamValues, before.live);
        expectSameIo(liveIoTables(model->io), before.liveIo, true);
      }
      if (!kind.params) {
        // No parameter block: the values stay, and a live load leaves every
        // loaded mark cleared.
        for (std::size_t i = 0; i < values.size(); ++i) {
          // The comparison base depends on the target: a live load is held against the live values
          // before it, a viewer load against the viewer's.
          const model::ParamValue& was = live ? before.live[i] : before.view[i];
          expectSameValue(values[i], was, static_cast<std::int32_t>(i));
          EXPECT_EQ(values[i].boLoaded, live ? 0 : was.boLoaded);
          // A viewer load marks every parameter the file does not list.
          if (!live) {
            EXPECT_EQ(values[i].boViewer, model::kFlagOn) << i;
          }
        }
      }
      if (kind.io) {
        // A copy, so that its counts can be replaced below without touching the model.
        IoTables got = live ? liveIoTables(model->io) : viewer.io;
        if (live) {
          // The port is open: the connected drive's counts stay, the rest is the file's.
          EXPECT_EQ(got.hInBitCount, before.liveIo.hInBitCount);
          EXPECT_EQ(got.hOutBitCount, before.liveIo.hOutBitCount);
          EXPECT_EQ(got.hInRegCount, before.liveIo.hInRegCount);
          EXPECT_EQ(got.hOutRegCount, before.liveIo.hOutRegCount);
          // The counts were checked just above and belong to the connected drive. With the file's
          // counts put in their place, one comparison covers the rest of the I/O tables.
          got.hInBitCount = sourceIo.hInBitCount;
          got.hOutBitCount = sourceIo.hOutBitCount;
          got.hInRegCount = sourceIo.hInRegCount;
          got.hOutRegCount = sourceIo.hOutRegCount;
        }
        expectSameIo(got, sourceIo, false);
      }
      if (!live) {
        // The viewer's I/O comes from this file alone: whole and marked, or
        // empty and unmarked.
        EXPECT_EQ(viewer.ioLoaded, kind.io ? IoLoaded::everything() : IoLoaded{});
        if (!kind.io) expectSameIo(viewer.io, IoTables{}, true);
      } else {
        EXPECT_EQ(viewer.ioLoaded, IoLoaded::everything()) << "a live load leaves the viewer's marks";
      }
      if (kind.tables) {
        for (std::size_t n = 0; n < 64; ++n) {
          EXPECT_EQ(viewer.udViewTableEntries[n], sourceTables[n]) << "table " << n;
          model::DecodedTableEntry decoded;
          // The raw words are decoded again from the sample and compared with what the load left
          // in the viewer. The decoded table has to follow the raw one entry by entry.
          model->tables.vDecodeTableEntry(decoded, sourceTables[n].hReg, sourceTables[n].hParam0,
                                          sourceTables[n].wParam1);
          EXPECT_EQ(viewer.udViewDecodedTable[n], decoded) << "table " << n;
        }
        for (std::size_t n = 0; n < 64; ++n) EXPECT_EQ(viewer.boViewTableLoaded[n], model::kFlagOn) << n;
        // This is a table number and not a count: the 64 entries 0 to 63 give 63.
        EXPECT_EQ(viewer.wViewTableMax, 63);
        // Nothing in this loop sets the counter back between loads. A multiple of 64 fits one
        // table load as well as several, at one step for each entry.
        EXPECT_EQ(ui.progressSteps % 64, 0);
      } else if (live) {
        // A file without tables is treated differently by target: a live load leaves the entries
        // as they were, a viewer load empties them, so that the viewer shows nothing of an earlier
        // file.
        EXPECT_EQ(viewer.udViewTableEntries, before.tables);
      } else {
        for (std::size_t n = 0; n < 64; ++n) EXPECT_EQ(viewer.udViewTableEntries[n], model::OperationTableEntry{});
      }
      if (!live) {
        // Entry 64 has no line in any file: a viewer load empties and unmarks it.
        EXPECT_EQ(viewer.udViewTableEntries[64], model::OperationTableEntry{});
        EXPECT_EQ(viewer.boViewTableLoaded[64], model::kFlagOff);
        if (!kind.tables) {
          EXPECT_EQ(viewer.wViewTableMax, 0);
        }
      } else {
        EXPECT_EQ(viewer.udViewTableEntries[64], before.tables[64]);
      }
    }
  }
}

// A viewer load marks what the file filled and nothing else: cut files,
// parameter files and files without the bit counts.
TEST_F(DataFileReaderTest, ViewerLoadMarksOnlyWhatTheFileHolds) {
  drive.portOpen = true;
  // The backup is taken as text so that it can be cut and thinned by whole lines. The pieces are
  // written again as UTF-8.
  const std::u16string whole = displayOf(write(DataFileKind::Backup, "whole.wha"));
  auto linesOf = [](const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (const std::u16string& line : services::textLines(text)) lines.push_back(line);
    return lines;
  };
  const std::vector<std::u16string> lines = linesOf(whole);
  // Gives the first line that holds the text. If there is none, the test fails and the index is
  // the number of lines, which fileOf then takes as the end of the file.
  auto indexOf = [&](std::u16string_view heading) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(heading) != std::u16string::npos) return i;
    }
    ADD_FAILURE() << "no heading";
    return lines.size();
  };
  // The file's lines up to `end`, without those `drop` says.
  auto fileOf = [&](const std::string& name, std::size_t end, auto drop) {
    std::u16string text;
    // "end" is an index and is itself left out; anything beyond the last line means the whole
    // file.
    for (std::size_t i = 0; i < std::min(end, lines.size()); ++i) {
      if (!drop(lines[i])) text += lines[i] + u"\r\n";
    }
    return writeText(name, u8(text));
  };
  auto keep = [](const std::u16string&) { return false; };
  // This text also ends the heading of the input logic section. The first match is the assignment
  // section, because it comes earlier in the file.
  const std::size_t assignIn = indexOf(u"(Bit IN)}");
  const std::size_t logicIn = indexOf(u"Logic Setting (Bit IN)}");
  // The last two fields tell what the viewer may count as loaded. Both cut files keep the initial
  // values, which stand before the cut. An assignment or logic block is marked only when it is
  // complete, and without the bit counts just the initial values are.
  const struct {
    const char* name;
    std::filesystem::path file;
    bool tables;
    IoLoaded io;
  } cases[] = {
      {"a parameter file", write(DataFileKind::Param, "p.prm"), false, {}},
      {"cut after two input assignments", fileOf("cut.wha", assignIn + 3 + 2 * 2, keep), true,
       {.init = true}},
      {"cut after the first input logic row", fileOf("logic.wha", logicIn + 3, keep), true,
       {.assignIn = true, .assignOut = true, .init = true}},
      {"without the bit counts",
       fileOf("counts.wha", lines.size(), [](const std::u16string& l) { return l.starts_with(u"In Bit") || l.starts_with(u"Out Bit"); }),
       true, {.init = true}},
      {"whole", fileOf("all.wha", lines.size(), keep), true, IoLoaded::everything()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This switches every loaded mark on, so a mark that is off afterwards was cleared by the
    // load. Without it an earlier case could hide a missing reset.
    clearTargets();
    ASSERT_EQ(load(kLoadViewer, c.file), 0) << failure;
    // The first cut falls inside the input assignments, so not even those are marked, although two
    // of them were read.
    EXPECT_EQ(viewer.ioLoaded, c.io);
    for (std::size_t n = 0; n < 64; ++n) {
      EXPECT_EQ(viewer.boViewTableLoaded[n], model::flagOf(c.tables)) << "table " << n;
    }
    EXPECT_EQ(viewer.boViewTableLoaded[64], model::kFlagOff);
    // Every listed parameter is to be written, every other one is not.
    for (std::int32_t i = 0; i < model->params.wParamCount; ++i) {
      const std::int32_t no = model->params.udParams[static_cast<std::size_t>(i)].wNo;
      EXPECT_EQ(viewer.udViewParamValues[static_cast<std::size_t>(no)].boViewer, model::kFlagOff) << no;
    }
    EXPECT_EQ(viewer.udViewParamValues[200].boViewer, model::kFlagOn);
  }
}


// The header block names the drive the file came from: a load keeps it with
// the table it fills, and a file saved offline from that table names the same
// drive; the file loaded and saved again is the same, byte for byte.
TEST_F(DataFileReaderTest, TheFilesDriveStaysWithTheLoadedSet) {
  // Besides a plain set there is an empty one, one whose texts start with a comment sign, a brace
  // or a blank, and one in full-width characters. Each has to come back exactly, leading blank
  // included.
  const model::SetIdentity identities[] = {
      {"TEVL6-FILE", "2.01", "9C3E", "SN-77", "L6-0200B2-STD", "ADJ-07"},
      {"", "", "", "", "", ""},
      {"#ID", "{Ver}", "Rom Sum", " lead", "#base string", "{adjust"},
      {"ＩＤ", "版", "", "番号", "モータ", "調整"},
  };
  const model::SetIdentity lastConnected = driveIdentity(globals);
  for (const model::SetIdentity& file : identities) {
    SCOPED_TRACE(file.csDriveId + "/" + file.csBaseString);
    // The three section writers below take the live set, unlike vWriteViewerFile. That is why the
    // identity goes into the model here.
    model->values.udSetIdentity = file;
    StringTextBuffer text;
    DataFileWriter writer(context());
    writer.vWriteBackupHeader(text);
    writer.vWriteBackupDate(text);
    writer.vWriteParamSection(text);
    ASSERT_EQ(wSaveBackupText(text, dir / "first.prm"), 0);

    for (std::int32_t mode : {kLoadViewer, kLoadLive}) {
      // Both identities are emptied before each load, so the one that is filled afterwards came
      // from the file and the other one shows that it was not touched.
      model->values.udSetIdentity = {};
      viewer.udViewIdentity = {};
      ASSERT_EQ(load(mode, dir / "first.prm"), 0) << failure;
      EXPECT_EQ(mode == kLoadViewer ? viewer.udViewIdentity : model->values.udSetIdentity, file);
      EXPECT_EQ(mode == kLoadViewer ? model->values.udSetIdentity : viewer.udViewIdentity, model::SetIdentity{});
    }
    EXPECT_EQ(driveIdentity(globals), lastConnected) << "the connected drive's identity is not touched";
    // The second file is written from the live set, which holds the file's identity only because
    // the live load was the last round of the loop. With the modes in the other order it would be
    // empty here.
    StringTextBuffer again;
    DataFileWriter rewriter(context());
    rewriter.vWriteBackupHeader(again);
    rewriter.vWriteBackupDate(again);
    rewriter.vWriteParamSection(again);
    ASSERT_EQ(wSaveBackupText(again, dir / "again.prm"), 0);
    // The date line is part of the comparison, so the fixture's clock has to give the same time
    // for both files.
    EXPECT_EQ(tev::testing::readFile(dir / "again.prm"), tev::testing::readFile(dir / "first.prm"));
  }
}

// A file without a header block names no drive; a refused file keeps the
// drive the table had.
TEST_F(DataFileReaderTest, AFileWithoutHeaderNamesNoDriveAndARefusedOneChangesNothing) {
  // Set before the refused load, which has to keep it. The bare file is loaded second because it
  // replaces the identity with an empty one.
  const model::SetIdentity before{"KEPT", "1", "2", "3", "4", "5"};
  model->values.udSetIdentity = before;
  const auto bare = writeText("bare.prm",
                              "-- Tev09 series --\r\nTevJ6\r\n{Parameter Data}\r\n"
                              "x                       | #  2=           5          DATA_DEC          #002  x\r\n");
  EXPECT_EQ(load(kLoadLive, writeText("refused.prm", "not a drive file\r\n")), -1);
  EXPECT_EQ(model->values.udSetIdentity, before);
  ASSERT_EQ(load(kLoadLive, bare), 0) << failure;
  EXPECT_EQ(model->values.udSetIdentity, model::SetIdentity{});
}

// The display shows the file's lines as they are: the empty ones, the short
// ones and the comments stay where they stand; each line ends in CR LF.
TEST_F(DataFileReaderTest, TheDisplayShowsTheFilesLinesAsTheyAre) {
  // The text mixes CR LF with a bare LF after the model line and leaves the last line open. It
  // also starts with an empty line, which the reader passes over when it looks for the series.
  const auto path = writeText("spaced.wha",
                              "\r\n-- Tev09 series --\r\n\r\nTevJ6\n\r\n\r\n# a comment\r\nab\r\n"
                              "{Operation Table Data}\r\n\r\n"
                              "5                       | 0011         0000         00000000    ");
  for (std::int32_t mode : {kLoadViewer, kLoadChecked, kLoadLive}) {
    SCOPED_TRACE(mode);
    // Reset for each mode, as the text of the previous round would already match.
    display.setText(u"before");
    ASSERT_EQ(load(mode, path), 0) << failure;
    EXPECT_EQ(u8(display.text()),
              "\r\n-- Tev09 series --\r\n\r\nTevJ6\r\n\r\n\r\n# a comment\r\nab\r\n"
              "{Operation Table Data}\r\n\r\n"
              "5                       | 0011         0000         00000000    \r\n");
    // The words are hexadecimal, so 0011 is stored as 0x11. The row counts although the file ends
    // without a line end.
    EXPECT_EQ(viewer.udViewTableEntries[5], (model::OperationTableEntry{0x11, 0, 0}));
  }
  // A file the writers wrote shows as it was written.
  const auto written = write(DataFileKind::Backup, "written.wha");
  ASSERT_EQ(load(kLoadViewer, written), 0) << failure;
  EXPECT_EQ(display.text(), services::csReadTextFile(written).text);
}

// A file without parameters (an I/O or a table file) loaded into the live
// tables leaves the parameters' drive as it was; one with parameters brings
// its own.
TEST_F(DataFileReaderTest, OnlyAFileWithParametersNamesTheParametersDrive) {
  // Two different drives: "params" belongs to the live parameters, "other" goes into the header of
  // the written files by way of the viewer's identity.
  const model::SetIdentity params{"TEVJ6-PARAMS", "1.00", "1111", "SN-P", "P-BASE", "P-ADJ"};
  const model::SetIdentity other{"TEVJ6-OTHER", "2.00", "2222", "SN-O", "O-BASE", "O-ADJ"};
  viewer.udViewIdentity = other;
  const auto ioc = write(DataFileKind::Io, "other.ioc");
  const auto tbl = write(DataFileKind::Table, "other.tbl");
  const auto wha = write(DataFileKind::Backup, "other.wha");
  for (const auto& path : {ioc, tbl}) {
    SCOPED_TRACE(path.filename().string());
    for (std::int32_t mode : {kLoadChecked, kLoadLive}) {
      // Put back before each load, so that one mode cannot profit from what the other left.
      model->values.udSetIdentity = params;
      ASSERT_EQ(load(mode, path), 0) << failure;
      EXPECT_EQ(model->values.udSetIdentity, params);
    }
  }
  model->values.udSetIdentity = params;
  ASSERT_EQ(load(kLoadLive, wha), 0) << failure;
  // The backup holds parameters, so its header replaces the identity. The same header in the I/O
  // and table files left it alone.
  EXPECT_EQ(model->values.udSetIdentity, other);
}

TEST_F(DataFileReaderTest, FileOfOnlyLineEndsPasses) {
  const auto path = writeText("empty.prm", "\r\n\r\n\n\r\n");
  // Contents and a loaded mark that a load of the tables would clear or replace.
  viewer.udViewTableEntries[5] = {1, 2, 3};
  viewer.boViewTableLoaded[5] = model::kFlagOn;
  viewer.ioLoaded = IoLoaded::everything();
  const Snapshot before = snapshot();
  // Such a file is taken although it names no series, while a file of no bytes at all is refused,
  // as a later test shows.
  EXPECT_EQ(load(kLoadLive, path), 0);
  EXPECT_EQ(display.text(), u"");
  for (std::size_t n = 0; n < model::kValueSlots; ++n) {
    // Only the numbers are compared for the live set; the marks are left out of this check.
    EXPECT_EQ(model->values.udParamValues[n].wValue, before.live[n].wValue) << n;
  }
  expectSameValues(viewer.udViewParamValues, before.view);
  EXPECT_EQ(viewer.udViewTableEntries, before.tables);
  EXPECT_EQ(viewer.wViewFamily, before.family);
}

TEST_F(DataFileReaderTest, ViewerReadStartsFromAFreshFileCopy) {
  // An earlier file's contents in the viewer tables.
  for (model::ParamValue& v : viewer.udViewParamValues) v = {-7, model::DATA_DEC, 0, 0, 0, 0, 0};
  // Every entry gets contents, so that an entry the file does not mention shows whether the load
  // emptied it.
  for (auto& entry : viewer.udViewTableEntries) entry = {0x11, 1, 2};
  viewer.wViewTableMax = 64;
  viewer.io.hInBitCount = 12;
  viewer.wViewFamily = 0;
  // The model line is left out on purpose: without it the family the viewer had has to stay. There
  // is no I/O section either, which leaves the viewer's I/O empty.
  const std::string text =
      "-- Tev09 series --\r\n"
      "{Parameter Data}\r\n"
      "x                       | #  2=          77          DATA_DEC          #002  x\r\n"
      "{Operation Table Data}\r\n"
      "0                       | 0004         0001         00000010    \r\n"
      "1                       | 0010         0000         00000000    \r\n";
  const Snapshot before = snapshot();
  ASSERT_EQ(load(kLoadViewer, writeText("two.tbl", text)), 0) << failure;
  EXPECT_EQ(viewer.udViewParamValues[2].wValue, 77);
  EXPECT_EQ(viewer.udViewParamValues[2].boViewer, 0) << "listed: may be written";
  EXPECT_EQ(viewer.udViewParamValues[3].wValue, -7) << "not listed: keeps its value";
  EXPECT_EQ(viewer.udViewParamValues[3].boViewer, model::kFlagOn) << "not listed: marked not to be written";
  // Starts again from this file, whose highest table number is 1, and not from the 64 set above.
  EXPECT_EQ(viewer.wViewTableMax, 1);
  // The columns hold hexadecimal words: 0004, 0001 and 00000010 give 4, 1 and 16.
  EXPECT_EQ(viewer.udViewTableEntries[0], (model::OperationTableEntry{4, 1, 16}));
  EXPECT_EQ(viewer.udViewTableEntries[2], model::OperationTableEntry{}) << "nothing of the earlier file";
  EXPECT_EQ(viewer.udViewDecodedTable[2], model::DecodedTableEntry{});
  EXPECT_EQ(viewer.io.hInBitCount, 0) << "no I/O section: empty I/O tables";
  EXPECT_EQ(viewer.wViewFamily, 0) << "kept when the file names none";
  expectSameValues(model->values.udParamValues, before.live);
  // A refused file leaves the file copy as it was.
  const auto refused = writeText("bad.tbl", "not a data file\r\n");
  // Its first line names no series, so the reader gives up before the viewer's tables are emptied.
  // The snapshot is taken after the good load, because that is the state to be kept.
  const Snapshot loaded = snapshot();
  EXPECT_EQ(load(kLoadViewer, refused), -1);
  expectUnchanged(loaded);
}

TEST_F(DataFileReaderTest, FilesThatCannotBeReadAreRefused) {
  display.setText(u"keep");
  EXPECT_EQ(load(kLoadLive, dir / "missing.prm"), -1);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(load(kLoadLive, writeText("zero.prm", "")), -1);
  // The file itself is good; 3 is no load mode. The modes run from 0 to 2.
  EXPECT_EQ(load(3, write(DataFileKind::Param, "a.prm")), -1);
  // The display is replaced only by a load that succeeds, so the text outlives all three refusals.
  EXPECT_EQ(display.text(), u"keep");
}

TEST_F(DataFileReaderTest, RefusedFileChangesNothingNotEvenTheLoadedMarks) {
  // A load into the live tables clears the loaded marks. Here the file is refused, and the mark
  // has to survive, which holds only if the clearing waits until the file was accepted.
  model->values.udParamValues[2].boLoaded = model::kFlagOn;
  const Snapshot before = snapshot();
  // The series line stands second, behind other text. The reader does not search for it further
  // down: the first line with text has to name the series.
  const auto path = writeText("other.prm", "Some other file\r\n-- Tev09 series --\r\nTevJ6\r\n");
  EXPECT_EQ(load(kLoadChecked, path), -1);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(display.text(), u"before");
  expectUnchanged(before);
}

TEST_F(DataFileReaderTest, ValueThatCannotBeReadRefusesTheWholeFile) {
  const auto path = writeText("bad.prm",
                              "-- Tev09 series --\r\nTevJ6\r\n{Parameter Data}\r\n"
                              "x                       | # 36=          5B          DATA_HEX2         #036  x\r\n"
                              "x                       | # 37=        12G4          DATA_HEX4         #037  x\r\n");
  const Snapshot before = snapshot();
  EXPECT_EQ(load(kLoadLive, path), -1);
  EXPECT_NE(failure.find("Line 5"), std::string::npos) << failure;
  expectUnchanged(before);
}

// A load of a whole parameter set (the parameter editor's) refuses a file
// cut short inside a line, wherever the line was cut, and a file that gives
// no parameter value, each with its reason; the tables stay as they were.
// Other loads still take a cut file up to its cut line.
TEST_F(DataFileReaderTest, AWholeParameterSetRefusesACutFileOrOneWithoutParameters) {
  const std::string text = u8(services::csReadTextFile(write(DataFileKind::Param, "a.prm")).text);
  // Finds the "#" of parameter 50. The offsets below count from it: 5 is just behind "=", 5 to 16
  // is the value field and the tag starts at 27.
  const std::size_t line50 = text.find("# 50=     -123456");
  ASSERT_NE(line50, std::string::npos);
  // The line starts behind the CR LF that ends the line before it.
  const std::size_t lineStart = text.rfind("\r\n", line50) + 2;
  // The line of #50, as the reader counts it.
  const auto line50No = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(line50), '\n') + 1;
  const std::string cutShort =
      "Line " + std::to_string(line50No) + ": the file ends inside this line; it may have been cut short.";
  const std::string noParameters = "The file holds no parameter values.";
  struct Row {
    const char* name;
    std::string file;
    std::string failure;  // "" when the file is taken
  };
  // The cut at offset 12 leaves "-1" of -123456, which would pass for a number on its own; offset
  // 31 leaves "DATA" of the tag. A cut inside the section heading leaves no values, so that reason
  // is given. A file that ends after a whole line or inside a comment has lost no part of a value
  // and is taken.
  const Row rows[] = {
      {"cut inside the value", text.substr(0, line50 + 12), cutShort},
      {"cut right after \"=\"", text.substr(0, line50 + 5), cutShort},
      {"cut inside the type tag", text.substr(0, line50 + 31), cutShort},
      {"cut inside the name", text.substr(0, lineStart + 10), cutShort},
      {"cut before the parameter section", text.substr(0, text.find("{Parameter Data}") + 6), noParameters},
      {"a header alone", "-- Tev09 series --\r\nTevJ6\r\n", noParameters},
      {"cut after a whole line", text.substr(0, lineStart), ""},
      {"cut after a comment", text.substr(0, lineStart) + "# a note", ""},
      {"the whole file", text, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clearTargets();
    const Snapshot before = snapshot();
    const auto path = writeText("cut.prm", r.file);
    if (r.failure.empty()) {
      // The offline parameter check reports the missing numbers of a shortened file, but that does
      // not make the load fail.
      EXPECT_EQ(load(kLoadChecked, path, true), 0) << failure;
      continue;
    }
    EXPECT_EQ(load(kLoadChecked, path, true), -1);
    EXPECT_EQ(failure, r.failure);
    // Nobody was asked anything here. The mark has to stay off, or the caller would take the
    // refusal for the user's own No.
    EXPECT_FALSE(declined);
    expectUnchanged(before);
  }
  // Any other load takes a cut file up to its cut line.
  clearTargets();
  // The same file that was refused in the first row. Without the whole-set setting the cut line is
  // skipped and the lines before it are stored.
  EXPECT_EQ(load(kLoadChecked, writeText("cut.prm", text.substr(0, line50 + 12))), 0) << failure;
  EXPECT_EQ(skipped.size(), 1u);
}

// Why a file was refused and why a line was skipped, in the user's language.
TEST_F(DataFileReaderTest, RefusalsAndSkippedLinesAreToldInTheUsersLanguage) {
  const std::string header = "-- Tev09 series --\r\nTevJ6\r\n";
  const struct {
    const char* name;
    std::int32_t language;
    std::string text;
    const char* failure;  // "" when the file loads
    const char* remark;
  } cases[] = {
      {"hex word, English", services::kLanguageEnglish,
       header + "{Operation Table Data}\r\n3                       | 0001         0000         0000000G    \r\n",
       "Line 4: parameter word 1 is not hexadecimal", ""},
      {"hex word, Japanese", services::kLanguageJapanese,
       header + "{Operation Table Data}\r\n3                       | 0001         0000         0000000G    \r\n",
       "4行目: パラメータワード1が16進数ではありません", ""},
      {"no series, Japanese", services::kLanguageJapanese, "TevJ6\r\n", "1行目にドライバのシリーズ名がありません。", ""},
      {"table number, Japanese", services::kLanguageJapanese,
       header + "{Operation Table Data}\r\n70                      | 0001         0000         00000000    \r\n", "",
       "4行目を読み飛ばしました: テーブル番号70は0~64の範囲外です\r\n"},
      {"physical bit, Japanese", services::kLanguageJapanese,
       header + "{Physical - Logical I/O Assign (Bit IN)}\r\n"
                "1                         9                      | 1                        1                      \r\n",
       "", "4行目を読み飛ばしました: 物理ビット9は0~8の範囲外です\r\n"},
  };
  for (const auto& c : cases) {
    // Set before the load, since the texts are made in the language chosen at that time.
    settings.wLanguage = c.language;
    // Cleared so that a remark found below comes from this load and not from an earlier case.
    ui.remarks.clear();
    const std::int32_t result = load(kLoadLive, writeText("told.tbl", c.text));
    // Tests the first character, so an empty text means that the file loads. A bad word refuses
    // the file, whereas an index outside its table skips just the line and leaves a remark.
    if (*c.failure) {
      EXPECT_EQ(result, -1) << c.name;
      EXPECT_EQ(failure, c.failure) << c.name;
    } else {
      EXPECT_EQ(result, 0) << c.name << ": " << failure;
      EXPECT_NE(ui.remarks.find(c.remark), std::string::npos) << c.name << ": " << ui.remarks;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(DataFileReaderTest, FileOfAnotherFamilyAsksFirst) {
  const auto path = write(DataFileKind::Backup, "j6.wha");
  // The file names family 0. With 1 chosen the reader has to ask before it stores anything.
  globals.wDriveFamily = 1;
  const Snapshot before = snapshot();

  ui.answer = false;
  EXPECT_EQ(load(kLoadLive, path), -1);
  EXPECT_TRUE(declined) << "No is told apart from a file that cannot be read";
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0], "The file is not for the drive family chosen (or none is chosen). Load it anyway?");
  expectUnchanged(before);

  ui.answer = true;
  // Set to another family so that the 0 expected below can only come from the file.
  viewer.wViewFamily = 1;
  EXPECT_EQ(load(kLoadLive, path), 0);
  EXPECT_FALSE(declined);
  // The questions add up over the whole test: one for each of the first three loads, and none for
  // the last, where the families agree.
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(viewer.wViewFamily, 0) << "the model line names the file's family";

  globals.wDriveFamily = -1;  // no drive, no type chosen: asked all the same
  EXPECT_EQ(load(kLoadViewer, path), 0);
  EXPECT_EQ(ui.questions.size(), 3u);

  globals.wDriveFamily = 0;
  EXPECT_EQ(load(kLoadViewer, path), 0);
  EXPECT_EQ(ui.questions.size(), 3u) << "the same family asks nothing";
}

TEST_F(DataFileReaderTest, LinesWithIndexesOutsideTheirTablesAreSkippedAndReported) {
  // A working-list entry whose number has no value entry.
  model::ParamDef& extra = model->params.udParams[static_cast<std::size_t>(model->params.wParamCount++)];
  extra = model::ParamDef{};
  // The number is in the working list, so the line is not dropped as unknown. It is skipped
  // because the value table has no slot 500. A number missing from the list is passed over without
  // a remark, as #299 is in a later test.
  extra.wNo = 500;
  const std::string text =
      "-- Tev09 series --\r\n"                                                                                  // 1
      "TevJ6\r\n"                                                                                               // 2
      "{Parameter Data}\r\n"                                                                                    // 3
      "x                       | #500=           1          DATA_DEC          #500  x\r\n"                        // 4
      "x                       | #  2=          77          DATA_DEC          #002  x\r\n"                        // 5
      "{Operation Table Data}\r\n"                                                                              // 6
      "70                      | 0001         0000         00000000    \r\n"                                    // 7
      "6                       | 0010         0005         00000000    \r\n"                                    // 8
      "{Physical - Logical I/O Assign (Bit IN)}\r\n"                                                            // 9
      "9                         0                      | 1                        1                      \r\n"  // 10
      "1                         4                      | 1                        1                      \r\n"  // 11
      "{Physical I/O bit Logic Setting (Bit IN)}\r\n"                                                           // 12
      "12                      | 1111 1111\r\n"                                                                 // 13
      "0                       | 111111111\r\n"                                                                 // 14
      "1                       | 1010 1010\r\n"                                                                 // 15
      "{Physical - Logical I/O Assign (Register IN)}\r\n"                                                       // 16
      "8                         5\r\n"                                                                         // 17
      "2                         7\r\n"                                                                         // 18
      "{Logical I/O Initial}\r\n"                                                                               // 19
      "9                       | 1111 1111 # Block?\r\n";                                                       // 20
  // Copied before the load, to show below that the row with nine flags did not even store its
  // first eight.
  const model::IoAssign block0 = model->io.udIoAssignIn.at(0, 0);
  ASSERT_EQ(load(kLoadLive, writeText("range.prm", text)), 0) << failure;
  std::vector<std::int32_t> lines;
  for (const SkippedLine& s : skipped) lines.push_back(s.line);
  EXPECT_EQ(lines, (std::vector<std::int32_t>{4, 7, 10, 13, 14, 17, 20}));
  // The lines in range are stored.
  EXPECT_EQ(model->values.udParamValues[2].wValue, 77);
  EXPECT_EQ(viewer.udViewTableEntries[6].hParam0, 5);
  // The skipped table 70 does not raise this number; only stored rows do.
  EXPECT_EQ(viewer.wViewTableMax, 6);
  EXPECT_EQ(model->io.udIoAssignIn.at(1, 4).hLBit, 1);
  // The row 1010 1010 starts with bit 7, so bit 7 is on and bit 6 off.
  EXPECT_EQ(model->io.udIoAssignIn.at(1, 7).boLogic, model::kFlagOn);
  EXPECT_EQ(model->io.udIoAssignIn.at(1, 6).boLogic, 0);
  EXPECT_EQ(model->io.udIoAssignIn.at(0, 0).boLogic, block0.boLogic) << "the row of nine flags changed nothing";
  EXPECT_EQ(model->io.udRegAssignIn[2].hLReg, 7);
  EXPECT_EQ(model->io.udRegAssignIn[8].hLReg, 0);
  // The report names each skipped line.
  EXPECT_EQ(ui.statusShown, 1);
  EXPECT_EQ(ui.remarksLabel, "The file was loaded with these remarks:");
  EXPECT_NE(ui.remarks.find("Line 7 skipped: table number 70 outside 0 to 64\r\n"), std::string::npos) << ui.remarks;
  EXPECT_NE(ui.remarks.find("Line 4 skipped: parameter number 500"), std::string::npos) << ui.remarks;
}

TEST_F(DataFileReaderTest, FileCutShortAnywhereGivesAClearResult) {
  const auto whole = write(DataFileKind::Backup, "whole.wha");
  // The raw bytes are cut, not the text. The file is UTF-16, so an odd length leaves half a
  // character at the end.
  const std::string bytes = tev::testing::readFile(whole);
  std::int32_t refused = 0;
  std::int32_t taken = 0;
  // Cuts at odd and even bytes, inside lines of every block.
  for (std::size_t cut = 2; cut < bytes.size(); cut += 1627) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    clearTargets();
    const Snapshot cleared = snapshot();
    const auto path = writeText("cut.wha", bytes.substr(0, cut));
    // The step between cuts is odd, so the lengths take turns between even and odd, and the mode
    // with them. Both targets get cuts across the whole file.
    const std::int32_t mode = cut % 2 ? kLoadViewer : kLoadLive;
    const std::int32_t result = load(mode, path);
    if (result == -1) {
      ++refused;
      EXPECT_FALSE(failure.empty());
      // No cut is expected to get here, as the last check says. If one does, this also shows
      // whether the refusal at least left the tables alone.
      expectUnchanged(cleared);
    } else {
      ASSERT_EQ(result, 0);
      ++taken;
      // Only the last, cut line can be faulty.
      const std::int32_t lastLine = static_cast<std::int32_t>(services::textLines(services::csReadTextFile(path).text).size());
      // The number of lines is also the number of the last one, since the reader counts from 1.
      for (const SkippedLine& s : skipped) EXPECT_EQ(s.line, lastLine) << s.reason;
    }
  }
  EXPECT_GT(taken, 0);
  // This includes the shortest cut, which leaves just the byte-order mark.
  EXPECT_EQ(refused, 0) << "a cut line is skipped, not refused";
}

TEST_F(DataFileReaderTest, ParameterLineCutBeforeItsTagIsSkippedAndTheRestKept) {
  const std::string text = u8(services::csReadTextFile(write(DataFileKind::Param, "a.prm")).text);
  // The offset of 17 is 5 for "# 50=" and 12 for the value field, so the line ends right after the
  // complete value and lacks only its tag.
  const std::size_t cut = text.find("# 50=     -123456") + 17;
  clearTargets();
  ASSERT_EQ(load(kLoadLive, writeText("cut.prm", text.substr(0, cut))), 0);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].reason.find("type tag"), std::string::npos);
  // The number was readable, but without its tag the form is unknown, so nothing is stored and the
  // mark value -7 stays. Parameter 38 comes from a whole line before the cut and is stored with
  // its sign bit.
  EXPECT_EQ(model->values.udParamValues[50].wValue, -7);
  EXPECT_EQ(model->values.udParamValues[38].wValue, static_cast<std::int32_t>(0x80000011u));
  EXPECT_EQ(model->values.udParamValues[38].wDataExp, model::DATA_BIN32);
}

TEST_F(DataFileReaderTest, OfflineCheckedLoadReportsReplacedAndMissingValues) {
  std::string text = u8(services::csReadTextFile(write(DataFileKind::Param, "a.prm")).text);
  // Parameter 2 beyond its maximum of 2000; parameter 121 left out.
  const std::size_t p2 = text.find("# 2=") != std::string::npos ? text.find("# 2=") : text.find("#  2=");
  // The new text is two characters longer, which pushes the tag two columns to the right. The
  // reader has to find it there.
  text.replace(text.find("30", p2), 2, "5000");
  const std::size_t p121 = text.find("#121=");
  const std::size_t start = text.rfind("\r\n", p121) + 2;
  // Removes the whole line with its CR LF, so that no empty line is left in its place.
  text.erase(start, text.find("\r\n", p121) + 2 - start);

  ASSERT_EQ(load(kLoadChecked, writeText("b.prm", text)), 0) << failure;
  EXPECT_EQ(model->values.udParamValues[2].wValue, 30) << "replaced by the default";
  EXPECT_EQ(ui.statusShown, 1);
  // The window stays open because there is something to read in it. With nothing to report it is
  // closed again, as the next test shows.
  EXPECT_EQ(ui.statusClosed, 0);
  EXPECT_EQ(ui.remarksLabel, "The file was loaded with these remarks:");
  // Each replaced value is given as number, old value, new value and alias, followed by the
  // numbers the file lacks. The alias "DATA_BIN8 #9" comes from the rename in SetUp.
  EXPECT_EQ(ui.remarks, "[2]5000--->30(DATA_BIN8 #9)\r\nNothing= 121()\r\n");
  EXPECT_FALSE(display.text().empty());
}

TEST_F(DataFileReaderTest, OfflineCheckedLoadWithNothingToReportClosesTheStatusWindow) {
  ASSERT_EQ(load(kLoadChecked, write(DataFileKind::Param, "a.prm")), 0) << failure;
  // The window is opened for the check before its outcome is known, so an uneventful load counts
  // one opening and one closing.
  EXPECT_EQ(ui.statusShown, 1);
  EXPECT_EQ(ui.statusClosed, 1);
  EXPECT_EQ(ui.remarks, "");
}

TEST_F(DataFileReaderTest, CheckedLoadWithAPortOpenShowsNoReport) {
  // The check against the parameter limits belongs to offline work. With a port open the window
  // does not even appear for a moment.
  drive.portOpen = true;
  ASSERT_EQ(load(kLoadChecked, write(DataFileKind::Table, "a.tbl")), 0) << failure;
  EXPECT_EQ(ui.statusShown, 0);
}

// The I/O counts of a file: held to their range wherever they go, and never
// in place of the connected drive's while a port is open.
TEST_F(DataFileReaderTest, AFilesIoCountsAreHeldAndNeverReplaceTheConnectedDrives) {
  const auto path = writeText("counts.wha",
                              "-- Tev09 series --\r\n"
                              "\r\n"
                              "TevJ6\r\n"
                              "\r\n"
                              "{Physical I/O Information}\r\n"
                              "In Bit                  | 20\r\n"
                              "Out Bit                 | 70\r\n"
                              "In Reg                  | -300\r\n"
                              "Out Reg                 | 3\r\n");
  using Counts = std::array<std::int16_t, 4>;
  // Reads the counts at the time of the call, so the same helper serves each round. The order is
  // input bits, output bits, input registers, output registers, as in the arrays below.
  auto liveCounts = [&] {
    const model::IoModel& io = model->io;
    return Counts{io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount};
  };
  auto viewerCounts = [&] {
    return Counts{viewer.io.hInBitCount, viewer.io.hOutBitCount, viewer.io.hInRegCount, viewer.io.hOutRegCount};
  };
  const Counts drives{12, 6, 2, 2};
  // What the file's 20, 70, -300 and 3 become: 70 is held to 64 bits and -300 to 0 registers.
  const Counts files{20, 64, 0, 3};
  const Counts viewerBefore{1, 1, 1, 1};
  // The port matters only for loads into the live tables. The viewer's copy takes the file's
  // counts in both states and leaves the live ones alone.
  const struct {
    const char* name;
    bool portOpen;
    std::int32_t mode;
    Counts live;
    Counts view;
  } cases[] = {
      {"checked load while connected", true, kLoadChecked, drives, viewerBefore},
      {"live load while connected", true, kLoadLive, drives, viewerBefore},
      {"checked load offline", false, kLoadChecked, files, viewerBefore},
      {"live load offline", false, kLoadLive, files, viewerBefore},
      {"viewer load while connected", true, kLoadViewer, drives, files},
      {"viewer load offline", false, kLoadViewer, drives, files},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drive.portOpen = c.portOpen;
    // Gives the model the counts a connected drive would report. Both sets are put back in each
    // round, because the offline loads overwrite the live counts.
    model->io.vTakeDriveIoCounts(drives[0], drives[1], drives[2], drives[3]);
    viewer.io.hInBitCount = viewer.io.hOutBitCount = viewer.io.hInRegCount = viewer.io.hOutRegCount = 1;
    ASSERT_EQ(load(c.mode, path), 0) << failure;
    EXPECT_EQ(liveCounts(), c.live);
    EXPECT_EQ(viewerCounts(), c.view);
  }
}

TEST_F(DataFileReaderTest, OlderFilesSectionsInAnyOrderAndLinesThatStayInTheDisplay) {
  const std::string text =
      "-- TEV09 Series --\r\n"
      "\r\n"
      "TevJ6\r\n"
      "# a comment\r\n"
      "ab\r\n"
      "{Operation Table Data}\r\n"
      "3                       | 0005         0000         00000001    \r\n"
      "{Title}\r\n"
      "3                       | 0005         0000         00000002    \r\n"
      "{Parameter Data}\r\n"
      "Gain #2 DATA_X          | #  2=          77          DATA_DEC          #002  Gain #2\r\n"
      "Filter register         | # 98=100000000011          DATA_BIN16        #098  Filter register\r\n"
      "Homing timeout          | # 51=          42          DATA_STR          #051  Homing timeout\r\n"
      "Unknown                 | #299=           1          DATA_DEC          #299  Unknown\r\n"
      "{Operation Table Data}\r\n"
      "3                       | 0005         0000         00000003    \r\n";
  // The file has its series line in other letter case, tables before parameters, a section the
  // reader does not know and the table section twice. The row under the unknown heading is not
  // taken for a table row, and the last known section decides entry 3.
  ASSERT_EQ(load(kLoadLive, writeText("old.wha", text)), 0) << failure;
  EXPECT_EQ(viewer.udViewTableEntries[3].wParam1, 3) << "later lines overwrite earlier ones";
  EXPECT_EQ(model->values.udParamValues[2].wValue, 77);
  // Twelve digits are left of this binary value, and 100000000011 is 0x803.
  EXPECT_EQ(model->values.udParamValues[98].wValue, 0x803);
  EXPECT_EQ(model->values.udParamValues[51].wValue, 42);
  EXPECT_EQ(model->values.udParamValues[51].wDataExp, model::DATA_STR);
  EXPECT_EQ(model->values.udParamValues[299].boLoaded, 0) << "not in the working list: dropped";
  // Neither the unknown section nor the unlisted parameter counts as a fault, so nothing is
  // reported.
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(u8(display.text()), text) << "every line stays in the display, the empty one too";
}

// Damaged backups: characters changed, lines dropped, repeated or moved to
// another section, numbers out of every range. Each load ends with 0 or -1,
// and a refused file leaves every table as it was.
TEST_F(DataFileReaderTest, DamagedFilesNeverReachOutsideTheirTables) {
  const std::string whole = u8(services::csReadTextFile(write(DataFileKind::Backup, "whole.wha")).text);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < whole.size();) {
    const std::size_t end = whole.find("\r\n", start);
    lines.push_back(whole.substr(start, end - start));
    // A last piece without CR LF runs to the end of the text; setting start to the size then ends
    // the loop. Without that, npos + 2 would wrap round to 1.
    start = end == std::string::npos ? whole.size() : end + 2;
  }
  // Numbers just in and out of range, the marks of the format, tags and section headings. A
  // heading put in the middle of a block sends the lines after it to the wrong section.
  const std::vector<std::string> pieces = {
      "9",  "99", "-", "-1", "65", "64", "128", "x", " ", "#", "{", "=", "1", "F", "FFFFFFFFF", "DATA_BIN8",
      "DATA_HEX2 ", "DATA_BIN32", "{Physical I/O bit Logic Setting (Bit OUT)}", "{Logical I/O Initial}",
      "{Physical - Logical I/O Assign (Register OUT)}", "{Operation Table Data}", "{Parameter Data}", "1111 11111"};
  // The fixed seed repeats the same damage on every run, so the round named in a failure can be
  // looked at again. Another standard library may draw other numbers from it, because it may build
  // the distribution differently.
  std::mt19937 random(20261214u);
  // Gives an index from 0 to n - 1. n must be at least 1, since 0 - 1 would wrap round; the
  // callers see to that, for instance by passing over empty lines in case 0.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  // Damage to the lines can bring up the family question. With Yes as the answer, a -1 below comes
  // from the file and not from the user.
  ui.answer = true;
  constexpr int kRounds = 40;
  std::int32_t refused = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::string> text = lines;
    for (int change = 0; change < 8; ++change) {
      const std::size_t at = 2 + pick(text.size() - 2);  // the first two lines stay
      std::string& line = text[at];
      switch (pick(5)) {
        case 0:
          // One byte is overwritten, not one character, so the text may stop being valid UTF-8
          // where a name holds other letters.
          if (!line.empty()) line[pick(line.size())] = pieces[pick(pieces.size())].front();
          break;
        case 1: line.insert(pick(line.size() + 1), pieces[pick(pieces.size())]); break;
        // From here on "line" refers to nothing usable, as erasing moves the elements. No case
        // uses it after changing the list.
        case 2: text.erase(text.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 3: {
          const std::string copy = line;
          // The copy may land anywhere, even above the first two lines, which are otherwise left
          // alone. This is one way for a damaged file to lose its place for the series line.
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(pick(text.size())), copy);
          break;
        }
        // substr throws when it starts behind the end of the string, so the start is held to the
        // length of lines shorter than two bytes.
        default: line = pieces[pick(pieces.size())] + line.substr(std::min<std::size_t>(line.size(), 2)); break;
      }
    }
    // The bytes of the UTF-8 byte-order mark; the other hand-written files in these tests go
    // without one.
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : text) bytes += line + "\r\n";
    SCOPED_TRACE("round " + std::to_string(round));
    clearTargets();
    const Snapshot before = snapshot();
    // Relies on the three modes being 0, 1 and 2.
    const std::int32_t mode = static_cast<std::int32_t>(pick(3));
    const std::int32_t result = load(mode, writeText("damaged.wha", bytes));
    ASSERT_TRUE(result == 0 || result == -1) << result;
    if (result == -1) {
      ++refused;
      EXPECT_FALSE(failure.empty());
      expectUnchanged(before);
    }
    // 64 is the last entry the table has, so no damaged row number may push this beyond it.
    EXPECT_LE(viewer.wViewTableMax, 64);
  }
  // Both ends are checked so that the damage stays useful: refusing each file or none would leave
  // one of the two paths above untested.
  EXPECT_GT(refused, 0) << "some damage refuses the file";
  EXPECT_LT(refused, kRounds) << "most damage is skipped line by line";
}

}  // namespace
}  // namespace tev::datafile
