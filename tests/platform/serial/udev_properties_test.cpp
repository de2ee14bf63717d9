/*
 * Checks how udev device records are turned into properties, and how a readable device name is
 * chosen from them. The two tests don't depend on each other: the first goes from raw text to
 * properties, the second starts from ready-made properties.
 */
#include <gtest/gtest.h>

#include "platform/serial/udev_properties.h"

namespace tev::serial {
namespace {

TEST(UdevProperties, ParsesOnlyPropertyLines) {
  const auto p = parseUdevProperties(
      "S:serial/by-id/usb-X\r\nI:1234\nE:ID_MODEL=FT232R_USB_UART\r\nE:ID_SERIAL=FTDI_FT232R_A1\nE:EMPTY=\n"
      "E:=nameless\nE:NOEQUALS\nG:systemd\nE:ID_MODEL_ENC=FT232R\\x20USB");
  // Comparing the whole result also proves that the rejected lines left nothing behind:
  // "=nameless" has no key and "NOEQUALS" no equals sign. An empty value is kept, and a carriage
  // return before the newline is not part of the value.
  const UdevProperties expected{{"ID_MODEL", "FT232R_USB_UART"},
                                {"ID_SERIAL", "FTDI_FT232R_A1"},
                                {"EMPTY", ""},
                                {"ID_MODEL_ENC", "FT232R\\x20USB"}};
  EXPECT_EQ(p, expected);
  EXPECT_TRUE(parseUdevProperties("").empty());
}

TEST(UdevProperties, FriendlyNameTakesTheBestPropertyThereIs) {
  struct Case {
    const char* name;
    UdevProperties properties;
    std::string expected;
  };
  // Underscores become spaces, so "USB_Serial" gives "USB Serial".
  const Case cases[] = {
      {"database vendor and model",
       {{"ID_VENDOR_FROM_DATABASE", "Silicon Labs"}, {"ID_MODEL_FROM_DATABASE", "CP210x UART Bridge"},
        {"ID_MODEL", "CP2102"}},
       "Silicon Labs CP210x UART Bridge"},
      {"database model alone", {{"ID_MODEL_FROM_DATABASE", "FT232 Serial (UART) IC"}}, "FT232 Serial (UART) IC"},
      {"reported model", {{"ID_MODEL", "USB_Serial"}, {"ID_SERIAL", "X_USB_Serial_1"}}, "USB Serial"},
      {"serial identity", {{"ID_SERIAL", "Maker_Cable_0001"}}, "Maker Cable 0001"},
      {"database vendor alone", {{"ID_VENDOR_FROM_DATABASE", "Prolific"}}, "Prolific"},
      {"blank values skipped", {{"ID_MODEL_FROM_DATABASE", "  "}, {"ID_MODEL", "Real"}}, "Real"},
      {"nothing", {{"DEVNAME", "/dev/ttyS0"}}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(friendlyNameFromUdev(c.properties), c.expected) << c.name;
}

}  // namespace
}  // namespace tev::serial
