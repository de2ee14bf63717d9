#pragma once
// Qt's own texts in the user's language: the buttons and labels of the file
// and printer dialogs (Open, Save, Cancel, Look in ...) and the context menus
// of text boxes come from Qt, not from the language tables. Qt's translation
// of its base module for the language of the text lookups is installed in the
// application while that language is not English. Start-up, every window's
// localisation and the file dialogs call followQtLanguage, so Qt's texts
// follow a change of the language without a call at each place that changes
// it. UI thread only.

#include <cstdint>
#include <string>

namespace tev::services {

// The locale name of Qt's translation files for a language of the tables:
// "ja", "zh_CN", "zh_TW", or "" for English (and any other value).
std::string qtTranslationLocale(std::int32_t language);

// Installs Qt's translation for currentLanguage() when it is not the one
// installed (none for English). False when the language needs a translation
// that cannot be loaded (told once on the standard error stream; Qt's texts
// stay English) or there is no application object.
bool followQtLanguage();

}  // namespace tev::services
