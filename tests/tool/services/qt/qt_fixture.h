#pragma once
// A QApplication for the Qt tests of the services, and a language table fixture
// that restores the program's settings and tables afterwards.

#include <gtest/gtest.h>

#include <QApplication>
#include <string_view>

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"

namespace tev::services::testing {

class QtServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "services_qt_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    saved_ = appSettings();
    langTexts().clear();
    msgTexts().clear();
  }
  void TearDown() override {
    appSettings() = saved_;
    langTexts().clear();
    msgTexts().clear();
  }
  static void texts(std::string_view records) { langTexts().loadRecords(records); }

 private:
  AppSettings saved_;
};

}  // namespace tev::services::testing
