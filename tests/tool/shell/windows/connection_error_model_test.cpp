/*
 * Checks how the text about a failed connection is put together: the given error text, then
 * message 19 if the drive answered with bit 0 of its status register clear, then one line per
 * alarm. The first activation collects all this, and a later one changes nothing. Alarms are
 * fetched with GetError and then GetErrorNext until the drive has no more, refuses a read, or the
 * line limit is reached.
 */
#include "tool/shell/windows/model/connection_error_model.h"

#include <gtest/gtest.h>

#include "tests/tool/services/text_tables_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"

namespace tev::windows {
namespace {

class ConnectionErrorModelTest : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    settings.wLanguage = 1;
    settings.wActiveCh = 3;
    texts.msg.loadRecords("19,J19,Not ready.,C19,T19\r\n");
    // The drive starts as ready, so message 19 appears just in the tests that clear the register.
    shell.statusReg1 = kStatusReady;
  }
  FakeShell shell{settings};
};

TEST(AlarmLine, HoldsTheLastTwoDigitsOfTheMainCodeAndTheLastDigitOfTheSubCode) {
  EXPECT_EQ(alarmLine(5, 2, "Overcurrent"), "ERR05.2 Overcurrent\r\n");
  EXPECT_EQ(alarmLine(5, 12, "x"), "ERR05.2 x\r\n");
  // An empty prompt still leaves the blank after the code and the line end.
  EXPECT_EQ(alarmLine(42, 0, ""), "ERR42.0 \r\n");
  EXPECT_EQ(alarmLine(123, 7, "y"), "ERR23.7 y\r\n");
}

TEST_F(ConnectionErrorModelTest, AFailedStatusReadOnANotReadyDriveShowsTheTextThenMessage19ThenTheAlarms) {
  shell.statusReg1 = 0;
  shell.alarms = {{.mainCode = 5, .subCode = 2, .prompt = "Overcurrent"},
                  {.mainCode = 16, .subCode = 1, .prompt = "Overload"}};
  ConnectionErrorModel model(shell);
  model.setText("GetStatusReg1\r\n");
  model.activate();
  EXPECT_EQ(model.text(), "GetStatusReg1\r\nNot ready.\r\nERR05.2 Overcurrent\r\nERR16.1 Overload\r\n");
  // Two alarms take three reads, because the last one is what finds the list at its end.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"GetError 3", "GetErrorNext 3", "GetErrorNext 3"}));
}

// Message 19 says the drive reported itself not ready: only a register the
// drive answered says so. A drive that did not answer left the register
// unread (cleared to 0), which is no "bit 0 clear".
TEST_F(ConnectionErrorModelTest, Message19OnlyForARegisterTheDriveAnsweredWithBit0Clear) {
  // 0x20 and 0x21 differ in bit 0 alone. The third row also has that bit clear but was never read,
  // so the known flag must decide before the bit does.
  const struct {
    const char* name;
    bool read;
    std::int32_t reg1;
    std::string text;
  } rows[] = {
      {"read, bit 0 clear", true, 0x20, "GetStatusReg1\r\nNot ready.\r\n"},
      {"read, bit 0 set", true, 0x21, "GetStatusReg1\r\n"},
      {"never read", false, 0, "GetStatusReg1\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    shell.statusReg1Known = row.read;
    shell.statusReg1 = row.reg1;
    ConnectionErrorModel model(shell);
    model.setText("GetStatusReg1\r\n");
    model.activate();
    EXPECT_EQ(model.text(), row.text);
  }
}

TEST_F(ConnectionErrorModelTest, WithoutAlarmsShowsTheErrorTextAlone) {
  ConnectionErrorModel model(shell);
  model.setText("OpenCh\r\n");
  model.activate();
  EXPECT_EQ(model.text(), "OpenCh\r\n");
  EXPECT_EQ(model.alarmLines(), 0);
}

TEST_F(ConnectionErrorModelTest, ASecondActivationAddsNothing) {
  shell.alarms = {{.mainCode = 5, .subCode = 2, .prompt = "A"}};
  ConnectionErrorModel model(shell);
  model.setText("E\r\n");
  model.activate();
  // A different alarm is put in place so that a second fetch would show up as a line for B.
  shell.alarms = {{.mainCode = 7, .subCode = 1, .prompt = "B"}};
  model.activate();
  EXPECT_EQ(model.text(), "E\r\nERR05.2 A\r\n");
}

TEST_F(ConnectionErrorModelTest, ARefusedReadEndsTheListEvenThoughTheFlagStillSaysAlarm) {
  shell.alarms = {{.mainCode = 5, .subCode = 2, .prompt = "A"}, {.rc = -1, .leaveFlag = true}};
  // This is what the fake would return after the listed entries. It claims a further alarm, so
  // reading on after the refusal would add a "never" line.
  shell.noMoreAlarms = {.rc = 0, .exists = 255, .mainCode = 9, .subCode = 9, .prompt = "never"};
  ConnectionErrorModel model(shell);
  model.setText("E\r\n");
  model.activate();
  EXPECT_EQ(model.text(), "E\r\nERR05.2 A\r\n");
}

TEST_F(ConnectionErrorModelTest, ARefusedFirstReadAddsNoAlarmLines) {
  shell.statusReg1 = 0;
  // Message 19 does not depend on the alarm reads, so it still appears when the first of them is
  // refused.
  shell.alarms = {{.rc = -1, .leaveFlag = true}};
  ConnectionErrorModel model(shell);
  model.setText("E\r\n");
  model.activate();
  EXPECT_EQ(model.text(), "E\r\nNot ready.\r\n");
}

TEST_F(ConnectionErrorModelTest, ADriveThatNeverStopsReportingAlarmsIsCutOff) {
  shell.noMoreAlarms = {.rc = 0, .exists = 255, .mainCode = 1, .subCode = 1, .prompt = "again"};
  ConnectionErrorModel model(shell);
  model.activate();
  EXPECT_EQ(model.alarmLines(), kMaxAlarmLines);
  // The call count equals the line limit, which shows that no further read follows the last line
  // allowed.
  EXPECT_EQ(shell.calls.size(), static_cast<std::size_t>(kMaxAlarmLines));
}

}  // namespace
}  // namespace tev::windows
