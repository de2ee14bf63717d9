// What the tuning jobs tell the user when they do not reach their end, in
// the program's message box, in English and in Japanese: each report shows
// whole in the box, and is rendered into screenshots/ to be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tests/support/screenshot.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/context/job_registry.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/tuning/fra_measurement.h"
#include "tool/tuning/param_write_run.h"

namespace tev::tuning {
namespace {

class WorkReportPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "work_report_pictures";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  // The report of a write job that ended at step `at` as `cut` says.
  static std::string writeReport(std::int32_t work, const std::vector<std::string>& steps, std::size_t at,
                                 std::int32_t rc) {
    shell::JobRegistry registry;
    ParamWriteRun run;
    run.begin(services::csGetLangText(work), steps, registry.begin("job"));
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!run.next() || !run.result(i == at ? rc : 0)) break;
    }
    std::string told = run.finish();
    for (const std::string& report : registry.takeReports()) told += report;
    return told;
  }

  // The message box with `text`: it shows whole; rendered as `name`.
  static void shows(const std::string& text, const std::string& name) {
    ASSERT_FALSE(text.empty()) << name;
    windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(text), nullptr);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.messageText().fits()) << name << ": " << text;
    EXPECT_EQ(box.messageText().laidOutLength(), services::uiText(text).size()) << name;
    tev::testing::saveScreenshot(box, name + ".png");
    box.hide();
  }

  tev::testing::SampleTexts texts;
};

TEST_F(WorkReportPictures, EachReportShowsWholeInBothLanguages) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    texts.language = language;
    const std::string suffix = language == services::kLanguageJapanese ? "_ja" : "";
    // The registration refused at #25.
    shows(writeReport(kTextWorkFilterRegist, {"#24", "#25", "#98", "#2"}, 1, -1),
          "work_report_registration_refused" + suffix);
    // The wizard's recommended filter start asked to end by the main window
    // (no refusal: its report goes to the main window).
    {
      shell::JobRegistry registry;
      ParamWriteRun run;
      run.begin(services::csGetLangText(kTextWorkFilterStart),
                {"#98", "#1", "#20", "#21", "#22", "#23", "#24", "#27"}, registry.begin("job"));
      for (int i = 0; i < 2 && run.next(); ++i) run.result(0);
      registry.whenEnded([] {});
      run.next();
      run.finish();
      const std::vector<std::string> reports = registry.takeReports();
      ASSERT_EQ(reports.size(), 1u);
      shows(reports[0], "work_report_filter_start_interrupted" + suffix);
    }
    // The sweep cut off by a stalled stream.
    shows(shell::workReportText(
              shell::WorkEnd::LinkLost,
              {.work = services::csGetLangText(kTextWorkSweep), .notes = {services::csGetMsgTextFilled(kMsgMayStillHold, {"#8", "10", "30"}), services::csGetMsgText(kMsgStreamMayRun)}}),
          "work_report_sweep_stalled" + suffix);
    // The sweep's stream stalled while the drive still answered: told in the
    // window, #8 set back.
    shows(services::csGetMsgTextFilled(kMsgStreamStalled, {services::csGetLangText(kTextWorkSweep)}) + "\n" +
              services::csGetMsgTextFilled(kMsgSetBack, {"#8", "30"}),
          "work_report_sweep_stream_stalled" + suffix);
    // The wizard's test run ended by Stop in the main window.
    shows(shell::workReportText(shell::WorkEnd::Interrupted,
                                {.work = services::csGetLangText(kTextWorkWizard), .notes = {services::csGetMsgText(kMsgMotionStopped), services::csGetMsgText(kMsgRightGivenBack)}}),
          "work_report_wizard_motion_stopped" + suffix);
  }
}

}  // namespace
}  // namespace tev::tuning
