#pragma once
// The ways a drive may time its answers and status reports within the link's
// rules, as rows that tests run over: it answers each frame at its next tick
// or 2 to 3 ms after the frame, and it sends a status report of its own
// after none, every or every second record of a stream (a gap in the
// realtime numbering each), in a tick of its own or just before the next
// record.

#include "tests/drivesim/sim_drive.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <ostream>

namespace tev::drivesim {

struct AnswerTiming {
  const char* name;
  bool fastAnswers;  // 2 to 3 ms after each frame; else at the drive's next tick
  int statusEvery;   // a status report of the drive's own after that many records (0: none)
  // The report goes out that long before the next record's tick (0: in a tick of its own).
  std::chrono::microseconds statusLead{0};
};

inline void PrintTo(const AnswerTiming& row, std::ostream* os) { *os << row.name; }

inline constexpr AnswerTiming kAnswerTimings[] = {
    {"NextTickNoReports", false, 0},
    {"NextTickReportAfterEveryRecord", false, 1},
    {"NextTickReportAfterEverySecond", false, 2},
    {"FastNoReports", true, 0},
    {"FastReportAfterEveryRecord", true, 1},
    {"FastReportAfterEverySecond", true, 2},
    // As a drive recorded on the line: the report 2.5 ms before the next
    // record, so that after a stop's accept come a report and then, within
    // the same cycle, the stream's last record, the stop's answer still held.
    {"FastReportJustBeforeEveryRecord", true, 1, std::chrono::microseconds(2500)},
};

// The drive's tick at which the rows are meant: the link's real 10 ms cycle,
// so that "2 to 3 ms" falls within a tick.
inline constexpr std::chrono::milliseconds kRealCycleTick{10};

// Puts the row's timing on the drive, for the streams of `codes`.
inline void applyAnswerTiming(SimDrive& d, const AnswerTiming& row, std::initializer_list<std::uint16_t> codes) {
  using namespace std::chrono_literals;
  d.faults().fastAnswer = row.fastAnswers ? 2ms : 0ms;
  d.faults().fastAnswerSpread = row.fastAnswers ? 1ms : 0ms;
  for (std::uint16_t code : codes) {
    d.faults().streams[code].statusEvery = row.statusEvery;
    d.faults().streams[code].statusLead = row.statusLead;
  }
}

}  // namespace tev::drivesim
