#pragma once
// A fixed name for a simulated line's device: a symbolic link that points at
// the pseudo-terminal the line serves. Every new line gets a new
// pseudo-terminal; pointing the same link at the new one lets the program
// under test find a drive that comes back at the port it knew, as a USB serial
// adapter that is plugged in again keeps its name.

#include <filesystem>
#include <string>

namespace tev::drivesim {

class DeviceLink {
 public:
  explicit DeviceLink(std::filesystem::path path);
  // Removes the link when it still points where this object put it.
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Points the link at `device`, replacing whatever the path held, in one
  // step (a new link renamed over the old one): an opener never finds the
  // path missing. False with the reason in `error`.
  bool pointTo(const std::string& device, std::string* error = nullptr);

 private:
  std::filesystem::path path_;
  std::string target_;  // what the link was last pointed at; empty before
};

}  // namespace tev::drivesim
