#pragma once
// The default user-interface language from the system's country.
//
// The country is the territory of the user's locale (LC_ALL, else LC_MESSAGES,
// else LANG: "ja_JP.UTF-8" is Japan), by its English name. Its name decides:
// containing "Japan" gives 0 (Japanese), "China" or "Taiwan" gives 2 (simplified
// Chinese), anything else 1 (English).

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::services {

// The English name of the country of a locale name such as "zh_TW.UTF-8"; the
// territory code itself when it is not in the table; "" without a territory
// ("C", "POSIX", "en").
std::string countryOfLocale(std::string_view localeName);
// The language index for an English country name (case-sensitive tests, in the
// order Japan, China, Taiwan).
std::int32_t languageOfCountry(std::string_view countryName);
// The locale name that decides: LC_ALL, LC_MESSAGES or LANG, the first set.
std::string systemLocaleName();

std::int32_t wGetLocaleLanguage();

}  // namespace tev::services
