// A failed port open is told on the standard error stream with the device and
// the reason, once until a port opens again.

#include <errno.h>  // program_invocation_short_name

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/serial/open_errors.h"
#include "platform/serial/tty_port.h"
#include "tests/platform/serial/pty_pair.h"
#include "tests/support/temp_dir.h"

namespace tev::serial {
namespace {

using test::PtyPair;

// What `fn` writes on the standard error stream.
std::string stderrOf(const std::function<void()>& fn) {
  ::testing::internal::CaptureStderr();
  fn();
  return ::testing::internal::GetCapturedStderr();
}

std::string toldLine(const std::string& text) { return std::string(program_invocation_short_name) + ": " + text + "\n"; }

TEST(OpenNotice, MissingDeviceIsToldOnceWithItsPathUntilAPortOpens) {
  tev::testing::TempDir dir;
  const std::string path = (dir / "ttyUSB9").string();
  OpenResult refused;
  const std::string told = stderrOf([&] { refused = TtyPort::open(path); });
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.error, missingDeviceText(path));  // the caller's text is as before
  EXPECT_EQ(told, toldLine(missingDeviceText(path)));
  EXPECT_NE(told.find("\"" + path + "\" does not exist"), std::string::npos) << told;

  // A caller that keeps trying is not told again.
  EXPECT_EQ(stderrOf([&] {
              for (int i = 0; i < 3; ++i) EXPECT_FALSE(TtyPort::open(path));
            }),
            "");

  // After a port has opened, the device's absence is news again.
  PtyPair pty;
  EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(TtyPort::open(pty.slavePath())); }), "");
  EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(TtyPort::open(path)); }), toldLine(missingDeviceText(path)));
}

TEST(OpenNotice, DeviceHeldByAnotherIsToldAsBusy) {
  PtyPair pty;
  OpenResult held = TtyPort::open(pty.slavePath());
  ASSERT_TRUE(held) << held.error;
  EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(TtyPort::open(pty.slavePath())); }),
            toldLine(busyDeviceText(pty.slavePath())));
}

TEST(OpenNotice, AReasonThatDoesNotNameTheDeviceIsToldWithIt) {
  PtyPair pty;
  ASSERT_TRUE(TtyPort::open(pty.slavePath()));  // closed again at once
  EXPECT_EQ(stderrOf([&] { EXPECT_FALSE(TtyPort::open(pty.slavePath(), 14400)); }),
            toldLine("Serial device \"" + pty.slavePath() + "\": " + unsupportedBaudText(14400)));
}

}  // namespace
}  // namespace tev::serial
