#pragma once
// The texts a failed port open shows the user: what failed and what to do.

#include <string>
#include <string_view>

namespace tev::serial {

// What an open's error number says to the user: the device is missing (an
// unplugged adapter, a wrong mapping), held by another program, not this
// user's to open, or something else.
enum class OpenFailure { Missing, InUse, NotAllowed, Other };
OpenFailure openFailureOf(int errnum);

std::string missingDeviceText(std::string_view path);
std::string busyDeviceText(std::string_view path);
// `group` is the group that owns the device ("dialout"), `user` the login name;
// either may be empty when it could not be found out.
// A group that gives administrator rights (root, wheel, sudo ...) is never
// advised: the text then names it and asks for access instead.
std::string permissionDeniedText(std::string_view path, std::string_view group, std::string_view user);
// Whether joining `group` would give more than a device: root's own group
// (also as its number 0) and the groups of the administrators.
bool groupGrantsAdministration(std::string_view group);
std::string notTerminalText(std::string_view path);
std::string unsupportedBaudText(int baud);
// Any other failure of a step ("setting the line", "locking") with its system error.
std::string setupFailedText(std::string_view path, std::string_view step, int errnum);

// The name of the group that owns `path`, or "" when it cannot be read.
std::string owningGroupName(const std::string& path);
// The login name of the effective user, or "".
std::string currentUserName();

}  // namespace tev::serial
