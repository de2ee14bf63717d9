/*
 * Builds a throwaway directory tree that stands in for the system's device folders. The
 * constructor lays out the empty skeleton, the add methods fill it with devices, paths() gives a
 * scanner the three roots, and the destructor deletes it all. Each kind of tty gets its own
 * directory under sys/devices first and is then published through addClassLink.
 */
#include "tests/platform/serial/fake_system_tree.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace tev::serial::test {
namespace fs = std::filesystem;
namespace {

// Creates the parent folders first, since ofstream does not; an existing file is overwritten.
void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

FakeSystemTree::FakeSystemTree() {
  static std::atomic<int> counter{0};
  // The process id keeps parallel test processes apart and the counter keeps trees within one
  // process apart. A folder left behind under the same name is cleared before use.
  root_ = fs::temp_directory_path() /
          ("tev_fake_sys_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(root_);
  fs::create_directories(root_ / "sys" / "class" / "tty");
  fs::create_directories(root_ / "dev");
  fs::create_directories(root_ / "run" / "udev" / "data");
}

FakeSystemTree::~FakeSystemTree() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which would end the program
  // in a destructor.
  fs::remove_all(root_, ec);
}

SystemPaths FakeSystemTree::paths() const { return {root_ / "sys", root_ / "dev", root_ / "run" / "udev" / "data"}; }

void FakeSystemTree::addClassLink(const std::string& name, const fs::path& ttyDir) {
  // A relative link resolves from the folder that holds it, so for a virtual tty1 the target is
  // ../../devices/virtual/tty/tty1.
  fs::create_symlink(fs::relative(ttyDir, root_ / "sys" / "class" / "tty"), root_ / "sys" / "class" / "tty" / name);
  // The node is an empty regular file, not a character device.
  writeText(root_ / "dev" / name, "");
}

void FakeSystemTree::addUart(const std::string& name, const std::string& type, const std::string& port,
                             const std::string& majorMinor) {
  const fs::path device = root_ / "sys" / "devices" / "platform" / ("serial8250." + name);
  const fs::path ttyDir = device / "tty" / name;
  fs::create_directories(ttyDir);
  // Two levels up from <device>/tty/<name> is the device's own directory.
  fs::create_directory_symlink("../..", ttyDir / "device");
  // An empty argument leaves the file out altogether, which differs from a file with an empty
  // line.
  if (!type.empty()) writeText(ttyDir / "type", type + "\n");
  if (!port.empty()) writeText(ttyDir / "port", port + "\n");
  writeText(ttyDir / "dev", majorMinor + "\n");
  addClassLink(name, ttyDir);
}

void FakeSystemTree::addUsbSerial(const std::string& name, const std::string& usbDevice, const std::string& manufacturer,
                                  const std::string& product, const std::string& majorMinor) {
  const fs::path usb = root_ / "sys" / "devices" / "pci0000:00" / "usb1" / usbDevice;
  const fs::path interface = usb / (usbDevice + ":1.0");
  const fs::path port = interface / name;
  const fs::path ttyDir = port / "tty" / name;
  fs::create_directories(ttyDir);
  writeText(usb / "idVendor", "0403\n");
  if (!manufacturer.empty()) writeText(usb / "manufacturer", manufacturer + "\n");
  if (!product.empty()) writeText(usb / "product", product + "\n");
  // Leads to the port directory, not to the USB device: the manufacturer and product files lie two
  // levels above it, past the interface.
  fs::create_directory_symlink("../..", ttyDir / "device");
  writeText(ttyDir / "dev", majorMinor + "\n");
  addClassLink(name, ttyDir);
}

void FakeSystemTree::addVirtualTty(const std::string& name) {
  const fs::path ttyDir = root_ / "sys" / "devices" / "virtual" / "tty" / name;
  fs::create_directories(ttyDir);
  writeText(ttyDir / "dev", "4:1\n");
  addClassLink(name, ttyDir);
}

void FakeSystemTree::addById(const std::string& link, const std::string& name) {
  const fs::path dir = root_ / "dev" / "serial" / "by-id";
  fs::create_directories(dir);
  // From dev/serial/by-id two levels up is dev. The node need not exist, so a dangling link can be
  // made too.
  fs::create_symlink(fs::path("../..") / name, dir / link);
}

void FakeSystemTree::addUdevData(const std::string& majorMinor, const std::string& text) {
  // The number must match the one given to the tty for both to describe one device: "188:0" is
  // stored as c188:0.
  writeText(root_ / "run" / "udev" / "data" / ("c" + majorMinor), text);
}

void FakeSystemTree::addNode(const std::string& name) { writeText(root_ / "dev" / name, ""); }

// Removing a node that is not there is no error.
void FakeSystemTree::removeNode(const std::string& name) { fs::remove(root_ / "dev" / name); }

}  // namespace tev::serial::test
