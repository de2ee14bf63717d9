#pragma once
// The texts a failed port open shows the user: what failed and what to do.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tev::serial {

// What an open's error number says to the user: the device is missing (an
// unplugged adapter, a wrong mapping), held by another program, not this
// user's to open, or something else.
enum class OpenFailure { Missing, InUse, NotAllowed, Other };
OpenFailure openFailureOf(int errnum);

std::string missingDeviceText(std::string_view path);
std::string busyDeviceText(std::string_view path);

// Who may use a device, as its file says: the owning group (its name, or its
// number when it has none) and the permission bits.
struct DeviceAccess {
  bool known = false;  // false when the device could not be looked at
  std::string group;
  unsigned mode = 0;  // the permission bits (0660 for a device its group reads and writes)
};
// The device's access as the file system has it, or as a test sets it
// (setDeviceAccessHook).
DeviceAccess deviceAccessOf(const std::string& path);
// Test hook: the access `hook` gives a path instead of the file system's
// (CI runs as the superuser, whom no permission refuses). Pass an empty
// function to remove it.
void setDeviceAccessHook(std::function<DeviceAccess(const std::string& path)> hook);
class ScopedDeviceAccess {
 public:
  explicit ScopedDeviceAccess(std::function<DeviceAccess(const std::string&)> hook) {
    setDeviceAccessHook(std::move(hook));
  }
  ~ScopedDeviceAccess() { setDeviceAccessHook({}); }
  ScopedDeviceAccess(const ScopedDeviceAccess&) = delete;
  ScopedDeviceAccess& operator=(const ScopedDeviceAccess&) = delete;
};

// What a user who may not open a device is told to do. Joining the owning
// group is advised only when the group reads and writes the device and grants
// nothing beyond it; otherwise the user asks the administrator for access.
enum class PermissionRemedy {
  JoinGroup,          // join the owning group, then log in again
  AskForAccess,       // the owning group is not known
  GroupGrantsMore,    // joining the group would grant more than the port (root, tty ...)
  GroupCannotUseIt,   // the group may not read and write the device: joining it does not help
};
struct PermissionAdvice {
  PermissionRemedy remedy = PermissionRemedy::AskForAccess;
  std::string group;  // the owning group, for every remedy but AskForAccess
  std::string user;   // the login name for the command, "$USER" when it is not known
};
// `user` is the login name ("" when it could not be found out).
PermissionAdvice permissionAdvice(const DeviceAccess& access, std::string_view user);
// The advice for the device at `path` and the user running the program.
PermissionAdvice permissionAdviceFor(const std::string& path);
// The advice in words (English): the one text of the standard error stream,
// which the program's message box gives in the user's language.
std::string permissionRemedyText(const PermissionAdvice& advice);
std::string permissionDeniedText(std::string_view path, const PermissionAdvice& advice);
// Whether joining `group` would give more than a serial port: root's own
// group (also as its number 0), the groups of the administrators, and "tty",
// which writes to every user's terminal.
bool groupGrantsMoreThanAPort(std::string_view group);
std::string notTerminalText(std::string_view path);
std::string unsupportedBaudText(int baud);
// Any other failure of a step ("setting the line", "locking") with its system error.
std::string setupFailedText(std::string_view path, std::string_view step, int errnum);

// The login name of the effective user, or "".
std::string currentUserName();

}  // namespace tev::serial
