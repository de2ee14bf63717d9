// The four file kinds written from the sample data set, byte for byte against
// files kept beside this test. After a deliberate change of the format, run
// the test with TEV_UPDATE_GOLDEN=1 to rewrite them, and read the difference.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"
#include "tests/tool/services/datafile/datafile_fixture.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/text/text_lines.h"

namespace tev::datafile {
namespace {

const std::filesystem::path kGolden = TEV_DATAFILE_GOLDEN_DIR;

// The lines of a UTF-16LE file behind its byte-order mark.
std::vector<std::u16string> linesOfFile(const std::string& bytes) {
  std::u16string text;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
  }
  return services::textLines(text);
}

class DataFileGoldenTest : public testing::DataFileTest {
 protected:
  void SetUp() override {
    DataFileTest::SetUp();
    fillSample();
  }

  void expectGolden(DataFileKind kind, const std::string& name) {
    StringTextBuffer buffer(u"text from before");
    DataFileWriter(context()).vWriteViewerFile(buffer, kind);
    const auto written = dir_ / name;
    ASSERT_EQ(wSaveBackupText(buffer, written), 0);
    const std::string bytes = tev::testing::readFile(written);
    const char* update = std::getenv("TEV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") tev::testing::writeFixture(kGolden / name, bytes);
    const std::string expected = tev::testing::readFile(kGolden / name);
    ASSERT_FALSE(expected.empty()) << "no golden file " << name;
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    if (bytes != expected) {
      // Name the first line that differs.
      const auto got = linesOfFile(bytes);
      const auto want = linesOfFile(expected);
      for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? testing::u8(got[i]) : "<none>";
        const std::string w = i < want.size() ? testing::u8(want[i]) : "<none>";
        ASSERT_EQ(g, w) << name << " line " << i + 1;
      }
      FAIL() << name << " differs";
    }
  }

  tev::testing::TempDir dir_;
};

TEST_F(DataFileGoldenTest, ParameterFile) {
  expectGolden(DataFileKind::Param, "sample.prm");
}

TEST_F(DataFileGoldenTest, TableFileWithHomingInLayoutO) {
  model->tables.boTableFormat = model::kFlagOff;
  expectGolden(DataFileKind::Table, "sample.tbl");
}

TEST_F(DataFileGoldenTest, IoFileWithTwelveInputsAndNoOutputs) {
  expectGolden(DataFileKind::Io, "sample.ioc");
}

TEST_F(DataFileGoldenTest, BackupFileWithHomingInLayoutS) {
  model->tables.boTableFormat = model::kFlagOn;
  viewer.io.hInBitCount = 20;
  viewer.io.hOutBitCount = 8;
  clock.time = {2025, 11, 30, 23, 5};
  expectGolden(DataFileKind::Backup, "sample.wha");
}

}  // namespace
}  // namespace tev::datafile
