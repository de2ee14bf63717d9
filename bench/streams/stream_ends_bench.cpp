// The parameter monitor and the oscilloscope's realtime view (AUTO, 100 ms
// per division) left running through the main window and the real link
// control against the simulated J6 drive, both at the 10 ms cycle (a record
// every 10 ms, as tev_drivesim serves the program by default), beside a loaded
// machine: busy threads of the bench's own run all the while. Every stream
// end nobody asked for is counted (target 0): the window stopped by itself
// (an "unasked end"), or the drive's stream gone while the window still runs
// (an "unseen end"); after either the window is started again and the run
// goes on; a window the program closed (the link given up) ends the run.
// The simulated drive's line serves before ordinary threads, as a drive's
// own processor is not held up by the PC's load. Prints the records the drive
// streamed, the ends, and the CPU the program and the simulator took (the
// busy threads' own time left out).
// Every TEV_BENCH_CHURN_S seconds (default 25; 0: never) the terminal and the
// parameter editor (which reads its page from the drive beside the stream)
// are opened through the main window's buttons, resized and closed again.
//
//   TEV_BENCH_MINUTES=30 TEV_BENCH_LOAD=4 tev_stream_ends_bench --gtest_filter=ParamMonitorBench.*
//   TEV_BENCH_MINUTES=30 TEV_BENCH_LOAD=4 tev_stream_ends_bench --gtest_filter=ScopeRealtimeBench.*

#include <sys/resource.h>

#include <QPointer>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/params/install_windows.h"
#include "tool/terminal/param_monitor_window.h"

namespace tev::shell::testing {
namespace {

using Clock = std::chrono::steady_clock;

int envInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  const int value = std::atoi(text);
  return value >= 0 ? value : fallback;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double processCpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(use.ru_utime) + s(use.ru_stime);
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Busy threads, each spinning until stop(), which returns the CPU they took.
class CpuLoad {
 public:
  explicit CpuLoad(int threads) : cpu_(static_cast<std::size_t>(threads)) {
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this, i](std::stop_token stop) {
        volatile std::uint64_t x = 0;
        while (!stop.stop_requested()) {
          for (int n = 0; n < 100000; ++n) x = x * 6364136223846793005ULL + 1;
        }
        cpu_[static_cast<std::size_t>(i)] = threadCpuSeconds();
      });
    }
  }
  ~CpuLoad() { stop(); }
  double stop() {
    for (auto& t : threads_) t.request_stop();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
    double sum = 0;
    for (double c : cpu_) sum += c;
    return sum;
  }

 private:
  std::vector<double> cpu_;
  std::vector<std::jthread> threads_;
};

// What the watch needs of a view and of the drive.
struct View {
  const char* name;
  std::function<bool()> open;       // the window is still there (the program closes it when the link is lost)
  std::function<bool()> running;    // the window says it runs
  std::function<void()> press;      // its START/STOP button
  std::function<bool()> streaming;  // the drive runs a stream
  std::function<long()> records;    // records the drive streamed so far
  std::function<std::string()> why;  // what the program said (its messages, the link's state)
  std::function<void()> churn;       // opens, resizes and closes other windows; may be empty
};

// Starts the view, keeps it running for the bench's time, counts the ends
// nobody asked for and prints the figures.
void watch(const View& view) {
  const auto duration = std::chrono::minutes(envInt("TEV_BENCH_MINUTES", 30));
  const int threads = envInt("TEV_BENCH_LOAD", 4);
  std::printf("%s: %lld min beside %d busy threads, load average %s\n", view.name,
              static_cast<long long>(duration.count()), threads, loadAverage().c_str());
  std::fflush(stdout);
  CpuLoad load(threads);
  const double cpuBefore = processCpuSeconds();
  const auto start = Clock::now();
  const long recordsBefore = view.records();
  // The program may still be busy with the drive just after it connected:
  // a start it refuses is tried again.
  for (int attempt = 0; attempt < 10 && !view.running(); ++attempt) {
    view.press();
    QTest::qWait(2000);
  }
  ASSERT_TRUE(view.running()) << "the view did not start";
  long unasked = 0;
  long unseen = 0;
  Clock::time_point quietSince{};
  auto nextReport = start + std::chrono::minutes(1);
  const auto churnEvery = std::chrono::seconds(envInt("TEV_BENCH_CHURN_S", 25));
  auto nextChurn = start + churnEvery;
  while (Clock::now() - start < duration) {
    QTest::qWait(100);
    if (view.churn && churnEvery.count() > 0 && Clock::now() >= nextChurn) {
      view.churn();
      nextChurn = Clock::now() + churnEvery;
    }
    const auto now = Clock::now();
    if (!view.open()) {
      ++unasked;
      std::printf("%s: the program closed the window at %.1f s; %s\n", view.name, seconds(now - start),
                  view.why().c_str());
      std::fflush(stdout);
      break;
    }
    if (!view.running()) {
      ++unasked;
      std::printf("%s: unasked end at %.1f s; drive streaming: %d; %s\n", view.name, seconds(now - start),
                  view.streaming() ? 1 : 0, view.why().c_str());
      std::fflush(stdout);
      QTest::qWait(500);
      view.press();
      quietSince = {};
      continue;
    }
    if (view.streaming()) {
      quietSince = {};
    } else if (quietSince == Clock::time_point{}) {
      quietSince = now;
    } else if (now - quietSince > std::chrono::seconds(2)) {
      ++unseen;
      std::printf("%s: unseen end at %.1f s (the window runs, the drive streams nothing); %s\n", view.name,
                  seconds(now - start), view.why().c_str());
      std::fflush(stdout);
      view.press();
      QTest::qWait(500);
      view.press();
      quietSince = {};
    }
    if (now >= nextReport) {
      nextReport += std::chrono::minutes(1);
      std::printf("%s: %.0f min, %ld records, %ld unasked, %ld unseen, load average %s\n", view.name,
                  seconds(now - start) / 60.0, view.records() - recordsBefore, unasked, unseen,
                  loadAverage().c_str());
      std::fflush(stdout);
    }
  }
  if (view.open()) view.press();
  const double wall = seconds(Clock::now() - start);
  const double loadCpu = load.stop();
  const double cpu = processCpuSeconds() - cpuBefore - loadCpu;
  const long records = view.records() - recordsBefore;
  std::printf(
      "%s: %.0f s, %ld records (%.1f per s), %ld unasked ends, %ld unseen ends; program and simulator CPU %.1f%% "
      "of one core; busy threads %.0f%% of %d cores; load average %s\n",
      view.name, wall, records, records / wall, unasked, unseen, 100.0 * cpu / wall, 100.0 * loadCpu / wall, threads,
      loadAverage().c_str());
  std::fflush(stdout);
  EXPECT_EQ(unasked, 0);
  EXPECT_EQ(unseen, 0);
  EXPECT_GT(records, 0);
}

// A line whose drive ticks at the program's 10 ms cycle, mapped as the
// fixtures' COM port.
template <class Fixture>
class TenMsLine : public Fixture {
 protected:
  void startTenMsLine(const std::function<void(drivesim::SimDrive&)>& setUp = {}) {
    this->line = std::make_unique<drivesim::SimLine>(
        drivesim::LineOptions{.tick = std::chrono::milliseconds(10), .traceFrames = true});
    this->line->addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    if (setUp) setUp(this->line->driveLocked(0));
    this->line->start();
    settings::Store user(settings::userFile());
    ASSERT_TRUE(user.load());
    user.setString("Ports", "COM" + std::to_string(SimulatorTest::kPort), this->line->slavePath());
    ASSERT_TRUE(user.save()) << user.lastError();
    this->context.settings.wCommT0 = 10;
    this->connectWindow();
  }
  // Opens the terminal and the parameter editor through the main window's
  // buttons, resizes each and closes it again, as a user working beside a
  // running stream does; says what did not open or close.
  void churnWindows() {
    // The parameter editor joins the windows the fixture offers (one case a process).
    if (!ui::windowAvailable("frmSetParam")) params::installParamsWindows(this->context);
    const std::pair<MainControl, const char*> windows[] = {{MainControl::cmdOpeTerm, "frmTerm"},
                                                            {MainControl::cmdSetParam, "frmSetParam"}};
    for (const auto& [button, name] : windows) {
      if (!this->window->model().view().controls[button].enabled) {
        std::printf("churn: %s's button is off\n", name);
        continue;
      }
      this->window->pressButton(button);
      if (!this->waitFor([name] { return ui::WindowList::instance().isShown(name); }, 20000)) {
        std::printf("churn: %s did not open; %s\n", name, why().c_str());
        continue;
      }
      QPointer<QWidget> opened = dynamic_cast<QWidget*>(ui::WindowList::instance().find(name));
      if (!opened) continue;
      const QSize size = opened->size();
      opened->resize(size + QSize(60, 40));
      QTest::qWait(500);
      if (opened) opened->resize(size);
      QTest::qWait(500);
      if (opened) opened->close();
      if (!this->waitFor([name] { return !ui::WindowList::instance().isShown(name); }, 20000)) {
        std::printf("churn: %s did not close\n", name);
      }
    }
    std::fflush(stdout);
  }
  // The program's messages so far and whether its link reported an error.
  std::string why() {
    std::string out = "link error " + std::string(this->context.connection.boReinitNeeded ? "reported" : "none") +
                      "; messages:";
    for (const std::string& m : this->messages->messages) out += " [" + m + "]";
    // The line's last frames, with their times, once the link has failed.
    if (this->context.connection.boReinitNeeded) out += "\n" + drivesim::formatTrace(this->line->frameTrace());
    return out;
  }
};

class ParamMonitorBench : public TenMsLine<MonitorE2E<terminal::ParamMonitorWindow>> {
 protected:
  tev::testing::TempDir data;
};

TEST_F(ParamMonitorBench, Runs) {
  useDataCopy(data.path());
  startTenMsLine();
  keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  QPointer<terminal::ParamMonitorWindow> m = &openMonitor(MainControl::cmdDspParam, "frmMonParam", 2);
  watch({"parameter monitor", [&] { return !m.isNull(); }, [&] { return m && m->actionRunning(); },
         [&] {
           if (m) m->pressAction();
         },
         [&] { return streaming(); },
         [&] { return static_cast<long>(sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; })); },
         [&] { return why(); }, [&] { churnWindows(); }});
}

class ScopeRealtimeBench : public TenMsLine<ScopeSimulatorTest> {};

TEST_F(ScopeRealtimeBench, Runs) {
  prepare([](scope::Oscillo& s) {
    s.udScopeChannels[0].boOn = scope::kFlagOn;
    s.udScopeChannels[0].boDisplay = scope::kFlagOn;
    s.udScopeChannels[0].wSource = kSpeedMonitor;
    s.udScopeTrigger.wTrigMode = 0;
    s.udScopeTrigger.wTimeDiv = 100;
  });
  startTenMsLine([](drivesim::SimDrive& d) {
    d.state().waveforms[kSpeedMonitor] = [](double ms) { return static_cast<std::int32_t>(1000 * std::sin(ms / 100.0)); };
  });
  QPointer<scope::ScopePanelWindow> panel = &openScope();
  watch({"oscilloscope realtime", [&] { return !panel.isNull(); },
         [&] { return panel && panel->session().acquisition().running(); },
         [&] {
           if (panel) panel->pressAction();
         },
         [&] { return sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }); },
         [&] { return static_cast<long>(sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; })); },
         [&] { return why(); }, [&] { churnWindows(); }});
}

}  // namespace
}  // namespace tev::shell::testing
