// The link wrappers over the real link control and a simulated drive on a
// pseudo-terminal: a stream's stop that the drive holds is given up on while
// the interface thread goes on calling the control (the main window's status
// reads), a second stop is not sent while the first is on its way, and the
// port closes while the drive still holds the first. scripts/test runs it
// again under ThreadSanitizer (label threads): the call given up on and the
// interface thread share nothing but the control.

#include <chrono>
#include <memory>

#include "link/frame/frame.h"
#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/link/control/amp_fixture.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/pumping_wait.h"

namespace tev::shell::testing {
namespace {

using drivesim::SimDrive;

// The sweep's stop (FFTLogStop).
constexpr std::uint16_t kSweepStopCode = 0x1401;

class GivenUpCallOnTheLine : public link::control::AmpTest {
 protected:
  void SetUp() override {
    startLineWith([](drivesim::SimLine& line) { line.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    openPort();
    openChannel(link::SINGLE_CH);
    context.attachAmp(amp_);
    // The interface thread's waits let the control's events run and read the
    // drive's status register meanwhile, as the main window's redraw does.
    setPumpingWait([this](std::chrono::milliseconds time) {
      if (context.wrappers.GetStatusReg1(link::SINGLE_CH) == link::RET_OK) ++statusReads;
      pumpUntil([] { return false; }, time);
    });
  }
  void TearDown() override {
    setPumpingWait({});
    context.cAmp().ClosePort();
    context.attachAmp(nullptr);
    AmpTest::TearDown();
  }
  int stopsHeard() {
    return drive(0, [](SimDrive& d) {
      int n = 0;
      for (const link::Frame& f : d.requestLog()) n += link::readRequestHeader(f).code() == kSweepStopCode;
      return n;
    });
  }

  ProgramContext context;
  int statusReads = 0;
};

TEST_F(GivenUpCallOnTheLine, AHeldStopIsGivenUpIsNotSentTwiceAndEndsWhenThePortCloses) {
  drive(0, [](SimDrive& d) {
    d.setHandler(kSweepStopCode, std::make_shared<drivesim::TransientHandler>(100'000'000));
    return 0;
  });
  std::int32_t rc = link::RET_OK;
  EXPECT_EQ(context.wrappers.csAmpFFTLogStop(link::SINGLE_CH, rc), "");
  EXPECT_EQ(rc, link::RET_TIMEOUT) << "given up on after 3000 ms";
  EXPECT_GT(statusReads, 0) << "the interface thread called the control meanwhile";
  EXPECT_EQ(context.cAmp().detachedRunning(), 1u);
  EXPECT_EQ(context.wrappers.csAmpFFTLogStop(link::SINGLE_CH, rc), "");
  EXPECT_EQ(rc, link::RET_TIMEOUT);
  EXPECT_EQ(stopsHeard(), 1) << "one stop at a time";
  EXPECT_EQ(context.cAmp().ClosePort(), link::RET_OK);
  EXPECT_EQ(context.cAmp().detachedRunning(), 0u) << "the call ended with the port";
}

}  // namespace
}  // namespace tev::shell::testing
