// libFuzzer entry: every input is a line (after one control byte) run through
// ParseTextCommand with a recording sink, and a frame for the answer texts.
// A broken rule aborts with its description.

#include <cstdio>
#include <cstdlib>

#include "tests/link/control/commands/text_line_checks.h"
#include "tests/link/textcmd/answer_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string broken = tev::link::control::test::checkOneLine(data, size);
  if (broken.empty()) broken = tev::link::textcmd::test::checkAnswerFrame(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "text command rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
