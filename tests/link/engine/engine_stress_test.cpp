// The engine under load against three simulated drives on a multi-drop line:
// thousands of requests (synchronous and Ev transients, list streams,
// realtime streams stopped at random moments) while every drive's answer
// delay is switched on, changed and off at random moments, also in the middle
// of requests. No request may be left waiting: each one ends with its answer
// (the delays stay far below every time-out, so none may time out), its
// events come once and in order, and none waits longer than its bound.
// The same traffic runs under each answer timing of the drives (their next
// tick or 2 to 3 ms after each frame, status reports of their own between a
// stream's records), where no NOP may go out before the drive answered the
// frame before it and every answer is acknowledged by the first NOP after it.

#include "tests/drivesim/answer_timing.h"
#include "tests/link/engine/link_fixture.h"

#include <atomic>
#include <random>
#include <sstream>
#include <thread>

namespace tev::link {
namespace {

using drivesim::SimDrive;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kAddresses[] = {0, 1, 2};  // channels 1 to 3
constexpr auto kRunFor = 15s;
constexpr int kEnough = 4000;  // requests, if they come sooner
constexpr int kMaxDelayTicks = 12;
// Far beyond any exchange with the delays above, also on a loaded machine,
// where a synchronous stop may hold the host thread (and with it the events
// of the other requests) for seconds; a request left unpolled ends with the
// engine's own time-out first, and one whose event never comes is caught
// when everything under way is ended.
constexpr auto kBound = 10s;
// Each answer timing's run (at the drives' 10 ms tick).
constexpr auto kTimingsRunFor = 2s;
// How long a run may go on past its time to reach its least traffic.
constexpr auto kLongestRun = 90s;
constexpr int kLeastTraffic = 800;
constexpr int kLeastTimingsTraffic = 40;

enum class Kind { Ev, Sync, List, Realtime, Stop };
const char* nameOf(Kind k) {
  switch (k) {
    case Kind::Ev: return "Ev";
    case Kind::Sync: return "sync";
    case Kind::List: return "list";
    case Kind::Realtime: return "realtime";
    case Kind::Stop: return "stop";
  }
  return "?";
}

struct Pending {
  Kind kind = Kind::Ev;
  Clock::time_point start;
  std::int32_t tag = 0;
  std::int32_t lastCount = -1;
  int records = 0;
};

class EngineStress : public LinkTest {
 protected:
  int channelOf(std::uint8_t address) const { return address + 1; }

  std::string slotsOf(int ch) {
    std::ostringstream out;
    for (int k = 1; k < kKeyCount; ++k) {
      const auto st = states(ch, k);
      out << " key " << k << ": " << (st.empty() ? -1 : toInt(st.back()));
    }
    DriverStatus status;
    engine_.ReadDriverStatus(ch, status);
    out << " kst " << status.kst << " mode " << status.mode;
    const drivesim::DriveStats d = stats(static_cast<std::uint8_t>(ch - 1));
    out << "; the drive heard " << d.framesReceived << " frames (" << d.badRequests << " bad), " << d.nops
        << " NOPs, sent " << d.answersSent;
    return out.str();
  }
  std::string traceOf(int ch, int key) {
    const auto st = states(ch, key);
    std::string trace = " key " + std::to_string(key) + ":";
    for (std::size_t i = st.size() > 24 ? st.size() - 24 : 0; i < st.size(); ++i) trace += " " + std::to_string(toInt(st[i]));
    return trace;
  }

  std::map<std::pair<int, int>, std::vector<std::string>> log_;
  void note(int ch, int key, const std::string& what) {
    auto& l = log_[{ch, key}];
    l.push_back(what + "@" + std::to_string(states(ch, key).size()));
    if (l.size() > 12) l.erase(l.begin());
  }
  void onEvent(const LinkEvent& e) {
    if (e.kind != EventKind::LinkError)
      note(e.channel, e.key, "ev" + std::to_string(static_cast<int>(e.kind)) + "/" + std::to_string(e.final) + "/s" + std::to_string(e.sequence));
    if (e.kind == EventKind::LinkError) {
      failures_.push_back("error event on channel " + std::to_string(e.channel) + ": " + std::to_string(e.code));
      return;
    }
    const auto found = pending_.find({e.channel, e.key});
    if (found == pending_.end()) {
      const auto st = states(e.channel, e.key);
      std::string trace;
      for (std::size_t i = st.size() > 30 ? st.size() - 30 : 0; i < st.size(); ++i) trace += " " + std::to_string(toInt(st[i]));
      failures_.push_back("event of no request: channel " + std::to_string(e.channel) + " key " +
                          std::to_string(e.key) + " kind " + std::to_string(static_cast<int>(e.kind)) + " final " +
                          std::to_string(e.final) + " count " + std::to_string(e.count) + " last " +
                          lastKind_[{e.channel, e.key}] + " states" + trace);
      for (const auto& l : log_[{e.channel, e.key}]) failures_.back() += " | " + l;
      return;
    }
    Pending& p = found->second;
    DataAnswer answer;
    if (e.kind == EventKind::DataReceived) {
      if (engine_.ReadData(e.channel, e.key, 0, answer) != 0 || answer.h[0] != static_cast<std::int16_t>(p.tag))
        failures_.push_back("a wrong answer on channel " + std::to_string(e.channel));
      finish(found);
      return;
    }
    if (e.final == -1) failures_.push_back(std::string(nameOf(p.kind)) + " stream ended without its end");
    if (e.count < p.lastCount && p.kind == Kind::List)
      failures_.push_back("list records out of order on channel " + std::to_string(e.channel));
    p.lastCount = e.count;
    ++p.records;
    ++records_;
    if (engine_.ReadData(e.channel, e.key, e.count, answer) != 0)
      failures_.push_back("a record that cannot be read on channel " + std::to_string(e.channel));
    if (e.final != 0) {
      if (p.kind == Kind::List && p.records != kListRecords)
        failures_.push_back("a list of " + std::to_string(p.records) + " records");
      if (p.kind == Kind::Realtime) realtime_.erase(e.channel);
      finish(found);
    }
  }

  bool streamPending(int ch) const {
    for (const auto& [at, p] : pending_)
      if (at.first == ch && (p.kind == Kind::List || p.kind == Kind::Realtime)) return true;
    return false;
  }

  void finish(std::map<std::pair<int, int>, Pending>::iterator found) {
    lastKind_[found->first] = nameOf(found->second.kind);
    const auto took = Clock::now() - found->second.start;
    longest_ = std::max(longest_, took);
    pending_.erase(found);
    ++ended_;
  }

  // Three drives on a multi-drop line whose ticks are `tick` long, with the
  // streams and the stop the traffic uses.
  void startDrives(std::chrono::microseconds tick) {
    line_ = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = tick, .singleDriveAddress = false, .traceFrames = true});
    for (std::uint8_t a : kAddresses) {
      line_->addDrive(a);
      drive(a, [](SimDrive& d) {
        d.setHandler(0x1202, drivesim::stream({.records = kListRecords}));
        d.setHandler(0x1000, drivesim::stream({.records = 1'000'000}));
        d.setHandler(0x0101, drivesim::reacting([](SimDrive& drive, const drivesim::Request& r) {
          drive.endStream(0x1000);
          return drivesim::Reaction::reply(drivesim::AnswerBody::echo(r));
        }));
        d.setHandler(0x3001, drivesim::transient(3));
      });
    }
    line_->start();
    openLink();
    for (std::uint8_t a : kAddresses) ASSERT_EQ(engine_.OpenChannel(channelOf(a)), 0);
    onEvent_ = [this](const LinkEvent& e) { onEvent(e); };
  }

  // Random requests on every channel for `runFor` (or `enough` requests),
  // then the realtime streams stopped and everything under way ended. On a
  // loaded machine the run goes on past `runFor` until `atLeast` requests
  // have started (within kLongestRun), so that the traffic checked is the
  // same however busy the machine is.
  void runTraffic(std::chrono::milliseconds runFor, int enough, int atLeast, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::int32_t tag = 0;
    const auto until = Clock::now() + runFor;
    const auto longest = Clock::now() + kLongestRun;
    const auto goOn = [&] {
      const auto now = Clock::now();
      return now < until || (started_ < atLeast && now < longest);
    };
    const auto startOne = [&](int ch) {
      const int roll = static_cast<int>(random() % 100);
      FrameFields fields;
      fields.h[0] = ++tag & 0x7FFF;
      if (const auto rt = realtime_.find(ch); rt != realtime_.end() && Clock::now() > rt->second) {
        // Stop the realtime stream now (synchronously); its last record ends it.
        const auto at = Clock::now();
        const int r = syncRequest(ch, 0x01, 0x01);
        if (r == -100) return;  // no key free: stopped later
        realtime_.erase(rt);
        if (r != 0) failures_.push_back("stop failed on channel " + std::to_string(ch) + ": " + std::to_string(r));
        longest_ = std::max(longest_, Clock::now() - at);
        ++started_;
        ++ended_;
        return;
      }
      if (roll < 12) {
        DataAnswer out;
        const auto at = Clock::now();
        int key = -1;
        const int r = syncRequest(ch, 0x30, 0x01, fields, &out, &key);
        if (r == -100) return;  // no key free
        note(ch, key, "sync");
        ++started_;
        ++ended_;
        longest_ = std::max(longest_, Clock::now() - at);
        if (r != 0) failures_.push_back("sync request failed on channel " + std::to_string(ch) + ": " +
                                        std::to_string(r) + traceOf(ch, key) + ";" + slotsOf(ch));
        else if (out.h[0] != fields.h[0]) failures_.push_back("a wrong sync answer");
        return;
      }
      Kind kind = Kind::Ev;
      RequestVariant variant = RequestVariant::Transient0;
      std::uint8_t main = 0x30, sub = 0x00;
      if (roll < 22) {
        kind = Kind::List;
        variant = RequestVariant::Cyclic0;
        main = 0x12;
        sub = 0x02;
      } else if (roll < 26 && realtime_.count(ch) == 0) {
        kind = Kind::Realtime;
        variant = RequestVariant::Cyclic0;
        main = 0x10;
        sub = 0x00;
      }
      // One stream of ours at a time on a channel (a second one the drive refuses).
      if (kind != Kind::Ev && (streamPending(ch) || engine_.ClaimKey(ch, CYCLIC, false) < 0)) return;
      const auto at = Clock::now();
      const int key = engine_.BuildRequest(ch, true, variant, main, sub, fields);
      if (key < 0) return;
      ++started_;
      pending_[{ch, key}] = Pending{kind, at, fields.h[0]};
      note(ch, key, std::string("start ") + nameOf(kind));
      const int r = engine_.WaitAnswer(ch, key);
      if (r != 0) failures_.push_back(std::string(nameOf(kind)) + " start failed on channel " + std::to_string(ch) +
                                      ": " + std::to_string(r) + slotsOf(ch));
      if (kind == Kind::Realtime) realtime_[ch] = Clock::now() + std::chrono::milliseconds(20 + random() % 200);
    };

    while (goOn() && started_ < enough && failures_.empty()) {
      for (std::uint8_t a : kAddresses) startOne(channelOf(a));
      automation::pumpUntil(*apartment_, [] { return false; }, 1ms);
      for (const auto& [at, p] : pending_) {
        if (Clock::now() - p.start > kBound) {
          failures_.push_back(std::string(nameOf(p.kind)) + " request on channel " + std::to_string(at.first) +
                              " key " + std::to_string(at.second) + " left waiting" + slotsOf(at.first));
          break;
        }
      }
    }
    // The realtime streams are stopped, then everything under way ends.
    const auto stopsUntil = Clock::now() + kBound;
    while (!realtime_.empty() && Clock::now() < stopsUntil) {
      const int ch = realtime_.begin()->first;
      const int r = syncRequest(ch, 0x01, 0x01);
      if (r != -100) {
        realtime_.erase(ch);
        EXPECT_EQ(r, 0) << ch;
      }
      automation::pumpUntil(*apartment_, [] { return false; }, 1ms);
    }
    const bool drained = pumpUntil([&] { return pending_.empty(); }, kBound);
    for (const auto& [at, p] : pending_)
      failures_.push_back(std::string(nameOf(p.kind)) + " request on channel " + std::to_string(at.first) + " key " +
                          std::to_string(at.second) + " never ended" + slotsOf(at.first));
    EXPECT_TRUE(drained);
  }

  void expectAllEnded() {
    for (const std::string& f : failures_) ADD_FAILURE() << f;
    EXPECT_EQ(ended_, started_);
    EXPECT_LT(longest_, kBound);
  }
  // The last frames of a failed case, to read what went wrong.
  void TearDown() override {
    if (HasFailure() && line_) std::printf("%s", line_->lastFrames(300).c_str());
    LinkTest::TearDown();
  }

  int started_ = 0;

  static constexpr int kListRecords = 40;
  std::map<std::pair<int, int>, Pending> pending_;  // by channel and key
  std::map<int, Clock::time_point> realtime_;       // channels with a realtime stream, until its stop
  std::vector<std::string> failures_;
  std::map<std::pair<int, int>, std::string> lastKind_;
  Clock::duration longest_{};
  int ended_ = 0;
  int records_ = 0;
};

TEST_F(EngineStress, NoRequestIsLeftWaitingWhileAnswerDelaysComeAndGo) {
  startDrives(1ms);
  // Delays switched on, changed and off at random moments.
  std::atomic<long> switches{0};
  std::jthread delays([this, &switches](std::stop_token stop) {
    std::mt19937 random(7);
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 15));
      const std::uint8_t a = kAddresses[random() % std::size(kAddresses)];
      const int ticks = random() % 3 == 0 ? 0 : static_cast<int>(random() % (kMaxDelayTicks + 1));
      drive(a, [ticks](SimDrive& d) { d.faults().answerDelayTicks = ticks; });
      ++switches;
    }
  });
  runTraffic(kRunFor, kEnough, kLeastTraffic, 11);
  delays.request_stop();
  delays.join();
  expectAllEnded();
  EXPECT_GT(switches.load(), 100);
  EXPECT_GE(started_, kLeastTraffic);
  std::printf("%d requests, %d records, %ld delay switches, longest %lld ms\n", started_, records_, switches.load(),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count()));
}

// The same traffic against drives of each answer timing, at the drives' real
// 10 ms tick: one poll at a time, every answer acknowledged at once.
class EngineStressTimings : public EngineStress, public ::testing::WithParamInterface<drivesim::AnswerTiming> {};

TEST_P(EngineStressTimings, OnePollAtATimeAndNoRequestLeftWaiting) {
  startDrives(drivesim::kRealCycleTick);
  for (std::uint8_t a : kAddresses) {
    drive(a, [](SimDrive& d) { drivesim::applyAnswerTiming(d, GetParam(), {0x1000, 0x1202}); });
  }
  runTraffic(kTimingsRunFor, kEnough, kLeastTimingsTraffic, 23);
  expectAllEnded();
  EXPECT_GE(started_, kLeastTimingsTraffic);
  for (std::uint8_t a : kAddresses) {
    const drivesim::DriveStats d = stats(a);
    EXPECT_EQ(d.overlappingPolls, 0) << "drive " << int{a} << ": a NOP before the drive answered the frame before it";
    EXPECT_EQ(d.lateAcks, 0) << "drive " << int{a} << ": an answer acknowledged by a later NOP than the first after it";
  }
  int crossed = 0;
  for (std::uint8_t a : kAddresses) crossed += stats(a).crossedPolls;
  std::printf("%d requests, %d records, longest %lld ms, %d polls crossed by a report of the drive's own\n",
              started_, records_,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest_).count()), crossed);
}

INSTANTIATE_TEST_SUITE_P(Rows, EngineStressTimings, ::testing::ValuesIn(drivesim::kAnswerTimings),
                         [](const ::testing::TestParamInfo<drivesim::AnswerTiming>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tev::link
