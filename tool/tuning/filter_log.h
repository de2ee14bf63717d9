#pragma once
// The blocks of the filter log (txtFilterMsg): a header line and eight lines
// of a FilterSet, each value in its shortest usual text with the user's
// decimal separator, CR LF after every line. "Vel=" comes before "Fb=".

#include <string>
#include <string_view>

#include "autofilter/autofilter.h"

namespace tev::tuning {

inline constexpr std::string_view kLogNowParameter = "--[Now Parameter]--";
inline constexpr std::string_view kLogNowFilter = "--[Now filter]--";
inline constexpr std::string_view kLogFilterSetting = "--[Filter setting]--";
inline constexpr std::string_view kLogRecommend = "--[Recommend]--";

std::string filterLogBlock(std::string_view header, const FilterSet& set, std::string_view decimalSeparator);

}  // namespace tev::tuning
