#include "platform/serial/open_errors.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

std::string permissionDeniedText(std::string_view path, std::string_view group, std::string_view user) {
  std::string text = "No permission to open serial device " + quoted(path) + ". ";
  const std::string who = user.empty() ? std::string("$USER") : std::string(user);
  if (group.empty()) {
    text += "Ask the administrator for read and write access to the device.";
  } else if (groupGrantsAdministration(group)) {
    // Joining such a group would give the user far more than the port.
    text += "The device belongs to the group \"" + std::string(group) +
            "\", which is not a group to join for a serial port. Ask the administrator for read and write "
            "access to the device (for example through the group \"dialout\").";
  } else {
    text += "Add your user to the group \"" + std::string(group) + "\" that owns the device (sudo usermod -aG " +
            std::string(group) + " " + who + "), then log out and in again.";
  }
  return text;
}

bool groupGrantsAdministration(std::string_view group) {
  static constexpr std::string_view kAdministrative[] = {"0", "root", "wheel", "sudo", "admin", "adm", "staff", "shadow", "disk"};
  for (std::string_view g : kAdministrative) {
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
  if (errnum != 0) text += ": " + std::string(std::strerror(errnum));
  return text + ".";
}

std::string owningGroupName(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) buffer.resize(buffer.size() * 2);
  if (found == nullptr) return std::to_string(st.st_gid);
  return found->gr_name;
}

std::string currentUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE) buffer.resize(buffer.size() * 2);
  return found ? std::string(found->pw_name) : std::string();
}

}  // namespace tev::serial
