// The monitor-output page against the simulated drive through the real link
// control: the page read when first shown, the page write of its changed
// numbers, and the scale labels from the drive's monitor 303.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QRadioButton>

#include "tests/tool/params/editor_e2e_fixture.h"
#include "tool/params/monitor_page.h"
#include "tool/services/model/analog_scale.h"

namespace tev::shell::testing {
namespace {

// Opens the editor with a maker for the monitor page alone. `page` is a plain pointer for the
// tests; the unique_ptr handed back by the maker holds the ownership, so the pointer is good only
// as long as the editor's page lives.
class MonitorPageE2E : public EditorE2E {
 protected:
  void openMonitorPage() {
    params::PageMakers makers;
    makers[params::kPageMonitor] = [this](SetParamWindow& w, QWidget* frame) {
      // The raw pointer is taken before the move, since `made` is empty afterwards.
      auto made = std::make_unique<params::MonitorPage>(w, frame);
      page = made.get();
      return std::unique_ptr<params::EditorPage>(std::move(made));
    };
    ASSERT_NO_FATAL_FAILURE(openEditorWith(std::move(makers)));
  }
  params::MonitorPage* page = nullptr;
};

TEST_F(MonitorPageE2E, ReadWhenFirstShownAndWrittenByItsButton) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // The drive gets its value before the page is opened, so the first read of the page has to bring
  // it in.
  setDrive(36, 0x14A05);
  ASSERT_NO_FATAL_FAILURE(openMonitorPage());
  // The mark comes before the tab change, so readSince covers the read which that change starts.
  int since = mark();
  editor->tabStrip()->setCurrentIndex(4);
  ASSERT_EQ(state().wPageNo, 5);
  EXPECT_EQ(readSince(since), (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37}));
  EXPECT_EQ(page->summary(3)->text(), QStringLiteral("#036:00014A05"));

  page->option(4)->click();
  page->digitalBit()->setCurrentIndex(31);
  page->option(0)->click();
  // A slider set to the value it already has emits nothing, so the test picks 13 when the drive
  // holds 12 and makes sure that #31 changes.
  page->slider(1)->setValue(driveValue(31) == 12 ? 13 : 12);
  // Both expected values are kept before the button is clicked, so the drive is compared with what
  // the page held before the write.
  const std::int32_t exponent = value(31).wEditValue;
  const std::int32_t digital = value(37).wEditValue;
  ASSERT_TRUE(editor->registButton(5)->isEnabled());
  since = mark();
  editor->registButton(5)->click();
  // #36 was shown but not changed, so it must not be among the written numbers.
  EXPECT_EQ(writtenSince(since), (std::vector<int>{31, 37})) << "the changed numbers, flags 1, 0, 0";
  EXPECT_EQ(driveValue(31), exponent);
  EXPECT_EQ(driveValue(37), digital);
  EXPECT_TRUE(writeClosed());
}

TEST_F(MonitorPageE2E, ScaleLabelsReadTheRatioFromTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  // The simulated monitor 303 returns a constant 2, which makes the ratio predictable.
  sim([](drivesim::SimDrive& d) { d.state().waveforms[303] = [](double) { return 2; }; });
  setDrive(31, 8);
  ASSERT_NO_FATAL_FAILURE(openMonitorPage());
  editor->tabStrip()->setCurrentIndex(4);
  page->option(0)->click();
  EXPECT_TRUE(page->scaleLabel(1, 1)->text().contains(QStringLiteral("200.000")))
      << page->scaleLabel(1, 1)->text().toStdString();
  // Scale kind 7 with exponent 8 from #31 and ratio 2 gives the expected text.
  EXPECT_EQ(page->scaleLabel(1, 1)->text().toStdString(), model::csGetAnalogScaleText(7, 8, 2));

  // A speed source on analog output 2 reads the ratio as well.
  ASSERT_EQ(context.driveModel().params.wGetAnalogScaleKind(42), 7) << "the sample data's #42 is a speed";
  value(32).wEditValue = 42;
  page->option(1)->click();
  EXPECT_FALSE(page->scaleLabel(2, 4)->text().isEmpty());
  EXPECT_FALSE(page->scaleLabel(2, 5)->text().isEmpty());
  // Labels 4 and 5 of the second output depend on its source in #32, and the exponent comes from
  // #33.
  EXPECT_EQ(page->scaleLabel(2, 4)->text().toStdString(), model::csGetAnalogScaleText(7, value(33).wEditValue, 2));

  // The ratio 0: the speed labels come out empty.
  sim([](drivesim::SimDrive& d) { d.state().waveforms[303] = [](double) { return 0; }; });
  // Clicking the option again makes the page work out its labels anew with the changed ratio.
  page->option(0)->click();
  EXPECT_TRUE(page->scaleLabel(1, 1)->text().isEmpty());
  EXPECT_TRUE(page->scaleLabel(1, 2)->text().isEmpty());
}

}  // namespace
}  // namespace tev::shell::testing
