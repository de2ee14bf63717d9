// The monitor reference list against the simulated drive through the real
// link control: a double-click reads a standard monitor (the drive's prompt
// and value), an extended monitor is computed from its sub-number's drive
// value, and a refused read shows "=error", never a value (a busy channel is
// shown over a stand-in control in reference_list_window_test.cpp).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/drivesim/drive_state.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/eval/script_eval.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/reference_text.h"

namespace tev::shell::testing {
namespace {

using terminal::ReferenceKind;
using terminal::ReferenceListWindow;

constexpr int kSpeedMonitor = 340;

class ReferenceListE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    vInstallParamReader(context);
    model::vInstallExtMonitorLookup(context.driveModel());
  }
  void TearDown() override {
    services::setExtMonitorLookup({});
    services::setParamReader(nullptr);
    SimulatorTest::TearDown();
  }
  void connect() {
    startLine([](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.driveLocked(0).state().waveforms[kSpeedMonitor] = [](double) { return 1234; };
    });
    connectWindow();
  }
  static void doubleClick(ReferenceListWindow& w, int number) {
    for (int i = 0; i < w.list()->count(); ++i) {
      if (w.list()->item(i)->data(Qt::UserRole).toInt() == number) {
        w.list()->setCurrentRow(i);
        emit w.list()->itemDoubleClicked(w.list()->item(i));
        return;
      }
    }
    ADD_FAILURE() << "no row of " << number;
  }
  static QString result(ReferenceListWindow& w) { return w.controls().get<QLineEdit>("txtResult")->text(); }
  static QString box(ReferenceListWindow& w, const char* name) { return w.controls().get<QLineEdit>(name)->text(); }
  // A mouse click on the row of `number`, scrolled into view first.
  static void click(ReferenceListWindow& w, int number) {
    QListWidget* list = w.list();
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->data(Qt::UserRole).toInt() == number) {
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
        return;
      }
    }
    ADD_FAILURE() << "no row of " << number;
  }
};

// The range boxes show the limits of the drive's parameter information, each
// in the parameter's display format; equal limits stand for the whole 32-bit
// range. The limits stay through a new merge of the working list (as the
// drive type's dialog and the start of offline work make), and the parameter
// editor's check takes the same limits.
TEST_F(ReferenceListE2E, TheRangeBoxesShowTheDrivesLimits) {
  connect();
  const struct {
    int number;
    const char* min;
    const char* max;
    std::int32_t low, high;  // the limits the parameter editor checks
  } cases[] = {
      {0, " 0", " 10000", 0, 10000},  // decimal
      {1, " 1", " 30", 1, 30},
      {7, " 10", " 5000", 10, 5000},
      {50, "-2147483648", " 2147483647", INT32_MIN, INT32_MAX},  // the drive's own full range
      {38, "H80000000", "H7FFFFFFF", INT32_MIN, INT32_MAX},      // a bit register: equal limits, hexadecimal
  };
  for (const bool merged : {false, true}) {
    SCOPED_TRACE(merged ? "after a new merge" : "after the connection");
    if (merged) context.driveModel().params.vMergeParamList();
    ReferenceListWindow w(context, ReferenceKind::Parameters);
    w.show();
    QApplication::processEvents();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.number);
      click(w, c.number);
      EXPECT_EQ(box(w, "txtMin").toStdString(), c.min);
      EXPECT_EQ(box(w, "txtMax").toStdString(), c.max);
      std::int32_t low = 0, high = 0;
      EXPECT_TRUE(context.driveModel().params.boGetParamRange(c.number, low, high));
      EXPECT_EQ(low, c.low);
      EXPECT_EQ(high, c.high);
    }
    w.close();
  }
}

TEST_F(ReferenceListE2E, ReadsShowTheDrivesValueOrAnErrorButNeverAFalseZero) {
  connect();
  auto& monitors = context.driveModel().monitors;
  ASSERT_GT(monitors.wMonitorCount, 0);
  auto& ext = monitors.udExtMonitors[static_cast<std::size_t>(monitors.wExtMonitorCount)];
  ext = {};
  ext.wNo = 1999;
  ext.csName = "Tenth";
  ext.csFormula = "0.1";
  ext.wSubNo = kSpeedMonitor;
  ++monitors.wExtMonitorCount;
  context.registers.wStatusReg1 |= 0x10;  // every monitor listed
  ReferenceListWindow w(context, ReferenceKind::Monitors);
  w.show();

  std::int32_t format = -1, value = 0, ret = -1;
  const std::string prompt = context.wrappers.csAmpGetParam(0, kSpeedMonitor, 0, format, value, ret);
  ASSERT_EQ(ret, 0);
  ASSERT_EQ(value, 1234);
  doubleClick(w, kSpeedMonitor);
  EXPECT_EQ(result(w).toStdString(), terminal::valueLine(prompt, format, 1234));

  doubleClick(w, 1999);
  EXPECT_EQ(result(w), "#1999(Tenth)=123.4");

  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.get[kSpeedMonitor] = "Refused 340";
    return 0;
  });
  doubleClick(w, kSpeedMonitor);
  EXPECT_TRUE(result(w).endsWith("=error")) << result(w).toStdString();
  EXPECT_FALSE(result(w).contains("=0"));
  doubleClick(w, 1999);
  EXPECT_TRUE(result(w).endsWith("=error")) << result(w).toStdString();
  w.close();
}

// The lists name a parameter or monitor the drive cut at its 12-byte field
// ("Velocity loo", "Torque comma", "Status regis") whole from the language's
// definition file, cut only where the list cuts its name column (20
// characters).
struct ListNamesCase {
  std::int32_t language;
  const char* suffix;
  std::vector<std::pair<int, std::string>> params;    // number, the name column's text
  std::vector<std::pair<int, std::string>> monitors;  // number, the name column's text
};

std::ostream& operator<<(std::ostream& out, const ListNamesCase& c) { return out << "language " << c.language; }

class ReferenceListNamesE2E : public ReferenceListE2E, public ::testing::WithParamInterface<ListNamesCase> {
 protected:
  void TearDown() override {
    context.settings.wLanguage = services::kLanguageEnglish;
    ReferenceListE2E::TearDown();
  }
  // The row text of `number` in the list.
  static std::string rowOf(ReferenceListWindow& w, int number) {
    for (int i = 0; i < w.list()->count(); ++i) {
      if (w.list()->item(i)->data(Qt::UserRole).toInt() == number) return w.list()->item(i)->text().toStdString();
    }
    return "no row of " + std::to_string(number);
  }
};

TEST_P(ReferenceListNamesE2E, NamesTheDriveCutShowWhole) {
  const ListNamesCase& c = GetParam();
  context.settings.wLanguage = c.language;  // the connection reads the language's definition files
  connect();
  const model::DriveModel& model = context.driveModel();
  const struct {
    ReferenceKind kind;
    const std::vector<std::pair<int, std::string>>& names;
    int chosen;  // the row shown chosen in the picture
    std::string picture;
  } lists[] = {
      {ReferenceKind::Parameters, c.params, 3, std::string("terminal_parameter_list_drive_names") + c.suffix + ".png"},
      {ReferenceKind::Monitors, c.monitors, 320, std::string("terminal_monitor_list_drive_names") + c.suffix + ".png"},
  };
  for (const auto& l : lists) {
    ReferenceListWindow w(context, l.kind);
    for (const auto& [number, name] : l.names) {
      const model::ParamDef* def =
          l.kind == ReferenceKind::Parameters ? model.params.findParam(number) : model.monitors.findMonitor(number);
      ASSERT_NE(def, nullptr) << number;
      EXPECT_EQ(rowOf(w, number), terminal::standardRow(number, name, def->csAlias));
    }
    w.show();
    click(w, l.chosen);
    QApplication::processEvents();
    tev::testing::saveScreenshot(w, l.picture);
    w.close();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ReferenceListNamesE2E,
    ::testing::Values(ListNamesCase{services::kLanguageEnglish,
                                    "",
                                    {{3, "Velocity loop gain"},
                                     {6, "Torque command filte"},  // the list's own cut at 20
                                     {7, "Velocity feedback fi"},
                                     {15, "Observer gain"}},
                                    {{320, "Status register 1"}, {302, "Torque command"}}},
                      ListNamesCase{services::kLanguageJapanese,
                                    "_ja",
                                    {{3, "速度ループゲイン"},
                                     {6, "トルク指令フィルタ"},
                                     {7, "速度フィードバックフィルタ"},
                                     {15, "外乱オブザーバゲイン"}},
                                    {{320, "ステータスレジスタ1"}, {302, "トルク指令"}}}),
    [](const ::testing::TestParamInfo<ListNamesCase>& info) {
      return info.param.language == services::kLanguageJapanese ? std::string("Japanese") : std::string("English");
    });

}  // namespace
}  // namespace tev::shell::testing
