// The name a chosen save name is written under.
#include <gtest/gtest.h>

#include "tool/shell/files/data_file_kit.h"

namespace tev::shell {
namespace {

TEST(DataFileKitTest, ExtensionAppendedUnlessTheNameEndsInIt) {
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"backup", "backup.wha"},
      {"BACKUP.WHA", "BACKUP.WHA"},
      {"backup.txt", "backup.txt.wha"},
      {"/a/b.Wha", "/a/b.Wha"},
      {"wha", "wha.wha"},
  };
  for (const auto& c : cases) EXPECT_EQ(savedFileName(c.chosen, ".wha"), c.saved) << c.chosen;
}

}  // namespace
}  // namespace tev::shell
