/*
 * Turns the text of a recorded exchange into a list of frames and cuts. Each line is trimmed, then
 * skipped as blank or comment, taken as a cut, or split into time, sender and frame; the first
 * line that fits none of these ends the read with an error. The overload for a path opens the
 * file, hands the stream to the other one and names the trace after the file. Checksums are not
 * compared here.
 */
#include "tests/drivesim/trace_file.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tev::drivesim {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char matters: tolower is undefined for a negative value other than EOF.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

bool parseFrame(const std::string& hex, link::Frame& out) {
  if (hex.size() != 2 * link::kFrameSize) return false;
  for (std::size_t i = 0; i < link::kFrameSize; ++i) {
    const int hi = hexDigit(hex[2 * i]);
    const int lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return true;
}

// "... (385 frames of the running stream left out) ..."
std::optional<int> leftOutCount(const std::string& line) {
  if (line.rfind("...", 0) != 0 || line.find("left out") == std::string::npos) return std::nullopt;
  const std::size_t open = line.find('(');
  if (open == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(line.c_str() + open + 1, &end, 10);
  // With no digits after the bracket, end stays where the number should begin, so "... (some left
  // out)" is not a cut.
  if (end == line.c_str() + open + 1 || n < 0) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

std::optional<RecordedTrace> readRecordedTrace(std::istream& in, std::string& error) {
  RecordedTrace trace;
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counts skipped lines too, so the number in an error matches the line in the file.
    ++number;
    const std::size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string line = raw.substr(first, raw.find_last_not_of(" \t\r") - first + 1);
    if (const auto n = leftOutCount(line)) {
      trace.lines.push_back({.kind = RecordedLine::Kind::LeftOut, .leftOut = *n});
      continue;
    }
    std::istringstream fields(line);
    RecordedLine entry;
    std::string who;
    std::string hex;
    std::string rest;
    // Reading a fourth field has to fail: text after the frame makes the line invalid.
    if (!(fields >> entry.ms >> who >> hex) || (fields >> rest) || (who != "H" && who != "D") ||
        !parseFrame(hex, entry.frame)) {
      error = "line " + std::to_string(number) + " is neither a frame, a comment nor a cut: " + line;
      return std::nullopt;
    }
    entry.fromHost = who == "H";
    trace.lines.push_back(entry);
  }
  return trace;
}

std::optional<RecordedTrace> readRecordedTrace(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open the trace " + path;
    return std::nullopt;
  }
  auto trace = readRecordedTrace(in, error);
  // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
  if (trace) trace->name = path.substr(path.find_last_of('/') + 1);
  return trace;
}

std::string recordedTracePath(const std::string& fileName) { return std::string(TEV_DRIVESIM_TRACES) + "/" + fileName; }

}  // namespace tev::drivesim
