/*
 * Checks the table that maps bits of the three status words to captions and window controls. The
 * two helpers walk kStatusFields through fieldValue, one collecting the captions that are not
 * zero, the other looking up one caption. The tests use them for single values and then check the
 * table itself for overlaps, repeated controls and the exact set of bits it covers.
 */
#include "tool/terminal/status_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tev::terminal {
namespace {

// The fields of `words` that are set (flags) or not zero (numbers), by caption.
std::set<std::int32_t> setFields(const StatusWords& words) {
  std::set<std::int32_t> set;
  for (const StatusField& f : kStatusFields) {
    if (fieldValue(f, words) != 0) set.insert(f.captionId);
  }
  return set;
}

// ADD_FAILURE does not end the test, so a missing caption is reported even where the expected
// value is 0, which the fallback would otherwise match.
std::uint32_t valueOf(std::int32_t captionId, const StatusWords& words) {
  for (const StatusField& f : kStatusFields) {
    if (f.captionId == captionId) return fieldValue(f, words);
  }
  ADD_FAILURE() << "no field " << captionId;
  return 0;
}

TEST(StatusWords, NumberFieldsAreShiftedAndMaskedNeverNegative) {
  struct Case {
    const char* name;
    StatusWords words;
    std::int32_t captionId;
    std::uint32_t value;
  };
  // Each number is cut out of unsigned words: 0x80000000 shifted right by 24 is 128, where a
  // signed shift would give -128. In 0x123456 the three bytes must come out separately.
  const Case cases[] = {
      {"main code 128", {0x80000000u, 0, 0}, 5305, 128},
      {"main code 200", {0xC8000000u, 0, 0}, 5305, 200},
      {"main code 255 with every bit set", {0xFFFFFFFFu, 0, 0}, 5305, 255},
      {"sub code", {0x00F00000u, 0, 0}, 5306, 15},
      {"override", {0, 0x03000000u, 0}, 5327, 3},
      {"settling width", {0, 0x00700000u, 0}, 5328, 7},
      {"operation code", {0, 0, 0x123456u}, 5343, 0x12},
      {"M function number", {0, 0, 0x123456u}, 5340, 0x34},
      {"table number", {0, 0, 0x123456u}, 5341, 0x56},
      {"word 3 top byte not shown", {0, 0, 0xFF000000u}, 5343, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(valueOf(c.captionId, c.words), c.value);
  }
}

TEST(StatusWords, SingleBitsSetOnlyTheirOwnField) {
  EXPECT_EQ(setFields({0x1u, 0, 0}), std::set<std::int32_t>{5321}) << "word 1 bit 0: normal state";
  EXPECT_EQ(setFields({0, 0x8000u, 0}), std::set<std::int32_t>{5342}) << "word 2 bit 15: zero signal";
  // These masks are the exact complements of the covered bits expected in the next test, such as
  // 0x000080E8 for 0xFFFF7F17. A field added to the table changes both.
  EXPECT_TRUE(setFields({0x000080E8u, 0x80807F08u, 0xFF000000u}).empty()) << "bits no window shows";
}

TEST(StatusWords, TheZeroSignalIsElementSixteenAndEveryShownBitHasOneControl) {
  const StatusField* zero = nullptr;
  std::set<std::string> controls[2];
  std::uint32_t covered[3] = {0, 0, 0};
  for (const StatusField& f : kStatusFields) {
    if (f.captionId == 5342) zero = &f;
    const std::uint32_t width = static_cast<std::uint32_t>(f.highBit - f.lowBit + 1);
    // Shifting a 32-bit value by 32 is undefined, so a field as wide as the word gets its mask
    // directly. For bits 24 to 31 the width is 8 and the mask 0xFF000000.
    const std::uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u) << f.lowBit;
    EXPECT_EQ(covered[f.word - 1] & mask, 0u) << "no bit in two fields: " << f.captionId;
    covered[f.word - 1] |= mask;
    const auto key = [](const FieldControl& c) { return std::string(c.name) + "(" + std::to_string(c.index) + ")"; };
    // insert reports false for a key already present, so two fields sharing a control fail here.
    // Each window has its own set, as both may use the same index.
    EXPECT_TRUE(controls[0].insert(key(f.registerWindow)).second) << f.captionId;
    if (f.axisMonitor.shown()) {
      EXPECT_TRUE(controls[1].insert(key(f.axisMonitor)).second) << f.captionId;
    }
  }
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->registerWindow.name, "chkReg2");
  EXPECT_EQ(zero->registerWindow.index, 16);
  EXPECT_EQ(zero->axisMonitor.index, 16);
  EXPECT_EQ(covered[0], 0xFFFF7F17u);
  EXPECT_EQ(covered[1], 0x7F7F80F7u);
  EXPECT_EQ(covered[2], 0x00FFFFFFu);
  // Bit 4 is still in the covered mask, since the register window shows it.
  EXPECT_EQ(controls[1].count("picReg1(11)"), 0u) << "bit 4 of word 1 has no lamp";
}

TEST(StatusWords, NumbersAreWrittenWithALeadingBlank) {
  // The blank is a prefix, not padding to a width: 0 gives two characters and 255 gives four.
  EXPECT_EQ(fieldText(0), " 0");
  EXPECT_EQ(fieldText(18), " 18");
  EXPECT_EQ(fieldText(255), " 255");
}

}  // namespace
}  // namespace tev::terminal
