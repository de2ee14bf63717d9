// libFuzzer entry: every input is a line (after one control byte) run through
// ParseTextCommand with a recording sink, and a frame for the answer texts.
// A broken rule aborts with its description.

#include <cstdio>
#include <cstdlib>

#include "tests/link/textcmd/line_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tev::link::textcmd::test;
  std::string broken = checkOneLine(data, size);
  if (broken.empty()) broken = checkAnswerFrame(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "text command rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
