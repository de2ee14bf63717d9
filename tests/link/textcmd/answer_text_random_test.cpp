// Bounded random input for the answer texts: frames of random bytes, alarm
// answers often, with a fixed seed so that a failure repeats. The libFuzzer
// target (tests/link/control/commands/text_command_fuzz.cpp) runs the same
// checks for as long as it is asked to.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/link/textcmd/answer_checks.h"

namespace tev::link::textcmd {
namespace {

std::vector<std::uint8_t> randomFrame(std::mt19937& rng) {
  std::vector<std::uint8_t> f(kFrameSize + 1);
  for (auto& b : f) b = static_cast<std::uint8_t>(rng());
  f[5] = static_cast<std::uint8_t>(rng() % 2 ? f[5] : 50 + rng() % 6);  // alarm answers often
  return f;
}

TEST(AnswerTextRandom, EveryAnswerFrameKeepsTheRules) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const std::vector<std::uint8_t> f = randomFrame(rng);
    ASSERT_EQ(test::checkAnswerFrame(f.data(), f.size()), "");
  }
}

}  // namespace
}  // namespace tev::link::textcmd
