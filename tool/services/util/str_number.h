#pragma once
// Numbers as the program's log texts write a single-precision value: up to 7
// significant digits, "." as decimal point whatever the locale, a leading
// blank when the value is not negative, no 0 before the point when the
// magnitude is below 1 (" .5"), and the exponent form ("E", sign, at least two
// digits: " 1.5E-05", "-2E+07") when the decimal exponent is below -4 or
// above 6. A value that is not finite gives " NaN", " Infinity" or
// "-Infinity".

#include <string>

namespace tev::services {

std::string strSingle(float value);

// A double as the program's data files write it: up to 15 significant digits,
// no blank before it, otherwise the same form, with the exponent form when
// the decimal exponent is below -4 or above 14 ("1E-05", "1.5E+15", ".5",
// "-.25"). A value that is not finite gives "NaN", "Infinity" or "-Infinity".
std::string strDouble(double value);

}  // namespace tev::services
