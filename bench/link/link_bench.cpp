// The link engine against one simulated drive on channel 0 (single-drive mode)
// that answers one frame per T0 tick, T0 = 10 ms. An exchange is one frame sent
// and its answer; at most 1000 / T0 of them fit in a second.
//
//   polling:  one request the drive works on for ever, so that the engine
//             polls it with a NOP every tick (the state of a drive that is busy);
//   requests: synchronous requests back to back (three exchanges each).
//
// Prints, per load, the exchanges per second against the ideal and the CPU
// time the engine's own threads (scheduler, event, receive) used per second,
// as ratios. Targets: at least 0.99 of the ideal, under 0.02 of one core.
//
// Then ten drives on one multi-drop line (channels 1 to 10), T0 = 10 ms:
//
//   ten-sync: synchronous requests back to back, to each drive in turn;
//   ten-busy: each drive works on one request for ever, so that the engine
//             polls all ten every tick.
//
// For them it prints how often the scheduler thread woke (went to sleep and
// was woken again) per frame on the line (both directions), and the engine's
// CPU share. Targets: at most 1.5 wakes per frame, under 0.01 of one core.
//
//   tev_link_bench [seconds per load, default 10]

#include "link/engine/link_engine.h"
#include "platform/automation/apartment.h"
#include "platform/serial/tty_port.h"
#include "tests/drivesim/sim_line.h"

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kT0Ms = 10;

// Calls fn(task folder) for each thread of this process whose name starts
// with `prefix`.
template <class Fn>
void forEachThread(const std::string& prefix, Fn&& fn) {
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream commFile(task + "/comm");
    std::string comm;
    std::getline(commFile, comm);
    if (comm.rfind(prefix, 0) == 0) fn(task);
  }
  closedir(dir);
}

// CPU seconds used so far by the engine's threads (named "tev-link-..."),
// from the scheduler statistics.
double engineCpuSeconds() {
  double total = 0;
  forEachThread("tev-link-", [&](const std::string& task) {
    std::ifstream sched(task + "/schedstat");
    unsigned long long runNs = 0;
    if (sched >> runNs) {
      total += static_cast<double>(runNs) / 1e9;
      return;
    }
    // Without schedstat: user and system ticks from stat.
    std::ifstream statFile(task + "/stat");
    std::string stat;
    std::getline(statFile, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    total += static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  });
  return total;
}

// Times the engine's scheduler thread has gone to sleep and been woken again
// so far (its voluntary context switches).
long schedulerWakes() {
  long wakes = 0;
  forEachThread("tev-link-sched", [&](const std::string& task) {
    std::ifstream status(task + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::stol(line.substr(line.find(':') + 1));
    }
  });
  return wakes;
}

struct Counts {
  long answers;  // frames the drive answered: one exchange each
  long idle;     // ticks the drive had nothing to answer: the engine was late
  long missed;   // ticks the simulator itself lost to the machine's load
};

Counts counts(tev::drivesim::SimLine& line) {
  return line.withDrive(0, [&](tev::drivesim::SimDrive& d) {
    return Counts{d.stats().answersSent, d.stats().idleTicks, 0};
  });
}

struct Result {
  double seconds;
  long exchanges;
  long idleTicks;
  long missedTicks;
  double cpuSeconds;
};

void report(const char* load, const Result& r) {
  const double ideal = r.seconds * 1000.0 / kT0Ms;
  const double rate = static_cast<double>(r.exchanges) / r.seconds;
  const double share = r.cpuSeconds / r.seconds;
  std::printf("%-9s exchanges %6ld in %5.2f s = %6.1f/s, ideal %5.1f/s: ratio %.4f (target >= 0.99) %s\n", load,
              r.exchanges, r.seconds, rate, 1000.0 / kT0Ms, static_cast<double>(r.exchanges) / ideal,
              static_cast<double>(r.exchanges) / ideal >= 0.99 ? "ok" : "LOW");
  std::printf("%-9s   ticks the engine left empty %ld, ticks the simulator itself missed %ld\n", load, r.idleTicks,
              r.missedTicks);
  std::printf("%-9s engine threads CPU %.4f s in %5.2f s: ratio %.5f of one core (target < 0.02) %s\n", load,
              r.cpuSeconds, r.seconds, share, share < 0.02 ? "ok" : "HIGH");
}

template <class Load>
Result measure(tev::drivesim::SimLine& line, double seconds, Load&& load) {
  const Counts before = counts(line);
  const long missed0 = line.missedTicks();
  const double cpu0 = engineCpuSeconds();
  const auto start = Clock::now();
  load(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  const auto end = Clock::now();
  const Counts after = counts(line);
  return {std::chrono::duration<double>(end - start).count(), after.answers - before.answers,
          after.idle - before.idle, line.missedTicks() - missed0, engineCpuSeconds() - cpu0};
}

double threadCpuSeconds(std::thread& t) {
  clockid_t clock;
  timespec ts{};
  if (pthread_getcpuclockid(t.native_handle(), &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// What this machine charges, right now, for a thread hand-off at the
// engine's pace: two threads that pass a token back and forth once per T0
// tick, as the receive thread hands each answer to the scheduler. Their CPU
// share puts the engine's own figure in proportion on a busy machine.
double handOffCalibration(double seconds) {
  std::mutex m;
  std::condition_variable cv;
  int turn = 0;
  bool stop = false;
  std::thread b([&] {
    std::unique_lock lock(m);
    while (!stop) {
      cv.wait(lock, [&] { return turn == 1 || stop; });
      turn = 0;
      cv.notify_all();
    }
  });
  std::thread a([&] {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    while (Clock::now() < until) {
      next += std::chrono::milliseconds(kT0Ms);
      std::this_thread::sleep_until(next);
      std::unique_lock lock(m);
      turn = 1;
      cv.notify_all();
      cv.wait(lock, [&] { return turn == 0; });
    }
  });
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds * 0.9));
  const double cpu = threadCpuSeconds(a) + threadCpuSeconds(b);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  a.join();
  {
    std::lock_guard lock(m);
    stop = true;
    cv.notify_all();
  }
  b.join();
  return cpu / elapsed;
}

// A drive at `address` that works for ever on request 0x3001.
void addBusyDrive(tev::drivesim::SimLine& line, std::uint8_t address) {
  line.addDrive(address);
  line.withDrive(address, [](tev::drivesim::SimDrive& d) {
    d.setHandler(0x3001, tev::drivesim::transient(1'000'000'000));
    return 0;
  });
}

// Opens the engine on the line's port; false (told on stderr) when it fails.
bool openLink(tev::link::LinkEngine& engine, tev::drivesim::SimLine& line,
              std::shared_ptr<tev::automation::Apartment> apartment) {
  auto port = tev::serial::TtyPort::open(line.slavePath(), 38400);
  if (!port) {
    std::fprintf(stderr, "cannot open %s: %s\n", line.slavePath().c_str(), port.error.c_str());
    return false;
  }
  if (engine.OpenLink(std::move(port.port), std::move(apartment), {}, kT0Ms) != 0) {
    std::fprintf(stderr, "the link to the simulated line did not come up\n");
    return false;
  }
  return true;
}

// ---- ten drives on one line ------------------------------------------------

constexpr int kDrives = 10;

struct LineFigures {
  double seconds;
  long framesToDrives;    // requests, NOPs and INIs the drives received
  long framesFromDrives;  // answers and records the drives sent
  long wakes;
  double cpuSeconds;
};

long framesToDrives(tev::drivesim::SimLine& line) {
  long n = 0;
  for (std::uint8_t a = 0; a < kDrives; ++a)
    n += line.withDrive(a, [](tev::drivesim::SimDrive& d) { return static_cast<long>(d.stats().framesReceived); });
  return n;
}

template <class Load>
LineFigures measureLine(tev::drivesim::SimLine& line, double seconds, Load&& load) {
  const long to0 = framesToDrives(line);
  const long from0 = line.framesSent();
  const long wakes0 = schedulerWakes();
  const double cpu0 = engineCpuSeconds();
  const auto start = Clock::now();
  load(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  const auto end = Clock::now();
  return {std::chrono::duration<double>(end - start).count(), framesToDrives(line) - to0,
          line.framesSent() - from0, schedulerWakes() - wakes0, engineCpuSeconds() - cpu0};
}

// Whether the figures meet the targets.
bool reportLine(const char* load, const LineFigures& f) {
  const long frames = f.framesToDrives + f.framesFromDrives;
  const double framesPerSecond = static_cast<double>(frames) / f.seconds;
  const double wakesPerSecond = static_cast<double>(f.wakes) / f.seconds;
  const double wakeRatio = frames > 0 ? static_cast<double>(f.wakes) / static_cast<double>(frames) : 0;
  const double share = f.cpuSeconds / f.seconds;
  std::printf("%-9s line frames %6ld in %5.2f s = %7.1f/s (%ld to the drives, %ld from them)\n", load, frames,
              f.seconds, framesPerSecond, f.framesToDrives, f.framesFromDrives);
  std::printf("%-9s scheduler wakes %6ld = %7.1f/s: ratio %.3f wakes per line frame (target <= 1.5) %s\n", load,
              f.wakes, wakesPerSecond, wakeRatio, wakeRatio <= 1.5 ? "ok" : "HIGH");
  std::printf("%-9s engine threads CPU %.4f s in %5.2f s: ratio %.5f of one core (target < 0.01) %s\n", load,
              f.cpuSeconds, f.seconds, share, share < 0.01 ? "ok" : "HIGH");
  return wakeRatio <= 1.5 && share < 0.01;
}

// Runs both ten-drive loads; whether both met their targets.
bool tenDrives(double seconds) {
  using namespace tev;
  drivesim::SimLine line({.tick = std::chrono::milliseconds(kT0Ms), .singleDriveAddress = false});
  for (std::uint8_t a = 0; a < kDrives; ++a) addBusyDrive(line, a);
  line.start();
  link::LinkEngine engine;
  if (!openLink(engine, line, automation::Apartment::create())) return false;
  for (int ch = 1; ch <= kDrives; ++ch) {
    if (engine.OpenChannel(ch) != 0) {
      std::fprintf(stderr, "channel %d did not open\n", ch);
      return false;
    }
  }
  std::printf("T0 = %d ms, %d drives on a multi-drop line, %.1f s per load\n", kT0Ms, kDrives, seconds);

  long failed = 0;
  const LineFigures sync = measureLine(line, seconds, [&](Clock::time_point until) {
    for (int ch = 1; Clock::now() < until; ch = ch % kDrives + 1) {
      const int key = engine.BuildRequest(ch, false, link::RequestVariant::Transient0, 0x30, 0x00);
      const int r = key < 0 ? -100 : engine.WaitAnswer(ch, key);
      if (r != 0) {
        ++failed;
        if (key >= 0) engine.ReleaseKey(ch, key);
        std::int32_t rc = link::RET_NG;
        engine.InitLink(ch, rc, false);
        continue;
      }
      link::DataAnswer answer;
      engine.ReadData(ch, key, 0, answer);
    }
  });

  for (int ch = 1; ch <= kDrives; ++ch) {
    const int key = engine.BuildRequest(ch, true, link::RequestVariant::Transient0, 0x30, 0x01);
    if (key < 0 || engine.WaitAnswer(ch, key) != 0) {
      std::fprintf(stderr, "the polled request on channel %d was not taken\n", ch);
      return false;
    }
  }
  std::this_thread::sleep_for(200ms);  // into the steady poll
  const LineFigures busy =
      measureLine(line, seconds, [](Clock::time_point until) { std::this_thread::sleep_until(until); });
  engine.CloseLink();
  line.stop();

  const bool syncOk = reportLine("ten-sync", sync);
  if (failed > 0) std::printf("ten-sync  %ld requests failed and their channel was initialised again\n", failed);
  const bool busyOk = reportLine("ten-busy", busy);
  return syncOk && busyOk;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tev;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

  drivesim::SimLine line({.tick = std::chrono::milliseconds(kT0Ms)});
  addBusyDrive(line, 0);
  line.start();

  link::LinkEngine engine;
  if (!openLink(engine, line, automation::Apartment::create())) return 1;
  if (engine.OpenChannel(link::SINGLE_CH) != 0) {
    std::fprintf(stderr, "the link to the simulated drive did not come up\n");
    return 1;
  }
  std::printf("T0 = %d ms, single-drive mode, %.1f s per load\n", kT0Ms, seconds);

  // Synchronous requests back to back. A request that fails (a machine too
  // loaded to keep the time-outs) is counted, the link is initialised again
  // and the load goes on, so that the figures still come out.
  std::map<int, int> failures;  // by result
  const Result requests = measure(line, seconds, [&](Clock::time_point until) {
    while (Clock::now() < until) {
      const int key = engine.BuildRequest(link::SINGLE_CH, false, link::RequestVariant::Transient0, 0x30, 0x00);
      const int r = key < 0 ? -100 : engine.WaitAnswer(link::SINGLE_CH, key);
      if (r != 0) {
        ++failures[r];
        if (key >= 0) engine.ReleaseKey(link::SINGLE_CH, key);
        std::int32_t rc = link::RET_NG;
        if (engine.InitLink(link::SINGLE_CH, rc, false) != 0) {
          std::fprintf(stderr, "the link to the simulated drive did not come back\n");
          std::exit(1);
        }
        continue;
      }
      link::DataAnswer answer;
      engine.ReadData(link::SINGLE_CH, key, 0, answer);
    }
  });

  // A request the drive keeps working on: the engine polls it every tick.
  const int key = engine.BuildRequest(link::SINGLE_CH, true, link::RequestVariant::Transient0, 0x30, 0x01);
  if (key < 0 || engine.WaitAnswer(link::SINGLE_CH, key) != 0) {
    std::fprintf(stderr, "the polled request was not taken\n");
    return 1;
  }
  std::this_thread::sleep_for(200ms);  // into the steady poll
  const Result polling = measure(line, seconds, [](Clock::time_point until) { std::this_thread::sleep_until(until); });

  engine.CloseLink();
  line.stop();
  const double calibration = handOffCalibration(std::min(seconds, 5.0));
  report("polling", polling);
  report("requests", requests);
  for (const auto& [result, n] : failures)
    std::printf("requests  %d failed with %d (%s) and the link was initialised again\n", n, result,
                result == -100 ? "no free key" : "the engine's code");
  std::printf("machine   a bare two-thread hand-off per tick costs %.5f of one core here now (for comparison)\n",
              calibration);
  const bool ok = static_cast<double>(polling.exchanges) / (polling.seconds * 1000.0 / kT0Ms) >= 0.99 &&
                  polling.cpuSeconds / polling.seconds < 0.02;
  const bool tenOk = tenDrives(seconds);
  return ok && tenOk ? 0 : 2;
}
