// tev_drivesim: simulated drives on a pseudo-terminal, for trying the program
// by hand. Prints the slave device path (map it with Ports/COMn) and serves
// until killed. With --link PATH the device is also named by a symbolic link
// at PATH, which the next run points at its own device: map PATH as the COM
// port, and a simulator that is killed and started again comes back at the
// port the program knew. The options are listed in drivesim_options.h, e.g.
//
//   tev_drivesim --drives 0,3:L6/PDP1 --tick-ms 10 --alarm 21.0 --fault stream-silent=1200:5

#include "tests/drivesim/device_link.h"
#include "tests/drivesim/drivesim_options.h"
#include "tests/drivesim/sim_line.h"
#include "tests/drivesim/trace_file.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  tev::drivesim::ProgramOptions options;
  std::string error;
  if (!tev::drivesim::parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr,
                 "%s\nusage: %s [--tick-ms N] [--drives 0,3:L6,5:L6/PDP1] [--family J6|L6|N6] [--variant V] [--bare]\n"
                 "       [--alarm M.S[!]] [--motorless] [--main-power-off] [--link PATH] [--replay PATH]\n"
                 "       [--fault NAME[=VALUE]]\n",
                 error.c_str(), argv[0]);
    return 2;
  }

  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the line thread inherits the mask

  std::optional<tev::drivesim::RecordedTrace> trace;
  if (!options.replayPath.empty()) {
    trace = tev::drivesim::readRecordedTrace(options.replayPath, error);
    if (!trace) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  tev::drivesim::SimLine line({.tick = std::chrono::milliseconds(options.tickMs)});
  for (const tev::drivesim::DriveEntry& drive : options.drives) {
    if (options.bare) {
      line.addDrive(drive.address);
    } else {
      line.addDrive(drive.address, drive.preset);
    }
    line.withDrive(drive.address, [&](tev::drivesim::SimDrive& d) { tev::drivesim::applyOptions(options, d); });
  }
  if (trace) line.withDrive(options.drives.front().address, [&](tev::drivesim::SimDrive& d) { d.replay(*trace); });
  line.start();
  std::unique_ptr<tev::drivesim::DeviceLink> link;
  if (!options.linkPath.empty()) {
    link = std::make_unique<tev::drivesim::DeviceLink>(options.linkPath);
    if (!link->pointTo(line.slavePath(), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::printf("%s\n", line.slavePath().c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&set, &signal);
  line.stop();
  return 0;
}
