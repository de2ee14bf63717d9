#pragma once
// A fixture for tests of the settings and the text lookups: its own settings
// and text tables, bound for the text lookups while the test runs (the
// language is `settings.wLanguage`), and the program folder put back
// afterwards.

#include <gtest/gtest.h>

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"

namespace tev::services {

class TextTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts.language = &settings.wLanguage;
    previous_ = bindTextTables(&texts);
  }
  void TearDown() override {
    bindTextTables(previous_);
    setProgramFolder({});
  }

  AppSettings settings;
  TextTables texts;

 private:
  TextTables* previous_ = nullptr;
};

}  // namespace tev::services
