/*
 * Formats a deflection, a float taken as metres or radians, as text for a question, a log block
 * and test lines. An absent value yields kUnknownDeflection in place of a number; a nonzero drive
 * kind selects the linear form, zero the rotary one.
 */
#include "tool/tuning/deflection_text.h"

#include <cmath>

#include "tool/services/lang/language.h"
#include "tool/services/util/number_pattern.h"
#include "tool/services/util/str_number.h"
#include "tool/tuning/fra_calc.h"

namespace tev::tuning {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kDegreeSign = "\xC2\xB0";  // U+00B0

double degreesOf(float radians) { return static_cast<double>(radians) / kTwoPi * 360.0; }

}  // namespace

// Picks the unit before rounding: 0.0123 m has 12 whole millimetres and gives 12 [mm], 0.0004 m
// has none and gives 400 [um]. So 0.0009996 m reads 1000 [um], not 1 [mm]. A positive value below
// one micrometre is printed in metres, unrounded.
std::string csDeflectionLinear(std::optional<float> x) {
  if (!x) return kUnknownDeflection;
  const float mm = *x * 1000.0f;
  if (std::floor(mm) != 0) return services::strSingle(std::floor(mm + 0.5f)) + "[mm]";
  const float um = *x * 1000000.0f;
  if (std::floor(um) != 0) return services::strSingle(std::floor(um + 0.5f)) + "[um]";
  return services::strSingle(*x) + "[m]";
}

// Cuts down to whole degrees: 0.05 rad is about 2.86 degrees and gives 2. A value from zero up to
// one degree reads 1, not 0.
std::string csDeflectionRotary(std::optional<float> x) {
  if (!x) return kUnknownDeflection;
  const double whole = std::floor(degreesOf(*x));
  if (whole != 0) return services::strSingle(static_cast<float>(whole)) + kDegreeSign;
  return std::string("1") + kDegreeSign;
}

std::string deflectionText(std::optional<float> x, std::int32_t wDriveKindValue) {
  return wDriveKindValue != 0 ? csDeflectionLinear(x) : csDeflectionRotary(x);
}

std::string deflectionLogBlock(float result, const DeflectionInput& in) {
  std::string out = "---vCalcFRADeflection()=Return = " + services::strSingle(result) + kCrLf;
  const auto line = [&out](const char* name, float value) {
    out += name;
    out += services::strSingle(value);
    out += kCrLf;
  };
  line("fLoadInartia = ", in.fLoadInartia);
  line("fSelfInartia = ", in.fSelfInartia);
  line("fFRAAmp_at1Hz = ", in.fFRAAmp_at1Hz);
  line("fFRAAmp_at1kHz = ", in.fFRAAmp_at1kHz);
  line("fPosFreq = ", in.fPosFreq);
  line("fVelFreq = ", in.fVelFreq);
  line("fTorq = ", in.fTorq);
  return out;
}

std::string deflectionQuestion(std::optional<float> x, std::int32_t wDriveKindValue) {
  return services::csGetMsgText(kMsgDeflectionBefore) + deflectionText(x, wDriveKindValue) +
         services::csGetMsgText(kMsgDeflectionAfter);
}

// Renders the same number both ways, once as metres and twice as radians.
std::string deflectionTestLines(std::optional<float> x) {
  std::string out = csDeflectionLinear(x) + kCrLf;
  out += x ? services::formatNumber(degreesOf(*x), "#0.0###") + "[Deg]" : std::string(kUnknownDeflection);
  out += kCrLf;
  out += csDeflectionRotary(x) + kCrLf;
  return out;
}

}  // namespace tev::tuning
