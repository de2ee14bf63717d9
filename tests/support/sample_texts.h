#pragma once
// The sample data set's language tables (data/RES), bound for the text
// lookups while the object lives, in the language given (English unless
// told): for tests of models whose reasons and messages come from the tables.
// The test program needs SAMPLE_DATA (TEV_SAMPLE_DATA_DIR).

#include <cstdint>
#include <filesystem>

#include "tool/services/lang/language.h"

namespace tev::testing {

class SampleTexts {
 public:
  explicit SampleTexts(std::int32_t language = services::kLanguageEnglish) : language(language) {
    const std::filesystem::path res = std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "RES";
    services::loadTextTableFile(texts.lang, res / "LANG.CSV");
    services::loadTextTableFile(texts.msg, res / "MSG.CSV");
    texts.language = &this->language;
    previous_ = services::bindTextTables(&texts);
  }
  ~SampleTexts() { services::bindTextTables(previous_); }
  SampleTexts(const SampleTexts&) = delete;
  SampleTexts& operator=(const SampleTexts&) = delete;

  std::int32_t language;  // the lookups' language; a test may change it
  services::TextTables texts;

 private:
  services::TextTables* previous_ = nullptr;
};

}  // namespace tev::testing
