// Synchronous members against a drive that keeps their request busy, called
// by name through dispatch as the tool calls them: each returns RET_TIMEOUT
// within the busy limit, with one OnError, as against a silent drive. The
// test holds a short limit (the product's is kBusyLimit).

#include <chrono>
#include <functional>

#include "link/engine/link_engine.h"
#include "tests/drivesim/drive_state.h"
#include "tests/link/control/amp_fixture.h"
#include "tests/link/control/commands/member_call.h"

namespace tev::link::control {
namespace {

using drivesim::SimDrive;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = std::chrono::milliseconds(2000);

struct BusyMemberCase {
  const char* name;
  std::function<void(SimDrive&)> fault;
  const char* before;  // a member called first (empty: none)
  std::vector<std::int64_t> beforeIn;
  const char* member;
  std::vector<std::int64_t> in;
};

void PrintTo(const BusyMemberCase& c, std::ostream* os) { *os << c.name; }

class BusyMember : public AmpTest, public ::testing::WithParamInterface<BusyMemberCase> {
 protected:
  ScopedBusyLimit limit_{kLimit};
};

TEST_P(BusyMember, ReturnsATimeOutWithinTheBusyLimit) {
  const BusyMemberCase& c = GetParam();
  startLineWith([](drivesim::SimLine& line) { line.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
  drive(0, [&c](SimDrive& d) { c.fault(d); });
  openPort();
  openChannel(SINGLE_CH);
  if (*c.before) {
    ASSERT_EQ(callMember(amp_, c.before, SINGLE_CH, c.beforeIn).retCode, RET_OK);
    ASSERT_TRUE(pumpUntil([&] { return seenOf(eventid::CyclicRecieved).size() >= 5; }));
  }
  const auto start = Clock::now();
  const MemberResult r = callMember(amp_, c.member, SINGLE_CH, c.in);
  const auto took = Clock::now() - start;
  EXPECT_EQ(r.retCode, RET_TIMEOUT);
  EXPECT_LT(took, kLimit + std::chrono::seconds(3));
  ASSERT_TRUE(pumpUntil([&] { return !seenOf(eventid::OnError).empty(); }));
  EXPECT_EQ(seenOf(eventid::OnError).front().countOrCode, RET_TIMEOUT);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, BusyMember,
    ::testing::Values(
        BusyMemberCase{"get_param_kept_busy", [](SimDrive& d) { d.faults().busyAtCode = 0x3000; }, "", {}, "GetParam",
                       {1, 0}},
        // The stream stalls after 5 records and the drive holds the stop's
        // answer until its last record, which never comes.
        BusyMemberCase{"realtime_stop_after_a_stalled_stream",
                       [](SimDrive& d) { d.faults().streams[0x1000].stallAfter = 5; }, "RealtimeStart",
                       {300, 301, 302, 303}, "RealtimeStop", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link::control
