#pragma once
// The sample data set's language tables in English, bound while a test runs
// (a test of a model without the program, whose texts come from the tables).
// The test program needs the sample data (SAMPLE_DATA in its CMake rule).

#include <cstdint>
#include <string>

#include "tool/services/lang/language.h"

namespace tev::testing {

struct EnglishTexts {
  EnglishTexts() {
    texts.language = &language;
    services::loadTextTableFile(texts.lang, std::string(TEV_SAMPLE_DATA_DIR) + "/RES/LANG.CSV");
    services::loadTextTableFile(texts.msg, std::string(TEV_SAMPLE_DATA_DIR) + "/RES/MSG.CSV");
    previous = services::bindTextTables(&texts);
  }
  ~EnglishTexts() { services::bindTextTables(previous); }
  EnglishTexts(const EnglishTexts&) = delete;
  EnglishTexts& operator=(const EnglishTexts&) = delete;

  std::int32_t language = 1;
  services::TextTables texts;
  services::TextTables* previous = nullptr;
};

}  // namespace tev::testing
