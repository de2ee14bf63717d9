/*
 * Checks how COM port numbers are taken from device labels such as "USB (COM12)" and collected
 * into lists. One list form keeps only the COM ports, with numbers and labels in parallel arrays;
 * the other keeps one entry for each device, so positions still match the device index. The last
 * test runs both against the real system, with a pseudo-terminal mapped in a temporary settings
 * file.
 */
#include "tool/services/util/com_ports.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/settings/store.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::services {
namespace {

using tev::testing::ScopedEnv;
using tev::testing::TempDir;
using Texts = std::vector<std::string>;

TEST(ComPorts, NumberOfLabel) {
  struct Case {
    const char* label;
    const char* number;
  };
  // The first closed group with digits wins, so "(COMx) then (COM5)" gives 5. Leading zeros are
  // dropped, and upper case is required.
  for (Case c : {Case{"USB Serial Port (COM12)", "12"}, Case{"Printer Port (LPT1)", ""}, Case{"Odd (COM007)", "7"},
                 Case{"Zero (COM0)", "0"}, Case{"Letters (COMx)", ""}, Case{"Two (COM3) (COM4)", "3"},
                 Case{"Bad (COMx) then (COM5)", "5"}, Case{"Open (COM5", ""}, Case{"(COM)", ""},
                 Case{"lower (com3)", ""}}) {
    EXPECT_EQ(comNumberOfLabel(c.label), c.number) << c.label;
  }
}

TEST(ComPorts, ListFromLabelsKeepsTheArraysParallel) {
  Texts ports{"1"};
  Texts names{"First (COM1)"};
  // New ports are appended after the existing entry; the printer is left out of both arrays, so
  // equal positions still belong together.
  EXPECT_TRUE(comPortsFromLabels({"Printer (LPT1)", "USB (COM12)", "On board (COM3)"}, ports, names));
  EXPECT_EQ(ports, (Texts{"1", "12", "3"}));
  EXPECT_EQ(names, (Texts{"First (COM1)", "USB (COM12)", "On board (COM3)"}));
}

TEST(ComPorts, NothingFoundLeavesTheArrays) {
  Texts ports;
  Texts names;
  EXPECT_FALSE(comPortsFromLabels({"Printer (LPT1)"}, ports, names));
  EXPECT_TRUE(ports.empty());
  EXPECT_TRUE(names.empty());
}

TEST(ComPorts, ByDeviceIndex) {
  Texts ports;
  EXPECT_TRUE(comPortsByIndex({"A (COM3)", "no port", "B (COM12)", "C (COMx)"}, ports));
  // The device without a port leaves an empty entry, which keeps COM12 at index 2. Unlike
  // comNumberOfLabel, this form does not insist on digits and returns "x".
  EXPECT_EQ(ports, (Texts{"3", "", "12", "x"}));
  Texts none;
  // When no label has a port, the array stays empty instead of being filled with blanks.
  EXPECT_FALSE(comPortsByIndex({"no port"}, none));
  EXPECT_TRUE(none.empty());
}

TEST(ComPorts, MappedPseudoTerminalIsListed) {
  TempDir folder;
  ScopedEnv config("TEV_CONFIG_DIR", folder.path().string());
  int master = -1;
  int slave = -1;
  char name[256] = {};
  // Gives a real terminal device without hardware; both ends stay open until the lists have been
  // read, so that its path remains valid.
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  settings::Store user(settings::userFile());
  user.setString("Ports", "COM42", name);
  ASSERT_TRUE(user.save());
  Texts ports;
  Texts names;
  EXPECT_TRUE(boGetComPortList(ports, names));
  ASSERT_EQ(ports.size(), names.size());
  bool found = false;
  // Searched for, since the machine may have ports of its own.
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (ports[i] == "42") found = names[i].find("(COM42)") != std::string::npos;
  }
  EXPECT_TRUE(found);
  Texts byIndex;
  EXPECT_TRUE(boGetComPortIfList(byIndex));
  EXPECT_NE(std::find(byIndex.begin(), byIndex.end(), "42"), byIndex.end());
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace tev::services
