#pragma once
// The device properties that udev records for a device node
// (/run/udev/data/c<major>:<minor>, lines "E:NAME=value"), and the friendly
// name a port list shows from them.

#include <map>
#include <string>
#include <string_view>

namespace tev::serial {

using UdevProperties = std::map<std::string, std::string, std::less<>>;

// The "E:" lines of a udev data file; other lines are ignored.
UdevProperties parseUdevProperties(std::string_view text);

// The best name for people: the hardware database's vendor and model, else the
// model the device reports, else its serial identity; "" when none is there.
std::string friendlyNameFromUdev(const UdevProperties& properties);

}  // namespace tev::serial
