// What the reader takes from a drive data file, the writers write back so that
// it reads back equal: the faults found that way (a hexadecimal value wider
// than its form, the drive a file names), generated tables, and files whose
// lines were changed at random, read, written, read and written again.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "tests/support/temp_dir.h"
#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"

namespace tev::datafile {
namespace {

using testing::u16;
using testing::u8;

// Runs drive data files through the reader and the writers twice and compares the two written
// files byte for byte. A file is loaded into the viewer tables, saved as "first.wha", loaded again
// from there and saved as "second.wha". The fixture's viewer tables are the only link between the
// steps, so each load must finish before the save that depends on it. Three kinds of input go in:
// hand-made lines, tables filled with generated values, and sample files with changed characters.
class DataFileRoundTrip : public testing::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    fillSample();
    ui.answer = true;  // a file of another family is loaded all the same
  }

  // Loads `path` into the viewer tables: 0 or -1.
  std::int32_t load(const std::filesystem::path& path) {
    // The display text is needed by the call but not examined here; the tests look at the viewer
    // tables that the load fills.
    StringTextBuffer display;
    DataFileReader reader(context());
    const std::int32_t result = reader.wLoadBackupText(kLoadViewer, display, path);
    // The reader ends with this call, so its reason is copied to the fixture, where the assertions
    // of the callers can still print it.
    failure = reader.failure();
    return result;
  }

  // The viewer tables written as a file of `kind`: its bytes.
  std::string save(DataFileKind kind, const std::string& name) {
    StringTextBuffer buffer;
    DataFileWriter(context()).vWriteViewerFile(buffer, kind);
    // EXPECT rather than ASSERT, because an ASSERT macro can only stand in a function that returns
    // void. After a failed save the bytes returned below are not those of this call.
    EXPECT_EQ(wSaveBackupText(buffer, dir / name), 0);
    return tev::testing::readFile(dir / name);
  }

  // Read, written, read and written again: the two writes agree. False when
  // the first read refused the file.
  bool expectStableAfterRead(const std::filesystem::path& path, DataFileKind kind) {
    // A refused file is not a failure by itself. The caller decides: the hand-made and generated
    // files must be accepted, while a randomly changed file may be refused.
    if (load(path) != 0) return false;
    // The source file is not compared with this first write, because its spacing or digits may
    // differ from what the writers produce. Only the writers' own output has to repeat itself.
    const std::string first = save(kind, "first.wha");
    // From here the viewer tables hold what was read from "first.wha", so checks a caller makes
    // afterwards see values that have been through a write.
    EXPECT_EQ(load(dir / "first.wha"), 0) << failure;
    const std::string second = save(kind, "second.wha");
    if (first != second) {
      const auto a = services::textLines(services::csReadTextFile(dir / "first.wha").text);
      const auto b = services::textLines(services::csReadTextFile(dir / "second.wha").text);
      for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? u8(a[i]) : "<none>";
        const std::string y = i < b.size() ? u8(b[i]) : "<none>";
        if (x != y) {
          ADD_FAILURE() << "line " << i + 1 << "\n first:  " << x << "\n second: " << y;
          break;
        }
      }
    }
    // True says only that the source was accepted. A difference between the two writes is recorded
    // as a test failure, which is why the loops below ask HasFailure as well.
    return true;
  }

  std::filesystem::path writeText(const std::string& name, std::u16string_view text) {
    tev::testing::writeFixture(dir / name, services::byTextToBytes(text, true));
    return dir / name;
  }

  tev::testing::TempDir dir;
  // The reason given by the latest load; each load overwrites it.
  std::string failure;
};

// The cases found by feeding the reader other files than the program's own.
TEST_F(DataFileRoundTrip, FoundCasesReadBackEqual) {
  // The head names drive TEVL6-OTHER, while the sample set up by the fixture is for another drive.
  // It ends with the parameter block's title, so the lines of a case fall inside that block.
  const std::u16string head =
      u"-- Tev09 series --\r\n\r\nTevJ6\r\n\r\n"
      u"[ROM version]           |\r\n"
      u"ID       : TEVL6-OTHER  |\r\n"
      u"Ver      : 9.99         |\r\n"
      u"RomSum   : ABCD         |\r\n"
      u"SerialNo : SN-OTHER     |\r\n"
      u"                        |\r\n"
      u"[MotorType]             |\r\n"
      u"OTHER-BASE              |\r\n"
      u"OTHER-ADJUST            |\r\n"
      u"                        |\r\n"
      u"Date     : 2026.03.05   |\r\n"
      u"Time     : 09:07        |\r\n"
      u"                        |\r\n"
      u"\r\n{Parameter Data}\r\n";
  struct Case {
    const char* name;
    std::u16string lines;
    // Runs after both loads, on the viewer tables as read back from the written file.
    std::function<void(const ViewerTables&)> check;
  } cases[] = {
      {"hex 2 value of eight digits",
       u"x                       | #110=    00000200          DATA_HEX2         #110  x\r\n",
       [](const ViewerTables& v) {
         // 0x200 needs three hexadecimal digits. Kept to the two digits of its form it would be
         // written as 00 and come back as 0.
         EXPECT_EQ(v.udViewParamValues[110].wValue, 0x200);
         // The display form has to survive too, because the next write chooses its layout by it.
         EXPECT_EQ(v.udViewParamValues[110].wDataExp, model::DATA_HEX2);
       }},
      {"hex 4 value of five digits",
       u"x                       | # 37=       1BEEF          DATA_HEX4         #037  x\r\n",
       [](const ViewerTables& v) { EXPECT_EQ(v.udViewParamValues[37].wValue, 0x1BEEF); }},
      {"hex 2 value of all ones",
       u"x                       | # 36=    FFFFFFFF          DATA_HEX2         #036  x\r\n",
       [](const ViewerTables& v) { EXPECT_EQ(v.udViewParamValues[36].wValue, -1); }},
      {"the file names another drive", u"",
       [](const ViewerTables& v) {
         // The case adds no parameter lines, so what it checks comes from the head alone.
         EXPECT_EQ(v.udViewIdentity.csDriveId, "TEVL6-OTHER");
         EXPECT_EQ(v.udViewIdentity.csAdjustString, "OTHER-ADJUST");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT, because after a refusal the check below would look at tables this file did not fill.
    ASSERT_TRUE(expectStableAfterRead(writeText("case.prm", head + c.lines), DataFileKind::Param)) << failure;
    c.check(viewer);
    const std::string saved = u8(services::csReadTextFile(dir / "first.wha").text);
    // The written text is searched as well as the tables: a writer that named the sample's drive
    // would give two equal files and still be wrong.
    EXPECT_NE(saved.find("ID       : TEVL6-OTHER  |"), std::string::npos);
    EXPECT_EQ(saved.find("TEVJ6-A1B2C3"), std::string::npos) << "the drive connected last is not named";
  }
}

// Generated values of every display form in every entry of the working list,
// operation tables and I/O tables: what is written reads back equal.
TEST_F(DataFileRoundTrip, GeneratedTablesReadBackEqual) {
  // The fixed seed repeats the same values on each run with the same standard library, so a
  // failing run number can be looked at again.
  std::mt19937 random(46);
  // Both ends are included. The 64-bit range lets INT32_MIN to INT32_MAX be drawn in one call, and
  // the casts at the call sites then lose nothing.
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (model::ParamValue& v : viewer.udViewParamValues) {
      v.wDataExp = static_cast<std::int32_t>(pick(0, 7));
      // The two binary forms show 8 or 16 digits, so their values stay within 255 and 65535. The
      // other forms are given the full 32-bit range.
      switch (v.wDataExp) {
        case model::DATA_BIN8: v.wValue = static_cast<std::int32_t>(pick(0, 255)); break;
        case model::DATA_BIN16: v.wValue = static_cast<std::int32_t>(pick(0, 65535)); break;
        default: v.wValue = static_cast<std::int32_t>(pick(INT32_MIN, INT32_MAX)); break;
      }
    }
    for (std::size_t n = 0; n < 64; ++n) {
      // The first two words are 16 bits wide and stored sign-extended, so a drawn 0xFFFF is held
      // as -1. The third takes any 32-bit value.
      viewer.udViewTableEntries[n] = {model::signExtend16(static_cast<std::uint32_t>(pick(0, 0xFFFF))),
                                      model::signExtend16(static_cast<std::uint32_t>(pick(0, 0xFFFF))),
                                      static_cast<std::int32_t>(pick(INT32_MIN, INT32_MAX))};
    }
    IoTables& io = viewer.io;
    // 64 is the most that eight blocks of eight bits hold, and 0 covers a side without bits.
    io.hInBitCount = static_cast<std::int16_t>(pick(0, 64));
    io.hOutBitCount = static_cast<std::int16_t>(pick(0, 64));
    for (auto* table : {&io.udIoAssignIn, &io.udIoAssignOut}) {
      for (std::int32_t block = 0; block < 8; ++block) {
        for (std::int32_t bit = 0; bit < 8; ++bit) {
          model::IoAssign& a = table->at(block, bit);
          a.boAssign = pick(0, 1) ? model::kFlagOn : model::kFlagOff;
          // An unassigned bit gets block 0 and bit 0 instead of a random target. The flag is
          // therefore drawn first.
          a.hLBlock = static_cast<std::int16_t>(a.boAssign ? pick(0, 8) : 0);
          a.hLBit = static_cast<std::int16_t>(a.boAssign ? pick(0, 8) : 0);
          a.boLogic = pick(0, 1) ? model::kFlagOn : model::kFlagOff;
        }
      }
    }
    io.wIoMap1 = static_cast<std::int32_t>(pick(INT32_MIN, INT32_MAX));
    io.wIoMap2 = static_cast<std::int32_t>(pick(INT32_MIN, INT32_MAX));
    // The run number makes the drive ID differ from the run before, the base string holds a blank
    // inside, and the adjust string is left empty.
    viewer.udViewIdentity = {"ID" + std::to_string(run), "V", "S", "N", "BASE " + std::to_string(pick(0, 99)), ""};
    // Copies, because the loads below overwrite the viewer tables.
    const auto written = viewer.udViewParamValues;
    const model::SetIdentity identity = viewer.udViewIdentity;
    save(DataFileKind::Backup, "generated.wha");
    // Cleared after the save, so that the values compared below can only come from the file.
    viewer.udViewParamValues = {};
    viewer.udViewIdentity = {};
    ASSERT_TRUE(expectStableAfterRead(dir / "generated.wha", DataFileKind::Backup)) << failure;
    // Numbers outside the working list are not compared. Values, forms and identity are held
    // against the generated ones; operation tables and I/O are covered by the comparison of the
    // two writes.
    for (std::int32_t i = 0; i < model->params.wParamCount; ++i) {
      const std::int32_t no = model->params.udParams[static_cast<std::size_t>(i)].wNo;
      if (!model::ValueTables::inRange(no)) continue;
      const auto at = static_cast<std::size_t>(no);
      EXPECT_EQ(viewer.udViewParamValues[at].wValue, written[at].wValue) << "#" << no;
      EXPECT_EQ(viewer.udViewParamValues[at].wDataExp, written[at].wDataExp) << "#" << no;
    }
    EXPECT_EQ(viewer.udViewIdentity, identity);
    // Stops at the first failing run, so that its messages are not buried under those of later
    // runs.
    if (::testing::Test::HasFailure()) break;
  }
}

// Files of the program with characters of their lines changed at random: what
// the reader takes from them, written, reads back equal.
TEST_F(DataFileRoundTrip, ChangedFilesReadBackEqualOnceWritten) {
  std::mt19937 random(4609);
  StringTextBuffer buffer;
  // The sample tables are written once, and each run below starts from these lines.
  DataFileWriter(context()).vWriteViewerFile(buffer, DataFileKind::Backup);
  const std::vector<std::u16string> lines = services::textLines(buffer.text());
  // Digits, hexadecimal letters and the marks the format itself uses, so that a change can hit
  // numbers, separators, comment signs and block titles.
  const std::u16string alphabet = u"0123456789ABCDEFx -#=|:.*{}";
  std::int32_t taken = 0;
  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    // A new copy for each run, so changes do not pile up from one run to the next.
    std::vector<std::u16string> changed = lines;
    for (int k = 0; k < 6; ++k) {
      std::u16string& line = changed[random() % changed.size()];
      // An empty line has no character to change, and the remainder by its length below would
      // divide by zero. Such a pick is used up, so a run can change fewer than six characters.
      if (line.empty()) continue;
      // A character is replaced, not inserted, so the line keeps its length and the other columns
      // keep their places.
      line[random() % line.size()] = alphabet[random() % alphabet.size()];
    }
    std::u16string text;
    for (const std::u16string& line : changed) text += line + u"\r\n";
    if (!expectStableAfterRead(writeText("changed.wha", text), DataFileKind::Backup)) continue;
    ++taken;
    if (::testing::Test::HasFailure()) break;
  }
  // Refused files prove nothing about the writers. At least 31 accepted files are asked for, so
  // the test cannot pass by having nearly everything refused.
  EXPECT_GT(taken, 30);
}

}  // namespace
}  // namespace tev::datafile
