/*
 * Pins the table of supported baud rates to the termios speed codes, along with its text form and
 * the default rate. A separate table checks when two snapshots of the line error counters count as
 * a new error.
 */
#include <termios.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/serial/baud_rates.h"
#include "platform/serial/line_error_counts.h"

namespace tev::serial {
namespace {

TEST(BaudRates, TableRunsFrom1200To921600WithTheirSpeedCodes) {
  struct Row {
    int baud;
    speed_t code;
  };
  const Row rows[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                      {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                      {230400, B230400}, {460800, B460800}, {921600, B921600}};
  const auto bauds = supportedBauds();
  // Must stop the test on a mismatch, because the loop below indexes bauds by row number.
  ASSERT_EQ(bauds.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].baud);
    EXPECT_EQ(bauds[i], rows[i].baud);
    // Asserted before the result is dereferenced on the next line.
    ASSERT_TRUE(speedCode(rows[i].baud));
    EXPECT_EQ(*speedCode(rows[i].baud), rows[i].code);
  }
  EXPECT_TRUE(std::is_sorted(bauds.begin(), bauds.end()));
  EXPECT_EQ(kDefaultBaud, 38400);
}

// 300 and 600 have termios constants of their own, yet must be refused because the table starts at
// 1200.
TEST(BaudRates, OtherRatesHaveNoCode) {
  for (int baud : {0, -1, 300, 600, 14400, 56000, 128000, 1000000}) EXPECT_FALSE(speedCode(baud)) << baud;
}

TEST(BaudRates, TextListsEveryRate) {
  EXPECT_EQ(supportedBaudsText(), "1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600");
}

TEST(LineErrorCounts, AnyCounterThatMovedIsANewError) {
  const LineErrorCounts base{5, 6, 7, 8, 9};
  struct Case {
    const char* name;
    LineErrorCounts now;
    bool expected;
  };
  // Each changed row moves one counter. In the last, the first counter drops from 5 to 0 and must
  // still report, so a check for larger values alone would miss it.
  const Case cases[] = {
      {"unchanged", {5, 6, 7, 8, 9}, false},     {"frame", {6, 6, 7, 8, 9}, true},
      {"overrun", {5, 7, 7, 8, 9}, true},        {"parity", {5, 6, 8, 8, 9}, true},
      {"break", {5, 6, 7, 9, 9}, true},          {"buffer overrun", {5, 6, 7, 8, 10}, true},
      {"wrapped to zero", {0, 6, 7, 8, 9}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(newLineErrors(base, c.now), c.expected) << c.name;
}

}  // namespace
}  // namespace tev::serial
