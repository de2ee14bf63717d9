// The drive commands against a simulated drive with state, called by name
// through dispatch as the tool calls them: parameters and the drive's own
// range check, identity and string registers, a silent restart, the realtime
// stream with its stop, the three list uploads, a capture upload and the
// frequency-response log.

#include <algorithm>
#include <climits>
#include <functional>

#include "link/control/commands/drive_request.h"
#include "tests/drivesim/drive_state.h"
#include "tests/link/control/amp_fixture.h"
#include "tests/link/control/commands/member_call.h"
#include "tests/support/case_name.h"

namespace tev::link::control {
namespace {

using automation::S_OK;
using drivesim::SimDrive;
using std::chrono::milliseconds;

// One record as the host read it when it was announced.
struct Record {
  std::int32_t count = 0;
  std::int16_t final = 0;
  std::int32_t rc = RET_NG;
  std::int32_t type = -1;
  std::array<std::int16_t, 4> h{};
  std::array<std::int32_t, 5> w{};
  std::u16string text;
  std::int16_t errorMain = 0;  // the main error code of an error record
};

class DriveCommandsE2e : public AmpTest {
 protected:
  void SetUp() override {
    startLineWith([](drivesim::SimLine& line) { line.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    openPort();
    openChannel(SINGLE_CH);
    ResetTiming timing;
    timing.pause = [this](milliseconds d) { pauses_.push_back(d); };
    control().setResetTiming(timing);
    // Every record is read when it is announced, as the tool does.
    sink_->onCyclicRecieved = [this](std::int32_t, std::int32_t key, std::int32_t count, std::int16_t final) {
      Record r;
      r.count = count;
      r.final = final;
      std::int32_t comNo = 0;
      amp.GetResultData2(SINGLE_CH, key, count, &r.type, &comNo, &r.h[0], &r.h[1], &r.h[2], &r.h[3], &r.w[0],
                         &r.w[1], &r.w[2], &r.w[3], &r.w[4], &r.rc, &r.text);
      if (r.rc != RET_OK) {
        std::int16_t top = 0, sub = 0;
        std::int32_t rc = RET_NG;
        amp.GetErrorInfo(SINGLE_CH, key, count, &comNo, &top, &r.errorMain, &sub, &rc, nullptr);
      }
      records_.push_back(r);
    };
  }

  MemberResult call(std::string_view member, const std::vector<std::int64_t>& in = {},
                    const std::u16string& text = {}) {
    return callMember(amp_, member, SINGLE_CH, in, text);
  }

  // Starts a stream and collects its records up to the last one.
  std::vector<Record> upload(std::string_view starter, const std::vector<std::int64_t>& in = {}) {
    records_.clear();
    const MemberResult start = call(starter, in);
    EXPECT_EQ(start.retCode, RET_OK) << starter;
    if (start.retCode != RET_OK) return {};
    EXPECT_TRUE(pumpUntil([&] { return !records_.empty() && records_.back().final != 0; }, std::chrono::seconds(20)))
        << starter;
    return records_;
  }

  template <class Fn>
  auto state(Fn&& fn) {
    return drive(0, [&](SimDrive& d) { return fn(d.state()); });
  }

  std::vector<milliseconds> pauses_;  // host thread only
  std::vector<Record> records_;       // host thread only
};

// ---- parameters ----------------------------------------------------------------------------------------

TEST_F(DriveCommandsE2e, AValueOutsideTheParametersRangeComesBackAsTheDrivesErrorAnswer) {
  const auto [no, max, before] = state([](drivesim::DriveState& s) {
    for (const drivesim::ParamEntry& e : s.params.entries()) {
      if (!e.definition.hidden && !e.definition.bitRegister() && e.definition.max < INT_MAX) return std::tuple(e.definition.no, e.definition.max, e.value);
    }
    return std::tuple(-1, 0, 0);
  });
  ASSERT_GE(no, 0);
  const MemberResult r = call("SetParam", {no, static_cast<std::int64_t>(max) + 1, 0, 0, 0});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.retCode, RET_NG);
  EXPECT_EQ(r.topCode, 1);
  EXPECT_EQ(r.mainCode, 0x23);
  EXPECT_EQ(r.subCode, 4);
  EXPECT_EQ(r.text, u"Out of range");
  // The drive kept its value, and a value in range is taken.
  const MemberResult read = call("GetParam", {no, 0});
  ASSERT_EQ(read.retCode, RET_OK);
  EXPECT_EQ(read.outputs.at(2), before);
  ASSERT_EQ(call("SetParam", {no, max, 0, 0, 0}).retCode, RET_OK);
  EXPECT_EQ(call("GetParam", {no, 0}).outputs.at(2), max);
}

// The line goes quiet at one write: right after the drive's answer (data or
// error), so that the drive never reports the key idle again, or before any
// answer. A write the drive answered ends with that answer; one it never
// answered ends with the link's failure code. Either way the failure stays on
// the channel: its OnError is already pending when the write returns, the
// command status gives RET_OK or RET_NG as ever (RET_OK: a key is free), and
// the next request fails at once, unsent, with the failure code, so that a
// host that waits while the channel is busy learns of the failure at once.
struct HangUpRow {
  const char* name;
  bool outOfRange;        // the value is outside the parameter's range: the drive refuses it
  bool beforeAnswer;      // the line goes quiet before the answer
  std::int32_t retCode;   // what SetParam gives
  std::int32_t mainCode;  // its main error code
  bool valueWritten;      // the drive holds the new value
  std::int32_t linkCode;  // the OnError code, also of the next request
};
const HangUpRow kHangUps[] = {
    {"answered and taken", false, false, RET_OK, 0, true, RET_ACK_TIMEOUT},
    {"answered with a refusal", true, false, RET_NG, 0x23, false, RET_ACK_TIMEOUT},
    {"no answer", false, true, RET_TIMEOUT, 0, false, RET_TIMEOUT},
};

class WriteAtAHangUp : public DriveCommandsE2e, public ::testing::WithParamInterface<HangUpRow> {};

TEST_P(WriteAtAHangUp, EndsWithTheDrivesAnswerWhereItCameAndTheFailureStaysOnTheChannel) {
  const HangUpRow& row = GetParam();
  const auto [no, max, before] = state([](drivesim::DriveState& s) {
    for (const drivesim::ParamEntry& e : s.params.entries()) {
      if (!e.definition.hidden && !e.definition.bitRegister() && e.definition.max < INT_MAX && e.value != e.definition.max)
        return std::tuple(e.definition.no, e.definition.max, e.value);
    }
    return std::tuple(-1, 0, 0);
  });
  ASSERT_GE(no, 0);
  const std::int64_t value = row.outOfRange ? static_cast<std::int64_t>(max) + 1 : max;
  // Two writes go through whole first; the third meets the hang-up.
  drive(0, [&](SimDrive& d) {
    if (row.beforeAnswer) {
      d.faults().muteAtCode = HOSTCOM_PRM_EQ;
      d.faults().muteAfter = 2;
    } else {
      d.faults().hangUpAtCode = HOSTCOM_PRM_EQ;
      d.faults().hangUpAfter = 2;
    }
  });
  for (int i = 0; i < 2; ++i) ASSERT_EQ(call("SetParam", {no, before, 0, 0, 0}).retCode, RET_OK);

  const MemberResult r = call("SetParam", {no, value, 0, 0, 0});
  std::int32_t pendingAtReturn = 0;
  ASSERT_EQ(amp.GetEventQue(&pendingAtReturn), S_OK);
  EXPECT_GE(pendingAtReturn, 1) << "the failure's OnError is counted before the write returns";
  EXPECT_EQ(r.retCode, row.retCode);
  EXPECT_EQ(r.mainCode, row.mainCode);
  EXPECT_EQ(r.text, row.mainCode != 0 ? std::u16string(u"Out of range") : std::u16string());
  EXPECT_EQ(state([no = no](drivesim::DriveState& s) { return s.params.find(no)->value; }),
            row.valueWritten ? max : before);

  ASSERT_TRUE(pumpUntil([&] { return !seenOf(eventid::OnError).empty(); }));
  EXPECT_EQ(seenOf(eventid::OnError).front().countOrCode, row.linkCode);
  EXPECT_TRUE(engine().IsChannelFailed(SINGLE_CH));
  std::int32_t status = RET_NG - 1;
  ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &status), S_OK);
  EXPECT_EQ(status, RET_OK) << "a failed channel with a key free";
  const std::size_t heard = drive(0, [](SimDrive& d) { return d.unheardRequests().size() + d.stats().requests; });
  // A host that asks before it sends, 50 ms apart for at most 3000 ms while
  // the channel is busy, then sends.
  const auto asked = std::chrono::steady_clock::now();
  int busyAnswers = 0;
  for (int waited = 0; waited <= 3000; waited += 50) {
    ASSERT_EQ(amp.GetCommandStatus(SINGLE_CH, TRANSIENT, &status), S_OK);
    ASSERT_TRUE(status == RET_OK || status == RET_NG) << "only the two values: " << status;
    if (status == RET_OK) break;
    ++busyAnswers;
    pumpUntil([] { return false; }, milliseconds(50));
  }
  EXPECT_EQ(busyAnswers, 0);
  EXPECT_EQ(call("SetParam", {no, before, 0, 0, 0}).retCode, row.linkCode) << "the failure stays on the channel";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, milliseconds(1000)) << "the host learns of it at once";
  EXPECT_EQ(drive(0, [](SimDrive& d) { return d.unheardRequests().size() + d.stats().requests; }), heard)
      << "nothing was sent";
  // Init brings the link back.
  drive(0, [](SimDrive& d) { d.unmute(); });
  std::int16_t codes[3] = {};
  std::int32_t key = 0;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.Init(SINGLE_CH, &codes[0], &codes[1], &codes[2], &key, &rc, nullptr), S_OK);
  EXPECT_EQ(rc, RET_OK);
  EXPECT_EQ(call("SetParam", {no, before, 0, 0, 0}).retCode, RET_OK);
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteAtAHangUp, ::testing::ValuesIn(kHangUps),
                         tev::testing::RowName{});

// ---- identity and string registers -------------------------------------------------------------------------

TEST_F(DriveCommandsE2e, VersionAndIdentificationStringsAreTheDrivesOwn) {
  const auto [version, base, adjust] = state([](drivesim::DriveState& s) {
    return std::tuple(s.identity.versionAnswer(), s.identity.baseString, s.identity.adjustString);
  });
  const auto utf16 = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
  EXPECT_EQ(call("GetVersion").text, utf16(version));
  EXPECT_EQ(call("GetBaseString").text, utf16(base));
  EXPECT_EQ(call("GetAdjustString").text, utf16(adjust));
}

TEST_F(DriveCommandsE2e, AStringRegisterReadsBackWhatWasWrittenCutTo24Characters) {
  ASSERT_EQ(call("PSDW", {}, u"ABCDEFGHIJKLMNOPQRSTUVWX").retCode, RET_OK);
  EXPECT_EQ(call("PSDR").text, u"ABCDEFGHIJKLMNOPQRSTUVWX");
  ASSERT_EQ(call("PSAW", {}, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123").retCode, RET_OK);
  EXPECT_EQ(call("PSAR").text, u"ABCDEFGHIJKLMNOPQRSTUVWX");
  ASSERT_EQ(call("PSBW", {}, u"ABC").retCode, RET_OK);
  EXPECT_EQ(call("PSBR").text, u"ABC");
}

// ---- alarms and operation tables --------------------------------------------------------------------------

TEST_F(DriveCommandsE2e, CurrentAlarmsAndTheHistoryAreReadEntryByEntryAndAsStreams) {
  drive(0, [](SimDrive& d) {
    d.state().alarms.history.clear();
    d.raiseAlarm(0x21, 1);
  });
  const auto [mainCode, subCode, name] = state([](drivesim::DriveState& s) {
    const drivesim::CurrentAlarm& a = s.alarms.current.front();
    return std::tuple(a.mainCode, a.subCode, drivesim::alarmName(a.mainCode, a.subCode));
  });
  const std::string name12 = name.substr(0, 12);
  const MemberResult first = call("GetError");
  ASSERT_EQ(first.retCode, RET_OK);
  EXPECT_EQ(first.outputs, (std::vector<std::int64_t>{1, mainCode, subCode}));
  EXPECT_EQ(first.text, std::u16string(name12.begin(), name12.end()));

  // The queue holds one alarm: a stream of one record.
  const std::vector<Record> queue = upload("GetErrorQue");
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].rc, RET_OK);
  EXPECT_EQ(queue[0].h[0], mainCode);
  EXPECT_EQ(queue[0].h[1], subCode);
  EXPECT_EQ(queue[0].final, 1);

  const std::vector<Record> history = upload("GetErrorHistory");
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history[0].h[0], mainCode);

  ASSERT_EQ(call("ClearError").retCode, RET_OK);
  EXPECT_EQ(state([](drivesim::DriveState& s) { return s.alarms.history.size(); }), 0u);
}

TEST_F(DriveCommandsE2e, AnOperationTableWrittenIsReadBackAndUploadedWithTheOthers) {
  const MemberResult entry = call("GetTable", {0});
  ASSERT_EQ(entry.retCode, RET_OK);
  const std::vector<std::int64_t> words = entry.outputs;  // hpReg, hpParam0, wpParam1
  ASSERT_EQ(call("SetTable", {10, words[0], words[1], words[2]}).retCode, RET_OK);
  EXPECT_EQ(call("GetTable", {10}).outputs, words);

  const std::vector<Record> tables = upload("TableStart");
  ASSERT_EQ(tables.size(), 64u);
  for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(tables[i].h[0], static_cast<std::int16_t>(i));
  EXPECT_EQ(tables[10].h[1], words[0]);
  EXPECT_EQ(tables[10].h[2], words[1]);
  EXPECT_EQ(tables[10].w[0], words[2]);
}

// ---- a restart ----------------------------------------------------------------------------------------------

TEST_F(DriveCommandsE2e, ResetOfADriveThatRestartsSilentlyComesBackOk) {
  const MemberResult r = call("Reset");
  EXPECT_EQ(r.retCode, RET_OK);
  EXPECT_GE(r.key, KEY1);
  EXPECT_EQ(pauses_, (std::vector<milliseconds>{milliseconds(3000)}));
  EXPECT_EQ(call("GetIOCount").retCode, RET_OK);
}

// ---- streams ------------------------------------------------------------------------------------------------

TEST_F(DriveCommandsE2e, ASecondRealtimeStartIsRefusedUntilTheStopHasEndedTheStream) {
  const MemberResult first = call("RealtimeStart", {300, 301, 302, 0xFFFF});
  ASSERT_EQ(first.retCode, RET_OK);
  const MemberResult second = call("RealtimeStart", {300, 301, 302, 303});
  EXPECT_EQ(second.retCode, RET_NG);
  EXPECT_EQ(second.key, KEY_NONE);
  EXPECT_EQ(call("RealtimeGetCh").outputs, (std::vector<std::int64_t>{300, 301, 302, 65535}));

  ASSERT_EQ(call("RealtimeStop").retCode, RET_OK);
  ASSERT_TRUE(pumpUntil([&] { return !records_.empty() && records_.back().final == 1; }));
  for (const Record& r : records_) EXPECT_EQ(r.rc, RET_OK);
  EXPECT_EQ(call("RealtimeStart", {300, 301, 302, 303}).retCode, RET_OK);
}

TEST_F(DriveCommandsE2e, TheParameterListDeliversEveryVisibleParameter) {
  const auto expected = state([](drivesim::DriveState& s) {
    std::vector<std::pair<int, std::int32_t>> out;
    for (const drivesim::ParamEntry& e : s.params.entries())
      if (s.params.visible(e)) out.emplace_back(e.definition.no, e.value);
    return out;
  });
  const std::vector<Record> records = upload("ParamStart");
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].rc, RET_OK);
    EXPECT_EQ(records[i].type, COMMAND_TYPE1);
    EXPECT_EQ(records[i].h[0], expected[i].first);
    EXPECT_EQ(records[i].w[1], expected[i].second);
    EXPECT_FALSE(records[i].text.empty());
  }
}

TEST_F(DriveCommandsE2e, TheMonitorListDeliversEveryMonitor) {
  const std::vector<Record> records = upload("MonitorStart");
  const auto monitors = drivesim::monitorRows();
  ASSERT_EQ(records.size(), monitors.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].rc, RET_OK);
    EXPECT_EQ(records[i].h[0], monitors[i].no);
    const std::string name(monitors[i].name);
    const std::string first12 = name.substr(0, 12);
    EXPECT_EQ(records[i].text, std::u16string(first12.begin(), first12.end()));
  }
}

TEST_F(DriveCommandsE2e, TheParameterInformationDeliversEveryRangeAndOpensProtectedOnesOnRequest) {
  const auto ranges = [&] {
    return state([](drivesim::DriveState& s) {
      std::vector<std::tuple<int, std::int32_t, std::int32_t>> out;
      for (const drivesim::ParamEntry& e : s.params.entries())
        if (s.params.visible(e)) out.emplace_back(e.definition.no, e.definition.min, e.definition.max);
      return out;
    });
  };
  const auto check = [](const std::vector<Record>& records, const auto& expected) {
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(records[i].type, COMMAND_TYPE0);
      EXPECT_EQ(records[i].h[0], std::get<0>(expected[i]));
      EXPECT_EQ(records[i].w[0], std::get<1>(expected[i]));
      EXPECT_EQ(records[i].w[1], std::get<2>(expected[i]));
    }
  };
  const auto publicOnly = ranges();
  check(upload("ParamInfoStart"), publicOnly);
  ASSERT_EQ(call("SecretParam", {1}).retCode, RET_OK);
  const auto all = ranges();
  EXPECT_GT(all.size(), publicOnly.size());
  check(upload("ParamInfoStart"), all);
}

TEST_F(DriveCommandsE2e, ACaptureRecordedInTheDriveIsUploadedSampleBySample) {
  constexpr int kSamples = 50;
  ASSERT_EQ(call("CaptureSetCh", {300, 301, 302, 303, CHANNEL_4}).retCode, RET_OK);
  ASSERT_EQ(call("CaptureSetTrigger", {MODE_FREE, 0, EDGE_RISE, STYLE_ANALOG, 0}).retCode, RET_OK);
  ASSERT_EQ(call("CaptureLogStart", {kSamples, 0, 1}).retCode, RET_OK);
  // The drive records in its own time; then its status says the capture is done.
  using Status = drivesim::CaptureState::Status;
  ASSERT_TRUE(pumpUntil([&] { return state([](drivesim::DriveState& s) { return s.streams.capture.status; }) == Status::Done; }));
  EXPECT_EQ(call("CaptureLogStatus").outputs, (std::vector<std::int64_t>{2}));

  const std::vector<Record> records = upload("CaptureStart");
  // Samples numbered from 1, then the drive's closing record.
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kSamples + 1));
  for (int i = 0; i < kSamples; ++i) {
    EXPECT_EQ(records[static_cast<std::size_t>(i)].rc, RET_OK);
    EXPECT_EQ(records[static_cast<std::size_t>(i)].h[0], i + 1);
  }
  EXPECT_EQ(records.back().h[0], 0);
  EXPECT_EQ(records.back().final, 1);

  // A capture aborted before its end leaves the drive idle.
  ASSERT_EQ(call("CaptureLogStart", {1000, 0, 100}).retCode, RET_OK);
  ASSERT_EQ(call("CaptureLogStop").retCode, RET_OK);
  EXPECT_EQ(call("CaptureLogStatus").outputs, (std::vector<std::int64_t>{0}));
}

TEST_F(DriveCommandsE2e, TheFrequencyResponseLogDeliversOneRecordPerPointAndEnds) {
  drive(0, [](SimDrive& d) {
    d.state().motion.servoOn = true;
    d.markChanged();
  });
  const int points = state([](drivesim::DriveState& s) { return s.streams.plant.points; });
  const std::vector<Record> records = upload("FFTLogStart", {100 << 16, 20 << 16});
  ASSERT_EQ(records.size(), static_cast<std::size_t>(points + 1));
  std::int32_t lastHz = 0;
  for (int i = 0; i < points; ++i) {
    const Record& r = records[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.rc, RET_OK);
    EXPECT_EQ(r.type, COMMAND_TYPE3);
    EXPECT_EQ(r.h[0], i + 1);
    EXPECT_GT(r.w[0], lastHz);  // rising frequencies (16.16 fixed point)
    lastHz = r.w[0];
  }
  EXPECT_EQ(records.back().final, 1);
  EXPECT_EQ(records.back().h[0], 0);
}

TEST_F(DriveCommandsE2e, ASweepRefusedByTheDriveEndsWithAnErrorRecord) {
  // The servo is off: the drive answers the start with an error record.
  const std::vector<Record> records = upload("FFTLogStart", {100 << 16, 20 << 16});
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().final, 1);
  EXPECT_EQ(records.back().rc, RET_NG);  // not a data record
  EXPECT_EQ(records.back().errorMain, 0x31);
  // Read as an error, the record freed the stream's key: the next sweep starts.
  drive(0, [](SimDrive& d) {
    d.state().motion.servoOn = true;
    d.markChanged();
  });
  EXPECT_EQ(upload("FFTLogStart", {100 << 16, 20 << 16}).back().rc, RET_OK);
}

}  // namespace
}  // namespace tev::link::control
