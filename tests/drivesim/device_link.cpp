/*
 * Keeps a symbolic link at a fixed path: pointTo records the target it has set, and the destructor
 * compares the link with that record before it removes anything.
 */
#include "tests/drivesim/device_link.h"

#include <system_error>

namespace tev::drivesim {

DeviceLink::DeviceLink(std::filesystem::path path) : path_(std::move(path)) {}

DeviceLink::~DeviceLink() {
  if (target_.empty()) return;
  std::error_code ec;
  if (std::filesystem::read_symlink(path_, ec) == target_ && !ec) std::filesystem::remove(path_, ec);
}

bool DeviceLink::pointTo(const std::string& device, std::string* error) {
  std::filesystem::path fresh = path_;
  fresh += ".new";
  std::error_code ec;
  // create_symlink fails on an existing name, so a leftover temporary link has to go first.
  std::filesystem::remove(fresh, ec);
  std::filesystem::create_symlink(device, fresh, ec);
  if (!ec) std::filesystem::rename(fresh, path_, ec);
  if (ec) {
    if (error) *error = "cannot link " + path_.string() + " to " + device + ": " + ec.message();
    std::filesystem::remove(fresh, ec);
    return false;
  }
  target_ = device;
  return true;
}

}  // namespace tev::drivesim
