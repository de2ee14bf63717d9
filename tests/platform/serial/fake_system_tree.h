#pragma once
// A fake /sys, /dev and udev data tree in a temporary folder, laid out as the
// kernel and udev lay out theirs, for the port listing to scan.

#include <filesystem>
#include <string>

#include "platform/serial/present_devices.h"

namespace tev::serial::test {

class FakeSystemTree {
 public:
  FakeSystemTree();
  ~FakeSystemTree();
  FakeSystemTree(const FakeSystemTree&) = delete;
  FakeSystemTree& operator=(const FakeSystemTree&) = delete;

  SystemPaths paths() const;
  std::filesystem::path devPath(const std::string& name) const { return root_ / "dev" / name; }

  // An on-board 8250-style line; type "0" (or no type and port "0") means no UART behind it.
  void addUart(const std::string& name, const std::string& type, const std::string& port, const std::string& majorMinor);
  // A USB serial adapter: its tty under a USB interface under a USB device that
  // carries the manufacturer and product strings ("" leaves them out).
  void addUsbSerial(const std::string& name, const std::string& usbDevice, const std::string& manufacturer,
                    const std::string& product, const std::string& majorMinor);
  // A virtual console: listed in the tty class without a device.
  void addVirtualTty(const std::string& name);
  // /dev/serial/by-id/<link> -> ../../<name>
  void addById(const std::string& link, const std::string& name);
  // /run/udev/data/c<major:minor> with the given text.
  void addUdevData(const std::string& majorMinor, const std::string& text);
  // Adds or removes the device node of `name` alone, leaving sysfs as it is.
  void addNode(const std::string& name);
  void removeNode(const std::string& name);

 private:
  void addClassLink(const std::string& name, const std::filesystem::path& ttyDir);
  std::filesystem::path root_;
};

}  // namespace tev::serial::test
