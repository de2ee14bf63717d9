#pragma once
// The command line of the tev_drivesim program: which drives sit on the line
// (address, family, variant), the tick, and a few states and faults to try
// the tool against by hand.
//
//   --tick-ms N              communication cycle (default 10)
//   --drives LIST            addresses with an optional model: 0,3:L6,5:L6/PDP1 (default 0)
//   --family F, --variant V  model of the drives that name none (default J6, STD1)
//   --bare                   drives that only echo (no state)
//   --alarm M.S[!]           a current alarm (with "!" it stays after resets)
//   --motorless              the drives run without a motor
//   --main-power-off         status register 2 reports the main power off
//   --link PATH              also name the line's device by a symbolic link at
//                            PATH (a new run points it at its new device)
//   --fault NAME[=VALUE]     bad-sum=N, bad-address=N, garbage=N, split,
//                            ignore-first-ini, silent-key=K, kst-stuck,
//                            stay-down, slow=N (each answer N ticks
//                            later), stream-silent=CODE:N (no record after N
//                            while polls are answered; a stop is taken and
//                            answered after the stream's last record),
//                            stream-end=CODE:N, stream-refuse=CODE,
//                            stream-late-final=CODE:N (a stopped stream's
//                            last record comes after N records of the next),
//                            mute-at=CODE[@ADDR] (the drive, or only the one
//                            at ADDR, falls silent at its first request of
//                            CODE: mute-at=3000@5 lets the drive at 5 answer
//                            the line scan and then no status read),
//                            mute-after=CODE:N (the drive falls silent at
//                            its request of CODE that follows N answered
//                            ones), refuse=CODE:N (the request of CODE that
//                            follows N carried-out ones is refused with an
//                            error answer, once; the drive stays on the line),
//                            stream-stray=CODE:N[:K] (K stray bytes, 13 by
//                            default, after N records of the stream),
//                            stream-lose=CODE:N (the stream's record N,
//                            counted from 0, is lost on the line),
//                            stream-swap=CODE:N (the frames of the stream's
//                            records N and N + 1 go out in each other's
//                            place, the frame that ends it too),
//                            stream-stall=CODE:N (no record after N while
//                            polls are answered; a stop is taken but its
//                            answer waits for a last record that never
//                            comes), stream-hang-up=CODE:N (the line goes
//                            quiet after N records of the stream: nothing
//                            more is sent or heard), busy-at=CODE:N (the request of CODE that
//                            follows N carried-out ones is taken and its key
//                            reported busy for ever), lose-answer=CODE:N (the
//                            answer of the request of CODE that follows N
//                            answered ones is lost on the line), delay=N
//                            (every frame goes out N ticks late),
//                            stream-ending=apart|last-item (every list
//                            stream, the capture upload, the sweep and the
//                            list uploads, ends with an end record of its
//                            own after its last item, or with the record of
//                            its last item; by default the capture and the
//                            sweep end apart, the lists with the last item),
//                            answer-within=FROM[-TO] (each frame answered
//                            FROM to TO ms after it, between the ticks),
//                            stream-status=CODE:N[:MS] (a status report of
//                            the drive's own after every N records of the
//                            stream; with MS it goes out MS milliseconds
//                            before the next record's tick instead of in a
//                            tick of its own), busy-only-at-work (keys
//                            reported busy only while the drive works on
//                            them)
//   --replay PATH            the first drive plays the drive's side of a
//                            recorded exchange (trace_file.h) from the
//                            recording's first host frame on, then goes on
//                            as itself

#include "tests/drivesim/sim_drive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tev::drivesim {

struct DriveEntry {
  std::uint8_t address = 0;
  DrivePreset preset;
};

struct ProgramOptions {
  int tickMs = 10;
  bool bare = false;
  std::string linkPath;  // empty: no link
  std::string replayPath;  // a recorded exchange the first drive plays; empty: none
  std::vector<DriveEntry> drives;
  std::vector<CurrentAlarm> alarms;
  bool motorless = false;
  bool mainPowerOff = false;
  Faults faults;
  int muteAtAddress = -1;  // the drive that faults.muteAtCode concerns; -1 every drive
};

// Parses the arguments after the program name; false with `error` set on a
// bad argument.
bool parseOptions(const std::vector<std::string>& args, ProgramOptions& out, std::string& error);

// Puts the options' states and faults on a drive of the line.
void applyOptions(const ProgramOptions& options, SimDrive& drive);

}  // namespace tev::drivesim
