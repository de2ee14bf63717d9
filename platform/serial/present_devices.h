#pragma once
// The serial devices present on this machine, found in sysfs and /dev.

#include <filesystem>
#include <string>
#include <vector>

namespace tev::serial {

// Where the system's trees are; tests point these at a fake tree.
struct SystemPaths {
  std::filesystem::path sys = "/sys";
  std::filesystem::path dev = "/dev";
  std::filesystem::path udevData = "/run/udev/data";
};

struct PresentDevice {
  std::string name;            // "ttyUSB0"
  std::filesystem::path path;  // its node under SystemPaths::dev
  std::string byIdName;        // the first /dev/serial/by-id link to it, "" when none
  std::string friendlyName;    // from udev, else sysfs, else the name
};

// Serial ports that are really there: on-board UARTs (ttyS* only with a UART
// behind it, ttyAMA*), USB adapters (ttyUSB*, ttyACM*) and Bluetooth serial links
// (rfcomm*), each with a device node. The order is the stable numbering order:
// on-board UARTs by index, then devices with a by-id name by that name (which does
// not change when adapters are plugged in another order), then the rest by name.
std::vector<PresentDevice> presentSerialDevices(const SystemPaths& paths);

}  // namespace tev::serial
