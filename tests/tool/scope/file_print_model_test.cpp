// The FILE & PRINT dialog's names: the extensions added, and the bitmap's
// base beside a condition file, whose file name alone is lower-cased.

#include "tool/scope/file_print_model.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tev::scope {
namespace {

struct NameCase {
  const char* name;
  const char* chosen;
  const char* cnd;
  const char* bmpBase;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ConditionFileAndBitmapBase) {
  const NameCase& c = GetParam();
  const std::string cnd = withCndExtension(c.chosen);
  EXPECT_EQ(cnd, c.cnd);
  EXPECT_EQ(bitmapBaseOf(cnd), c.bmpBase);
  EXPECT_EQ(withBmpExtension(bitmapBaseOf(cnd)), std::string(c.bmpBase) + ".bmp");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNames,
    ::testing::Values(NameCase{"Plain", "/data/PARAM/test", "/data/PARAM/test.cnd", "/data/PARAM/test"},
                      NameCase{"UpperExtension", "/data/PARAM/Test.CND", "/data/PARAM/Test.CND", "/data/PARAM/test"},
                      NameCase{"FolderWithCapitals", "/Data/My Runs/Run1", "/Data/My Runs/Run1.cnd",
                               "/Data/My Runs/run1"},
                      NameCase{"OtherExtension", "/d/run.txt", "/d/run.txt.cnd", "/d/run.txt"},
                      NameCase{"NoFolder", "ABC.cnd", "ABC.cnd", "abc"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(FileNames, BitmapExtensionInAnyCaseIsKept) {
  EXPECT_EQ(withBmpExtension("/d/Pic.BMP"), "/d/Pic.BMP");
  EXPECT_EQ(withBmpExtension("/d/pic"), "/d/pic.bmp");
}

}  // namespace
}  // namespace tev::scope
