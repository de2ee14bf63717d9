#pragma once
// Numbers written through a digit pattern, as the program's files and windows
// show them: "#######0.0##", "0.0#####", "####0" and the like.
//
// A pattern is made of "#" and "0" digit places with at most one "." between
// them. The integer part shows every digit the number has, and at least as
// many as there are places from the first "0" of the integer part to the
// point (leading zeros fill them). The decimals are rounded to as many places
// as the pattern has after the point, half away from zero (2.5 in "####0"
// gives "3", -2.5 gives "-3"); trailing zeros are then dropped down to the
// last "0" place. "." is the decimal point whatever the locale. Other
// characters of the pattern are ignored.
//
// The number is first taken as the 15 significant decimal digits that stand
// for a double, so that a value written as 1.0005 rounds like the text it is
// (to "1.001" in "0.0##"), not like its binary approximation just below.
//
// Also: a value that rounds to zero has no minus sign; a point with no decimal
// after it is dropped ("#.##" gives "5" for 5, ".5" for 0.5, and "0" for a
// value that rounds to zero, where no place would be left); a value that is
// not finite gives "NaN", "Infinity" or "-Infinity".

#include <string>
#include <string_view>

namespace tev::services {

std::string formatNumber(double value, std::string_view pattern);

}  // namespace tev::services
