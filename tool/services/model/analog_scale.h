#pragma once
// The full-scale label of an analog monitor output: the full-scale value for a
// scale kind, shift and ratio, written into a UI text in place of "$$$".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::model {

// The UI text id of a scale kind (1..10), 0 for any other kind.
std::int32_t analogScaleTextId(std::int32_t kind);
// The full-scale value; nothing for an unknown kind or an arithmetic fault
// (a ratio of 0 for kinds 7 and 8, an overflowing shift).
std::optional<double> analogFullScale(std::int32_t kind, std::int32_t shift, std::int32_t ratio);
// The label with an explicit UI text: the text before "$$$", the value in eight
// places, a blank, the text after "$$$"; "" when the value cannot be computed.
std::string analogScaleText(std::int32_t kind, std::int32_t shift, std::int32_t ratio, std::string_view uiText);
// The same with the UI text of the current language.
std::string csGetAnalogScaleText(std::int32_t kind, std::int32_t shift, std::int32_t ratio);

}  // namespace tev::model
