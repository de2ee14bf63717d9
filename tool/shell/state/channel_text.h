#pragma once
// How the program names a drive of a multi-drop line: "CH", the drive's
// address (channel - 1), ":" and a base string (the drive's name).

#include <cstdint>
#include <string>

namespace tev::shell {

// The channel list's entry for channel `ch` (1..10) and a base string.
std::string channelEntryText(std::int32_t ch, const std::string& base);

// A report about the drive on channel `ch`: on a multi-drop line (ch 1..10)
// its first line names the drive as the channel list does; on a line of one
// drive (ch 0) the report as it stands.
std::string onChannelText(std::int32_t ch, const std::string& driveName, const std::string& report);

}  // namespace tev::shell
