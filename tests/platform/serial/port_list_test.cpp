/*
 * Checks how listPorts, comMappings and deviceForCom turn the serial devices of a machine into COM
 * numbers. The cases describe a machine in a FakeSystemTree, may write "Ports" entries into the
 * settings store, and hand the two to the function under test. The expected lists follow one
 * scheme: a mapped device takes the number it was given, then on-board lines, adapters with a
 * by-id link and the remaining adapters fill the free numbers in that order. Further cases pin
 * down friendly names, labels and the texts for numbers that lead to no device.
 */
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/serial/port_list.h"
#include "platform/settings/store.h"
#include "tests/platform/serial/fake_system_tree.h"

namespace tev::serial {
namespace {

using test::FakeSystemTree;

// The machine of most cases: one on-board UART with three empty lines, a
// virtual console, and two USB adapters whose kernel names do not follow the
// order of their by-id names.
class PortListTest : public ::testing::Test {
 protected:
  // Without mappings this machine numbers as COM1 ttyS0, COM2 ttyS10, COM3 ttyUSB1 and COM4
  // ttyUSB0. The expectations below build on that, so a device added here shifts them.
  void SetUp() override {
    tree.addUart("ttyS0", "4", "0x3F8", "4:64");
    tree.addUart("ttyS1", "0", "0x2F8", "4:65");  // no UART behind it
    tree.addUart("ttyS2", "", "0", "4:66");       // no type, no port
    tree.addUart("ttyS10", "", "0x3E8", "4:74");  // no type, but a port
    tree.addVirtualTty("tty1");
    tree.addUsbSerial("ttyUSB0", "1-2", "Maker B", "Adapter B", "188:0");
    tree.addUsbSerial("ttyUSB1", "1-1", "Maker A", "Adapter A", "188:1");
    tree.addById("usb-Maker_B_Adapter_B_222-if00-port0", "ttyUSB0");
    tree.addById("usb-Maker_A_Adapter_A_111-if00-port0", "ttyUSB1");
  }

  std::string dev(const std::string& name) const { return tree.devPath(name).string(); }

  FakeSystemTree tree;
  settings::Store user;
};

// Reduces a list to number and last path component, so that expectations need not carry the root
// of the tree. A port mapped through a link appears under the link's name, not its target's.
std::vector<std::pair<int, std::string>> numbersAndNodes(const std::vector<PortInfo>& ports) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& p : ports) out.emplace_back(p.comNumber, std::filesystem::path(p.devicePath).filename().string());
  return out;
}

TEST_F(PortListTest, NumbersOnBoardLinesFirstThenAdaptersByTheirById) {
  const auto ports = listPorts(user, tree.paths());
  // ttyS10 follows ttyS0 directly because the two lines without a UART leave no gap. ttyUSB1
  // precedes ttyUSB0 because its link name, with Maker_A, sorts before the one with Maker_B.
  const std::vector<std::pair<int, std::string>> expected{{1, "ttyS0"}, {2, "ttyS10"}, {3, "ttyUSB1"}, {4, "ttyUSB0"}};
  EXPECT_EQ(numbersAndNodes(ports), expected);
  for (const auto& p : ports) EXPECT_FALSE(p.mapped);
  EXPECT_EQ(ports[2].devicePath, dev("ttyUSB1"));
}

TEST_F(PortListTest, AdapterKeepsItsNumberWhenPluggedInAnotherOrder) {
  // The same two adapters, enumerated the other way round by the kernel.
  FakeSystemTree replugged;
  // With a single on-board line the adapters start at COM2. Maker A is ttyUSB0 here and ttyUSB1 in
  // the fixture, yet comes first in both, since the link name decides.
  replugged.addUart("ttyS0", "4", "0x3F8", "4:64");
  replugged.addUsbSerial("ttyUSB0", "1-1", "Maker A", "Adapter A", "188:0");
  replugged.addUsbSerial("ttyUSB1", "1-2", "Maker B", "Adapter B", "188:1");
  replugged.addById("usb-Maker_A_Adapter_A_111-if00-port0", "ttyUSB0");
  replugged.addById("usb-Maker_B_Adapter_B_222-if00-port0", "ttyUSB1");
  const auto ports = listPorts(user, replugged.paths());
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[1].friendlyName, "Maker A Adapter A");
  EXPECT_EQ(ports[1].comNumber, 2);
  EXPECT_EQ(ports[2].friendlyName, "Maker B Adapter B");
  EXPECT_EQ(ports[2].comNumber, 3);
}

TEST_F(PortListTest, DevicesWithoutByIdFollowByKernelName) {
  tree.addUsbSerial("ttyACM0", "1-3", "", "Modem Like", "166:0");
  tree.addUsbSerial("ttyUSB10", "1-4", "", "Ten", "188:10");
  tree.addUsbSerial("ttyUSB9", "1-5", "", "Nine", "188:9");
  const auto ports = listPorts(user, tree.paths());
  // The digits compare as a number: ttyUSB9 precedes ttyUSB10, which plain string order would
  // reverse. ttyACM0 follows the ttyUSB names although it sorts before them alphabetically.
  const std::vector<std::pair<int, std::string>> expected{{1, "ttyS0"},  {2, "ttyS10"},  {3, "ttyUSB1"},
                                                          {4, "ttyUSB0"}, {5, "ttyUSB9"}, {6, "ttyUSB10"},
                                                          {7, "ttyACM0"}};
  EXPECT_EQ(numbersAndNodes(ports), expected);
}

TEST_F(PortListTest, DeviceWithoutNodeIsNotListed) {
  tree.removeNode("ttyUSB1");
  // The numbers close up: ttyUSB0 moves from COM4 to COM3, so a number without a mapping is not
  // tied to a device.
  const std::vector<std::pair<int, std::string>> expected{{1, "ttyS0"}, {2, "ttyS10"}, {3, "ttyUSB0"}};
  EXPECT_EQ(numbersAndNodes(listPorts(user, tree.paths())), expected);
}

TEST_F(PortListTest, AdapterSeenOnlyThroughByIdIsListedUnderItsName) {
  // Without sysfs (a container, say) the by-id link still shows the adapter.
  tree.addNode("ttyACM3");
  tree.addById("usb-Other_Device_9-if00", "ttyACM3");
  tree.addById("usb-Dangling-if00", "ttyUSB7");  // no node: not there
  const auto ports = listPorts(user, tree.paths());
  const std::vector<std::pair<int, std::string>> expected{
      {1, "ttyS0"}, {2, "ttyS10"}, {3, "ttyUSB1"}, {4, "ttyUSB0"}, {5, "ttyACM3"}};
  EXPECT_EQ(numbersAndNodes(ports), expected);
  EXPECT_EQ(ports[4].friendlyName, "ttyACM3");
}

TEST_F(PortListTest, MappingWinsAndItsNumberIsSkipped) {
  user.setString("Ports", "COM1", dev("ttyUSB0"));
  user.setString("Ports", "com3", dev("ttyUSB9"));  // mapped, but not plugged in
  const auto ports = listPorts(user, tree.paths());
  // COM1 is taken by ttyUSB0, so ttyS0 moves to COM2. COM3 stays reserved although its device is
  // absent and unlisted, which sends ttyS10 to COM4. The lower-case key counts like the others.
  const std::vector<std::pair<int, std::string>> expected{{1, "ttyUSB0"}, {2, "ttyS0"}, {4, "ttyS10"}, {5, "ttyUSB1"}};
  EXPECT_EQ(numbersAndNodes(ports), expected);
  EXPECT_TRUE(ports[0].mapped);
  EXPECT_EQ(ports[0].friendlyName, "Maker B Adapter B");  // the mapped device keeps its name
  EXPECT_FALSE(ports[1].mapped);
}

TEST_F(PortListTest, MappingThroughAByIdLinkListsTheDeviceOnce) {
  const std::string link = (tree.devPath("serial") / "by-id" / "usb-Maker_A_Adapter_A_111-if00-port0").string();
  user.setString("Ports", "COM7", link);
  const auto ports = listPorts(user, tree.paths());
  // The link leads to ttyUSB1, which therefore drops out of the automatic numbering, and ttyUSB0
  // gets COM3 instead of COM4. The path stays as the user wrote it, while the friendly name comes
  // from the device behind it.
  const std::vector<std::pair<int, std::string>> expected{
      {1, "ttyS0"}, {2, "ttyS10"}, {3, "ttyUSB0"}, {7, "usb-Maker_A_Adapter_A_111-if00-port0"}};
  EXPECT_EQ(numbersAndNodes(ports), expected);
  EXPECT_EQ(ports[3].devicePath, link);
  EXPECT_EQ(ports[3].friendlyName, "Maker A Adapter A");
}

TEST_F(PortListTest, PseudoTerminalMappingIsListed) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  user.setString("Ports", "COM12", name);
  const auto ports = listPorts(user, tree.paths());
  ASSERT_FALSE(ports.empty());
  // The list is in number order and the devices found take COM1 to COM4, so COM12 is last. Nothing
  // in the tree describes the pseudo-terminal, so its path doubles as its friendly name.
  const PortInfo& last = ports.back();
  EXPECT_EQ(last, (PortInfo{12, name, name, true}));
  EXPECT_EQ(comLabel(last), std::string(name) + " (COM12)");
  ::close(slave);
  ::close(master);
}

TEST_F(PortListTest, InvalidMappingsAreIgnored) {
  // Dropped in turn: two numbers outside 1 to 255, a leading zero, no number at all, another
  // prefix, an empty path and a value that is not a string. COM255 is the upper limit and is kept.
  user.setString("Ports", "COM0", dev("ttyUSB0"));
  user.setString("Ports", "COM256", dev("ttyUSB0"));
  user.setString("Ports", "COM05", dev("ttyUSB0"));
  user.setString("Ports", "COMX", dev("ttyUSB0"));
  user.setString("Ports", "LPT1", dev("ttyUSB0"));
  user.setString("Ports", "COM2", "");
  user.setInt("Ports", "COM3", 5);
  user.setString("Ports", "COM255", dev("ttyUSB1"));
  const auto mappings = comMappings(user);
  EXPECT_EQ(mappings, (std::map<int, std::string>{{255, dev("ttyUSB1")}}));
}

TEST_F(PortListTest, FriendlyNamesPreferUdevThenUsbStringsThenTheName) {
  // The record is found by device number: 188:1 is what SetUp gave ttyUSB1.
  tree.addUdevData("188:1",
                   "I:123\nE:ID_VENDOR_FROM_DATABASE=Silicon Labs\nE:ID_MODEL_FROM_DATABASE=CP210x UART Bridge\n");
  const auto ports = listPorts(user, tree.paths());
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_EQ(ports[0].friendlyName, "ttyS0");
  EXPECT_EQ(ports[2].friendlyName, "Silicon Labs CP210x UART Bridge");
  EXPECT_EQ(ports[3].friendlyName, "Maker B Adapter B");
  EXPECT_EQ(comLabel(ports[2]), "Silicon Labs CP210x UART Bridge (COM3)");
}

TEST_F(PortListTest, EmptyMachineListsNothing) {
  FakeSystemTree empty;
  EXPECT_TRUE(listPorts(user, empty.paths()).empty());
  // Directories that do not exist count as a machine without devices, not as an error.
  SystemPaths nowhere{"/nonexistent/sys", "/nonexistent/dev", "/nonexistent/udev"};
  EXPECT_TRUE(listPorts(user, nowhere).empty());
}

TEST_F(PortListTest, DeviceForComTakesTheMappingThenTheNumbering) {
  // The mapping is handed back without a check that the device exists. It also reserves COM2,
  // which pushes ttyS10 to COM3 and ttyUSB0 to COM5.
  user.setString("Ports", "COM2", "/dev/ttyUSB7");  // missing: opening it will say so
  EXPECT_EQ(deviceForCom(2, user, tree.paths()).path, "/dev/ttyUSB7");
  EXPECT_EQ(deviceForCom(1, user, tree.paths()).path, dev("ttyS0"));
  EXPECT_EQ(deviceForCom(3, user, tree.paths()).path, dev("ttyS10"));
  EXPECT_EQ(deviceForCom(5, user, tree.paths()).path, dev("ttyUSB0"));
}

TEST_F(PortListTest, DeviceForComSaysWhyNot) {
  const ComDevice absent = deviceForCom(9, user, tree.paths());
  EXPECT_FALSE(absent);
  // The text also lists what is present and names the settings section where a mapping can be
  // added.
  EXPECT_NE(absent.error.find("COM9 is not present"), std::string::npos) << absent.error;
  EXPECT_NE(absent.error.find("COM1 (" + dev("ttyS0") + ")"), std::string::npos) << absent.error;
  EXPECT_NE(absent.error.find("\"Ports\""), std::string::npos) << absent.error;

  // Numbers just outside either end of the range get the range text instead of the "not present"
  // one.
  for (int n : {0, -1, 256}) {
    const ComDevice out = deviceForCom(n, user, tree.paths());
    EXPECT_FALSE(out) << n;
    EXPECT_NE(out.error.find("1 to 255"), std::string::npos) << out.error;
  }

  FakeSystemTree empty;
  EXPECT_NE(deviceForCom(1, user, empty.paths()).error.find("No serial device"), std::string::npos);
}

}  // namespace
}  // namespace tev::serial
