#pragma once
// The drive's three status words (drive values 320, 321 and 322) decoded
// field by field, as one table: which word and bits each field takes, whether
// it is a flag or a number, its caption text and the control that shows it in
// the status register window (frmTermST) and in the axis monitor
// (frmMonAxis). The operation panel acts on the same bits.
//
// A number field is the word shifted down to the field's lowest bit and
// masked to its width (a main error code with bit 31 set shows 128 to 255),
// written with one leading blank, the sign place of the standard
// number-to-text form (" 18").

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::terminal {

enum class FieldKind { Flag, Number };

// A control of a window's table: name and index in its control array (-1 not
// an array); an empty name: the window does not show the field.
struct FieldControl {
  std::string_view name;
  std::int32_t index = -1;
  constexpr bool shown() const { return !name.empty(); }
};

struct StatusField {
  std::int32_t word = 1;  // 1, 2 or 3
  std::int32_t highBit = 0;
  std::int32_t lowBit = 0;
  FieldKind kind = FieldKind::Flag;
  std::int32_t captionId = 0;
  FieldControl registerWindow;  // frmTermST
  FieldControl axisMonitor;     // frmMonAxis
};

// The three words as last read (wStatusReg1 .. wStatusReg3).
struct StatusWords {
  std::uint32_t reg1 = 0;
  std::uint32_t reg2 = 0;
  std::uint32_t reg3 = 0;
  constexpr std::uint32_t word(std::int32_t n) const { return n == 1 ? reg1 : n == 2 ? reg2 : reg3; }
  friend bool operator==(const StatusWords&, const StatusWords&) = default;
};

// The caption texts of the frames of words 1, 2 and 3.
inline constexpr std::int32_t kWordCaptionIds[3] = {5302, 5303, 5304};

namespace detail {

constexpr StatusField flag(std::int32_t word, std::int32_t bit, std::int32_t caption, std::int32_t checkIndex,
                           std::int32_t lampIndex) {
  const std::string_view check = word == 1 ? "chkReg1" : "chkReg2";
  const std::string_view lamp = word == 1 ? "picReg1" : "picReg2";
  return {word, bit, bit, FieldKind::Flag, caption, {check, checkIndex},
          lampIndex < 0 ? FieldControl{} : FieldControl{lamp, lampIndex}};
}

constexpr StatusField number(std::int32_t word, std::int32_t high, std::int32_t low, std::int32_t caption,
                             std::string_view box) {
  return {word, high, low, FieldKind::Number, caption, {box}, {box}};
}

}  // namespace detail

// The fields of each word from the highest bit down, words 1, 2, 3 (word 3 in
// the order M function number, operation code, table number). The check
// boxes and lamps are control arrays: chkReg1/chkReg2 of the register window,
// picReg1/picReg2 of the axis monitor.
inline constexpr std::array<StatusField, 39> kStatusFields = {{
    detail::number(1, 31, 24, 5305, "txtMainCode"),
    detail::number(1, 23, 20, 5306, "txtSubCode"),
    detail::flag(1, 19, 5307, 0, 0),
    detail::flag(1, 18, 5308, 1, 1),
    detail::flag(1, 17, 5309, 2, 2),
    detail::flag(1, 16, 5310, 3, 3),
    detail::flag(1, 14, 5311, 4, 4),
    detail::flag(1, 13, 5312, 5, 5),
    detail::flag(1, 12, 5313, 6, 6),
    detail::flag(1, 11, 5314, 7, 7),
    detail::flag(1, 10, 5315, 8, 8),
    detail::flag(1, 9, 5316, 9, 9),
    detail::flag(1, 8, 5317, 10, 10),
    detail::flag(1, 4, 5318, 11, -1),  // the axis monitor has no lamp 11
    detail::flag(1, 2, 5319, 12, 12),
    detail::flag(1, 1, 5320, 13, 13),  // the axis monitor's lamps 13 and 14 are hidden
    detail::flag(1, 0, 5321, 14, 14),
    detail::flag(2, 30, 5322, 0, 0),
    detail::flag(2, 29, 5323, 1, 1),
    detail::flag(2, 28, 5324, 2, 2),
    detail::flag(2, 27, 5325, 3, 3),
    detail::flag(2, 26, 5326, 4, 4),
    detail::number(2, 25, 24, 5327, "txtOverride"),
    detail::number(2, 22, 20, 5328, "txtWidth"),
    detail::flag(2, 19, 5329, 5, 5),
    detail::flag(2, 18, 5330, 6, 6),
    detail::flag(2, 17, 5331, 7, 7),
    detail::flag(2, 16, 5332, 8, 8),
    detail::flag(2, 15, 5342, 16, 16),  // element 16, between 8 and 9 on the screen
    detail::flag(2, 7, 5333, 9, 9),
    detail::flag(2, 6, 5334, 10, 10),
    detail::flag(2, 5, 5335, 11, 11),
    detail::flag(2, 4, 5336, 12, 12),
    detail::flag(2, 2, 5337, 13, 13),
    detail::flag(2, 1, 5338, 14, 14),
    detail::flag(2, 0, 5339, 15, 15),
    detail::number(3, 15, 8, 5340, "txtM"),
    detail::number(3, 23, 16, 5343, "txtCode"),
    detail::number(3, 7, 0, 5341, "txtTable"),
}};

// The field's value: the word shifted down and masked (a flag is 0 or 1).
std::uint32_t fieldValue(const StatusField& field, const StatusWords& words);
// A number field's text: " 18".
std::string fieldText(std::uint32_t value);

// Bits of word 1 the other windows act on.
inline constexpr std::uint32_t kReg1ServoReady = 1u << 9;
inline constexpr std::uint32_t kReg1ErrorPresent = 1u << 19;

}  // namespace tev::terminal
