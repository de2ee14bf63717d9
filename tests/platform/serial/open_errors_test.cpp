/*
 * Checks how a failed open of a serial device becomes the text a user reads. An error number is
 * sorted into a kind of failure; for a refusal, the device's group and mode together with the
 * user's name select a remedy, which is then put into words. Tables cover these steps with made-up
 * access data. Two further tests join them to the real code paths: one refuses an open on a
 * pseudo-terminal, the other reads group and mode from a file on disk.
 */
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/serial/open_errors.h"
#include "platform/serial/tty_port.h"
#include "tests/platform/serial/pty_pair.h"

namespace tev::serial {
namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Four error numbers mean Missing, because a path can be absent or can exist with no device behind
// it. EIO and ENOTTY show that numbers without advice of their own end in Other.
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

// What a user who may not open a device is told, by who may use the device
// (injected: the tests may run as the superuser): join the owning group only
// when the group reads and writes the device and grants nothing beyond it;
// else ask the administrator, naming the group and why joining it is no way.
TEST(OpenErrors, PermissionAdviceFollowsTheDevicesGroupAndMode) {
  // Names alice in its command, so it fits only a row with that user and the group dialout.
  const std::string dialout = "Add your user to the group \"dialout\" that owns the device "
                              "(sudo usermod -aG dialout alice), then log out and in again.";
  const auto grantsMore = [](const std::string& group) {
    return "The device belongs to the group \"" + group +
           "\", which is not a group to join for a serial port: it grants more than the port. Ask the "
           "administrator for read and write access to the device (for example through the group \"dialout\").";
  };
  const auto cannotUse = [](const std::string& group) {
    return "The device belongs to the group \"" + group +
           "\", which may not read and write it, so joining that group does not help. Ask the administrator for "
           "read and write access to the device.";
  };
  const std::string ask = "Ask the administrator for read and write access to the device.";
  struct Case {
    const char* name;
    DeviceAccess access;
    const char* user;
    PermissionRemedy remedy;
    std::string text;
  };
  // The group's name is judged before its mode: tty with 0620 lacks group read, yet expects
  // GroupGrantsMore, not GroupCannotUseIt. For an ordinary group the middle octal digit decides,
  // and it must hold both read (4) and write (2): 0660 passes, while 0600, 0640 and 0620 do not.
  // An empty user name puts $USER in the command for the shell to fill in. A default DeviceAccess
  // has known unset, so the advice names no group at all.
  const Case cases[] = {
      {"dialout reads and writes", {true, "dialout", 0660}, "alice", PermissionRemedy::JoinGroup, dialout},
      {"uucp reads and writes", {true, "uucp", 0660}, "bob", PermissionRemedy::JoinGroup,
       "Add your user to the group \"uucp\" that owns the device (sudo usermod -aG uucp bob), then log out and in "
       "again."},
      {"user unknown", {true, "plugdev", 0666}, "", PermissionRemedy::JoinGroup,
       "Add your user to the group \"plugdev\" that owns the device (sudo usermod -aG plugdev $USER), then log out "
       "and in again."},
      {"a terminal of group tty", {true, "tty", 0620}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("tty")},
      {"tty even with read and write", {true, "tty", 0660}, "alice", PermissionRemedy::GroupGrantsMore,
       grantsMore("tty")},
      {"root", {true, "root", 0660}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("root")},
      {"group number 0", {true, "0", 0660}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("0")},
      {"wheel", {true, "wheel", 0660}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("wheel")},
      {"sudo", {true, "sudo", 0660}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("sudo")},
      {"disk", {true, "disk", 0660}, "alice", PermissionRemedy::GroupGrantsMore, grantsMore("disk")},
      {"dialout, owner only", {true, "dialout", 0600}, "alice", PermissionRemedy::GroupCannotUseIt,
       cannotUse("dialout")},
      {"dialout, read only", {true, "dialout", 0640}, "alice", PermissionRemedy::GroupCannotUseIt,
       cannotUse("dialout")},
      {"dialout, write only", {true, "dialout", 0620}, "alice", PermissionRemedy::GroupCannotUseIt,
       cannotUse("dialout")},
      {"not looked at", {}, "alice", PermissionRemedy::AskForAccess, ask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PermissionAdvice advice = permissionAdvice(c.access, c.user);
    EXPECT_EQ(advice.remedy, c.remedy);
    EXPECT_EQ(permissionRemedyText(advice), c.text);
    // The full message is one fixed sentence with the path, followed by the same remedy text.
    EXPECT_EQ(permissionDeniedText("/dev/ttyUSB0", advice),
              "No permission to open serial device \"/dev/ttyUSB0\". " + c.text);
    // Ties the command to the remedy in both directions: it must appear for JoinGroup and must not
    // slip into the text of another remedy, where it would tell users to join a group that is
    // useless or too powerful.
    EXPECT_EQ(contains(c.text, "usermod"), c.remedy == PermissionRemedy::JoinGroup);
  }
}

// The groups never advised for a serial port: those of the administrators
// and tty, which writes to every user's terminal.
TEST(OpenErrors, GroupsThatGrantMoreThanAPort) {
  // "0" covers a group given by number instead of name.
  for (const char* group : {"root", "0", "wheel", "sudo", "admin", "adm", "staff", "shadow", "disk", "tty"})
    EXPECT_TRUE(groupGrantsMoreThanAPort(group)) << group;
  // "tty1" shows that the whole name is compared and not its beginning; an empty name matches
  // nothing.
  for (const char* group : {"dialout", "uucp", "plugdev", "tty1", ""}) EXPECT_FALSE(groupGrantsMoreThanAPort(group)) << group;
}

// A refused open's text, which the standard error stream tells, gives the
// advice for the device as a test sets its access.
TEST(OpenErrors, ARefusedOpenTellsTheAdviceForTheDevice) {
  test::PtyPair pty;
  // The test's own pseudo-terminal would normally open, so the refusal is injected. Both overrides
  // answer for this path alone and must be in place before the open below.
  ScopedOpenFault refused([&](const std::string& path) { return path == pty.slavePath() ? EACCES : 0; });
  ScopedDeviceAccess access([&](const std::string& path) {
    return path == pty.slavePath() ? DeviceAccess{true, "tty", 0620} : DeviceAccess{};
  });
  const OpenResult opened = TtyPort::openQuietly(pty.slavePath());
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.errnum, EACCES);
  // The expected text is built with the same functions as the table test above, so this checks
  // that the open passes on the path, the access and the advice; the wording itself is pinned
  // there.
  EXPECT_EQ(opened.error, permissionDeniedText(pty.slavePath(), permissionAdvice({true, "tty", 0620}, currentUserName())));
  EXPECT_FALSE(contains(opened.error, "usermod")) << opened.error;
}

// Only fragments are compared, so the sentences around them may be reworded. Each text has to name
// its path or rate, and the one for an unsupported rate must also show both ends of the supported
// list, 1200 and 921600.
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

// The group and mode come from the device's file when no test sets them.
TEST(OpenErrors, DeviceAccessComesFromTheFile) {
  // The process id keeps test runs at the same time from sharing the file.
  const auto file = std::filesystem::temp_directory_path() / ("tev_serial_group_" + std::to_string(::getpid()));
  std::ofstream(file) << "x";
  // Set explicitly because the mode of a new file depends on the umask: with 022 it would be 0644
  // and not the 0660 expected below.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  // On Linux a new file takes the process's effective group, unless its directory has the setgid
  // bit, so this is the group to expect.
  const group* own = ::getgrgid(::getegid());
  // A group number without an entry in the group database gives null here, and gr_name is read
  // below.
  ASSERT_NE(own, nullptr);
  const DeviceAccess access = deviceAccessOf(file.string());
  EXPECT_TRUE(access.known);
  EXPECT_EQ(access.group, own->gr_name);
  // Only the permission bits are expected; the file type bits that stat keeps in the same field
  // must be masked off.
  EXPECT_EQ(access.mode, 0660u);
  std::filesystem::remove(file);
  // With the file gone nothing can be looked up, and known is false as in the "not looked at" row,
  // which leads to the general advice to ask the administrator.
  EXPECT_FALSE(deviceAccessOf(file.string()).known);
}

}  // namespace
}  // namespace tev::serial
