#include "platform/serial/present_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>

#include "platform/serial/udev_properties.h"

namespace tev::serial {
namespace fs = std::filesystem;
namespace {

enum class Kind { Uart, OnBoard, Adapter };

struct Family {
  std::string_view prefix;
  Kind kind;
};

// Name families of serial ttys; the position in the table orders the on-board ones.
constexpr std::array<Family, 5> kFamilies{{
    {"ttyS", Kind::Uart},
    {"ttyAMA", Kind::OnBoard},
    {"ttyUSB", Kind::Adapter},
    {"ttyACM", Kind::Adapter},
    {"rfcomm", Kind::Adapter},
}};

struct Parsed {
  std::size_t family;
  unsigned long index;
};

// "ttyUSB12" -> (family of ttyUSB, 12); nothing for other names.
std::optional<Parsed> parseName(std::string_view name) {
  for (std::size_t i = 0; i < kFamilies.size(); ++i) {
    const auto prefix = kFamilies[i].prefix;
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const auto digits = name.substr(prefix.size());
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    return Parsed{i, std::stoul(std::string(digits))};
  }
  return std::nullopt;
}

std::string readSmallFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A ttyS line exists for every possible UART; only one with a UART behind it
// (a known type, or a port address) is a port.
bool uartPresent(const fs::path& ttyDir) {
  const std::string type = readSmallFile(ttyDir / "type");
  if (!type.empty()) {
    try {
      return std::stol(type, nullptr, 0) != 0;
    } catch (const std::exception&) {
      return false;
    }
  }
  const std::string port = readSmallFile(ttyDir / "port");
  if (port.empty()) return false;
  try {
    return std::stoul(port, nullptr, 0) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The USB device above the tty's device: its manufacturer and product strings.
std::string friendlyNameFromSysfs(const fs::path& ttyDir, const fs::path& sysRoot) {
  std::error_code ec;
  fs::path dir = fs::canonical(ttyDir / "device", ec);
  if (ec) return {};
  const fs::path root = fs::weakly_canonical(sysRoot, ec);
  for (int depth = 0; depth < 8 && !dir.empty() && dir != root && dir != dir.root_path(); ++depth) {
    const std::string product = readSmallFile(dir / "product");
    if (!product.empty()) {
      const std::string maker = readSmallFile(dir / "manufacturer");
      return maker.empty() || product.find(maker) != std::string::npos ? product : maker + " " + product;
    }
    dir = dir.parent_path();
  }
  return {};
}

std::string friendlyNameFromUdevData(const fs::path& ttyDir, const fs::path& udevData) {
  const std::string majorMinor = readSmallFile(ttyDir / "dev");  // "188:0"
  if (majorMinor.empty()) return {};
  return friendlyNameFromUdev(parseUdevProperties(readSmallFile(udevData / ("c" + majorMinor))));
}

// Device name -> first (sorted) by-id link name pointing at it.
std::map<std::string, std::string> byIdNames(const fs::path& dev) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  const fs::path dir = dev / "serial" / "by-id";
  const fs::path devDir = (dev / "x").lexically_normal().parent_path();
  std::vector<fs::path> links;
  for (const auto& entry : fs::directory_iterator(dir, ec)) links.push_back(entry.path());
  std::sort(links.begin(), links.end());
  for (const auto& link : links) {
    fs::path target = fs::read_symlink(link, ec);
    if (ec) continue;
    if (target.is_relative()) target = (dir / target).lexically_normal();
    if (target.parent_path() != devDir) continue;  // a link out of the device folder is none of ours
    names.try_emplace(target.filename().string(), link.filename().string());
  }
  return names;
}

struct Candidate {
  PresentDevice device;
  Parsed parsed;
};

// (group, by-id name, family, index): on-board first, then by-id names, then the rest.
auto orderKey(const Candidate& c) {
  const Kind kind = kFamilies[c.parsed.family].kind;
  const int group = kind != Kind::Adapter ? 0 : (c.device.byIdName.empty() ? 2 : 1);
  return std::make_tuple(group, group == 1 ? c.device.byIdName : std::string(), c.parsed.family, c.parsed.index);
}

}  // namespace

std::vector<PresentDevice> presentSerialDevices(const SystemPaths& paths) {
  std::error_code ec;
  const fs::path classTty = paths.sys / "class" / "tty";
  const auto byId = byIdNames(paths.dev);
  std::vector<Candidate> found;
  std::map<std::string, bool> seen;

  for (const auto& entry : fs::directory_iterator(classTty, ec)) {
    const std::string name = entry.path().filename().string();
    const auto parsed = parseName(name);
    if (!parsed) continue;
    const fs::path ttyDir = entry.path();
    if (!fs::exists(ttyDir / "device", ec)) continue;  // virtual terminals have no device
    if (kFamilies[parsed->family].kind == Kind::Uart && !uartPresent(ttyDir)) continue;
    const fs::path node = paths.dev / name;
    if (!fs::exists(node, ec)) continue;

    PresentDevice device{name, node, {}, {}};
    if (auto it = byId.find(name); it != byId.end()) device.byIdName = it->second;
    device.friendlyName = friendlyNameFromUdevData(ttyDir, paths.udevData);
    if (device.friendlyName.empty()) device.friendlyName = friendlyNameFromSysfs(ttyDir, paths.sys);
    if (device.friendlyName.empty()) device.friendlyName = name;
    seen[name] = true;
    found.push_back({std::move(device), *parsed});
  }

  // A by-id link whose device sysfs did not show (no sysfs in a container, say).
  for (const auto& [name, link] : byId) {
    const auto parsed = parseName(name);
    if (!parsed || seen.count(name) || kFamilies[parsed->family].kind == Kind::Uart) continue;
    const fs::path node = paths.dev / name;
    if (!fs::exists(node, ec)) continue;
    found.push_back({PresentDevice{name, node, link, name}, *parsed});
  }

  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return orderKey(a) < orderKey(b); });
  std::vector<PresentDevice> devices;
  devices.reserve(found.size());
  for (auto& c : found) devices.push_back(std::move(c.device));
  return devices;
}

}  // namespace tev::serial
