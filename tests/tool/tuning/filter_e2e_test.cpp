// The filter panel's reading and the registration against the drive
// simulator through the real link control, as the drive sees them (its
// request log): the ten reads in table order, a read the drive refuses, the
// port closed; the writes of a registration with and without "Auto", the
// store, a value the panel does not clamp, the discarded measurement, the
// wizard's flag, and a write the drive refuses.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "tests/autofilter/synthetic_bode.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/tuning/filter_fakes.h"
#include "tool/shell/common/common_windows.h"
#include "tool/tuning/autofilter_binding.h"
#include "tool/shell/common/work_report.h"
#include "tool/tuning/filter_tools.h"
#include "tool/tuning/program_filter_link.h"

namespace tev::tuning {
namespace {

using shell::testing::SimulatorTest;
using State = shell::ConnectionSequence::State;

// The program's progress window, watched.
class WatchedProgress : public shell::ProgressView {
 public:
  // The log lives outside the window, in WatchedCommonWindows, so a test can read it after the
  // window has closed. A caption or maximum of -1 means that none was ever set.
  struct Log {
    int shown = 0;
    int unloaded = 0;
    bool boGet = false;
    std::int32_t caption = -1;
    double max = -1;
    std::vector<bool> busyPointer;  // the hourglass at each step
  };
  // The log is held by reference and must outlive this object. The hourglass comes as a callback
  // because the pointer has to be sampled at the moment of each step.
  WatchedProgress(std::unique_ptr<shell::ProgressView> real, Log& log, std::function<bool()> hourglass)
      : real_(std::move(real)), log_(log), hourglass_(std::move(hourglass)) {}
  void SetCaption(std::int32_t id) override {
    log_.caption = id;
    real_->SetCaption(id);
  }
  void setMaximum(double max) override {
    log_.max = max;
    real_->setMaximum(max);
  }
  void setValue(double value) override {
    log_.busyPointer.push_back(hourglass_());
    real_->setValue(value);
  }
  double value() const override { return real_->value(); }
  double maximum() const override { return real_->maximum(); }
  void setBoGet(bool get) override {
    log_.boGet = get;
    real_->setBoGet(get);
  }
  void showOver(QWidget* owner) override {
    ++log_.shown;
    real_->showOver(owner);
  }
  bool shown() const override { return real_->shown(); }
  void focus() override { real_->focus(); }
  void unload() override {
    ++log_.unloaded;
    real_->unload();
  }

 private:
  std::unique_ptr<shell::ProgressView> real_;
  Log& log_;
  std::function<bool()> hourglass_;
};

// Wraps only the progress windows; the other calls pass straight through. The windows it makes
// share one log, so the counts add up over several readings.
class WatchedCommonWindows : public shell::CommonWindows {
 public:
  WatchedCommonWindows(std::shared_ptr<shell::CommonWindows> real, std::function<bool()> hourglass)
      : real_(std::move(real)), hourglass_(std::move(hourglass)) {}
  std::unique_ptr<shell::ProgressView> makeProgress() override {
    return std::make_unique<WatchedProgress>(real_->makeProgress(), log, hourglass_);
  }
  void showConnectionError(const std::string& text, QWidget* owner) override { real_->showConnectionError(text, owner); }
  QWidget* showSplash(QWidget* owner) override { return real_->showSplash(owner); }
  void loadDefFile() override { real_->loadDefFile(); }
  WatchedProgress::Log log;

 private:
  std::shared_ptr<shell::CommonWindows> real_;
  std::function<bool()> hourglass_;
};

// Stands in for the servo tuning wizard's window.
class WizardStandIn : public QWidget, public FftParamWizard {
 public:
  bool boUpdateFFT_Param = false;
  bool wizardVisible() const override { return isVisible(); }
  void setBoUpdateFFT_Param() override { boUpdateFFT_Param = true; }
};

class FilterE2E : public SimulatorTest {
 protected:
  // The objects go in reverse order of building: the tools refer to the panel, the panel to the
  // busy view, and the busy view was given the main window, so all three must be gone before the
  // base class takes its part down.
  void TearDown() override {
    tools.reset();
    panel.reset();
    busy.reset();
    SimulatorTest::TearDown();
  }

  // One J6 drive on channel 0; with `open` the port is opened and the drive
  // connected.
  void connect(bool open = true) {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    shell::MainWindow& w = startWindow();
    // Each of these three takes a reference to the one before, so their order is fixed. The panel
    // works on the value tables of the program's own drive model.
    busy = std::make_unique<ProgramFilterBusy>(context, window.get(), nullptr);
    panel = std::make_unique<FilterPanel>(context.driveModel().values, link, *busy);
    tools = std::make_unique<FilterTools>(*panel, data, plot, library, keys, view);
    if (open) {
      openPort();
      // A failed ASSERT only leaves connect(), so callers wrap the call in ASSERT_NO_FATAL_FAILURE
      // to stop the test itself.
      ASSERT_TRUE(context.connection.boPortOpen);
      w.model().cmdChOpeClick();
      // The wait only shows that the sequence has ended; the state check that follows tells
      // whether it ended connected.
      ASSERT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 30000));
      ASSERT_EQ(w.model().sequence().state(), State::Connected);
    }
    // The progress windows of the connection are not watched.
    watched = std::make_shared<WatchedCommonWindows>(context.commonWindows, [this] { return hourglass(); });
    context.commonWindows = watched;
  }
  // Both conditions are needed: a widget without a cursor of its own may report an inherited one,
  // and WA_SetCursor holds only while the window has set its own. After unsetCursor() the answer
  // is therefore false.
  bool hourglass() const {
    return window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::WaitCursor;
  }
  // Runs fn on drive 0 through the line's withDrive(). The plain auto return type drops
  // references, so a test gets a copy and not a view into the drive.
  template <class Fn>
  auto sim(Fn fn) {
    return line->withDrive(0, [&](drivesim::SimDrive& d) { return fn(d); });
  }
  // Changes the simulator's state directly, so these values cause no requests and do not show up
  // in the log. The result of find() is dereferenced unchecked: every number passed must exist in
  // the drive's parameter set.
  void setDrive(std::initializer_list<std::pair<int, std::int32_t>> values) {
    sim([&](drivesim::SimDrive& d) {
      for (auto [no, v] : values) d.state().params.find(no)->value = v;
      return 0;
    });
  }
  int mark() {
    return sim([](drivesim::SimDrive& d) { return d.stats().requests; });
  }
  // The parameter requests since `since`: "get N", "set N=V", "regist".
  std::vector<std::string> sentSince(int since) {
    return sim([&](drivesim::SimDrive& d) {
      const auto& log = d.requestLog();
      const std::size_t fresh = static_cast<std::size_t>(d.stats().requests - since);
      std::vector<std::string> out;
      // Only the tail of the log is read. With a mark of 40, a total of 50 and 50 logged entries,
      // fresh is 10 and reading starts at index 40. If the log holds fewer entries than fresh, it
      // starts at 0; the comparison keeps the unsigned subtraction from wrapping round.
      for (std::size_t i = log.size() > fresh ? log.size() - fresh : 0; i < log.size(); ++i) {
        const drivesim::Request r{link::readRequestHeader(log[i]), log[i]};
        // Requests with other codes are passed over, so the exact lists in the tests do not depend
        // on whatever else the link sends meanwhile.
        switch (r.header.code()) {
          case 0x3000: out.push_back("get " + std::to_string(r.h(0, link::COMMAND_TYPE1))); break;
          case 0x2000: out.push_back("set " + std::to_string(r.h(0)) + "=" + std::to_string(r.w(0))); break;
          case 0x4010: out.push_back("regist"); break;
          default: break;
        }
      }
      return out;
    });
  }
  static std::vector<std::string> writesOf(const std::vector<std::string>& sent) {
    std::vector<std::string> out;
    for (const std::string& s : sent) {
      if (s.rfind("get", 0) != 0) out.push_back(s);
    }
    return out;
  }
  // Puts 120 modelled points into the records and draws both charts, so a test can see afterwards
  // what became of the measurement: wFraCount is 120 and the last written point 119 while it is
  // kept, 0 and -1 once it is discarded.
  void measure() {
    autofilter::testing::VelocityLoopModel model;
    model.resonances = {{600, 30, 0.02}};
    testing::fillRecords(data, autofilter::testing::velocityLoopBode(model, 120));
    plot.vDrawMeasuredWave(kMagChart, false);
    plot.vDrawMeasuredWave(kPhaseChart, false);
  }

  ProgramFilterLink link{context};
  std::shared_ptr<WatchedCommonWindows> watched;
  std::unique_ptr<ProgramFilterBusy> busy;
  std::unique_ptr<FilterPanel> panel;
  FraData data;
  BodePlot plot{BodeForm::Full, data};
  BoundFilterLibrary library{AutofilterBinding::program()};
  windows::NoKeys keys;
  testing::RecordingToolsView view;
  std::unique_ptr<FilterTools> tools;
};

// The order is that of the filter table, not of the numbers: #2, #98 and #1 come last. Since a
// reading stops at the first refusal, the order decides which values are still fetched.
const std::vector<std::string> kAllReads{"get 20", "get 21", "get 22", "get 23", "get 24",
                                         "get 25", "get 27", "get 2",  "get 98", "get 1"};

TEST_F(FilterE2E, TheTenParametersAreReadInTableOrder) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // 0x10000 and 0x200000 are the enable bits of filters 0 and 3, hence the check boxes expected
  // below.
  setDrive({{20, 640}, {21, 150}, {22, 1100}, {23, 200}, {24, 120}, {25, 900}, {27, 800}, {2, 45},
            {98, 0x10000 | 0x200000}, {1, 7}});
  const int since = mark();
  panel->vReadFilterParams();
  EXPECT_EQ(sentSince(since), kAllReads);
  EXPECT_EQ(panel->txtPrm[0], "640");
  EXPECT_EQ(panel->txtPrm[7], "45");
  EXPECT_EQ(panel->txtServoRigid, "7");
  EXPECT_TRUE(panel->cbFilter(0));
  EXPECT_FALSE(panel->cbFilter(1));
  EXPECT_TRUE(panel->cbFilter(3));
  EXPECT_EQ(watched->log.shown, 1);
  EXPECT_EQ(watched->log.caption, shell::kTextReadingDrive);
  EXPECT_EQ(watched->log.max, 9);
  EXPECT_EQ(watched->log.unloaded, 1) << "the progress window closed";
  EXPECT_FALSE(watched->log.boGet);
  // The bar starts at 0 as the window is shown, before the hourglass; then
  // one step per read, each under the hourglass.
  std::vector<bool> steps(11, true);
  steps[0] = false;
  EXPECT_EQ(watched->log.busyPointer, steps) << "the hourglass while reading";
  EXPECT_FALSE(hourglass()) << "the pointer came back";
  EXPECT_EQ(panel->boReadFilterParam, 0);
}

TEST_F(FilterE2E, AReadRefusedAt24StopsTheReading) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive({{20, 640}, {21, 150}, {22, 1100}, {23, 200}, {25, 900}, {2, 45}});
  sim([](drivesim::SimDrive& d) { return d.state().params.refusals.get[24] = "Refused"; });
  // The table gets values that differ from the drive's (4242 against 900, 33 against 45), so an
  // entry read in spite of the refusal would show.
  panel->setValue(24, 11);
  panel->setValue(25, 4242);
  panel->setValue(2, 33);
  const int since = mark();
  panel->vReadFilterParams();
  EXPECT_EQ(sentSince(since), (std::vector<std::string>{"get 20", "get 21", "get 22", "get 23", "get 24"}));
  EXPECT_EQ(panel->value(23), 200);
  EXPECT_EQ(panel->value(24), 11);
  EXPECT_EQ(panel->value(25), 4242) << "later entries keep their values";
  EXPECT_EQ(panel->txtPrm[3], "200");
  EXPECT_EQ(panel->txtPrm[5], "4242") << "the boxes show the table";
  EXPECT_EQ(panel->txtPrm[7], "33");
  EXPECT_EQ(watched->log.unloaded, 1) << "the progress window closed";
  EXPECT_FALSE(hourglass()) << "the pointer came back";
  EXPECT_EQ(panel->boReadFilterParam, 0) << "the flag is cleared after a failure";
}

TEST_F(FilterE2E, NothingIsSentWhileThePortIsClosed) {
  ASSERT_NO_FATAL_FAILURE(connect(false));
  ASSERT_FALSE(context.connection.boPortOpen);
  const int since = mark();
  panel->vReadFilterParams();
  EXPECT_TRUE(sentSince(since).empty());
  EXPECT_EQ(watched->log.shown, 0);
  // The flag is set from the start and a skipped reading leaves it set; a reading that ran, even
  // one that was refused, clears it to 0.
  EXPECT_EQ(panel->boReadFilterParam, 1);
}

TEST_F(FilterE2E, RegistrationWithoutACheckedFilterWritesTheRegisterAndTheVelocityLoop) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // All four enable bits plus bit 0, which belongs to no filter. Unchecking every filter clears
  // the enable bits only, so #98 is written as 1 and not as 0.
  setDrive({{98, 0x00270000 | 0x1}, {2, 35}});
  panel->vReadFilterParams();
  for (int k = 0; k < kFilterCount; ++k) panel->cbFilterClick(k, false);
  panel->txtPrm[7] = "40";
  measure();
  WizardStandIn wizard;
  wizard.show();
  tools->wizard = &wizard;
  tools->cmdFilterRegistEnabled = tools->cmdAutoFilterEnabled = tools->cmdUpdateEnabled = tools->cmdFileEnabled = true;
  const int since = mark();
  EXPECT_TRUE(tools->vRegistFilter());
  const std::vector<std::string> sent = sentSince(since);
  // Parameters #20 to #27 belong to unchecked filters and are not written, and without "Auto"
  // there is neither a write of #1 nor a store.
  EXPECT_EQ(writesOf(sent), (std::vector<std::string>{"set 98=1", "set 2=40"}));
  EXPECT_EQ(std::vector<std::string>(sent.end() - 10, sent.end()), kAllReads) << "read back";
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.valueOr(2, -1); }), 40);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(wizard.boUpdateFFT_Param);
  EXPECT_EQ(data.wFraCount, 0);
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kMeasuredSeries), -1) << "no measured points";
  EXPECT_EQ(plot.chart(kPhaseChart).lastWrittenPoint(kMeasuredSeries), -1);
  EXPECT_FALSE(tools->cmdAutoFilterEnabled || tools->cmdUpdateEnabled || tools->cmdFileEnabled ||
               tools->cmdFilterRegistEnabled);
}

TEST_F(FilterE2E, RegistrationWithAutoWritesTheRigidityAndStoresIt) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive({{98, 0}, {2, 35}, {1, 10}});
  panel->vReadFilterParams();
  panel->cbFilterClick(0, true);
  // This is above the 1500 at which vGetBoxFilterSet() clamps the box; the registration takes the
  // text as it stands.
  panel->txtPrm[0] = "5000";
  panel->txtPrm[1] = "150";
  panel->cbServoRigidAutoClick(true);
  measure();
  const int since = mark();
  EXPECT_TRUE(tools->vRegistFilter());
  // 65536 is 0x10000, the bit of filter 0 alone. With "Auto", #1 takes the place of #2: it is
  // written as 1 although the drive held 10, and the store comes last.
  EXPECT_EQ(writesOf(sentSince(since)),
            (std::vector<std::string>{"set 20=5000", "set 21=150", "set 98=65536", "set 1=1", "regist"}));
  const auto [notch, stored] = sim([](drivesim::SimDrive& d) {
    return std::pair(d.state().params.valueOr(20, -1), d.state().params.find(1)->stored);
  });
  EXPECT_EQ(notch, 5000) << "written as the box holds it";
  EXPECT_EQ(stored, 1) << "stored in non-volatile memory";
  EXPECT_EQ(panel->txtServoRigid, "1") << "read back";
}

TEST_F(FilterE2E, ARefusedWriteStopsTheRegistrationAndKeepsTheMeasurement) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive({{98, 0}, {2, 35}, {1, 10}, {21, 100}});
  sim([](drivesim::SimDrive& d) { return d.state().params.refusals.set[21] = "Refused"; });
  panel->vReadFilterParams();
  panel->cbFilterClick(0, true);
  // Filter 1 and "Auto" are on so that #22, #23, #1 and the store are still due when #21 is
  // refused, which gives the report something to list as not written.
  panel->cbFilterClick(1, true);
  panel->txtPrm[0] = "700";
  panel->txtPrm[1] = "150";
  panel->cbServoRigidAutoClick(true);
  measure();
  WizardStandIn wizard;
  wizard.show();
  tools->wizard = &wizard;
  tools->cmdFilterRegistEnabled = true;
  const int since = mark();
  EXPECT_FALSE(tools->vRegistFilter());
  const std::vector<std::string> sent = sentSince(since);
  // The refused request still reached the drive and stands in its log; no write comes after it,
  // only the reading back.
  EXPECT_EQ(writesOf(sent), (std::vector<std::string>{"set 20=700", "set 21=150"})) << "no store";
  EXPECT_EQ(std::vector<std::string>(sent.end() - 10, sent.end()), kAllReads) << "read back";
  // The user reads that the drive refused, what was written and what not.
  const shell::WorkReport report = tools->registration().report();
  EXPECT_EQ(report.written, std::vector<std::string>{"#20"});
  EXPECT_EQ(report.refused, std::vector<std::string>{"#21"});
  EXPECT_EQ(report.notWritten, (std::vector<std::string>{"#22", "#23", "#98", "#1",
                                                         services::csGetLangText(kTextStepStore)}));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], shell::workReportText(shell::WorkEnd::Refused, report));
  EXPECT_EQ(data.wFraCount, 120) << "the measurement is kept";
  EXPECT_EQ(plot.chart(kMagChart).lastWrittenPoint(kMeasuredSeries), 119);
  EXPECT_TRUE(wizard.boUpdateFFT_Param) << "some values changed";
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.registrations; }), 0);
  EXPECT_EQ(panel->txtPrm[1], "100") << "the boxes show what the drive holds";
  EXPECT_FALSE(tools->cmdFilterRegistEnabled) << "nothing waits to be registered";
  EXPECT_TRUE(tools->cmdAutoFilterEnabled && tools->cmdUpdateEnabled && tools->cmdFileEnabled)
      << "the enables of the kept measurement";
}

}  // namespace
}  // namespace tev::tuning
