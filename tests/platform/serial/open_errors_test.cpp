#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/serial/open_errors.h"

namespace tev::serial {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(OpenErrors, AnOpensErrorNumberSaysWhatTheUserIsTold) {
  struct Case {
    int errnum;
    OpenFailure failure;
  };
  const Case cases[] = {
      {ENOENT, OpenFailure::Missing},    {ENOTDIR, OpenFailure::Missing}, {ENODEV, OpenFailure::Missing},
      {ENXIO, OpenFailure::Missing},     {EBUSY, OpenFailure::InUse},     {EACCES, OpenFailure::NotAllowed},
      {EPERM, OpenFailure::NotAllowed},  {EIO, OpenFailure::Other},       {ENOTTY, OpenFailure::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(openFailureOf(c.errnum), c.failure) << std::strerror(c.errnum);
}

TEST(OpenErrors, PermissionTextNamesTheOwningGroupAndTheRemedy) {
  const std::string text = permissionDeniedText("/dev/ttyUSB0", "dialout", "alice");
  EXPECT_TRUE(contains(text, "\"/dev/ttyUSB0\"")) << text;
  EXPECT_TRUE(contains(text, "group \"dialout\"")) << text;
  EXPECT_TRUE(contains(text, "usermod -aG dialout alice")) << text;
  EXPECT_TRUE(contains(text, "log out and in again")) << text;
}

// A device root owns advises no group that grants root: the text names the
// owning group and asks for access.
TEST(OpenErrors, PermissionTextNeverAdvisesAGroupThatGrantsAdministration) {
  struct Case {
    const char* group;
    bool advised;
  };
  const Case cases[] = {{"dialout", true}, {"uucp", true}, {"plugdev", true}, {"root", false},
                        {"0", false},      {"wheel", false}, {"sudo", false},  {"admin", false}};
  for (const Case& c : cases) {
    const std::string text = permissionDeniedText("/dev/ttyUSB0", c.group, "alice");
    EXPECT_EQ(groupGrantsAdministration(c.group), !c.advised) << c.group;
    EXPECT_EQ(contains(text, "usermod"), c.advised) << c.group << ": " << text;
    EXPECT_TRUE(contains(text, "group \"" + std::string(c.group) + "\"")) << "who owns it: " << text;
    EXPECT_EQ(contains(text, "Ask the administrator"), !c.advised) << text;
  }
}

TEST(OpenErrors, PermissionTextWithoutAGroupAsksForAccess) {
  const std::string text = permissionDeniedText("/dev/ttyS0", "", "");
  EXPECT_TRUE(contains(text, "/dev/ttyS0")) << text;
  EXPECT_FALSE(contains(text, "usermod")) << text;
  EXPECT_TRUE(contains(text, "access")) << text;
}

TEST(OpenErrors, TextsSayWhatFailedAndWhatToDo) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"missing", missingDeviceText("/dev/ttyUSB3"), {"/dev/ttyUSB3", "does not exist", "plugged in"}},
      {"busy", busyDeviceText("/dev/ttyS1"), {"/dev/ttyS1", "in use by another program", "try again"}},
      {"not a terminal", notTerminalText("/tmp/x"), {"/tmp/x", "not a serial device"}},
      {"baud", unsupportedBaudText(14400), {"14400", "not supported", "1200", "921600"}},
      {"setup", setupFailedText("/dev/ttyS0", "setting the line", EIO), {"/dev/ttyS0", "setting the line failed", std::strerror(EIO)}},
  };
  for (const Case& c : cases) {
    for (auto part : c.parts) EXPECT_TRUE(contains(c.text, part)) << c.name << ": " << c.text << " lacks " << part;
  }
}

TEST(OpenErrors, OwningGroupComesFromTheFile) {
  const auto file = std::filesystem::temp_directory_path() / ("tev_serial_group_" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  const group* own = ::getgrgid(::getegid());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(owningGroupName(file.string()), own->gr_name);
  std::filesystem::remove(file);
  EXPECT_EQ(owningGroupName(file.string()), "");
}

}  // namespace
}  // namespace tev::serial
