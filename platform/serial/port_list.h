#pragma once
// COM port numbers for the serial devices of this machine.
//
// The user's settings may map numbers to devices: values "COMn" = "/dev/..."
// under the key "Ports" of the user tree. A mapping keeps its number and is listed
// whenever its path exists (a pseudo-terminal too). The other present devices get
// the numbers from 1 up in a stable order, skipping every mapped number, whether
// its device is there or not, so that unplugging one adapter renumbers no other.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/present_devices.h"

namespace tev::settings {
class Store;
}

namespace tev::serial {

inline constexpr std::string_view kPortsKey = "Ports";
inline constexpr int kMaxComNumber = 255;

struct PortInfo {
  int comNumber = 0;
  std::string devicePath;    // the node to open ("/dev/ttyUSB0", or a mapped path as written)
  std::string friendlyName;  // "Silicon Labs CP210x UART Bridge", else the device's name or path
  bool mapped = false;       // numbered by a mapping in the settings
  friend bool operator==(const PortInfo&, const PortInfo&) = default;
};

// Number -> path of the valid mappings ("COM1" to "COM255", case ignored, string values).
std::map<int, std::string> comMappings(const settings::Store& user);

// The ports of this machine, ordered by number.
std::vector<PortInfo> listPorts(const settings::Store& user, const SystemPaths& paths = {});
std::vector<PortInfo> listPorts(const std::map<int, std::string>& mappings, const SystemPaths& paths);

// "Silicon Labs CP210x UART Bridge (COM3)": the text a port list shows, with the
// number in the form "(COMn)" that port lists are searched for.
std::string comLabel(const PortInfo& port);

struct ComDevice {
  std::string path;   // the device to open; empty when there is none
  std::string error;  // why not, for the user
  explicit operator bool() const { return !path.empty(); }
};

// The device of COM port n: its mapping, else the present device numbered n. A
// mapped path is given even when it is missing: opening it then names it.
ComDevice deviceForCom(int comNumber, const settings::Store& user, const SystemPaths& paths = {});
ComDevice deviceForCom(int comNumber, const std::map<int, std::string>& mappings, const SystemPaths& paths);

}  // namespace tev::serial
