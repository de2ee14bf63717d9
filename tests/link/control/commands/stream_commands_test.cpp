// The stream starters: their request bytes, records announced as
// CyclicRecieved with their counts and the last one final, one stream per
// channel at a time, and the realtime stream's record numbering.

#include <mutex>

#include "tests/link/control/commands/command_fixture.h"
#include "tests/link/control/commands/frame_image.h"
#include "tests/link/control/commands/member_call.h"

namespace tev::link::control {
namespace {

using automation::S_OK;

// Takes a stream request, remembers it, and sends the plan's records.
class RecordingStream : public drivesim::RequestHandler {
 public:
  explicit RecordingStream(drivesim::StreamPlan plan) : plan_(std::move(plan)) {}
  drivesim::Reaction start(drivesim::SimDrive&, const drivesim::Request& request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(request.frame);
    drivesim::Reaction r;
    r.kind = drivesim::Reaction::Kind::Stream;
    r.stream = plan_;
    if (!r.stream.record) {
      r.stream.record = [](int index) {
        drivesim::AnswerBody body;
        body.data = dataArea({u16(kH1, static_cast<std::uint32_t>(index))});
        return body;
      };
    }
    return r;
  }
  std::vector<Frame> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  drivesim::StreamPlan plan_;
  mutable std::mutex mutex_;
  std::vector<Frame> requests_;
};

class StreamCommand : public CommandTest {
 protected:
  std::shared_ptr<RecordingStream> streamOn(std::uint16_t code, drivesim::StreamPlan plan) {
    auto handler = std::make_shared<RecordingStream>(std::move(plan));
    drive(0, [&](drivesim::SimDrive& d) { d.setHandler(code, handler); });
    return handler;
  }
  // Ends the running stream at its next record when the link's stop command comes.
  void stopEndsTheStream() {
    drive(0, [](drivesim::SimDrive& d) {
      d.setHandler(HOSTCOM_SYS_COM_CONTROL_STP, drivesim::transient(0, [](drivesim::SimDrive& drv, const drivesim::Request& r) {
                     drv.resumeStream(true);
                     return drivesim::AnswerBody::echo(r);
                   }));
    });
  }
  std::vector<SeenEvent> records() const { return seenOf(eventid::CyclicRecieved); }
  bool lastRecordSeen() const {
    const auto r = records();
    return !r.empty() && r.back().final == 1;
  }
  std::int32_t readRecord(std::int32_t key, std::int32_t count, std::int16_t* h1 = nullptr) {
    std::int32_t rc = RET_NG;
    std::int32_t type = -1;
    std::int32_t comNo = 0;
    std::int16_t h = -1;
    EXPECT_EQ(amp.GetResultData2(SINGLE_CH, key, count, &type, &comNo, &h, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, &rc, nullptr),
              S_OK);
    if (h1) *h1 = h;
    return rc;
  }
};

struct StarterCase {
  const char* member;
  std::vector<std::int64_t> in;
  std::uint16_t code;
  Image request;
};

void PrintTo(const StarterCase& c, std::ostream* os) { *os << c.member; }

class StreamStarter : public StreamCommand, public ::testing::WithParamInterface<StarterCase> {};

TEST_P(StreamStarter, SendsItsRequestAndAnnouncesEveryRecordWithTheLastOneFinal) {
  const StarterCase& c = GetParam();
  auto handler = streamOn(c.code, {.records = 3});
  // Each record is read when it is announced, as the tool does.
  std::vector<std::int16_t> indexes;
  std::vector<std::int32_t> readResults;
  sink_->onCyclicRecieved = [&](std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final) {
    seen_.push_back({eventid::CyclicRecieved, ch, key, count, final, std::this_thread::get_id()});
    std::int16_t h1 = -1;
    readResults.push_back(readRecord(key, count, &h1));
    indexes.push_back(h1);
  };
  const MemberResult r = callMember(amp_, c.member, SINGLE_CH, c.in);
  ASSERT_EQ(r.hr, S_OK);
  ASSERT_EQ(r.retCode, RET_OK);
  ASSERT_GE(r.key, KEY1);
  ASSERT_LE(r.key, KEY3);

  const std::vector<Frame> requests = handler->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0][fb::kMainCode] << 8 | requests[0][fb::kSubCode], c.code);
  DataArea sent{};
  std::copy(requests[0].begin() + fb::kData, requests[0].end(), sent.begin());
  EXPECT_EQ(sent, dataArea(c.request));

  ASSERT_TRUE(pumpUntil([&] { return lastRecordSeen(); }));
  const std::vector<SeenEvent> seen = records();
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].key, r.key);
    EXPECT_EQ(seen[i].final, i + 1 == seen.size() ? 1 : 0);
  }
  EXPECT_EQ(seen[0].countOrCode, 0);
  EXPECT_EQ(seen[1].countOrCode, 1);
  // The last record carries data like the others. The frame that ends the
  // stream carries the third item: it is stored twice, as a record (index 2,
  // not announced) and as the last record, announced once with its own index
  // (3; the realtime stream numbers its records by the frames received, so
  // there the second store takes the first one's index, 2).
  EXPECT_EQ(seen[2].countOrCode, c.code == HOSTCOM_SYS_SUB_REAL_RDSRQ ? 2 : 3);
  EXPECT_EQ(readResults, (std::vector<std::int32_t>{RET_OK, RET_OK, RET_OK}));
  EXPECT_EQ(indexes, (std::vector<std::int16_t>{0, 1, 2}));
  // Its last record read, the stream's key is free again: the same stream starts anew.
  EXPECT_EQ(callMember(amp_, c.member, SINGLE_CH, c.in).retCode, RET_OK);
}

const StarterCase kStarterCases[] = {
    {"RealtimeStart", {1, 2, 0xFFFF, 0x12345}, HOSTCOM_SYS_SUB_REAL_RDSRQ,
     {u16(kH1, 1), u16(kH2, 2), u16(kH3, 0xFFFF), u16(kH4, 0x2345)}},
    {"CaptureStart", {}, HOSTCOM_SYS_SUB_CPTR_LGSRQ, {}},
    {"ParamStart", {}, HOSTCOM_SYS_SUB_PARAM_PRM, {}},
    {"MonitorStart", {}, HOSTCOM_SYS_SUB_PARAM_MON, {}},
    {"TableStart", {}, HOSTCOM_SYS_SUB_PARAM_TBL, {}},
    {"ParamInfoStart", {}, HOSTCOM_SYS_SUB_PARAM_PRMINFO, {}},
    {"GetErrorQue", {}, HOSTCOM_SYS_SUB_ERR_QUE, {}},
    {"GetErrorHistory", {}, HOSTCOM_SYS_SUB_ERR_HSTRY, {}},
    // The two sweep settings as 32-bit fields in bytes 12-15 and 16-19 (layout 3).
    {"FFTLogStart", {10, 0x12345678}, HOSTCOM_SYS_SUB_FFT_LGSRQ, {u32(kL1W1, 10), u32(kL1W2, 0x12345678)}},
};
INSTANTIATE_TEST_SUITE_P(Starters, StreamStarter, ::testing::ValuesIn(kStarterCases),
                         [](const auto& info) { return std::string(info.param.member); });

TEST_F(StreamCommand, ASecondStreamIsRefusedUntilTheRunningOneHasEnded) {
  streamOn(HOSTCOM_SYS_SUB_REAL_RDSRQ, {.records = 1'000'000});
  streamOn(HOSTCOM_SYS_SUB_PARAM_PRM, {.records = 2});
  stopEndsTheStream();
  const MemberResult first = callMember(amp_, "RealtimeStart", SINGLE_CH, {1, 2, 3, 4});
  ASSERT_EQ(first.retCode, RET_OK);

  for (const char* member : {"RealtimeStart", "ParamStart"}) {
    SCOPED_TRACE(member);
    const MemberResult refused = callMember(amp_, member, SINGLE_CH, {1, 2, 3, 4});
    EXPECT_EQ(refused.retCode, RET_NG);
    EXPECT_EQ(refused.key, KEY_NONE);
  }
  // Transient requests still go out beside the stream.
  EXPECT_EQ(callMember(amp_, "GetIOCount", SINGLE_CH, {}).retCode, RET_OK);

  const MemberResult stop = callMember(amp_, "RealtimeStop", SINGLE_CH, {});
  ASSERT_EQ(stop.retCode, RET_OK);
  EXPECT_NE(stop.key, first.key);  // a key of its own
  ASSERT_TRUE(pumpUntil([&] { return lastRecordSeen(); }));
  EXPECT_EQ(readRecord(first.key, records().back().countOrCode), RET_OK);

  EXPECT_EQ(callMember(amp_, "RealtimeStart", SINGLE_CH, {1, 2, 3, 4}).retCode, RET_OK);
}

// A starter whose wait fails reports the channel's failure code, except
// RealtimeStart, which turns every failure into RET_NG; on the failed channel
// both fail at once, each in its own way.
TEST_F(StreamCommand, RealtimeStartReportsEveryFailureAsNgTheOtherStartersTheirCode) {
  drive(0, [](drivesim::SimDrive& d) { d.faults().silentKey = KEY1; });
  const MemberResult realtime = callMember(amp_, "RealtimeStart", SINGLE_CH, {1, 2, 3, 4});
  ASSERT_EQ(realtime.hr, S_OK);
  EXPECT_EQ(realtime.retCode, RET_NG);
  EXPECT_EQ(realtime.key, KEY_NONE);

  // The silent drive failed the channel: the next starters fail before sending.
  const MemberResult list = callMember(amp_, "ParamStart", SINGLE_CH, {});
  EXPECT_LT(list.retCode, 0);
  EXPECT_NE(list.retCode, RET_NG);  // the engine's failure code, passed on
  EXPECT_EQ(list.key, KEY_NONE);
  const MemberResult again = callMember(amp_, "RealtimeStart", SINGLE_CH, {1, 2, 3, 4});
  EXPECT_EQ(again.retCode, RET_NG);
  EXPECT_EQ(again.key, KEY_NONE);
}

// A drive that sends a record every 5 ms: the host reads each record as it
// is announced, and has five seconds before 1000 later ones overwrite it,
// also on a loaded machine.
class PacedStreamCommand : public StreamCommand {
 protected:
  std::chrono::microseconds lineTick() const override { return std::chrono::milliseconds(5); }
};

// Each realtime record's index is the previous one's plus the frames received
// since it. The drive puts into every record how many frames it had sent
// before it, so the test can tell what the index must be; requests sent
// during the stream make gaps, and more than 1000 records wrap the store.
TEST_F(PacedStreamCommand, RealtimeRecordsAreNumberedByTheFramesReceived) {
  constexpr int kRecords = 1100;
  drive(0, [&](drivesim::SimDrive& d) {
    drivesim::SimDrive* drv = &d;
    drivesim::StreamPlan plan{.records = kRecords};
    plan.record = [drv](int index) {
      drivesim::AnswerBody body;
      body.data = dataArea({u16(kH1, static_cast<std::uint32_t>(index)),
                            u32(kW2, static_cast<std::uint32_t>(drv->stats().answersSent))});
      return body;
    };
    d.setHandler(HOSTCOM_SYS_SUB_REAL_RDSRQ, drivesim::stream(plan));
  });
  struct Seen {
    std::int32_t count;
    std::int32_t framesBefore;
    std::int16_t index;
    std::int16_t final;
  };
  std::vector<Seen> seen;
  std::int32_t streamKey = KEY_NONE;
  // Read each record as it is announced, before 1000 later ones can overwrite it.
  sink_->onCyclicRecieved = [&](std::int32_t, std::int32_t key, std::int32_t count, std::int16_t final) {
    std::int32_t rc = RET_NG;
    std::int32_t type = 0, comNo = 0;
    std::int16_t h1 = -1;
    std::int32_t w[4] = {};
    amp.GetResultData2(SINGLE_CH, key, count, &type, &comNo, &h1, nullptr, nullptr, nullptr, &w[0], &w[1], &w[2],
                       &w[3], nullptr, &rc, nullptr);
    EXPECT_EQ(rc, RET_OK);
    streamKey = key;
    seen.push_back({count, w[1], h1, final});
  };

  const MemberResult start = callMember(amp_, "RealtimeStart", SINGLE_CH, {1, 2, 3, 4});
  ASSERT_EQ(start.retCode, RET_OK);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(callMember(amp_, "GetIOCount", SINGLE_CH, {}).retCode, RET_OK);
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && seen.back().final == 1; }, std::chrono::seconds(60)));

  EXPECT_EQ(streamKey, start.key);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(seen.front().count, 0);
  int gaps = 0;
  int wraps = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].index, static_cast<std::int16_t>(i));
    const int frames = seen[i].framesBefore - seen[i - 1].framesBefore;
    EXPECT_EQ(seen[i].count, (seen[i - 1].count + frames) % kRecordCount);
    gaps += frames > 1 ? 1 : 0;
    wraps += seen[i].count < seen[i - 1].count ? 1 : 0;
  }
  EXPECT_GE(gaps, 1);
  EXPECT_GE(wraps, 1);
}

}  // namespace
}  // namespace tev::link::control
