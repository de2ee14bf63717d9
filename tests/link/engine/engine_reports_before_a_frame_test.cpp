// A status report the drive sends of its own accord answers no frame of the
// host. One that has reached the host's side before the host writes a frame
// (still in the port, in the receive thread's hands, or in the receive ring)
// is never taken for that frame's answer, whether the frame is a NOP of the
// scheduler or a request of the host's thread: no NOP goes out while the
// drive still owes the answer to a frame before it, and every request is
// answered with its own data. A report that truly crosses the host's frame
// on the line (it reaches the host after the frame went out) cannot be told
// from an answer by any host; the drive counts what follows it apart.

#include "tests/drivesim/answer_timing.h"
#include "tests/link/engine/held_reads.h"
#include "tests/link/engine/link_fixture.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace tev::link {
namespace {

using drivesim::SimDrive;

constexpr std::uint16_t kWorks = 0x3001;   // taken, then answered after three ticks of work
constexpr std::uint16_t kAnswers = 0x3002;  // answered at once
constexpr int kCycle = 10;

enum class ReportAt { Port, ReceiveThread, Ring };
enum class Writer { Nop, Request };

struct ReportRow {
  const char* name;
  ReportAt at;
  Writer writer;
};
void PrintTo(const ReportRow& row, std::ostream* os) { *os << row.name; }

// Holds the scheduler in its poll phase, once, when armed: until let go.
class PassGate {
 public:
  void arm() {
    std::lock_guard lock(mutex_);
    armed_ = true;
  }
  void at() {
    std::unique_lock lock(mutex_);
    if (!armed_) return;
    armed_ = false;
    holding_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    holding_ = false;
  }
  bool waitHolding(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return holding_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;  // guarded by mutex_, as below
  bool holding_ = false;
  bool open_ = false;
};

class ReportBeforeAFrame : public LinkTest, public ::testing::WithParamInterface<ReportRow> {
 protected:
  void SetUp() override {
    line_ = std::make_unique<drivesim::SimLine>(drivesim::LineOptions{.tick = 10ms, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [](SimDrive& d) {
      d.setHandler(kWorks, drivesim::transient(3));
      d.setHandler(kAnswers, drivesim::transient(0));
      // Each answer a tick late on the line: a NOP that went out too soon is
      // heard before the drive has answered the frame before it.
      d.faults().answerDelayTicks = 1;
    });
    auto port = serial::TtyPort::open(line_->slavePath(), 38400);
    ASSERT_TRUE(port) << port.error;
    auto reads = std::make_unique<HeldReads>(std::move(port.port));
    reads_ = reads.get();
    LinkOptions options;
    // The pass after the drive took the request is held, before it chooses its NOP.
    options.onSlotState = [this](int ch, int key, SlotState, SlotState to) {
      if (ch != SINGLE_CH || key != workKey_) return;
      if (to == SlotState::Accepted) gate_.arm();
      if (to == SlotState::Polled) polled_ = true;
    };
    options.schedulerHold = [this] { gate_.at(); };
    ASSERT_EQ(engine_.OpenLink(std::move(reads), apartment_, [this](const LinkEvent& e) { events_.push_back(e); },
                               kCycle, std::move(options)),
              0);
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    gate_.open();
    if (reads_) reads_->holdAt(HeldReads::Hold::None);
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(60).c_str());
    LinkTest::TearDown();
  }

  // A status report of the drive's own, as it would send one now: its keys'
  // state, FIN 15, no stream. The drive's counts know nothing of it, so a
  // NOP that went out too soon after it is counted as such.
  Frame ownReport() {
    AnswerHeader h;
    h.kst = drive(0, [](SimDrive& d) { return d.keyStatus(); });
    h.fin = kFinStatusReport;
    Frame f = buildAnswer(0, h);
    sealFrame(f);
    return f;
  }
  template <class Pred>
  static bool waitFor(Pred pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // Puts the report onto the line and waits until it has reached the row's place.
  void placeReport(ReportAt at) {
    const Frame report = ownReport();
    const std::uint64_t taken = reads_->bytesTaken();
    if (at == ReportAt::Port) reads_->hold(true);
    if (at == ReportAt::ReceiveThread) reads_->holdAt(HeldReads::Hold::AfterRead);
    line_->inject(std::vector<std::uint8_t>(report.begin(), report.end()));
    switch (at) {
      case ReportAt::Port:
        ASSERT_TRUE(waitFor([&] { return reads_->pendingInput() >= kFrameSize; }, 10s)) << "the report is in the port";
        break;
      case ReportAt::ReceiveThread:
        ASSERT_TRUE(reads_->waitHeldAfterRead(10s)) << "the receive thread holds the report";
        break;
      case ReportAt::Ring:
        ASSERT_TRUE(reads_->waitBackAfter(taken + kFrameSize, 10s)) << "the report is in the ring";
        break;
    }
  }
  // A request of layout 0 whose answer echoes `value`, without waiting.
  int send(std::uint16_t code, std::int16_t value) {
    FrameFields fields;
    fields.h[0] = value;
    return engine_.BuildRequest(SINGLE_CH, false, RequestVariant::Transient0, code >> 8, code & 0xFF, fields);
  }
  void expectAnsweredWith(int key, std::uint16_t code, std::int16_t value) {
    ASSERT_GE(key, KEY1);
    ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0) << "request " << std::hex << code;
    DataAnswer answer;
    ASSERT_EQ(engine_.ReadData(SINGLE_CH, key, 0, answer), 0);
    EXPECT_EQ(answer.mainCode, code >> 8);
    EXPECT_EQ(answer.subCode, code & 0xFF);
    EXPECT_EQ(answer.h[0], value) << "answered with its own data";
    EXPECT_EQ(engine_.ReleaseKey(SINGLE_CH, key), 0);
  }

  HeldReads* reads_ = nullptr;
  PassGate gate_;
  std::atomic<int> workKey_{-1};
  std::atomic<bool> polled_{false};  // the NOP that polls the request taken went out
};

TEST_P(ReportBeforeAFrame, IsNeverTheAnswerOfThatFrame) {
  const ReportRow& row = GetParam();
  const int work = send(kWorks, 11);
  ASSERT_GE(work, KEY1);
  workKey_ = work;
  // The drive's accept comes two ticks after the request at the soonest.
  ASSERT_TRUE(gate_.waitHolding(10s)) << "the pass after the drive took the request was held";
  ASSERT_NO_FATAL_FAILURE(placeReport(row.at));
  int second = -1;
  if (row.writer == Writer::Request) {
    // The host's thread writes a request while the report waits.
    second = send(kAnswers, 22);
    ASSERT_GE(second, KEY1);
    gate_.open();
  } else {
    // The pass goes on and polls the request the drive took.
    gate_.open();
    ASSERT_TRUE(waitFor([&] { return polled_.load(); }, 10s)) << "the NOP went out while the report waited";
  }
  reads_->holdAt(HeldReads::Hold::None);
  expectAnsweredWith(work, kWorks, 11);
  if (second >= 0) expectAnsweredWith(second, kAnswers, 22);
  EXPECT_TRUE(line_->waitUntil([](drivesim::SimLine& l) { return l.driveLocked(0).keyStatus() == 0; }, 5s));
  const drivesim::DriveStats d = stats(0);
  EXPECT_EQ(d.overlappingPolls, 0) << "a NOP went out before the drive answered the frame before it";
  EXPECT_EQ(d.lateAcks, 0) << "an answer acknowledged by a later NOP than the first after it";
  for (const LinkEvent& e : events_) EXPECT_NE(e.kind, EventKind::LinkError) << "code " << e.code;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportBeforeAFrame,
    ::testing::Values(ReportRow{"InThePortBeforeANop", ReportAt::Port, Writer::Nop},
                      ReportRow{"InTheReceiveThreadBeforeANop", ReportAt::ReceiveThread, Writer::Nop},
                      ReportRow{"InTheRingBeforeANop", ReportAt::Ring, Writer::Nop},
                      ReportRow{"InThePortBeforeARequest", ReportAt::Port, Writer::Request},
                      ReportRow{"InTheReceiveThreadBeforeARequest", ReportAt::ReceiveThread, Writer::Request},
                      ReportRow{"InTheRingBeforeARequest", ReportAt::Ring, Writer::Request}),
    [](const ::testing::TestParamInfo<ReportRow>& info) { return std::string(info.param.name); });

// A drive on a slow line (each frame a tick on its way) that sends a status
// report of its own after every record of a stream: its reports truly cross
// the host's NOPs and requests. The host may take one for an answer; the
// drive counts the polls that follow it as crossed, and every request is
// still answered with its own data.
class ReportsCrossingFrames : public LinkTest {
 protected:
  void SetUp() override {
    line_ = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = drivesim::kRealCycleTick, .traceFrames = true});
    line_->addDrive(0);
    line_->start();
    drive(0, [](SimDrive& d) {
      d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
      d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
        drive.endStream(0x1000);
        return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
      }));
      d.setHandler(0x3001, drivesim::transient(1));
      d.faults().streams[0x1000].statusEvery = 1;
      d.faults().answerDelayTicks = 1;
    });
    openLink({}, kCycle);
    ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0);
  }
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(300).c_str());
    LinkTest::TearDown();
  }
};

TEST_F(ReportsCrossingFrames, NoNopGoesOutTooSoonAndEveryRequestGetsItsOwnData) {
  const int key = engine_.BuildRequest(SINGLE_CH, true, RequestVariant::Cyclic0, 0x10, 0x00);
  ASSERT_GE(key, KEY1);
  ASSERT_EQ(engine_.WaitAnswer(SINGLE_CH, key), 0);
  ASSERT_TRUE(pumpUntil([&] { return recordsOf(key) >= 5; }, 5s));
  for (int i = 0; i < 12; ++i) {
    FrameFields fields;
    fields.h[0] = static_cast<std::int16_t>(100 + i);
    DataAnswer out;
    ASSERT_EQ(syncRequest(SINGLE_CH, 0x30, 0x01, fields, &out), 0) << "request " << i;
    EXPECT_EQ(out.h[0], 100 + i) << "answered with its own data";
  }
  stopStreamAndExpectTheLinkHeld(key);
  const drivesim::DriveStats d = stats(0);
  EXPECT_GT(d.ownStatusReports, 0);
  EXPECT_GT(d.crossedFrames, 0) << "a report crossed a frame of the host";
  EXPECT_EQ(d.overlappingPolls, 0) << "a NOP went out before the drive answered the frame before it";
  EXPECT_EQ(d.lateAcks, 0) << "an answer acknowledged by a later NOP than the first after it";
}

}  // namespace
}  // namespace tev::link
