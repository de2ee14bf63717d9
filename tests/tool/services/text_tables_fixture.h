#pragma once
// A fixture for tests that change the program's settings or text tables: both
// start empty (default settings kept) and are put back afterwards.

#include <gtest/gtest.h>

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"

namespace tev::services {

class TextTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = appSettings();
    langTexts().clear();
    msgTexts().clear();
  }
  void TearDown() override {
    appSettings() = saved_;
    langTexts().clear();
    msgTexts().clear();
    setProgramFolder({});
  }

 private:
  AppSettings saved_;
};

}  // namespace tev::services
