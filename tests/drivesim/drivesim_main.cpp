// tev_drivesim: simulated drives on a pseudo-terminal, for trying the program
// by hand. Prints the slave device path (map it with Ports/COMn) and serves
// until killed.
//
//   tev_drivesim [--tick-ms N] [--drives 0,3,5]

#include "tests/drivesim/sim_line.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  int tickMs = 10;
  std::string drives = "0";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--tick-ms" && i + 1 < argc) {
      tickMs = std::atoi(argv[++i]);
    } else if (arg == "--drives" && i + 1 < argc) {
      drives = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--tick-ms N] [--drives 0,3,5]\n", argv[0]);
      return 2;
    }
  }
  if (tickMs < 1) tickMs = 1;

  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the line thread inherits the mask

  tev::drivesim::SimLine line({.tick = std::chrono::milliseconds(tickMs)});
  std::stringstream list(drives);
  for (std::string item; std::getline(list, item, ',');) {
    const int address = std::atoi(item.c_str());
    if (address < 0 || address > 9) {
      std::fprintf(stderr, "drive address %d is outside 0 to 9\n", address);
      return 2;
    }
    line.addDrive(static_cast<std::uint8_t>(address));
  }
  line.start();
  std::printf("%s\n", line.slavePath().c_str());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&set, &signal);
  line.stop();
  return 0;
}
