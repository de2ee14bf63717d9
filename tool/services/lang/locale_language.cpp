/*
 * Derives the language index from the environment in three steps: systemLocaleName picks a locale
 * name, countryOfLocale turns its territory into an English country name, and languageOfCountry
 * searches that name for known words. No state is kept, so each call of wGetLocaleLanguage reads
 * the environment again.
 */
#include "tool/services/lang/locale_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace tev::services {
namespace {

// English country names as the system reports them, for the territories that
// matter here and a few common others.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kCountries{{
    {"JP", "Japan"},
    {"CN", "China"},
    {"TW", "Taiwan"},
    {"HK", "Hong Kong SAR"},
    {"MO", "Macao SAR"},
    {"SG", "Singapore"},
    {"KR", "Korea"},
    {"US", "United States"},
    {"GB", "United Kingdom"},
    {"DE", "Germany"},
    {"FR", "France"},
    {"IT", "Italy"},
    {"ES", "Spain"},
    {"NL", "Netherlands"},
    {"CH", "Switzerland"},
    {"AT", "Austria"},
    {"CA", "Canada"},
    {"AU", "Australia"},
    {"IN", "India"},
    {"TH", "Thailand"},
}};

}  // namespace

std::string countryOfLocale(std::string_view localeName) {
  // language[_territory][.codeset][@modifier]
  std::size_t end = localeName.find_first_of(".@");
  // Without a codeset or modifier `end` is npos, and substr then keeps the whole name.
  std::string_view base = localeName.substr(0, end);
  std::size_t underscore = base.find('_');
  if (underscore == std::string_view::npos) return {};
  std::string_view territory = base.substr(underscore + 1);
  for (const auto& [code, name] : kCountries) {
    if (code == territory) return std::string(name);
  }
  // An unlisted code goes on as it is: "en_NZ" gives "NZ", which languageOfCountry maps to 1.
  return std::string(territory);
}

std::int32_t languageOfCountry(std::string_view countryName) {
  if (countryName.find("Japan") != std::string_view::npos) return 0;
  // "Hong Kong SAR" and "Macao SAR" hold none of the three words, so zh_HK and zh_MO end at 1.
  if (countryName.find("China") != std::string_view::npos) return 2;
  if (countryName.find("Taiwan") != std::string_view::npos) return 2;
  return 1;
}

std::string systemLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty string counts as unset, and the next one is tried.
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

std::int32_t wGetLocaleLanguage() { return languageOfCountry(countryOfLocale(systemLocaleName())); }

}  // namespace tev::services
