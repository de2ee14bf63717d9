// The core members of the control against simulated drives, called through
// the client proxy: defaults and the no-port rules, ports and channels, the
// channel number rule, command status, the result and error readers, the
// driver status, Init, SendNOP, the counters and the three events.

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "tests/link/control/amp_fixture.h"

namespace tev::link::control {
namespace {

using automation::S_OK;
using drivesim::SimDrive;

// poll returns the number of ready descriptors, so 1 means ready, while 0 (timed out) and -1
// (failed) both come out as false. Nothing is read, so what is waiting there stays for the pump.
bool fdReadable(int fd, std::chrono::milliseconds timeout) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

// ---- without a port ---------------------------------------------------------------------------

TEST_F(AmpTest, ANewControlHasItsDefaultsAndNoPort) {
  std::int32_t cycle = 0;
  std::int32_t baud = 0;
  ASSERT_EQ(amp.get_CycleTime(&cycle), S_OK);
  ASSERT_EQ(amp.get_BaudRate(&baud), S_OK);
  EXPECT_EQ(cycle, 10);
  EXPECT_EQ(baud, 38400);
  // Starts at -1 so that the expected 0 must have been written by the call.
  std::int32_t size = -1;
  ASSERT_EQ(amp.GetEventQue(&size), S_OK);
  EXPECT_EQ(size, 0);
  size = -1;
  ASSERT_EQ(amp.GetRecvSize(&size), S_OK);
  EXPECT_EQ(size, 0);
  // The engine exists only while a port is open, so the members have to cope with a null one.
  EXPECT_EQ(control().engine(), nullptr);
}

// One member called without a port. The function returns the member's HResult and leaves its
// return code in rc.
struct NoPortCase {
  const char* name;
  std::function<automation::HResult(AmpClient&, std::int32_t* rc)> call;
};

// Each row uses channel 0, so the missing port is the reason for the refusal and not the channel
// number. Outputs of no interest are passed as nullptr.
const NoPortCase kNoPortCases[] = {
    {"ClosePort", [](AmpClient& a, std::int32_t* rc) { return a.ClosePort(rc); }},
    {"OpenCh", [](AmpClient& a, std::int32_t* rc) { return a.OpenCh(0, rc); }},
    {"CloseCh", [](AmpClient& a, std::int32_t* rc) { return a.CloseCh(0, rc); }},
    {"GetCommandStatus", [](AmpClient& a, std::int32_t* rc) { return a.GetCommandStatus(0, TRANSIENT, rc); }},
    {"GetResultCode", [](AmpClient& a, std::int32_t* rc) { return a.GetResultCode(0, 1, 0, rc); }},
    {"GetResultData2",
     [](AmpClient& a, std::int32_t* rc) {
       return a.GetResultData2(0, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, rc, nullptr);
     }},
    {"GetErrorInfo",
     [](AmpClient& a, std::int32_t* rc) {
       return a.GetErrorInfo(0, 1, 0, nullptr, nullptr, nullptr, nullptr, rc, nullptr);
     }},
    {"GetDriverStatus",
     [](AmpClient& a, std::int32_t* rc) {
       return a.GetDriverStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, rc);
     }},
    {"Init",
     [](AmpClient& a, std::int32_t* rc) {
       // Non-zero on entry, so the zeros checked below must come from the call.
       std::int16_t codes[3] = {1, 2, 3};
       std::int32_t key = KEY2;
       const auto hr = a.Init(0, &codes[0], &codes[1], &codes[2], &key, rc, nullptr);
       // The OR is 0 only if all three codes are 0. Init clears them and the key even though it
       // has no port to work on.
       EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);
       EXPECT_EQ(key, KEY_NONE);
       return hr;
     }},
    {"SendNOP",
     [](AmpClient& a, std::int32_t* rc) {
       std::int16_t codes[3] = {1, 2, 3};
       std::int32_t key = KEY2;
       const auto hr = a.SendNOP(0, &codes[0], &codes[1], &codes[2], &key, rc, nullptr);
       // SendNOP follows the same rule as Init: codes and key are reset before the missing port is
       // reported.
       EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);
       EXPECT_EQ(key, KEY_NONE);
       return hr;
     }},
};

void PrintTo(const NoPortCase& c, std::ostream* os) { *os << c.name; }

// Combines the control's fixture with the table. No row opens a port, so amp stays as it was
// created.
class AmpWithoutPort : public AmpTest, public ::testing::WithParamInterface<NoPortCase> {};

TEST_P(AmpWithoutPort, ReportsNg) {
  std::int32_t rc = 1234;
  // A missing port is no failure of the call itself: the HResult is S_OK and only the return code
  // says NG.
  EXPECT_EQ(GetParam().call(amp, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

INSTANTIATE_TEST_SUITE_P(Members, AmpWithoutPort, ::testing::ValuesIn(kNoPortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmpTest, OpenPortNeedsTheApartmentOfTheCallingThread) {
  // Made outside the fixture and given no site, so it has no apartment through which events could
  // reach a host.
  auto lonely = std::make_shared<Amp>();
  AmpClient client(lonely);
  std::int32_t rc = 1234;
  EXPECT_EQ(client.OpenPort(kPort, &rc), automation::E_UNEXPECTED);
  // The call fails through its HResult this time, and the return code keeps the caller's 1234.
  EXPECT_EQ(rc, 1234);
  EXPECT_EQ(lonely->engine(), nullptr);

  // An apartment of another thread does not do either.
  std::shared_ptr<automation::Apartment> other;
  // The apartment belongs to the thread that creates it. That thread has ended after join, while
  // the shared pointer keeps the apartment itself alive.
  std::thread([&] { other = automation::Apartment::create(); }).join();
  lonely->setSite(std::make_shared<automation::SimpleClientSite>(other));
  EXPECT_EQ(client.OpenPort(kPort, &rc), automation::E_UNEXPECTED);
  EXPECT_EQ(rc, 1234);
}

TEST_F(AmpTest, OpenPortOfAMissingDeviceFailsAndLeavesNoEngine) {
  settings::Store user(settings::userFile());
  // Port 7 is mapped to a path that does not exist. The entry has to be saved before OpenPort,
  // which looks it up.
  user.setString("Ports", "COM7", (dir_ / "no-such-tty").string());
  ASSERT_TRUE(user.save());
  // Preset to the opposite of the expected value, so an output that was never written cannot pass
  // for NG. Many tests below do the same.
  std::int32_t rc = RET_OK;
  ASSERT_EQ(amp.OpenPort(7, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(control().engine(), nullptr);
  // The error text has to name the device path, so a wrong entry in the settings can be found from
  // it.
  EXPECT_NE(control().lastOpenError().find("no-such-tty"), std::string::npos) << control().lastOpenError();
  ASSERT_EQ(amp.OpenCh(0, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

// ---- ports and channels -------------------------------------------------------------------------

TEST_F(AmpTest, CycleTimeTakesEffectAtTheNextOpenPortAndASecondOpenPortReopens) {
  startLine({0});
  openPort();
  openChannel(SINGLE_CH);
  // Valid only until the port is opened again below, because that call closes this engine's port.
  // It is not used after that.
  LinkEngine* first = control().engine();
  EXPECT_EQ(first->CycleTime(), kCycleMs);

  ASSERT_EQ(amp.put_CycleTime(30), S_OK);
  // put_CycleTime changes the control's value only. The engine took its cycle when the port was
  // opened.
  EXPECT_EQ(engine().CycleTime(), kCycleMs);  // the open link keeps its cycle
  std::int32_t rc = RET_NG;
  // Called without a ClosePort before it: on an open port OpenPort closes the old link and starts
  // a new one with the stored 30.
  ASSERT_EQ(amp.OpenPort(kPort, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(engine().CycleTime(), 30);
  // The port was closed and opened again: channel 0 opens anew.
  openChannel(SINGLE_CH);
  std::int32_t status = RET_NG;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &status), S_OK);
  EXPECT_EQ(status, RET_OK);
}

TEST_F(AmpTest, ChannelsOpenOnceAndCloseOnce) {
  startLine({0});
  openPort();
  std::int32_t rc = RET_NG;
  // The four calls walk through the states: open gives OK, open again NG, close OK, close again
  // NG. A repeated call is refused and leaves the channel as it is.
  ASSERT_EQ(amp.OpenCh(SINGLE_CH, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  ASSERT_EQ(amp.OpenCh(SINGLE_CH, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);  // already open
  ASSERT_EQ(amp.CloseCh(SINGLE_CH, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  ASSERT_EQ(amp.CloseCh(SINGLE_CH, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);  // not open
}

TEST_F(AmpTest, ChannelsOutsideTheAreasAreRefusedOrLeaveTheOutputsAlone) {
  startLine({0});
  openPort();
  // These numbers still fit in one byte but name no channel, so the members answer with a plain
  // NG.
  for (std::int32_t ch : {11, 255}) {
    std::int32_t rc = RET_OK;
    ASSERT_EQ(amp.OpenCh(ch, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG) << ch;
    rc = RET_OK;
    ASSERT_EQ(amp.GetCommandStatus(ch, TRANSIENT, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG) << ch;
  }
  // These do not fit in 0 to 255. The members return S_OK and leave the outputs as they were, so a
  // caller has to preset them to notice.
  for (std::int32_t ch : {300, 256, -1}) {
    SCOPED_TRACE(ch);
    // Called directly, the members write nothing.
    std::int32_t rc = 1234;
    // control() is the object itself and amp the proxy that goes through dispatch. The two treat
    // an unwritten return code differently.
    ASSERT_EQ(control().OpenCh(ch, &rc), S_OK);
    EXPECT_EQ(rc, 1234);
    ASSERT_EQ(control().GetResultCode(ch, 1, 0, &rc), S_OK);
    EXPECT_EQ(rc, 1234);
    // Through dispatch a retval cannot keep the caller's value; it reads NG,
    // never 0 (RET_OK).
    ASSERT_EQ(amp.OpenCh(ch, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG);
    rc = 1234;
    ASSERT_EQ(amp.GetCommandStatus(ch, TRANSIENT, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG);
    // An out-parameter keeps it; Init sets its three codes before it looks
    // at the channel.
    rc = 1234;
    std::int16_t codes[3] = {1, 2, 3};
    // An unusual value, because Init resets the key to KEY_NONE only for a channel number in
    // range. Here it has to come back unchanged.
    std::int32_t key = 4321;
    ASSERT_EQ(amp.Init(ch, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
    EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);
    EXPECT_EQ(key, 4321);
    EXPECT_EQ(rc, 1234);
    // Both the type and the return code are out-parameters in GetResultData2, so both keep the
    // values set here.
    std::int32_t type = 55;
    ASSERT_EQ(amp.GetResultData2(ch, 1, 0, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, &rc, nullptr),
              S_OK);
    EXPECT_EQ(rc, 1234);
    EXPECT_EQ(type, 55);
  }
}

// ---- command status and results --------------------------------------------------------------

TEST_F(AmpTest, CommandStatusIsOkWhileAKeyIsFreeAndAnAcceptedRequestHasNoResultYet) {
  startLine({0});
  // The long delay holds the answers back for the whole test, so each accepted request keeps its
  // key occupied.
  drive(0, [](SimDrive& d) { d.setHandler(0x3001, drivesim::transient(1'000'000)); });  // stays busy
  openPort();
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);  // the channel is not open yet
  openChannel(SINGLE_CH);
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);

  std::vector<int> keys;
  for (int i = 0; i < 3; ++i) {
    // Bytes 0x30 and 0x01 form command 0x3001, the one with the slow handler. The true asks for
    // the answer as an event, and such requests take the three keys one after another.
    const int key = engine().BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x01);
    ASSERT_GE(key, KEY1);
    // WaitAnswer returns 0 once the drive has accepted the request. That says nothing about a
    // result, as the NG from GetResultCode just below shows.
    ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);  // taken by the drive
    keys.push_back(key);
    ASSERT_EQ(amp.GetResultCode(SINGLE_CH, key, 0, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG) << "key " << key << " has no answer yet";
  }
  EXPECT_EQ(keys, (std::vector<int>{KEY1, KEY2, KEY3}));
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  // With KEY1 to KEY3 all taken there is no key for either kind of request, so TRANSIENT and
  // CYCLIC both read NG.
  EXPECT_EQ(rc, RET_NG);
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, CYCLIC, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

TEST_F(AmpTest, CyclicCommandStatusIsBusyWhileTheDriveRunsAStreamEvenWithKeysFree) {
  startLine({0});
  drive(0, [](SimDrive& d) {
    // The stream would have ten records, but the fault below makes the drive go quiet after two.
    // That leaves it in the middle of a stream for the checks.
    d.setHandler(0x1200, drivesim::stream({.records = 10}));
    d.faults().streamSilentAfter = 2;  // the drive keeps reporting the stream (Mode 1)
  });
  openPort();
  openChannel(SINGLE_CH);
  const int key = engine().BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x12, 0x00);
  ASSERT_EQ(key, KEY1);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);
  // Waiting for both records makes sure the stream is running at the drive before the status is
  // asked for.
  ASSERT_TRUE(pumpUntil([&] { return seenOf(eventid::CyclicRecieved).size() == 2; }));

  // Keys 2 and 3 are free: a transient request could go out, a second stream not.
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  rc = RET_OK;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, CYCLIC, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
  // Any non-zero type asks for a stream.
  rc = RET_OK;
  // 7 is neither of the named types and is treated like CYCLIC, so it is refused while the stream
  // runs.
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, 7, &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);

  // The drive ends its stream: Mode is 0 again and a stream may start.
  drive(0, [](SimDrive& d) { d.resumeStream(true); });
  // The record marked final shows that the stream is over. Asking for the status earlier could
  // still find the drive busy.
  ASSERT_TRUE(pumpUntil([&] {
    const auto records = seenOf(eventid::CyclicRecieved);
    return !records.empty() && records.back().final == 1;
  }));
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, CYCLIC, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
}

// One reply layout: the fields sent and what the reader must return. The outputs are preset to
// recognisable numbers, so an expected 102 or 1004 means the reader left that output alone.
struct ResultCase {
  const char* name;
  RequestVariant variant;
  FrameFields fields;
  std::int32_t type;
  std::vector<std::int16_t> h;  // expected hpData1..4 (the caller's 100+i where the layout has none)
  std::vector<std::int32_t> w;  // expected wpData1..5 (1000+i where none)
  std::u16string text;
};

// Copies the characters without the closing NUL, so the reader has to stop at the end of the area
// by itself. The text must fit into the field, as the length is not checked here. The longest used
// has 24 bytes.
FrameFields withText(const char* text) {
  FrameFields f;
  std::memcpy(f.text.data(), text, std::strlen(text));
  return f;
}

// Layout 1 carries two short values, two long values and 12 bytes of text. The zeros behind them
// are not part of the layout and must not reach the caller.
FrameFields layout1() {
  FrameFields f = withText("ABCDEFGHIJKL");  // 12 bytes, no NUL
  f.h = {-2, 7, 0, 0};
  f.w = {0x01020304, -5, 0, 0, 0};
  return f;
}

// Layout 0 carries four short and four long values and no text. The fifth long value stays with
// the caller's 1004.
FrameFields layout0() {
  FrameFields f;
  f.h = {1, -1, 3, 4};
  f.w = {10, 20, -30, 40, 0};
  return f;
}

const ResultCase kResultCases[] = {
    {"layout_2_abc",
     RequestVariant::Transient2,
     withText("ABC"),
     COMMAND_TYPE2,
     {100, 101, 102, 103},
     {1000, 1001, 1002, 1003, 1004},
     u"ABC"},
    {"layout_2_full_24_bytes",
     RequestVariant::Transient2,
     withText("ABCDEFGHIJKLMNOPQRSTUVWX"),
     COMMAND_TYPE2,
     {100, 101, 102, 103},
     {1000, 1001, 1002, 1003, 1004},
     u"ABCDEFGHIJKLMNOPQRSTUVWX"},
    {"layout_1_numbers_and_12_bytes",
     RequestVariant::Transient1,
     layout1(),
     COMMAND_TYPE1,
     {-2, 7, 102, 103},
     {0x01020304, -5, 1002, 1003, 1004},
     u"ABCDEFGHIJKL"},
    {"layout_0_numbers_no_text",
     RequestVariant::Transient0,
     layout0(),
     COMMAND_TYPE0,
     {1, -1, 3, 4},
     {10, 20, -30, 40, 1004},
     u""},
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

// Each row builds its own line, port and channel, because reading a result uses it up.
class AmpResultData : public AmpTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(AmpResultData, GetResultData2ReturnsTheLayoutsFieldsAndText) {
  const ResultCase& c = GetParam();
  startLine({0});
  openPort();
  openChannel(SINGLE_CH);
  // The false asks for a synchronous answer, which is kept in a slot until it is read and raises
  // no data event.
  const int key = engine().BuildRequest(SINGLE_CH, false, c.variant, 0x40, 0x5E, c.fields);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);  // the drive echoes the data area

  std::int32_t rc = RET_NG;
  // GetResultCode only looks at the answer. The full read after it still finds the data.
  ASSERT_EQ(amp.GetResultCode(SINGLE_CH, key, 0, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  std::int32_t type = -1;
  std::int32_t comNo = 0;
  // The presets follow the pattern of the table, 100 plus the index here and 1000 plus the index
  // for the long values.
  std::int16_t h[4] = {100, 101, 102, 103};
  std::int32_t w[5] = {1000, 1001, 1002, 1003, 1004};
  std::u16string text = u"unchanged";
  ASSERT_EQ(amp.GetResultData2(SINGLE_CH, key, 0, &type, &comNo, &h[0], &h[1], &h[2], &h[3], &w[0], &w[1], &w[2], &w[3],
                               &w[4], &rc, &text),
            S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(type, c.type);
  // The number joins the two command bytes: 0x40 is the high byte and 0x5E the low one.
  EXPECT_EQ(comNo, 0x405E);
  EXPECT_EQ(std::vector<std::int16_t>(h, h + 4), c.h);
  EXPECT_EQ(std::vector<std::int32_t>(w, w + 5), c.w);
  // Layout 0 gives an empty string in place of the "unchanged" set above, so the text output is
  // written even when there is no text to return.
  EXPECT_EQ(text, c.text);

  // The read released the synchronous slot: a second read finds nothing and
  // gives no string.
  text = u"unchanged";
  ASSERT_EQ(amp.GetResultData2(SINGLE_CH, key, 0, &type, &comNo, &h[0], &h[1], &h[2], &h[3], &w[0], &w[1], &w[2], &w[3],
                               &w[4], &rc, &text),
            S_OK);
  EXPECT_EQ(rc, RET_NG);
  // A failed read empties the string as well, so a caller cannot mistake an old text for a new
  // one.
  EXPECT_EQ(text, u"");
}

INSTANTIATE_TEST_SUITE_P(Layouts, AmpResultData, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmpTest, GetResultDataHasNoFifthWordAndRefusesRecordsOutside0To999) {
  startLine({0});
  openPort();
  openChannel(SINGLE_CH);
  FrameFields f = layout0();
  const int key = engine().BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00, f);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);
  std::int32_t rc = RET_OK;
  std::int32_t type = -1;
  // The values just outside 0 to 999. Both are refused before the answer is touched, and the read
  // of record 0 below still succeeds with the same key.
  for (std::int32_t record : {-1, 1000}) {
    ASSERT_EQ(amp.GetResultCode(SINGLE_CH, key, record, &rc), S_OK);
    EXPECT_EQ(rc, RET_NG) << record;
    ASSERT_EQ(amp.GetResultData(SINGLE_CH, key, record, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, &rc, nullptr),
              S_OK);
    EXPECT_EQ(rc, RET_NG) << record;
    // A refused record leaves the type at -1, although the return code is written.
    EXPECT_EQ(type, -1);
  }
  std::int32_t w[4] = {};
  std::u16string text = u"x";
  // Only four long values are passed here, one fewer than GetResultData2 takes.
  ASSERT_EQ(amp.GetResultData(SINGLE_CH, key, 0, &type, nullptr, nullptr, nullptr, nullptr, nullptr, &w[0], &w[1],
                              &w[2], &w[3], &rc, &text),
            S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(type, COMMAND_TYPE0);
  EXPECT_EQ(std::vector<std::int32_t>(w, w + 4), (std::vector<std::int32_t>{10, 20, -30, 40}));
  EXPECT_EQ(text, u"");  // layout 0 has no text
}

TEST_F(AmpTest, GetErrorInfoReadsAnErrorAnswerAndRefusesADataAnswer) {
  startLine({0});
  // Command 0x2000 is answered with an error made of three codes and a text. Other commands still
  // get a data answer.
  drive(0, [](SimDrive& d) { d.setHandler(0x2000, drivesim::failing(1, 0x23, 4, "Out of range")); });
  openPort();
  openChannel(SINGLE_CH);

  // A data answer: no error to read, no string; the answer stays readable.
  const int dataKey = engine().BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, dataKey), 0);
  std::int32_t rc = RET_OK;
  std::int16_t top = 9, main = 9, sub = 9;
  std::int32_t comNo = 0;
  std::u16string prompt = u"unchanged";
  // Asked for an error where there is only data, the member reports NG, empties the string and
  // does not use up the answer.
  ASSERT_EQ(amp.GetErrorInfo(SINGLE_CH, dataKey, 0, &comNo, &top, &main, &sub, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(prompt, u"");
  // The codes are left alone on NG, so 9 is still the caller's own value.
  EXPECT_EQ(top, 9);
  ASSERT_EQ(amp.GetResultCode(SINGLE_CH, dataKey, 0, &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  std::int32_t type = 0;
  // Reading the data releases the synchronous slot before the failing request below needs it.
  ASSERT_EQ(amp.GetResultData2(SINGLE_CH, dataKey, 0, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, &rc, nullptr),
            S_OK);
  EXPECT_EQ(rc, RET_OK);

  // An error answer: no data, but its codes and prompt.
  const int errorKey = engine().BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x20, 0x00);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, errorKey), 0);
  ASSERT_EQ(amp.GetResultCode(SINGLE_CH, errorKey, 0, &rc), S_OK);
  // An error answer has arrived, yet it counts as NG here: this code tells whether there is data,
  // not whether the drive has replied.
  EXPECT_EQ(rc, RET_NG);
  // The refused data read must not release the slot, or GetErrorInfo below would find nothing left
  // to read.
  ASSERT_EQ(amp.GetResultData2(SINGLE_CH, errorKey, 0, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, &rc, &prompt),
            S_OK);
  EXPECT_EQ(rc, RET_NG);
  ASSERT_EQ(amp.GetErrorInfo(SINGLE_CH, errorKey, 0, &comNo, &top, &main, &sub, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_OK);
  // The request's bytes 0x20 and 0x00 come back as one number, as in the data reader.
  EXPECT_EQ(comNo, 0x2000);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(main, 0x23);
  EXPECT_EQ(sub, 4);
  EXPECT_EQ(prompt, u"Out of range");
  // Read once, the slot is free again.
  ASSERT_EQ(amp.GetErrorInfo(SINGLE_CH, errorKey, 0, &comNo, &top, &main, &sub, &rc, &prompt), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

// ---- driver status, Init, SendNOP ------------------------------------------------------------

TEST_F(AmpTest, DriverStatusShowsTheRegistersOfTheLastStatusReport) {
  startLine({0});
  // Three different values, set before the port opens, so registers that were swapped or left out
  // would be noticed.
  drive(0, [](SimDrive& d) { d.registers() = {0x00000001, 0x40000081, 0x00030205}; });
  openPort();
  std::int32_t rc = RET_OK;
  std::int16_t kst = -1, fin = -1, mode = -1, lgr = -1;
  std::int32_t reg[3] = {-1, -1, -1};
  // The channel has not been opened yet, so there is no status to show. The outputs keep their -1
  // and only the return code is written.
  ASSERT_EQ(amp.GetDriverStatus(SINGLE_CH, &kst, &fin, &mode, &lgr, &reg[0], &reg[1], &reg[2], &rc), S_OK);
  EXPECT_EQ(rc, RET_NG);  // the link is not up yet
  EXPECT_EQ(kst, -1);
  openChannel(SINGLE_CH);

  std::int16_t codes[3] = {7, 7, 7};
  std::int32_t key = KEY3;
  // The NOP makes the drive send a status report, and the reader below shows the content of the
  // last report. It occupies no key, so the key comes back as KEY_NONE.
  ASSERT_EQ(amp.SendNOP(SINGLE_CH, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(key, KEY_NONE);
  EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);
  ASSERT_EQ(amp.GetDriverStatus(SINGLE_CH, &kst, &fin, &mode, &lgr, &reg[0], &reg[1], &reg[2], &rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(kst, 0);
  EXPECT_EQ(fin, 15);  // a status report
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(reg[0], 0x00000001);
  EXPECT_EQ(reg[1], 0x40000081);
  EXPECT_EQ(reg[2], 0x00030205);

  // A NOP on a channel whose link is not up reports NG.
  ASSERT_EQ(amp.SendNOP(4, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

TEST_F(AmpTest, InitOnADriveThatDoesNotAnswerFailsAndClearsAFailedChannelWhenItDoes) {
  startLine({0});  // one drive on a multi-drop line, as channel 1; nothing answers as channel 5
  openPort();
  openChannel(MULTI_CH0);
  std::int16_t codes[3] = {1, 1, 1};
  std::int32_t key = KEY2;
  std::int32_t rc = RET_OK;
  // Only a lower limit is checked, because a busy machine can make the two attempts take longer
  // but not shorter.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(amp.Init(MULTI_CH4, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  // Two INI attempts, each timed out after ten cycles, with ten cycles between them.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30 * kCycleMs));
  EXPECT_EQ(rc, RET_NG);
  EXPECT_EQ(key, KEY_NONE);
  EXPECT_EQ(codes[0] | codes[1] | codes[2], 0);

  // A channel failed by a silent key works again after Init.
  drive(0, [](SimDrive& d) { d.faults().silentKey = KEY1; });
  const int silent = engine().BuildRequest(MULTI_CH0, false, RequestVariant::Transient0, 0x30, 0x00);
  // The drive ignores this key, so the wait ends with a timeout and the channel counts as failed.
  ASSERT_EQ(engine().WaitAnswer(MULTI_CH0, silent), RET_TIMEOUT);
  // No result will ever be read for this request, so its key has to be given back by hand.
  engine().ReleaseKey(MULTI_CH0, silent);
  // -1 matches no key and turns the fault off. This comes before Init, so the drive answers
  // everything from here on.
  drive(0, [](SimDrive& d) { d.faults().silentKey = -1; });
  key = KEY2;
  ASSERT_EQ(amp.Init(MULTI_CH0, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(key, KEY_NONE);
  // The same request as the one that timed out, so its success shows that Init cleared the
  // failure.
  const int again = engine().BuildRequest(MULTI_CH0, false, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_GE(again, KEY1);
  EXPECT_EQ(engine().WaitAnswer(MULTI_CH0, again), 0);
}

TEST_F(AmpTest, InitThatNeedsItsSecondAttemptSucceedsWithoutAnError) {
  startLine({0});
  openPort();
  openChannel(SINGLE_CH);
  // The fault is armed and the counter read in the same call, so no INI can slip in between the
  // two.
  const int inisBefore = drive(0, [](SimDrive& d) {
    d.faults().ignoreFirstIni = true;  // the next INI goes unanswered
    return d.stats().inis;
  });
  std::int16_t codes[3] = {1, 1, 1};
  std::int32_t key = KEY2;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.Init(SINGLE_CH, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(key, KEY_NONE);
  // The ignored INI is counted as well as the answered one: two more than before, where a first
  // attempt that worked would give one.
  EXPECT_EQ(drive(0, [](SimDrive& d) { return d.stats().inis; }), inisBefore + 2);
  // The first attempt raises no error event.
  std::int32_t pending = -1;
  ASSERT_TRUE(pumpUntil([&] {
    amp.GetEventQue(&pending);
    return pending == 0;
  }));
  // Pumped once more after the queue has run empty, so an error event still on its way would have
  // been seen by now.
  apartment_->pump();
  EXPECT_TRUE(seenOf(eventid::OnError).empty());
}

// ---- events and counters -------------------------------------------------------------------

TEST_F(AmpTest, AnEvAnswerArrivesAsDataRecievedOnTheHostsThreadAndCanBeReadThere) {
  startLine({0});
  drive(0, [](SimDrive& d) { d.setHandler(0x3000, drivesim::transient(3)); });
  openPort();
  openChannel(SINGLE_CH);
  std::int32_t readInHandler = RET_NG;
  std::int32_t typeInHandler = -1;
  // Set before the request goes out, because the answer may arrive at any pump after that.
  onData_ = [&](std::int32_t ch, std::int32_t key) {
    // Reading inside the handler has to work, as a host does just that. Both calls write the same
    // variable, so the check below sees the result of the full read.
    amp.GetResultCode(ch, key, 0, &readInHandler);
    amp.GetResultData2(ch, key, 0, &typeInHandler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, &readInHandler, nullptr);
  };
  const int key = engine().BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);
  // Events are delivered only while this thread pumps its apartment, so a plain wait would never
  // see one.
  ASSERT_TRUE(pumpUntil([&] { return !seenOf(eventid::DataRecieved).empty(); }));
  const auto data = seenOf(eventid::DataRecieved);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].ch, SINGLE_CH);
  EXPECT_EQ(data[0].key, key);
  // The link may receive the answer on a thread of its own, but the handler has to run on the one
  // that pumps.
  EXPECT_EQ(data[0].thread, std::this_thread::get_id());
  EXPECT_EQ(readInHandler, RET_OK);
  EXPECT_EQ(typeInHandler, COMMAND_TYPE0);
  // The count must fall to 0 before the key is tested, since the key is free only when the event
  // has been both read and delivered. Keys are handed out in turn, so after KEY1 comes KEY2, and
  // after KEY3 comes KEY1.
  std::int32_t pending = -1;
  ASSERT_TRUE(pumpUntil([&] {
    amp.GetEventQue(&pending);
    return pending == 0;
  }));
  // Read and delivered, the key is free again.
  EXPECT_EQ(engine().ClaimKey(SINGLE_CH, TRANSIENT, false), key == KEY3 ? KEY1 : key + 1);
}

TEST_F(AmpTest, StreamRecordsArriveAsCyclicRecievedWithTheirCountsAndTheLastOneFinal) {
  startLine({0});
  // Three records, enough to tell the first, a middle one and the last apart.
  drive(0, [](SimDrive& d) { d.setHandler(0x1200, drivesim::stream({.records = 3})); });
  openPort();
  openChannel(SINGLE_CH);
  const int key = engine().BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic1, 0x12, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);
  // Stops at the first record marked final. The number of records is checked afterwards, so a
  // stream that ended early fails there and not by a timeout.
  ASSERT_TRUE(pumpUntil([&] {
    const auto records = seenOf(eventid::CyclicRecieved);
    return !records.empty() && records.back().final != 0;
  }));
  // The drive's last frame ends the stream and carries the last record,
  // announced with its own index.
  const auto records = seenOf(eventid::CyclicRecieved);
  ASSERT_EQ(records.size(), 3u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].ch, SINGLE_CH);
    EXPECT_EQ(records[i].key, key);
    const bool last = i + 1 == records.size();
    // With three records the expected counts are 0, 1 and 3: the running index for the first two,
    // and 3 for the last one, where i is 2.
    EXPECT_EQ(records[i].countOrCode, last ? 3 : static_cast<std::int32_t>(i)) << i;
    EXPECT_EQ(records[i].final, last ? 1 : 0) << i;
  }
}

TEST_F(AmpTest, ALinkFailureArrivesAsOnErrorWithItsCode) {
  startLine({0});
  // The drive stays silent for the first key, which a fresh channel hands out first.
  drive(0, [](SimDrive& d) { d.faults().silentKey = KEY1; });
  openPort();
  openChannel(SINGLE_CH);
  const int key = engine().BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), RET_TIMEOUT);
  ASSERT_TRUE(pumpUntil([&] { return !seenOf(eventid::OnError).empty(); }));
  const auto errors = seenOf(eventid::OnError);
  // One failed request must give one event, although WaitAnswer has already returned the same code
  // to the caller.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ch, SINGLE_CH);
  EXPECT_EQ(errors[0].countOrCode, RET_TIMEOUT);
}

TEST_F(AmpTest, EventsWaitWhileTheHostDoesNotPumpAndStopWithClosePort) {
  startLine({0});
  // Answers without a delay, so the event is posted soon after the request has been accepted.
  drive(0, [](SimDrive& d) { d.setHandler(0x3000, drivesim::transient(0)); });
  openPort();
  openChannel(SINGLE_CH);
  const int key = engine().BuildRequest(SINGLE_CH, true, RequestVariant::Transient0, 0x30, 0x00);
  ASSERT_EQ(engine().WaitAnswer(SINGLE_CH, key), 0);
  // Not pumped: the event is posted and waits for the host.
  ASSERT_TRUE(fdReadable(apartment_->fd(), 5s));
  std::int32_t pending = 0;
  // The deadline keeps the test from hanging if the count never rises. The check after the loop
  // then fails with 0.
  const auto end = std::chrono::steady_clock::now() + 5s;
  // The loop asks for the count without pumping, so the event is counted but not delivered.
  while (pending == 0 && std::chrono::steady_clock::now() < end) {
    amp.GetEventQue(&pending);  // the count follows the post at once
    std::this_thread::yield();
  }
  EXPECT_EQ(pending, 1);
  std::int32_t frames = -1;
  ASSERT_EQ(amp.GetRecvSize(&frames), S_OK);
  // How many frames are waiting depends on timing, so only the sign can be checked.
  EXPECT_GE(frames, 0);

  std::int32_t rc = RET_NG;
  // Closes the port while the event is still undelivered, which is the case this test is about.
  ASSERT_EQ(amp.ClosePort(&rc), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(control().engine(), nullptr);
  // Runs whatever was posted before the close. The handler must not be called for a link that is
  // gone.
  apartment_->pump();
  EXPECT_TRUE(seenOf(eventid::DataRecieved).empty());  // dropped with the link
  ASSERT_EQ(amp.GetEventQue(&pending), S_OK);
  EXPECT_EQ(pending, 0);
  // Closing twice is reported by the return code only, the same answer as from a control that
  // never had a port.
  ASSERT_EQ(amp.ClosePort(&rc), S_OK);
  EXPECT_EQ(rc, RET_NG);
}

// ---- persistence ----------------------------------------------------------------------------

TEST_F(AmpTest, PersistsItsExtentAndCycleTimeButNotTheBaudRate) {
  // Both values differ from their defaults of 10 and 38400, so what is saved and what is not can
  // be told apart after loading.
  ASSERT_EQ(amp.put_CycleTime(25), S_OK);
  ASSERT_EQ(amp.put_BaudRate(9600), S_OK);
  automation::MemoryPropertyBag bag;
  ASSERT_EQ(control().save(bag, true), S_OK);
  std::vector<std::string> names;
  for (const auto& [name, value] : bag.items()) names.push_back(name + "=" + value.describe());
  // CycleTime is stored under the name "Property". Existing documents depend on these names, types
  // and their order, and the baud rate has no entry.
  EXPECT_EQ(names, (std::vector<std::string>{"_cx=I4 847", "_cy=I4 847", "Property=I4 25"}));

  auto second = std::make_shared<Amp>();
  // Initialised before loading, as a container does, so members without an entry in the bag have
  // their defaults.
  ASSERT_EQ(second->initNew(), S_OK);
  ASSERT_EQ(second->load(bag), S_OK);
  AmpClient client(second);
  std::int32_t cycle = 0;
  std::int32_t baud = 0;
  client.get_CycleTime(&cycle);
  client.get_BaudRate(&baud);
  EXPECT_EQ(cycle, 25);
  // The 9600 of the first control is lost on purpose: a loaded control starts with the default
  // baud rate.
  EXPECT_EQ(baud, 38400);

  automation::MemoryPropertyBag wrong;
  // A text where a number is expected. The load has to fail as a whole instead of turning it into
  // some number.
  wrong.write("Property", automation::Variant(u"fast"));
  EXPECT_EQ(second->load(wrong), automation::E_INVALIDARG);
  client.get_CycleTime(&cycle);
  // The failed load must leave the value loaded before, not 0 and not the default.
  EXPECT_EQ(cycle, 25);
  // initNew also works on a control already in use and puts CycleTime back from 25 to 10.
  ASSERT_EQ(second->initNew(), S_OK);
  client.get_CycleTime(&cycle);
  EXPECT_EQ(cycle, 10);
}

}  // namespace
}  // namespace tev::link::control
