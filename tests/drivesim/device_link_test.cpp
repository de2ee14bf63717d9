// The symbolic link that names a simulated line's device at a fixed path.
#include "tests/drivesim/device_link.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "tests/drivesim/sim_line.h"
#include "tests/support/temp_dir.h"

namespace tev::drivesim {
namespace {

TEST(DeviceLink, ANewLineAtTheSamePathIsOpenedThroughTheLink) {
  tev::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "ttySIM0";
  DeviceLink link(path);
  {
    SimLine first;
    ASSERT_TRUE(link.pointTo(first.slavePath()));
    EXPECT_EQ(std::filesystem::read_symlink(path), first.slavePath());
    first.hangUp();
  }
  SimLine second;
  std::string error;
  // The link object outlives the first line, so its old link is still on disk here and the rename
  // has to replace it.
  ASSERT_TRUE(link.pointTo(second.slavePath(), &error)) << error << ": an older link is replaced";
  EXPECT_EQ(std::filesystem::read_symlink(path), second.slavePath());
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << "the link opens the new line's device";
  if (fd >= 0) ::close(fd);
  // The rename consumes the temporary name, so nothing may remain beside the link.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path.string() + ".new")));
}

TEST(DeviceLink, ALinkIsRemovedOnlyWhileItStillPointsWhereItsOwnerPutIt) {
  tev::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "ttySIM1";
  {
    DeviceLink link(path);
    ASSERT_TRUE(link.pointTo("/dev/pts/first"));
    // Destroyed before `link`, while the link still exists; its empty target makes the destructor
    // return at once.
    DeviceLink untouched(path);  // never pointed: leaves the path alone
  }
  // is_symlink looks at the link itself, whereas exists would follow it to a device that need not
  // be there.
  EXPECT_FALSE(std::filesystem::is_symlink(path)) << "its owner removes the link it made";
  DeviceLink newer(path);
  {
    DeviceLink older(path);
    ASSERT_TRUE(older.pointTo("/dev/pts/older"));
    ASSERT_TRUE(newer.pointTo("/dev/pts/newer"));
  }
  // The destructor of `older` has run by now: it read the newer target, found it unequal to its
  // own and left the link.
  EXPECT_EQ(std::filesystem::read_symlink(path), "/dev/pts/newer") << "a link pointed elsewhere since is kept";
}

TEST(DeviceLink, APathInAMissingFolderIsRefusedWithItsReason) {
  tev::testing::TempDir dir;
  DeviceLink link(dir.path() / "missing" / "ttySIM");
  std::string error;
  EXPECT_FALSE(link.pointTo("/dev/pts/0", &error));
  EXPECT_NE(error.find("ttySIM"), std::string::npos) << error;
}

}  // namespace
}  // namespace tev::drivesim
