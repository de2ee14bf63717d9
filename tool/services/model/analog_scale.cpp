/*
 * Computes the full-scale value of an analog output and sets it into a label text.
 * csGetAnalogScaleText picks the text id from the scale kind, fetches the text in the current
 * language and passes it to analogScaleText, which asks analogFullScale for the number. An unknown
 * kind or a value that cannot be computed ends as an empty label.
 */
#include "tool/services/model/analog_scale.h"

#include <cmath>
#include <cstdio>

#include "tool/services/lang/language.h"

namespace tev::model {

std::int32_t analogScaleTextId(std::int32_t kind) {
  switch (kind) {
    case 1:
    case 3:
    case 5:
    case 10: return 4510;
    case 2:
    case 4:
    case 6: return 4511;
    case 7:
    case 9: return 4512;
    case 8: return 4513;
    default: return 0;
  }
}

std::optional<double> analogFullScale(std::int32_t kind, std::int32_t shift, std::int32_t ratio) {
  // Base value shared by the kinds: a shift of 8 gives 256 / 256 * 400 = 400, a shift of 0 gives
  // 1.5625.
  const double f = std::pow(2.0, static_cast<double>(shift)) / 256.0 * 400.0;
  double value = 0.0;
  switch (kind) {
    case 1: value = f; break;
    case 2: value = f / 4.8; break;
    case 3: value = f * 100.0 / 4096.0; break;
    case 4: value = f / 4.8 * 100.0 / 4096.0; break;
    case 5: value = f * 100.0 / 16384.0; break;
    case 6: value = f / 4.8 * 100.0 / 16384.0; break;
    case 7:
      if (ratio == 0) return std::nullopt;
      // The 1.0 forces floating-point division. A shift of 8 with a ratio of 4 gives 400 * 0.25 =
      // 100, where an integer 1 / 4 would give 0.
      value = f * (1.0 / ratio);
      break;
    case 8:
      if (ratio == 0) return std::nullopt;
      value = f / 4.8 * (1.0 / ratio);
      break;
    case 9: value = f / 4.8 * 100.0 / 32768.0; break;
    case 10: value = f * 100.0 / 32768.0; break;
    default: return std::nullopt;
  }
  // A very large shift makes pow return infinity, which must not reach the label. The largest
  // finite double has 309 digits before the point, so "%.3f" fits the 400-byte buffer of
  // analogScaleText.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::string analogScaleText(std::int32_t kind, std::int32_t shift, std::int32_t ratio, std::string_view uiText) {
  auto value = analogFullScale(kind, shift, ratio);
  if (!value) return {};
  // "#######0.000", cut to eight characters; a cut that ends in the point drops it.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.3f", *value);
  std::string number(buffer);
  if (number.size() > 8) number.resize(8);
  if (!number.empty() && number.back() == '.') {
    // 1234567.891 is cut to "1234567."; the added blank and the second cut turn it into "
    // 1234567", still eight characters.
    number = " " + number;
    number.resize(8);
  }
  if (number.size() < 8) number.insert(0, 8 - number.size(), ' ');

  std::size_t mark = uiText.find("$$$");
  // Without the mark the whole text comes first, and the number and a blank follow it.
  std::string_view before = mark == std::string_view::npos ? uiText : uiText.substr(0, mark);
  std::string_view after = mark == std::string_view::npos ? std::string_view() : uiText.substr(mark + 3);
  return std::string(before) + number + " " + std::string(after);
}

std::string csGetAnalogScaleText(std::int32_t kind, std::int32_t shift, std::int32_t ratio) {
  std::int32_t id = analogScaleTextId(kind);
  if (id == 0) return {};
  return analogScaleText(kind, shift, ratio, services::csGetLangText(id));
}

}  // namespace tev::model
