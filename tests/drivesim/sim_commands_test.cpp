// The drive with state through raw frames, one table of (request, expected
// answer) per command group. The rows of a table run in order on one drive,
// so a row sees what the rows above it changed.
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/sim_errors.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;
using link::COMMAND_TYPE2;

// What a row expects of its answer. Parts left empty are not compared: an empty h or w checks no
// field, and an unset text ignores the name, while a text set to "" demands an empty one.
struct Expect {
  std::optional<DriveError> error;
  std::vector<std::int32_t> h;  // the first h fields, as signed 16-bit values
  std::vector<std::int32_t> w;  // the first w fields
  std::optional<std::string> text;
};

// Passes for an answer that is not an error; the fields it echoes are not looked at.
Expect ok() { return {}; }
Expect refused(const DriveError& e) { return {e, {}, {}, {}}; }
// Lists may be shorter than the frame's fields. fields({0, 2}) checks hData1 and hData2 and leaves
// the w fields and the name open.
Expect fields(std::vector<std::int32_t> h, std::vector<std::int32_t> w = {}, std::optional<std::string> text = {}) {
  return {std::nullopt, std::move(h), std::move(w), std::move(text)};
}
Expect text(std::string t) { return {std::nullopt, {}, {}, std::move(t)}; }

struct Row {
  const char* name;
  std::uint16_t code;
  COMMAND_TYPE layout;
  FrameFields request;
  Expect expect;
};

// A failed ASSERT leaves this function but not the loop in run(), so the remaining rows still go
// out. Since rows build on each other, the first failing row is the one to look at; later failures
// may just follow from it.
void check(const Row& row, const std::optional<Answer>& a) {
  // The rows share these assertions, so the row name in the trace is what tells which one failed.
  SCOPED_TRACE(row.name);
  ASSERT_TRUE(a) << "no answer";
  // The answer has to name the command it belongs to: 0x4032 must come back as main code 0x40 and
  // sub code 0x32.
  EXPECT_EQ(a->header.mainCode, row.code >> 8);
  EXPECT_EQ(a->header.subCode, row.code & 0xFF);
  if (row.expect.error) {
    ASSERT_TRUE(a->isError());
    EXPECT_EQ(a->error.topCode, row.expect.error->top);
    EXPECT_EQ(a->error.mainError, row.expect.error->mainError);
    EXPECT_EQ(a->error.subError, row.expect.error->subError);
    // For an expected error the three codes decide; data and text are not compared.
    return;
  }
  ASSERT_FALSE(a->isError()) << "error " << a->error.topCode << "/" << std::hex << a->error.mainError << "/"
                             << a->error.subError;
  // The expected value is narrowed to 16 bits as on the link, so a row may write 0x8005 or -32763
  // for the same field. The w fields below are compared at full width.
  for (std::size_t i = 0; i < row.expect.h.size(); ++i)
    EXPECT_EQ(a->data.h[i], static_cast<std::int16_t>(row.expect.h[i])) << "hData" << i + 1;
  for (std::size_t i = 0; i < row.expect.w.size(); ++i) EXPECT_EQ(a->data.w[i], row.expect.w[i]) << "wData" << i + 1;
  if (row.expect.text) {
    EXPECT_EQ(a->text(), *row.expect.text);
  }
}

// Each test gets a fresh J6 drive, so changes carry over from row to row within a test but not
// from one test to the next.
class SimCommands : public ::testing::Test {
 protected:
  void run(const std::vector<Row>& rows) {
    for (const Row& row : rows) check(row, talk.call(1, row.code, row.layout, row.request));
  }
  // The drive must stay declared before talk, which is constructed from it; members are built in
  // declaration order.
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

// Rows depend on the ones above. #3 holds 50 and is copied into #9 by the reference mark, so
// CalcParam with both operands by reference stores 50 + 50 = 100 in #13. In the CalcParam requests
// the third h field picks the operator: 1 adds, 2 subtracts, 4 divides. A number above 16 bits
// wraps before the drive sees it: 70000 - 65536 = 4464.
TEST_F(SimCommands, ParameterAndLinkSettingCommands) {
  // SecretParam 1 turns status register 1 from 0x00010121 into 0x00010131, a difference of 0x10,
  // which is bit 4. Protected parameters answer between that row and SecretParam 0, so moving a
  // row across either one changes its expected result. AllReset can be a row here because its
  // wrong guard number draws an error; an accepted reset restarts the drive without an answer.
  run({
      {"GetParam #3: number, display form, value and name", 0x3000, COMMAND_TYPE1, hw({3}),
       fields({3, 0}, {50}, "Velocity loo")},
      {"GetParam of a bit register reads hexadecimal", 0x3000, COMMAND_TYPE1, hw({98}), fields({98, 6}, {0})},
      {"GetParam 320 reads status register 1", 0x3000, COMMAND_TYPE1, hw({320}),
       fields({320, 6}, {0x00010121}, "Status regis")},
      {"GetParam of a monitor", 0x3000, COMMAND_TYPE1, hw({308}), fields({308, 0}, {2830}, "DC bus volta")},
      {"GetParam of a number the model lacks", 0x3000, COMMAND_TYPE1, hw({17}), refused(err::kNoSuchNumber)},
      {"GetParam of a protected parameter while the mode is off", 0x3000, COMMAND_TYPE1, hw({120}),
       refused(err::kProtected)},
      {"SetParam within the range", 0x2000, COMMAND_TYPE0, hw({1, 0}, {20}), ok()},
      {"GetParam reads the new value", 0x3000, COMMAND_TYPE1, hw({1}), fields({1, 0}, {20})},
      {"SetParam above the maximum", 0x2000, COMMAND_TYPE0, hw({1, 0}, {31}), refused(err::kOutOfRange)},
      {"SetParam below the minimum", 0x2000, COMMAND_TYPE0, hw({6, 0}, {9}), refused(err::kOutOfRange)},
      {"SetParam puts any value into a bit register", 0x2000, COMMAND_TYPE0, hw({98, 0}, {-1}), ok()},
      {"the bit register holds it", 0x3000, COMMAND_TYPE1, hw({98}), fields({98, 6}, {-1})},
      {"SetParam of a monitor", 0x2000, COMMAND_TYPE0, hw({300, 0}, {1}), refused(err::kReadOnly)},
      {"SetParam 70000 arrives as number 4464", 0x2000, COMMAND_TYPE0, hw({70000, 0}, {1}),
       refused(err::kNoSuchNumber)},
      {"SetParam with the reference mark copies #3 into #9", 0x2000, COMMAND_TYPE0, hw({9, 0x01}, {3}), ok()},
      {"#9 holds #3's value", 0x3000, COMMAND_TYPE1, hw({9}), fields({9, 0}, {50})},
      {"CalcParam 3 + 2 into #5", 0x2400, COMMAND_TYPE0, hw({5, 0, 1}, {3, 2}), ok()},
      {"#5 holds 5", 0x3000, COMMAND_TYPE1, hw({5}), fields({5, 0}, {5})},
      {"CalcParam #3 + #9 into #13, both by reference (option byte 0x03)", 0x2400, COMMAND_TYPE0,
       hw({13, 0x03, 1}, {3, 9}), ok()},
      {"#13 holds 100", 0x3000, COMMAND_TYPE1, hw({13}), fields({13, 0}, {100})},
      {"CalcParam 7 - 9 below #13's minimum", 0x2400, COMMAND_TYPE0, hw({13, 0, 2}, {7, 9}),
       refused(err::kOutOfRange)},
      {"CalcParam dividing by zero", 0x2400, COMMAND_TYPE0, hw({13, 0, 4}, {7, 0}), refused(err::kDivideByZero)},
      {"CalcParam with an unknown operator", 0x2400, COMMAND_TYPE0, hw({13, 0, 9}, {7, 1}),
       refused(err::kBadOperator)},
      {"SecretParam 2 is no mode", 0x4063, COMMAND_TYPE0, hw({2}), refused(err::kOutOfRange)},
      {"SecretParam 1 opens the protected parameters", 0x4063, COMMAND_TYPE0, hw({1}), ok()},
      {"status register 1 has bit 4", 0x3000, COMMAND_TYPE1, hw({320}), fields({320, 6}, {0x00010131})},
      {"GetParam #120 now answers", 0x3000, COMMAND_TYPE1, hw({120}), fields({120, 6}, {0}, "Maker regist")},
      {"SecretParam 0 closes them", 0x4063, COMMAND_TYPE0, hw({0}), ok()},
      {"GetParam #121 is protected again", 0x3000, COMMAND_TYPE1, hw({121}), refused(err::kProtected)},
      {"SetT0 20", 0x0111, COMMAND_TYPE0, hw({}, {20}), ok()},
      {"GetT0 reads 20", 0x0110, COMMAND_TYPE0, {}, fields({}, {20})},
      {"SetT0 0", 0x0111, COMMAND_TYPE0, hw({}, {0}), refused(err::kOutOfRange)},
      {"BPR 0: the drive kind of a rotary drive", 0xA201, COMMAND_TYPE0, hw({0}), fields({0, 0}, {0})},
      {"BPR 111: rated torque", 0xA201, COMMAND_TYPE0, hw({111}), fields({111, 0}, {32})},
      {"BPR of a missing base parameter", 0xA201, COMMAND_TYPE0, hw({7}), refused(err::kNoSuchNumber)},
      {"BPW of the drive kind", 0xA200, COMMAND_TYPE0, hw({0}, {1}), refused(err::kReadOnly)},
      {"BPW 12", 0xA200, COMMAND_TYPE0, hw({12}, {1}), ok()},
      {"BPR 12 reads it", 0xA201, COMMAND_TYPE0, hw({12}), fields({12, 0}, {1})},
      {"APW 3", 0xA300, COMMAND_TYPE0, hw({3}, {-7}), ok()},
      {"APR 3 reads it", 0xA301, COMMAND_TYPE0, hw({3}), fields({3, 0}, {-7})},
      {"CPW 2", 0x9100, COMMAND_TYPE0, hw({2}, {44}), ok()},
      {"CPR 2 reads it", 0x9101, COMMAND_TYPE0, hw({2}), fields({2, 0}, {44})},
      {"CMR 1: a fieldbus monitor in hexadecimal", 0x9102, COMMAND_TYPE0, hw({1}), fields({1, 5}, {0})},
      {"AllReset with a wrong guard number", 0x405A, COMMAND_TYPE0, hw({0x1234}), refused(err::kBadGuard)},
  });
}

TEST_F(SimCommands, DriveConditionWordsAndRegistration) {
  // The words are set directly in the state. A negative word and 0x7FFFFFFF show that sign and all
  // 32 bits survive the link.
  drive.state().params.conditionWords = {1, -2, 3, 0x7FFFFFFF};
  run({
      {"GetDrvCondition passes the four words", 0x4040, COMMAND_TYPE0, hw({}, {1}), fields({}, {1, -2, 3, 0x7FFFFFFF})},
      {"SetParam #0", 0x2000, COMMAND_TYPE0, hw({0, 0}, {250}), ok()},
      {"RegistParam takes a few ticks and answers", 0x4010, COMMAND_TYPE0, {}, ok()},
  });
  // An answer without error does not prove the save, so the state is read behind the link: one
  // registration counted, and the stored value of #0 equal to the 250 set just before.
  EXPECT_EQ(drive.state().params.registrations, 1);
  EXPECT_EQ(drive.state().params.find(0)->stored, 250);
}

// What the tool derives from the base string and the base parameters.
struct IdentityCase {
  const char* name;
  Family family;
  const char* variant;
  int familyCode;     // characters 5-6, lower case: j6 0, l6 1, n6 2
  int interfaceCode;  // character 18: c 1, p 2, m 3, else 0
  int kind;           // base parameter 0
};

// Runs the same identity checks on each preset of the list below; the drive is built inside the
// test because family and variant come from the parameter.
class SimIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(SimIdentity, BaseStringVersionAndKindAsTheToolReadsThem) {
  const IdentityCase& c = GetParam();
  SimDrive drive(0, DrivePreset::of(c.family, c.variant));
  RawTalk talk(drive);
  auto base = talk.call(1, 0x405E, COMMAND_TYPE2);
  ASSERT_TRUE(base);
  std::string lower = base->text();
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Stops here on a short string, since the code below reads up to index 17, the 18th character.
  ASSERT_GE(lower.size(), 18u) << lower;
  const std::string fam = lower.substr(4, 2);
  // Characters 5-6 counted from 1 are the two at index 4. An unknown family becomes -1, which no
  // case expects, so it cannot pass by accident; an unknown interface letter, by contrast, reads
  // as 0, a value some cases do expect.
  EXPECT_EQ(fam == "j6" ? 0 : fam == "l6" ? 1 : fam == "n6" ? 2 : -1, c.familyCode) << lower;
  const char letter = lower[17];
  EXPECT_EQ(letter == 'c' ? 1 : letter == 'p' ? 2 : letter == 'm' ? 3 : 0, c.interfaceCode) << lower;

  auto version = talk.call(1, 0x402C, COMMAND_TYPE2);
  ASSERT_TRUE(version);
  const std::string v = version->text();
  const auto first = v.find(':');
  const auto last = v.rfind(':');
  // Catches a string without a colon, where both searches return npos, as well as one with a
  // single colon, where both find the same place.
  ASSERT_NE(first, last) << v;
  EXPECT_EQ(v.substr(0, first), std::string("TEV") + familyName(c.family));
  // The middle part lies between the two colons, hence the - 1: colons at positions 6 and 11 leave
  // 4 characters, the length of "1.02". A third colon would end up inside this part and fail the
  // comparison.
  EXPECT_EQ(v.substr(first + 1, last - first - 1), "1.02");
  EXPECT_EQ(v.substr(last + 1), "3F2A");

  auto kind = talk.call(1, 0xA201, COMMAND_TYPE0, hw({0}));
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->data.w[0], c.kind);
  auto motor = talk.call(1, 0xA201, COMMAND_TYPE0, hw({50}));
  ASSERT_TRUE(motor);
  // The motor type is taken from bit 2 of base parameter 50, so the other bits may hold anything:
  // a value of 3 passes and 4 fails.
  EXPECT_EQ((motor->data.w[0] >> 2) & 1, 0);  // motor type 0
  auto serial = talk.call(1, 0xA107, COMMAND_TYPE2);
  ASSERT_TRUE(serial);
  EXPECT_EQ(serial->text(), std::string("SN") + familyName(c.family) + "-240415-001");
  auto adjust = talk.call(1, 0x405F, COMMAND_TYPE2);
  ASSERT_TRUE(adjust);
  // The content is left open; the test asks just for some text.
  EXPECT_FALSE(adjust->text().empty());
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters, digits and underscores, which a new case has to respect. Expected codes belong
// to the preset and cannot be copied by variant alone: J6 STD1 has interface code 0, while L6 STD3
// has 1.
INSTANTIATE_TEST_SUITE_P(Presets, SimIdentity,
                         ::testing::Values(IdentityCase{"J6_STD1", Family::J6, "STD1", 0, 0, 0},
                                           IdentityCase{"J6_ML2", Family::J6, "ML2", 0, 3, 0},
                                           IdentityCase{"L6_STD3", Family::L6, "STD3", 1, 1, 1},
                                           IdentityCase{"L6_PDP1", Family::L6, "PDP1", 1, 2, 1},
                                           IdentityCase{"N6", Family::N6, "STD1", 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Write and read commands come in pairs, so each read shows what its write left. The 24 letters
// plus "YZ0123" make 30 characters, of which the first 24 come back. The serial number is
// overwritten at full length to show that a read returns the whole field and nothing of the old
// text.
TEST_F(SimCommands, StringRegisters) {
  const std::string twentyFour = "ABCDEFGHIJKLMNOPQRSTUVWX";
  run({
      {"PSAW ABC", 0xA100, COMMAND_TYPE2, textFields("ABC"), ok()},
      {"PSAR reads ABC", 0xA101, COMMAND_TYPE2, {}, text("ABC")},
      {"PSBR of an empty register", 0xA103, COMMAND_TYPE2, {}, text("")},
      {"PSCW of 30 characters carries 24", 0xA104, COMMAND_TYPE2, textFields(twentyFour + "YZ0123"), ok()},
      {"PSCR reads the 24", 0xA105, COMMAND_TYPE2, {}, text(twentyFour)},
      {"PSDW overwrites the serial number", 0xA106, COMMAND_TYPE2, textFields(twentyFour), ok()},
      {"PSDR reads all 24 characters", 0xA107, COMMAND_TYPE2, {}, text(twentyFour)},
  });
}

// The expected status word 0x15090120 differs from the 0x00010121 of a drive without alarms in
// three places: 0x15 is main code 21 of the first current alarm, bit 19 is the alarm bit, and bit
// 0 is clear because alarm 41 is a major fault.
TEST_F(SimCommands, AlarmsHistoryAndReset) {
  AlarmState& a = drive.state().alarms;
  // The stamp must be set before each raise, because the history entry takes the hours at that
  // moment. Two different stamps let the rows tell the entries apart.
  a.hours = 0x1A;
  drive.raiseAlarm(21, 0);  // overload: minor, resettable
  a.hours = 0x2B;
  drive.raiseAlarm(41, 0);  // encoder disconnection: major, needs a power cycle
  // The current alarms stand in the order raised, so 21 comes first, while the history starts with
  // the newest, 41. The next-entry rows rely on the cursor their first-entry row has set and must
  // stay right behind it. ResetError removes 21, so GetError then finds 41 as entry 0. ClearError
  // comes late because the history reads above it need both entries; it leaves the current alarms
  // alone.
  run({
      {"status register 1: alarm bit, code 21 in bits 24-31, not normal", 0x3000, COMMAND_TYPE1, hw({320}),
       fields({320, 6}, {0x15090120})},
      {"GetError: the first current alarm", 0x4032, COMMAND_TYPE1, {}, fields({1}, {21, 0}, "Overload")},
      {"GetErrorNext: the second", 0x4033, COMMAND_TYPE1, {}, fields({1}, {41, 0}, "Encoder disc")},
      {"GetErrorNext: no more", 0x4033, COMMAND_TYPE1, {}, fields({0}, {0, 0}, "")},
      {"GetErrorHis: the newest entry with its hours", 0x4034, COMMAND_TYPE1, {}, fields({1, 0x2B}, {41, 0})},
      {"GetErrorHisNext: the older one", 0x4035, COMMAND_TYPE1, {}, fields({1, 0x1A}, {21, 0})},
      {"GetErrorHisNext: no more", 0x4035, COMMAND_TYPE1, {}, fields({0}, {0, 0})},
      {"GetErrorDirect 2: entry number and count", 0x4036, COMMAND_TYPE1, hw({2}), fields({2, 2}, {41, 0})},
      {"GetErrorDirect 3: none, the count", 0x4036, COMMAND_TYPE1, hw({3}), fields({0, 2}, {0, 0})},
      {"GetErrorHisDirect 1: number in the high byte, hours in the low byte", 0x4037, COMMAND_TYPE1, hw({1}),
       fields({0x012B, 2}, {41, 0}, "Encoder disc")},
      {"GetErrorHisDirect 0 names no entry", 0x4037, COMMAND_TYPE1, hw({0}), fields({0, 2})},
      {"ResetError clears the resettable alarm", 0x4004, COMMAND_TYPE0, {}, ok()},
      {"the major fault stays", 0x4032, COMMAND_TYPE1, {}, fields({1}, {41, 0})},
      {"ServoControl on is refused with an alarm", 0x4008, COMMAND_TYPE0, hw({1}), refused(err::kAlarm)},
      {"ClearError empties the history", 0x4013, COMMAND_TYPE0, {}, ok()},
      {"the history count is 0", 0x4037, COMMAND_TYPE1, hw({1}), fields({0, 0})},
  });
}

// In the assignment requests the h fields say input (1) or output (0), then bit (1) or whole
// register (0); the w fields give block and bit, followed by the logical block and bit when
// setting. Input bit 9 is thus block 1, bit 1, as 8 + 1 = 9. SetIOAssign works between
// StartIOAssign and RegistIOAssign, and registering closes the edit, so a second RegistIOAssign is
// refused. SetIOAssignDirect needs no start.
TEST_F(SimCommands, IoAssignmentLogicAndInitialMaps) {
  run({
      {"GetIOCount of a J6", 0x4054, COMMAND_TYPE0, {}, fields({12, 6, 2, 2})},
      {"GetIOAssign input bit 9: block 1 bit 1", 0x404A, COMMAND_TYPE0, hw({1, 1}, {1, 1}),
       fields({1, 1, 1}, {1, 1, 1, 1})},
      {"GetIOAssign of a bit the drive lacks", 0x404A, COMMAND_TYPE0, hw({0, 1}, {0, 6}), refused(err::kOutOfRange)},
      {"SetIOAssign before StartIOAssign", 0x404C, COMMAND_TYPE0, hw({1, 1, 1}, {0, 2, 1, 7}),
       refused(err::kNotStarted)},
      {"StartIOAssign", 0x404B, COMMAND_TYPE0, {}, ok()},
      {"SetIOAssign input bit 2 to logical 1.7", 0x404C, COMMAND_TYPE0, hw({1, 1, 1}, {0, 2, 1, 7}), ok()},
      {"SetIOAssign output register 1 unassigned", 0x404C, COMMAND_TYPE0, hw({0, 0, 0}, {1, 0, 0, 0}), ok()},
      {"GetIOAssign sees the edit", 0x404A, COMMAND_TYPE0, hw({1, 1}, {0, 2}), fields({1, 1, 1}, {0, 2, 1, 7})},
      {"RegistIOAssign", 0x404D, COMMAND_TYPE0, {}, ok()},
      {"the output register stays unassigned", 0x404A, COMMAND_TYPE0, hw({0, 0}, {1, 0}), fields({0, 0, 0})},
      {"RegistIOAssign again without a start", 0x404D, COMMAND_TYPE0, {}, refused(err::kNotStarted)},
      {"SetIOAssignDirect input bit 3 at once", 0x4047, COMMAND_TYPE0, hw({1, 1, 1}, {0, 3, 2, 0}), ok()},
      {"GetIOAssign reads it", 0x404A, COMMAND_TYPE0, hw({1, 1}, {0, 3}), fields({1, 1, 1}, {0, 3, 2, 0})},
      {"SetIOLogic of the inputs", 0x404F, COMMAND_TYPE0, hw({1}, {0x0F0F, -1}), ok()},
      {"GetIOLogic of the inputs", 0x404E, COMMAND_TYPE0, hw({1}), fields({}, {0x0F0F, -1})},
      {"GetIOLogic of the outputs is untouched", 0x404E, COMMAND_TYPE0, hw({0}), fields({}, {0, 0})},
      {"SetIOInit", 0x4049, COMMAND_TYPE0, hw({}, {5, 6}), ok()},
      {"GetIOInit", 0x4048, COMMAND_TYPE0, {}, fields({}, {5, 6})},
  });
  // Just the accepted RegistIOAssign counts: neither the refused repeat nor the direct assignment
  // adds to it.
  EXPECT_EQ(drive.state().io.registrations, 1);
}

// SetTable's h fields start with the table number and the operation word. 0x8005 has bit 15 set
// and so reads back as 0x8005 - 0x10000 = -32763. Table 70000 wraps to 4464 and is refused for its
// number, although its operation type 4 is one that table 1 also uses.
TEST_F(SimCommands, OperationTables) {
  run({
      {"GetTable 1: the sample positioning", 0x4050, COMMAND_TYPE0, hw({1}), fields({1, 4, 1}, {20000})},
      {"SetTable 5: an incremental move with bit 15 set", 0x4051, COMMAND_TYPE0, hw({5, 0x8005, 0x0102}, {-300}),
       fields({5})},
      {"GetTable 5 reads it back sign-extended", 0x4050, COMMAND_TYPE0, hw({5}), fields({5, -32763, 0x0102}, {-300})},
      {"SetTable of an unknown operation type", 0x4051, COMMAND_TYPE0, hw({6, 9}), refused(err::kBadTable)},
      {"SetTable 70000 arrives as table 4464", 0x4051, COMMAND_TYPE0, hw({70000, 4}), refused(err::kOutOfRange)},
      {"GetTable 64", 0x4050, COMMAND_TYPE0, hw({64}), refused(err::kOutOfRange)},
  });
}

// The file rows follow the order the drive demands: open for writing, write, close, open for
// reading, read. Each read returns 1 and the record's index, then 0 at the end. Memory is
// big-endian: 0x12345678 at 0x1000 puts 0x12 at 0x1000 and 0x5678 at 0x1002, and writing 0xFF to
// 0x1003 changes the last byte, giving 0x123456FF.
TEST_F(SimCommands, MaintenanceFilesMemoryAndOutputs) {
  run({
      {"FDW before any open", 0xA003, COMMAND_TYPE0, hw({}, {1, 2}), refused(err::kFileNotOpen)},
      {"FWOPN 3", 0xA000, COMMAND_TYPE0, hw({3}), ok()},
      {"FDW a first record", 0xA003, COMMAND_TYPE0, hw({}, {10, -20}), ok()},
      {"FDW a second record", 0xA003, COMMAND_TYPE0, hw({}, {30, 40}), ok()},
      {"FCLS", 0xA002, COMMAND_TYPE0, {}, ok()},
      {"FROPN 3", 0xA001, COMMAND_TYPE0, hw({3}), ok()},
      {"FDRN the first record", 0xA004, COMMAND_TYPE0, {}, fields({1, 0}, {10, -20})},
      {"FDRN the second", 0xA004, COMMAND_TYPE0, {}, fields({1, 1}, {30, 40})},
      {"FDRN at the end", 0xA004, COMMAND_TYPE0, {}, fields({0, 0}, {0, 0})},
      {"MDW a long word", 0xCA00, COMMAND_TYPE0, hw({}, {0x1000, 0x12345678}), ok()},
      {"RB its first byte", 0xC000, COMMAND_TYPE0, hw({}, {0x1000}), fields({}, {0x12})},
      {"RW its second half", 0xC100, COMMAND_TYPE0, hw({}, {0x1002}), fields({}, {0x5678})},
      {"MB one byte", 0xC800, COMMAND_TYPE0, hw({}, {0x1003, 0xFF}), ok()},
      {"RDW the word", 0xC200, COMMAND_TYPE0, hw({}, {0x1000}), fields({}, {0x123456FF})},
      {"DAO output 5", 0x9500, COMMAND_TYPE0, hw({5, 0x2345}), ok()},
      {"DAO output 6", 0x9500, COMMAND_TYPE0, hw({6, 1}), refused(err::kOutOfRange)},
      {"GMSX", 0x9001, COMMAND_TYPE0, hw({10, 20, -1}), ok()},
  });
  // The DAO and GMSX rows prove no more than an answer without error, so the values are checked in
  // the state: output 5 is index 5, and the third GMSX value keeps its sign.
  EXPECT_EQ(drive.state().maintenance.dacData[5], 0x2345);
  EXPECT_EQ(drive.state().maintenance.gms[2], -1);
}

}  // namespace
}  // namespace tev::drivesim
