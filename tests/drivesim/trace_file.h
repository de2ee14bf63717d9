#pragma once
// A recorded exchange on the line, read from its text form: a line a frame,
// `<ms since the first frame> <H|D> <32 bytes in hex>` (H the host, D a
// drive); `#` lines are comments; a line `... (N frames ... left out) ...`
// marks where a long run of identical stream traffic was cut.

#include "link/frame/frame.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace tev::drivesim {

struct RecordedLine {
  enum class Kind { Frame, LeftOut };
  Kind kind = Kind::Frame;
  double ms = 0;          // Frame: when it crossed the line
  bool fromHost = false;  // Frame: the host's, else a drive's
  link::Frame frame{};    // Frame
  int leftOut = 0;        // LeftOut: how many frames the cut left out
};

struct RecordedTrace {
  std::string name;
  std::vector<RecordedLine> lines;
};

// Reads a trace; nullopt with `error` naming the line that is not one of the
// three forms.
std::optional<RecordedTrace> readRecordedTrace(std::istream& in, std::string& error);
std::optional<RecordedTrace> readRecordedTrace(const std::string& path, std::string& error);

// The path of a trace kept with the simulator (tests/drivesim/traces/), by
// its file name.
std::string recordedTracePath(const std::string& fileName);

}  // namespace tev::drivesim
