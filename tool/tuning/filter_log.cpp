/*
 * Joins the caller's header and eight values of a FilterSet into one string, each value passing
 * through singleText with the same separator, so a frequency of -1 for a filter that is off reads
 * "Not1=-1[Hz]".
 */
#include "tool/tuning/filter_log.h"

#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {

std::string filterLogBlock(std::string_view header, const FilterSet& set, std::string_view decimalSeparator) {
  const auto v = [decimalSeparator](float value) { return singleText(value, decimalSeparator); };
  std::string block(header);
  block += "\r\n";
  block += "Not1=" + v(set.fNotch1Freq) + "[Hz]\r\n";
  block += "Q  1=" + v(set.fNotch1Q) + "\r\n";
  block += "Not2=" + v(set.fNotch2Freq) + "[Hz]\r\n";
  block += "Q  2=" + v(set.fNotch2Q) + "\r\n";
  block += "Low=" + v(set.fLowFreq) + "[Hz]\r\n";
  block += "High=" + v(set.fHighFreq) + "[Hz]\r\n";
  block += "Vel=" + v(set.fVelFreq) + "[Hz]\r\n";
  block += "Fb=" + v(set.fFbFreq) + "[Hz]\r\n";
  return block;
}

}  // namespace tev::tuning
