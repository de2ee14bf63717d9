// Typed lines against a simulated drive with state, through the control as
// the tool calls it: the version line's answer text, parameter writes and
// calculations that change the drive's values, a refused write's error text,
// and the all reset by text.

#include <string>

#include "tests/drivesim/drive_state.h"
#include "tests/link/control/amp_fixture.h"

namespace tev::link::control {
namespace {

using automation::S_OK;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class TextCommandDriveTest : public AmpTest {
 protected:
  void SetUp() override {
    startLine({0});
    drive(0, [](drivesim::SimDrive& d) { d.loadPreset(drivesim::DrivePreset::of(drivesim::Family::J6)); });
    openPort();
    openChannel(SINGLE_CH);
    ResetTiming timing;
    timing.pause = [this](std::chrono::milliseconds d) { pauses_.push_back(d); };
    control().setResetTiming(timing);
  }

  // Types the line as the terminal does (Ev form), waits for its answer and
  // returns the answer's text.
  std::u16string type(const std::string& line) {
    std::int32_t key = KEY_NONE;
    std::int32_t rc = RET_NG;
    EXPECT_EQ(amp.ExecTextCommandEv(SINGLE_CH, u16(line), &key, &rc), S_OK);
    if (rc != RET_OK) {
      // A refusal after a channel failure: say which failure it was.
      apartment_->pump();
      std::string errors;
      for (const SeenEvent& e : seenOf(eventid::OnError)) errors += " " + std::to_string(e.countOrCode);
      ADD_FAILURE() << line << " refused with " << rc << "; channel errors:" << errors;
      return u"(refused)";
    }
    const bool arrived = pumpUntil([&] {
      for (const SeenEvent& e : seenOf(eventid::DataRecieved))
        if (e.key == key && e.ch == SINGLE_CH) return true;
      return false;
    });
    EXPECT_TRUE(arrived) << line;
    seen_.clear();
    std::u16string text;
    EXPECT_EQ(amp.CommandB2T(SINGLE_CH, key, &text), S_OK);
    return text;
  }

  // A public decimal parameter whose range leaves room above its value.
  drivesim::ParamEntry someParameter() {
    return drive(0, [](drivesim::SimDrive& d) {
      for (const drivesim::ParamEntry& e : d.state().params.entries()) {
        if (!e.definition.hidden && !e.definition.bitRegister() && e.value + 10 <= e.definition.max) return e;
      }
      ADD_FAILURE() << "the model has no writable decimal parameter";
      return drivesim::ParamEntry{};
    });
  }
  std::int32_t valueOf(int no) {
    return drive(0, [no](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }

  std::vector<std::chrono::milliseconds> pauses_;  // host thread only
};

TEST_F(TextCommandDriveTest, VersionLineAnswersWithTheDrivesVersionText) {
  const std::string version = drive(0, [](drivesim::SimDrive& d) { return d.state().identity.versionAnswer(); });
  EXPECT_EQ(type("@44"), u"R1S :" + u16(version));

  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_NG;
  std::u16string prompt;
  ASSERT_EQ(amp.ExecTextCommand(SINGLE_CH, u"@44", &key, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(prompt, u"R1S :" + u16(version));
}

TEST_F(TextCommandDriveTest, ParameterWriteByTextChangesTheDrivesValue) {
  const drivesim::ParamEntry p = someParameter();
  const std::string no = std::to_string(p.definition.no);
  const std::int32_t target = p.value + 7;
  EXPECT_EQ(type("#" + no + "=" + std::to_string(target)), u"R00");
  EXPECT_EQ(valueOf(p.definition.no), target);
  // Read back by text: its name (12 bytes at most) and the new value.
  EXPECT_EQ(type("#" + no), u"R1D " + u16(p.definition.name.substr(0, 12)) + u":" + u16(std::to_string(target)));
  // A calculation from the parameter's own value.
  EXPECT_EQ(type("#" + no + "=#" + no + "+2"), u"R00");
  EXPECT_EQ(valueOf(p.definition.no), target + 2);
}

TEST_F(TextCommandDriveTest, WriteOutsideTheRangeAnswersWithTheDrivesErrorText) {
  const drivesim::ParamEntry p = someParameter();
  const std::string line = "#" + std::to_string(p.definition.no) + "=" + std::to_string(std::int64_t{p.definition.max} + 1);
  EXPECT_EQ(type(line), u"ERR35.4 Out of range");
  EXPECT_EQ(valueOf(p.definition.no), p.value);
}

TEST_F(TextCommandDriveTest, AllResetByTextRestoresTheDefaultsAndTheLinkComesBack) {
  const drivesim::ParamEntry p = someParameter();
  const std::string no = std::to_string(p.definition.no);
  EXPECT_EQ(type("#" + no + "=" + std::to_string(p.definition.def + 3)), u"R00");
  const std::int32_t guard = drive(0, [](drivesim::SimDrive& d) { return d.state().params.allResetGuard; });
  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.ExecTextCommandEv(SINGLE_CH, u16("@90:" + std::to_string(guard)), &key, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(pauses_, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(3000)}));
  EXPECT_EQ(valueOf(p.definition.no), p.definition.def);
  EXPECT_EQ(type("#" + no), u"R1D " + u16(p.definition.name.substr(0, 12)) + u":" + u16(std::to_string(p.definition.def)));
}

}  // namespace
}  // namespace tev::link::control
