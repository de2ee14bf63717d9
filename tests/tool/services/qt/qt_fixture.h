#pragma once
// A QApplication for the Qt tests of the services, on top of the fixture that
// restores the program's settings and text tables afterwards.

#include <QApplication>
#include <QWidget>
#include <string_view>

#include "tests/tool/services/text_tables_fixture.h"

namespace tev::services {

class QtServices : public TextTablesTest {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "services_qt_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void loadTexts(std::string_view records) { texts.lang.loadRecords(records); }
  // Makes `control` a named control of `window`.
  template <typename Widget>
  static Widget* addControl(QWidget& window, Widget* control, const char* name) {
    control->setParent(&window);
    control->setObjectName(name);
    return control;
  }
};

}  // namespace tev::services
