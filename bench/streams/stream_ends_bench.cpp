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
// Every TEV_BENCH_CHURN_S seconds (default 25; 0: never) windows that may
// open beside the stream are opened by a click on their main-window button,
// resized and closed again: by default the terminal and the parameter editor
// (which reads its page from the drive beside the stream);
// TEV_BENCH_CHURN_WINDOWS (window names, comma-separated) names others. A
// window that does not open or close fails the run, and a line names it.
//
//   TEV_BENCH_MINUTES=30 TEV_BENCH_LOAD=4 tev_stream_ends_bench --gtest_filter=ParamMonitorBench.*
//   TEV_BENCH_MINUTES=30 TEV_BENCH_LOAD=4 tev_stream_ends_bench --gtest_filter=ScopeRealtimeBench.*
//   TEV_BENCH_CHURN_WINDOWS=frmTerm,frmMonIO tev_stream_ends_bench --gtest_filter=ScopeRealtimeBench.*

#include <sys/resource.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/params/install_windows.h"
#include "tool/shell/main/main_window.h"
#include "tool/terminal/param_monitor_window.h"
#include "tool/terminal/terminal_install.h"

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

// " frmTerm did not open (3 times)" for each different text, in order of name.
std::string countedNames(const std::vector<std::string>& texts) {
  std::map<std::string, int> counts;
  for (const std::string& t : texts) ++counts[t];
  std::string out;
  for (const auto& [text, n] : counts) out += " " + text + (n > 1 ? " (" + std::to_string(n) + " times)" : "") + ";";
  return out;
}

// What the watch needs of a view and of the drive.
struct View {
  const char* name;
  std::function<bool()> open;       // the window is still there (the program closes it when the link is lost)
  std::function<bool()> running;    // the window says it runs
  std::function<void()> press;      // its START/STOP button
  std::function<bool()> streaming;  // the drive runs a stream
  std::function<long()> records;    // records the drive streamed so far
  std::function<std::string()> why;  // what the program said (its messages, the link's state)
  // Opens, resizes and closes other windows; says each that did not open or
  // close ("frmTerm did not open: ..."). May be empty.
  std::function<std::vector<std::string>()> churn;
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
  long churns = 0;
  std::vector<std::string> churnFaults;  // each window that did not open or close, once a turn
  Clock::time_point quietSince{};
  auto nextReport = start + std::chrono::minutes(1);
  const auto churnEvery = std::chrono::seconds(envInt("TEV_BENCH_CHURN_S", 25));
  auto nextChurn = start + churnEvery;
  while (Clock::now() - start < duration) {
    QTest::qWait(100);
    if (view.churn && churnEvery.count() > 0 && Clock::now() >= nextChurn) {
      const double at = seconds(Clock::now() - start);
      ++churns;
      for (const std::string& fault : view.churn()) {
        std::printf("%s: churn at %.1f s: %s\n", view.name, at, fault.c_str());
        churnFaults.push_back(fault.substr(0, fault.find(':')));
      }
      std::fflush(stdout);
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
      std::printf("%s: %.0f min, %ld records, %ld unasked, %ld unseen, %ld churn turns, %zu churn faults, "
                  "load average %s\n",
                  view.name, seconds(now - start) / 60.0, view.records() - recordsBefore, unasked, unseen, churns,
                  churnFaults.size(), loadAverage().c_str());
      std::fflush(stdout);
    }
  }
  if (view.open()) view.press();
  const double wall = seconds(Clock::now() - start);
  const double loadCpu = load.stop();
  const double cpu = processCpuSeconds() - cpuBefore - loadCpu;
  const long records = view.records() - recordsBefore;
  std::printf(
      "%s: %.0f s, %ld records (%.1f per s), %ld unasked ends, %ld unseen ends, %ld churn turns with %zu windows "
      "that did not open or close; program and simulator CPU %.1f%% of one core; busy threads %.0f%% of %d cores; "
      "load average %s\n",
      view.name, wall, records, records / wall, unasked, unseen, churns, churnFaults.size(), 100.0 * cpu / wall,
      100.0 * loadCpu / wall, threads, loadAverage().c_str());
  if (!churnFaults.empty()) {
    std::printf("%s: FAILED: windows that did not open or close beside the stream:%s\n", view.name,
                countedNames(churnFaults).c_str());
  }
  std::fflush(stdout);
  EXPECT_EQ(unasked, 0);
  EXPECT_EQ(unseen, 0);
  EXPECT_GT(records, 0);
  EXPECT_TRUE(churnFaults.empty()) << "windows that did not open or close:" << countedNames(churnFaults);
}

// A line whose drive ticks at the program's 10 ms cycle, mapped as the
// fixtures' COM port.
template <class Fixture>
class TenMsLine : public Fixture {
 protected:
  // The churn's windows are registered as the program registers them, unless
  // the fixture already did; they are taken out again at the end.
  void SetUp() override {
    Fixture::SetUp();
    if (!ui::windowAvailable("frmTerm")) {
      terminal::installTerminalWindows(this->context);
      installedTerminal_ = true;
    }
    if (!ui::windowAvailable("frmSetParam")) {
      params::installParamsWindows(this->context);
      installedParams_ = true;
    }
  }
  void TearDown() override {
    Fixture::TearDown();
    if (installedTerminal_) terminal::uninstallTerminalWindows();
    if (installedParams_) ui::unregisterWindow("frmSetParam");
  }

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

  // The windows to churn beside the stream: TEV_BENCH_CHURN_WINDOWS, or else
  // the stream's own choice. A name that no menu button opens fails the test
  // (the caller ends it before the stream starts).
  static std::vector<std::string> churnWindowsFor(std::vector<std::string> fallback) {
    std::vector<std::string> names;
    if (const char* text = std::getenv("TEV_BENCH_CHURN_WINDOWS"); text && *text) {
      std::istringstream in(text);
      for (std::string name; std::getline(in, name, ',');) {
        if (!name.empty()) names.push_back(name);
      }
    } else {
      names = std::move(fallback);
    }
    for (const std::string& name : names) {
      if (!menuButtonOpening(name)) ADD_FAILURE() << "churn: no main-window button opens " << name;
    }
    return names;
  }

  // Opens each window by a click on its main-window button, resizes it and
  // closes it again, as a user working beside a running stream does. Returns
  // each window that did not open or close, and why.
  std::vector<std::string> churnWindows(const std::vector<std::string>& names) {
    std::vector<std::string> faults;
    for (const std::string& name : names) {
      const std::optional<MainControl> button = menuButtonOpening(name);
      if (!button) {
        faults.push_back(name + " did not open: no main-window button opens it");
        continue;
      }
      const std::string buttonName(mainControlName(*button));
      if (!this->window->model().view().controls[*button].enabled) {
        faults.push_back(name + " did not open: the menu rules keep its button " + buttonName + " off");
        continue;
      }
      if (!this->window->controlEnabled(*button)) {
        faults.push_back(name + " did not open: its button " + buttonName + " is off (the window is not registered)");
        continue;
      }
      // Its button would only bring an open window (the stream's own) forward.
      if (ui::WindowList::instance().isShown(name)) {
        faults.push_back(name + " did not open: it was open already");
        continue;
      }
      auto* widget = this->window->controls().template get<QPushButton>(buttonName);
      QTest::mouseClick(widget, Qt::LeftButton);
      if (!this->waitFor([&name] { return ui::WindowList::instance().isShown(name); }, 20000)) {
        faults.push_back(name + " did not open: nothing shown 20 s after a click on " + buttonName + "; " + why());
        continue;
      }
      QPointer<QWidget> opened = dynamic_cast<QWidget*>(ui::WindowList::instance().find(name));
      if (!opened) {
        faults.push_back(name + " did not open: it was gone again at once");
        continue;
      }
      const QSize size = opened->size();
      opened->resize(size + QSize(60, 40));
      QTest::qWait(500);
      if (opened) opened->resize(size);
      QTest::qWait(500);
      if (opened) opened->close();
      if (!this->waitFor([&name] { return !ui::WindowList::instance().isShown(name); }, 20000)) {
        faults.push_back(name + " did not close: still shown 20 s after its close");
      }
    }
    return faults;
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

 private:
  bool installedTerminal_ = false;
  bool installedParams_ = false;
};

// The windows churned beside each stream, by the main window's menu rules:
// the stream's window holds the display group, whose other buttons and the
// wizard's are then off, while the operation, setting and maintenance groups
// stay free. From those groups: the terminal (operation) and the parameter
// editor (setting), which reads its page from the drive beside the stream.
// The operation panel and the table list are left out: their opening stops
// every running stream (StopAction), an end asked for.
const std::vector<std::string> kParamMonitorChurn = {"frmTerm", "frmSetParam"};
// The oscilloscope holds the display group as the parameter monitor does (its
// plot window takes the slot; the acquisition panel belongs to no group):
// the same groups stay free beside it.
const std::vector<std::string> kScopeChurn = {"frmTerm", "frmSetParam"};

class ParamMonitorBench : public TenMsLine<MonitorE2E<terminal::ParamMonitorWindow>> {
 protected:
  tev::testing::TempDir data;
};

TEST_F(ParamMonitorBench, Runs) {
  useDataCopy(data.path());
  startTenMsLine();
  keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  const std::vector<std::string> churn = churnWindowsFor(kParamMonitorChurn);
  if (HasFailure()) return;
  QPointer<terminal::ParamMonitorWindow> m = &openMonitor(MainControl::cmdDspParam, "frmMonParam", 2);
  watch({"parameter monitor", [&] { return !m.isNull(); }, [&] { return m && m->actionRunning(); },
         [&] {
           if (m) m->pressAction();
         },
         [&] { return streaming(); },
         [&] { return static_cast<long>(sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; })); },
         [&] { return why(); }, [&] { return churnWindows(churn); }});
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
  const std::vector<std::string> churn = churnWindowsFor(kScopeChurn);
  if (HasFailure()) return;
  QPointer<scope::ScopePanelWindow> panel = &openScope();
  watch({"oscilloscope realtime", [&] { return !panel.isNull(); },
         [&] { return panel && panel->session().acquisition().running(); },
         [&] {
           if (panel) panel->pressAction();
         },
         [&] { return sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }); },
         [&] { return static_cast<long>(sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; })); },
         [&] { return why(); }, [&] { return churnWindows(churn); }});
}

}  // namespace
}  // namespace tev::shell::testing
