/*
 * Drives MotorlessModel, the state behind a dialog that sets a drive to run without a motor,
 * against a FakeShell that logs the calls it gets. The model opens with the drive's present state,
 * clicks and typed text change the choices, and ok() returns an Outcome that tells the window what
 * comes next. After Wait the dialog stays closed to input until settled() resets the error and
 * lets it go. Parameter 0 of the ParamList sets the limits of the load.
 */
#include "tool/shell/windows/model/motorless_model.h"

#include <gtest/gtest.h>

#include "tests/tool/services/text_tables_fixture.h"
#include "tests/tool/shell/windows/fake_shell.h"
#include "tool/services/model/param_list.h"

namespace tev::windows {
namespace {

// Each test builds its own model, because the opening state depends on what the test has put into
// shell and params beforehand.
class MotorlessModelTest : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    // Channel 2 is the first number in the shell calls the tests expect, which shows that the
    // active channel is the one addressed.
    settings.wActiveCh = 2;
  }
  // Parameter 0 in the working list with a range and a unit.
  void defineLoadParam(std::int32_t low, std::int32_t high, std::uint8_t range = 255) {
    model::ParamDef& def = params.udParams[0];
    def.wNo = 0;
    def.csName = "Load";
    def.wMin = low;
    def.wMax = high;
    def.boRange = range;
    def.csUnit = "%";
    // The count is what makes entry 0 part of the working list. Setting it back to 0 hides the
    // definition without erasing it.
    params.wParamCount = 1;
  }
  FakeShell shell{settings};
  // params is constructed from values, so values has to be declared before it.
  model::ValueTables values;
  model::ParamList params{values};
};

TEST_F(MotorlessModelTest, OpensUnlockedOnADriveWithAMotor) {
  MotorlessModel model(shell, params);
  EXPECT_FALSE(model.locked());
  EXPECT_EQ(model.motorOption(), 0);
  EXPECT_EQ(model.powerOption(), 0);
  EXPECT_EQ(model.loadText(), "");
  EXPECT_TRUE(model.motorOptionsEnabled());
  EXPECT_TRUE(model.powerOptionsEnabled());
  EXPECT_TRUE(model.okEnabled());
  // The load belongs to motor option 1, no motor, and a drive with a motor opens with option 0.
  EXPECT_FALSE(model.loadEnabled());
}

TEST_F(MotorlessModelTest, OpensLockedOnADriveRunningMotorlessWithoutPower) {
  // Set before the model is constructed, since its opening choices and its lock come from these
  // values.
  shell.motorless = true;
  shell.motorlessNoPower = true;
  shell.motorlessLoad = 150;
  MotorlessModel model(shell, params);
  EXPECT_TRUE(model.locked());
  EXPECT_EQ(model.motorOption(), 1);
  EXPECT_EQ(model.powerOption(), 1);
  EXPECT_EQ(model.loadText(), "150");
  EXPECT_FALSE(model.motorOptionsEnabled());
  EXPECT_FALSE(model.powerOptionsEnabled());
  EXPECT_FALSE(model.loadEnabled());
  EXPECT_FALSE(model.okEnabled());
  EXPECT_TRUE(model.cancelEnabled());
  model.clickMotor(0);
  EXPECT_EQ(model.motorOption(), 1) << "the motor choice ignores clicks while locked";
  EXPECT_FALSE(model.powerOptionsEnabled());
}

TEST_F(MotorlessModelTest, TheMotorChoiceEnablesTheLoadForNoMotorOnly) {
  MotorlessModel model(shell, params);
  model.clickMotor(1);
  EXPECT_TRUE(model.loadEnabled());
  EXPECT_TRUE(model.powerOptionsEnabled());
  model.clickMotor(0);
  EXPECT_FALSE(model.loadEnabled());
}

TEST_F(MotorlessModelTest, TheToolTipNamesParameter0sRangeAndUnit) {
  defineLoadParam(0, 300);
  EXPECT_EQ(MotorlessModel(shell, params).loadToolTip(), "Min:0  Max:300  Unit:%");
  params.wParamCount = 0;
  // The tip is then two spaces, not an empty string, so a check for emptiness would not recognise
  // it.
  EXPECT_EQ(MotorlessModel(shell, params).loadToolTip(), "  ");
}

TEST_F(MotorlessModelTest, ALoadOutsideParameter0sRangeOrNotANumberBecomes0) {
  defineLoadParam(0, 300);
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The upper limit 300 is kept, while 301 and -1 lie one step outside. "12x" shows that the whole
  // text has to be a number, not just its start, and 123456789012 does not even fit 32 bits.
  for (const Case& c : {Case{"120", "120"}, Case{"300", "300"}, Case{"301", "0"}, Case{"-1", "0"},
                        Case{"abc", "0"}, Case{"12x", "0"}, Case{"123456789012", "0"}}) {
    MotorlessModel model(shell, params);
    model.setLoadText(c.typed);
    model.leaveLoad();
    EXPECT_EQ(model.loadText(), c.kept) << c.typed;
  }
}

TEST_F(MotorlessModelTest, WithoutParameter0AnyThirtyTwoBitValueIsAccepted) {
  // Both ends of the signed 32-bit range are kept when no parameter 0 narrows it.
  for (const char* typed : {"2147483647", "-2147483648", "77"}) {
    MotorlessModel model(shell, params);
    model.setLoadText(typed);
    model.leaveLoad();
    EXPECT_EQ(model.loadText(), typed);
  }
  MotorlessModel model(shell, params);
  // One above the largest 32-bit value counts as unreadable, so the load falls back to 0 instead
  // of wrapping to a negative number.
  model.setLoadText("2147483648");
  model.leaveLoad();
  EXPECT_EQ(model.loadText(), "0");
}

TEST_F(MotorlessModelTest, OkWithAMotorPresentSendsNothing) {
  MotorlessModel model(shell, params);
  // The power choice has no effect while the motor option is 0: ok() closes without even reading
  // the status register.
  model.choosePower(1);
  EXPECT_EQ(model.ok(), MotorlessModel::Outcome::Close);
  EXPECT_TRUE(shell.calls.empty());
}

TEST_F(MotorlessModelTest, OkWhileTheServoIsOnAsksForMessage20AndSendsNothing) {
  shell.statusReg1OnRead = kStatusServoOn | kStatusReady;
  MotorlessModel model(shell, params);
  model.clickMotor(1);
  EXPECT_EQ(model.ok(), MotorlessModel::Outcome::ServoOn);
  // The status is read when OK is pressed, and the servo-on bit stops the work before
  // ChangeMotorless. The dialog stays usable, so OK can be pressed again once the servo is off.
  EXPECT_EQ(shell.calls, std::vector<std::string>{"GetStatusReg1 2"});
  EXPECT_TRUE(model.okEnabled());
  EXPECT_TRUE(model.canClose());
}

TEST_F(MotorlessModelTest, ASuccessfulChangeWaitsThenResetsTheErrorOnceAndCloses) {
  MotorlessModel model(shell, params);
  model.clickMotor(1);
  model.choosePower(1);
  model.setLoadText("120");
  EXPECT_EQ(model.ok(), MotorlessModel::Outcome::Wait);
  EXPECT_FALSE(model.okEnabled());
  EXPECT_FALSE(model.cancelEnabled());
  EXPECT_FALSE(model.motorOptionsEnabled());
  EXPECT_FALSE(model.powerOptionsEnabled());
  EXPECT_FALSE(model.loadEnabled());
  // Between Wait and settled() the user can neither repeat the change nor leave, so the error
  // reset is not skipped.
  EXPECT_FALSE(model.canClose());
  // The numbers after ChangeMotorless are channel, power flag and load. The flag is the reverse of
  // the choice: power option 1, without power, is sent as 0.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"GetStatusReg1 2", "ChangeMotorless 2 0 120"}));
  EXPECT_EQ(model.settled(), MotorlessModel::Outcome::Close);
  EXPECT_EQ(shell.calls.back(), "ResetError 2");
  EXPECT_TRUE(model.canClose());
}

TEST_F(MotorlessModelTest, WithPowerSendsFlag1AndAnEmptyLoadSends0) {
  MotorlessModel model(shell, params);
  model.clickMotor(1);
  // Neither power nor load was touched: power option 0 goes out as flag 1 and the empty load text
  // as 0.
  EXPECT_EQ(model.ok(), MotorlessModel::Outcome::Wait);
  EXPECT_EQ(shell.calls.back(), "ChangeMotorless 2 1 0");
}

TEST_F(MotorlessModelTest, ARefusedChangeLeavesTheDialogDisabledButClosable) {
  shell.changeMotorlessRc = -1;
  MotorlessModel model(shell, params);
  model.clickMotor(1);
  EXPECT_EQ(model.ok(), MotorlessModel::Outcome::Refused);
  EXPECT_FALSE(model.okEnabled());
  EXPECT_FALSE(model.cancelEnabled());
  // Unlike after Wait, no settled() call comes here to release the dialog, so it has to be
  // closable at once.
  EXPECT_TRUE(model.canClose());
  // The two calls are the status read and the refused change itself.
  EXPECT_EQ(shell.calls.size(), 2u) << "no error reset after a refused change";
}

}  // namespace
}  // namespace tev::windows
