// Bounded random input for ParseTextCommand: lines built from the language's
// own pieces and from stray bytes, with a fixed seed so that a failure
// repeats. The libFuzzer target (text_command_fuzz.cpp) runs the same checks
// for as long as it is asked to.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "link/textcmd/limits.h"
#include "tests/link/control/commands/text_line_checks.h"

namespace tev::link::control {
namespace {

class RandomLines {
 public:
  explicit RandomLines(std::uint32_t seed) : rng_(seed) {
    for (const textcmd::WordEntry& e : textcmd::vocabulary()) pieces_.emplace_back(e.word);
    for (const char* p : {":", ":", ":", "#", "##", "=", "+", "-", "*", "/", "%", "&", "|", "H", " ", "\t", "\r",
                          "0", "1", "9", "63", "64", "-1", "FF", "3f", "FFFFFFFF", "99999999999", "2147483648",
                          "\"", "@", "rst", "@0", "@100"}) {
      pieces_.emplace_back(p);
    }
  }

  std::string next() {
    std::string s(1, static_cast<char>(byte()));  // the control byte
    const int count = static_cast<int>(rng_() % 9);
    for (int i = 0; i < count; ++i) {
      switch (rng_() % 8) {
        case 0: s += static_cast<char>(byte()); break;
        case 1: s += std::string(rng_() % (textcmd::kPartLimit + 40), static_cast<char>(" 19A#:"[rng_() % 6])); break;
        default: s += pieces_[rng_() % pieces_.size()]; break;
      }
    }
    return s;
  }

 private:
  std::uint8_t byte() { return static_cast<std::uint8_t>(rng_()); }
  std::mt19937 rng_;
  std::vector<std::string> pieces_;
};

TEST(TextCommandRandom, EveryLineKeepsTheRules) {
  RandomLines lines(20240611);
  int accepted = 0;
  int restarts = 0;
  for (int i = 0; i < 60000; ++i) {
    const std::string input = lines.next();
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    const std::string broken = test::checkOneLine(data, input.size());
    ASSERT_EQ(broken, "") << "input (after its control byte): \"" << input.substr(1) << '"';
    textcmd::ParsedLine parsed;
    if (textcmd::parseTextLine(std::string_view(input).substr(1), parsed) == RET_OK) {
      ++accepted;
      if (parsed.kind == textcmd::WordKind::WaitingReset || parsed.kind == textcmd::WordKind::AllReset) ++restarts;
    }
  }
  // The generator reaches past the refusals into the requests and the restarts.
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(restarts, 20);
}

}  // namespace
}  // namespace tev::link::control
