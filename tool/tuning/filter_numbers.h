#pragma once
// The number conversions of the filter panel: a box's text as a whole number
// or as a single, rounding with halves to even, the clamp of a box that also
// writes the value back into it, and a single in its shortest usual text with
// a given decimal separator (the filter log).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tool/services/util/round_even.h"

namespace tev::tuning {

using services::roundHalfEven;

// The box's text as a whole number, rounded with halves to even, or nothing
// when it is not a number or does not fit a signed 32-bit integer.
std::optional<std::int32_t> textToLong(std::string_view text);
// wTextToLong: the box's text as a whole number, rounded with halves to
// even; `fallback` when the text is not a number or its value does not fit a
// signed 32-bit integer.
std::int32_t wTextToLong(std::string_view text, std::int32_t fallback);

// The box's text as a single-precision number, or nothing when it is not a
// number (or too large for a single).
bool textToSingle(std::string_view text, float& value);

// fClampBoxValue: the box's number, limited first to `max`, then to `min`
// (a value that is not >= min becomes min), written back into `box`. A text
// that is not a number gives `fallback`, written into the box unclamped.
float fClampBoxValue(std::string& box, float fallback, float min, float max);

// A whole number as a box shows it ("1500", "-3").
std::string wholeText(std::int64_t value);
// A single as the box shows it after fClampBoxValue: its shortest usual text
// with "." ("1500", "0.01", "-1").
std::string singleText(float value, std::string_view decimalSeparator = ".");

}  // namespace tev::tuning
