/*
 * Keeps at most one Qt translation installed, the one for the current language. followQtLanguage
 * compares the wanted locale with the one last asked for, held in a function-local state, and on a
 * difference removes the old translator before loading the new one.
 */
#include "tool/services/qt/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "tool/services/lang/language.h"

namespace tev::services {
namespace {

struct InstalledTranslation {
  std::unique_ptr<QTranslator> translator;
  std::string locale;  // the language's locale the translator was asked for; "" English
  bool asked = false;  // locale was asked for (the translator is null when it could not be loaded)
};

InstalledTranslation& installed() {
  static InstalledTranslation state;
  return state;
}

}  // namespace

std::string qtTranslationLocale(std::int32_t language) {
  switch (language) {
    case kLanguageJapanese: return "ja";
    case kLanguageSimplifiedChinese: return "zh_CN";
    case kLanguageTraditionalChinese: return "zh_TW";
    default: return {};
  }
}

bool followQtLanguage() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  InstalledTranslation& state = installed();
  const std::string locale = qtTranslationLocale(currentLanguage());
  // A failed load is remembered too: the same locale returns false at once, without another try or
  // another line on the error stream.
  if (state.asked && locale == state.locale) return locale.empty() || state.translator != nullptr;
  if (state.translator) {
    QCoreApplication::removeTranslator(state.translator.get());
    state.translator.reset();
  }
  // Recorded before the load, so that a failure also counts as asked.
  state.locale = locale;
  state.asked = true;
  if (locale.empty()) return true;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale), folder)) {
    std::fprintf(stderr, "TevH6st: Qt's own texts stay English: no qtbase_%s.qm in %s\n", locale.c_str(),
                 folder.toLocal8Bit().constData());
    return false;
  }
  // Qt does not take ownership of an installed translator, so the state must hold it as long as it
  // is in use.
  QCoreApplication::installTranslator(translator.get());
  state.translator = std::move(translator);
  return true;
}

}  // namespace tev::services
