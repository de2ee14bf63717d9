// What a host meets at the edges of the control's contract, against a
// simulated drive: a handler that releases the control while its event is
// being fired, and the bounds of CycleTime (the property, its persisted
// value and the engine's own arithmetic at the largest cycle). The
// sanitizer stage runs this program with AddressSanitizer and the
// undefined-behaviour sanitizer.

#include <climits>

#include "link/engine/engine_state.h"
#include "platform/automation/persistence.h"
#include "tests/link/control/amp_fixture.h"

namespace tev::link::control {
namespace {

using automation::S_OK;

// ---- release inside a handler ------------------------------------------------------------

struct ReleaseCase {
  const char* name;
  bool unadviseSecond;  // the first handler also disconnects the second sink
  bool secondCalled;
};

// The connection point's rule: the sinks connected when a firing starts are
// called unless disconnected before their turn. Releasing the control is no
// disconnection: it lives until the firing returns.
const ReleaseCase kReleaseCases[] = {
    {"second_sink_still_called", false, true},
    {"second_sink_unadvised_by_the_handler_not_called", true, false},
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseInHandler : public AmpTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseInHandler, TheControlLivesUntilItsFiringReturns) {
  const ReleaseCase& c = GetParam();
  startLine({0});
  openPort();
  openChannel(SINGLE_CH);

  auto second = std::make_shared<AmpEventSink>();
  automation::ConnectionPoint::Cookie secondCookie = 0;
  ASSERT_EQ(amp.advise(second, &secondCookie), S_OK);
  const std::weak_ptr<Amp> watch = amp_;
  int secondCalls = 0;
  bool aliveForSecond = false;
  second->onDataRecieved = [&](std::int32_t, std::int32_t) {
    ++secondCalls;
    aliveForSecond = !watch.expired();
  };
  // The first sink (the fixture's) drops every reference the host holds.
  onData_ = [&](std::int32_t, std::int32_t) {
    if (c.unadviseSecond) {
      EXPECT_EQ(amp.unadvise(secondCookie), S_OK);
    }
    amp = AmpClient();
    amp_.reset();
  };

  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.GetParamEv(SINGLE_CH, 5, 0, &key, &rc), S_OK);
  ASSERT_EQ(rc, RET_OK);
  ASSERT_TRUE(pumpUntil([&] { return watch.expired(); }));
  ASSERT_EQ(seenOf(eventid::DataRecieved).size(), 1u);
  EXPECT_EQ(seenOf(eventid::DataRecieved)[0].key, key);
  EXPECT_EQ(secondCalls, c.secondCalled ? 1 : 0);
  EXPECT_EQ(aliveForSecond, c.secondCalled);
  // Its release closed the link: nothing more reaches the host.
  apartment_->waitAndPump(20ms);
  EXPECT_EQ(seen_.size(), 1u);
  EXPECT_EQ(apartment_->pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Host, ReleaseInHandler, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- CycleTime bounds ---------------------------------------------------------------------

struct CycleCase {
  const char* name;
  std::int32_t value;
  bool accepted;
};

const CycleCase kCycleCases[] = {
    {"zero_refused", 0, false},
    {"least_1_accepted", kMinCycleTimeMs, true},
    {"default_10_accepted", 10, true},
    {"largest_1000_accepted", kMaxCycleTimeMs, true},
    {"one_past_largest_refused", kMaxCycleTimeMs + 1, false},
    {"negative_refused", -5, false},
    {"int_max_refused", INT_MAX, false},
    {"int_min_refused", INT_MIN, false},
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

class CycleTimeBounds : public AmpTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTimeBounds, ThePropertyAndItsPersistedValueTakeOnlyTheRange) {
  const CycleCase& c = GetParam();
  ASSERT_EQ(amp.put_CycleTime(25), S_OK);
  EXPECT_EQ(amp.put_CycleTime(c.value), c.accepted ? S_OK : automation::E_INVALIDARG);
  // A host reads why in the call's error description: the range.
  EXPECT_EQ(amp.dispatch().lastError().message, c.accepted ? "" : "CycleTime must be from 1 to 1000 ms.");
  std::int32_t cycle = 0;
  ASSERT_EQ(amp.get_CycleTime(&cycle), S_OK);
  EXPECT_EQ(cycle, c.accepted ? c.value : 25);

  // The same value loaded with the control's persisted properties.
  ASSERT_EQ(amp.put_CycleTime(25), S_OK);
  automation::MemoryPropertyBag bag;
  bag.write("Property", automation::Variant(c.value));
  EXPECT_EQ(control().load(bag), c.accepted ? S_OK : automation::E_INVALIDARG);
  ASSERT_EQ(amp.get_CycleTime(&cycle), S_OK);
  EXPECT_EQ(cycle, c.accepted ? c.value : 25);
}

INSTANTIATE_TEST_SUITE_P(Host, CycleTimeBounds, ::testing::ValuesIn(kCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The link at the largest cycle: its waits are cycle x 10, x 15 and x 500
// (5, 15 and 500 s here), and an answered request and its event pass
// without reaching any of them.
TEST_F(AmpTest, TheLargestCycleRunsALink) {
  startLine({0});
  cycleMs_ = kMaxCycleTimeMs;
  openPort();
  openChannel(SINGLE_CH);
  EXPECT_EQ(engine().CycleTime(), kMaxCycleTimeMs);
  std::int32_t key = KEY_NONE;
  std::int32_t rc = RET_NG;
  ASSERT_EQ(amp.GetParamEv(SINGLE_CH, 5, 0, &key, &rc), S_OK);
  ASSERT_EQ(rc, RET_OK);
  ASSERT_TRUE(pumpUntil([&] { return seenOf(eventid::DataRecieved).size() == 1; }));
  // The event thread counts the event delivered once the host has run it.
  std::int32_t size = -1;
  EXPECT_TRUE(pumpUntil([&] { return amp.GetEventQue(&size) == S_OK && size == 0; }));
}

// A cycle handed to the engine directly is kept to the range.
TEST_F(AmpTest, TheEngineKeepsAGivenCycleToTheRange) {
  startLine({0});
  const std::pair<int, std::int32_t> cases[] = {
      {INT_MAX, kMaxCycleTimeMs}, {kMaxCycleTimeMs + 1, kMaxCycleTimeMs}, {20, 20}, {0, kMinCycleTimeMs},
      {INT_MIN, kMinCycleTimeMs}};
  for (const auto& [given, kept] : cases) {
    SCOPED_TRACE(given);
    LinkEngine engine;
    ASSERT_EQ(engine.OpenLink(kPort, 38400, apartment_, {}, given), 0) << engine.lastOpenError();
    EXPECT_EQ(engine.CycleTime(), kept);
    EXPECT_EQ(engine.CloseLink(), 0);
  }
}

// Its timing products stay exact at any 32-bit cycle.
TEST(CycleSpan, IsComputedWide) {
  EXPECT_EQ(detail::cycleSpan(kMaxCycleTimeMs, 500), std::chrono::milliseconds(500'000));
  EXPECT_EQ(detail::cycleSpan(INT_MAX, 15), std::chrono::milliseconds(std::int64_t{INT_MAX} * 15));
  EXPECT_EQ(detail::cycleSpan(INT_MAX, 500), std::chrono::milliseconds(std::int64_t{INT_MAX} * 500));
  EXPECT_EQ(detail::cycleSpan(kMinCycleTimeMs, 10), std::chrono::milliseconds(10));
}

}  // namespace
}  // namespace tev::link::control
