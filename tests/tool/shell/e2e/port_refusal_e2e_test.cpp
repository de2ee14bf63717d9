// A port the user opens that the system refuses, through the real link
// control (its own copy of the serial layer, in its library) and the main
// window: the reason goes to the standard error stream once for the click,
// and the message says the same reason.
#include <string>

#include <gtest/gtest.h>

#include "platform/serial/open_errors.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"

namespace tev::shell::testing {
namespace {

// How many lines of `text` hold `part`.
int linesHolding(const std::string& text, const std::string& part) {
  int n = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (text.substr(begin, end - begin).find(part) != std::string::npos) ++n;
    begin = end + 1;
  }
  return n;
}

TEST_F(SimulatorTest, ARefusedPortIsToldOnceOnTheErrorStreamAndInTheMessage) {
  const std::string device = (config.path() / "ttyUSB-unplugged").string();
  settings::Store user(settings::userFile());
  ASSERT_TRUE(user.load());
  user.setString("Ports", "COM" + std::to_string(kPort), device);
  ASSERT_TRUE(user.save()) << user.lastError();
  startWindow();
  messages->messages.clear();

  ::testing::internal::CaptureStderr();
  openPort();
  const std::string told = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(context.connection.boPortOpen);
  EXPECT_EQ(linesHolding(told, device), 1) << told;
  EXPECT_EQ(linesHolding(told, serial::missingDeviceText(device)), 1) << "the serial layer's reason: " << told;
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], "COM3 (" + device + ") was not found. Check that the adapter is plugged in, "
                                  "then open the port again.");
}

}  // namespace
}  // namespace tev::shell::testing
