/*
 * Turns the error number of a failed open into the sentence the user reads. openFailureOf sorts
 * the number into a kind. For a refusal, permissionAdviceFor looks up the device's access and the
 * user's login name, permissionAdvice picks a remedy from those two alone, and
 * permissionRemedyText puts it into words. The one piece of shared state is the access hook, read
 * and replaced under its mutex.
 */
#include "platform/serial/open_errors.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/serial/baud_rates.h"

namespace tev::serial {
namespace {

std::string quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

}  // namespace

OpenFailure openFailureOf(int errnum) {
  switch (errnum) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
      return OpenFailure::Missing;
    case EBUSY:
      return OpenFailure::InUse;
    case EACCES:
    case EPERM:
      return OpenFailure::NotAllowed;
    default:
      return OpenFailure::Other;
  }
}

std::string missingDeviceText(std::string_view path) {
  return "Serial device " + quoted(path) +
         " does not exist. Check that the adapter is plugged in and the device name is right, "
         "or map the COM port to a present device.";
}

std::string busyDeviceText(std::string_view path) {
  return "Serial device " + quoted(path) + " is in use by another program. Close that program, then try again.";
}

namespace {

std::mutex accessHookMutex;
std::function<DeviceAccess(const std::string&)> accessHook;  // guarded by accessHookMutex

// The strings of the found entry live in `buffer`, so the name is copied out before returning.
// sysconf may give -1 for no fixed limit, hence the 4096 fallback, and ERANGE doubles the buffer
// and asks again. A group without an entry gives its number as text, for example "1005".
std::string groupNameOf(gid_t gid) {
  long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) buffer.resize(buffer.size() * 2);
  return found ? std::string(found->gr_name) : std::to_string(gid);
}

// Both bits (060) are required: mode 0640 masked with this leaves 040, so the group cannot use the
// port, while 0660 leaves 060 and passes.
constexpr unsigned kGroupReadWrite = S_IRGRP | S_IWGRP;

}  // namespace

void setDeviceAccessHook(std::function<DeviceAccess(const std::string& path)> hook) {
  std::lock_guard lock(accessHookMutex);
  accessHook = std::move(hook);
}

DeviceAccess deviceAccessOf(const std::string& path) {
  {
    std::lock_guard lock(accessHookMutex);
    // The hook runs with the mutex held, so it must not call setDeviceAccessHook or deviceAccessOf
    // itself.
    if (accessHook) return accessHook(path);
  }
  struct stat st {};
  // stat follows links, so a by-id link reports the node's own group. A failure leaves `known`
  // false, which ends in AskForAccess.
  if (::stat(path.c_str(), &st) != 0) return {};
  // The mask drops the file type: a character device's 020660 becomes 0660.
  return {.known = true, .group = groupNameOf(st.st_gid), .mode = static_cast<unsigned>(st.st_mode) & 07777u};
}

PermissionAdvice permissionAdvice(const DeviceAccess& access, std::string_view user) {
  PermissionAdvice advice;
  advice.user = user.empty() ? std::string("$USER") : std::string(user);
  if (!access.known || access.group.empty()) return advice;
  advice.group = access.group;
  // Tested before the mode, so a device of group "tty" with mode 0620 gives GroupGrantsMore,
  // although its group also lacks the read bit.
  if (groupGrantsMoreThanAPort(access.group)) {
    advice.remedy = PermissionRemedy::GroupGrantsMore;
  } else if ((access.mode & kGroupReadWrite) != kGroupReadWrite) {
    advice.remedy = PermissionRemedy::GroupCannotUseIt;
  } else {
    advice.remedy = PermissionRemedy::JoinGroup;
  }
  return advice;
}

PermissionAdvice permissionAdviceFor(const std::string& path) {
  return permissionAdvice(deviceAccessOf(path), currentUserName());
}

std::string permissionRemedyText(const PermissionAdvice& advice) {
  const std::string group = "\"" + advice.group + "\"";
  switch (advice.remedy) {
    case PermissionRemedy::JoinGroup:
      return "Add your user to the group " + group + " that owns the device (sudo usermod -aG " + advice.group + " " +
             advice.user + "), then log out and in again.";
    case PermissionRemedy::GroupGrantsMore:
      return "The device belongs to the group " + group +
             ", which is not a group to join for a serial port: it grants more than the port. Ask the administrator "
             "for read and write access to the device (for example through the group \"dialout\").";
    case PermissionRemedy::GroupCannotUseIt:
      return "The device belongs to the group " + group +
             ", which may not read and write it, so joining that group does not help. Ask the administrator for "
             "read and write access to the device.";
    case PermissionRemedy::AskForAccess: break;
  }
  return "Ask the administrator for read and write access to the device.";
}

std::string permissionDeniedText(std::string_view path, const PermissionAdvice& advice) {
  return "No permission to open serial device " + quoted(path) + ". " + permissionRemedyText(advice);
}

// Compares whole names, case included; "0" covers a root group that groupNameOf could only give as
// a number.
bool groupGrantsMoreThanAPort(std::string_view group) {
  static constexpr std::string_view kTooWide[] = {"0",     "root",   "wheel", "sudo", "admin",
                                                  "adm",   "staff",  "shadow", "disk", "tty"};
  for (std::string_view g : kTooWide) {
    if (group == g) return true;
  }
  return false;
}

std::string notTerminalText(std::string_view path) {
  return quoted(path) + " is not a serial device (it is not a terminal device).";
}

std::string unsupportedBaudText(int baud) {
  return "Baud rate " + std::to_string(baud) + " is not supported. Use one of " + supportedBaudsText() + ".";
}

std::string setupFailedText(std::string_view path, std::string_view step, int errnum) {
  std::string text = "Serial device " + quoted(path) + ": " + std::string(step) + " failed";
  // An errnum of 0 leaves out the system's wording, and the sentence ends after "failed".
  if (errnum != 0) text += ": " + std::string(std::strerror(errnum));
  return text + ".";
}

std::string currentUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) buffer.resize(buffer.size() * 2);
  // The empty name of a user id without an entry becomes "$USER" in permissionAdvice, which the
  // shell fills in when the command is run.
  return found ? std::string(found->pw_name) : std::string();
}

}  // namespace tev::serial
