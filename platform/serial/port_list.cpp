/*
 * Gives COM numbers to serial devices and finds the device behind a number. Mappings read from the
 * settings are listed first, then the remaining present devices fill the free numbers.
 * deviceForCom searches that same list for an unmapped number, so it opens the device the list
 * shows under it. Nothing is kept between calls, so an unmapped device's number can change as
 * devices come and go.
 */
#include "platform/serial/port_list.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/settings/store.h"

namespace tev::serial {
namespace fs = std::filesystem;
namespace {

// "COM12" (any case) -> 12; 0 for anything else.
int comNumberOf(std::string_view name) {
  // "COM" plus one to three digits, so n stays at most 999 and cannot overflow.
  if (name.size() < 4 || name.size() > 6) return 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  const auto digits = name.substr(3);
  // Refuses "COM0", and also "COM01", which would otherwise be a second spelling of COM1.
  if (digits[0] == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxComNumber ? n : 0;
}

// The node a path names, following links; empty when it does not exist.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  return ec ? fs::path() : real;
}

}  // namespace

std::map<int, std::string> comMappings(const settings::Store& user) {
  std::map<int, std::string> mappings;
  for (const std::string& name : user.valueNames(kPortsKey)) {
    const int n = comNumberOf(name);
    if (n == 0) continue;
    auto path = user.getString(kPortsKey, name);
    // emplace keeps the first entry, so if both "COM3" and "com3" are present, the one valueNames
    // gives first counts.
    if (path && !path->empty()) mappings.emplace(n, *path);
  }
  return mappings;
}

std::vector<PortInfo> listPorts(const std::map<int, std::string>& mappings, const SystemPaths& paths) {
  const std::vector<PresentDevice> present = presentSerialDevices(paths);
  std::vector<PortInfo> ports;
  std::set<fs::path> taken;  // resolved nodes already listed by a mapping

  for (const auto& [number, path] : mappings) {
    const fs::path node = resolved(path);
    // An absent device is not listed, but its number stays in `mappings` and so is still skipped
    // below.
    if (node.empty()) continue;
    std::string name = path;
    // Nodes are compared after following links, so a mapping to a by-id link still gets the
    // adapter's name.
    for (const auto& device : present)
      if (resolved(device.path) == node) name = device.friendlyName;
    ports.push_back({number, path, std::move(name), true});
    taken.insert(node);
  }

  // With 1 and 3 mapped, two other devices get 2 and 4.
  int next = 1;
  for (const auto& device : present) {
    if (taken.count(resolved(device.path))) continue;
    while (mappings.count(next)) ++next;
    if (next > kMaxComNumber) break;
    ports.push_back({next++, device.path.string(), device.friendlyName, false});
  }
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.comNumber < b.comNumber; });
  return ports;
}

std::vector<PortInfo> listPorts(const settings::Store& user, const SystemPaths& paths) {
  return listPorts(comMappings(user), paths);
}

std::string comLabel(const PortInfo& port) {
  return port.friendlyName + " (COM" + std::to_string(port.comNumber) + ")";
}

ComDevice deviceForCom(int comNumber, const std::map<int, std::string>& mappings, const SystemPaths& paths) {
  const std::string com = "COM" + std::to_string(comNumber);
  if (comNumber < 1 || comNumber > kMaxComNumber)
    return {{}, "There is no port " + com + ": COM port numbers run from 1 to " + std::to_string(kMaxComNumber) + "."};
  if (auto it = mappings.find(comNumber); it != mappings.end()) return {it->second, {}};

  std::string present;
  // Mapped numbers have returned already, so a match here is an unmapped device; the ports passed
  // over are gathered for the message.
  for (const PortInfo& port : listPorts(mappings, paths)) {
    if (port.comNumber == comNumber) return {port.devicePath, {}};
    present += (present.empty() ? "" : ", ") + ("COM" + std::to_string(port.comNumber)) + " (" + port.devicePath + ")";
  }
  return {{},
          com + " is not present. " + (present.empty() ? std::string("No serial device was found.") : "Present: " + present + ".") +
              " A device can be given a number with the value \"" + com + "\" under the key \"" +
              std::string(kPortsKey) + "\" of the user settings."};
}

ComDevice deviceForCom(int comNumber, const settings::Store& user, const SystemPaths& paths) {
  return deviceForCom(comNumber, comMappings(user), paths);
}

}  // namespace tev::serial
