// The parameter monitor opened through the main window's display button
// against the simulated drive, through the real link control, the wrappers
// and the answer router, with the program folder on a copy of the sample data
// (M_PARAM.DAT is written there): the stored choices, the stream of the four
// numbers, the record rules, the typed number and the two list buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/answer_timing_stops.h"
#include "tests/tool/terminal/monitor_e2e_fixture.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/text/app_paths.h"
#include "tool/terminal/param_monitor_window.h"
#include "tool/terminal/reference_list_window.h"
#include "tool/terminal/reference_text.h"
#include "link/control/amp.h"
#include "link/engine/link_engine.h"

namespace tev::shell::testing {
namespace {

using terminal::ParamMonitorWindow;
using terminal::SourceNumbers;

constexpr std::uint16_t kParamRealtimeStart = 0x1000;
constexpr std::uint16_t kParamLinkStop = 0x0101;
constexpr int kParamWaitMs = kMonitorWaitMs;

class ParamMonitorE2E : public MonitorE2E<ParamMonitorWindow> {
 protected:
  void SetUp() override {
    MonitorE2E::SetUp();
    std::filesystem::copy(TEV_SAMPLE_DATA_DIR, data.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    services::setProgramFolder(data.path());
    std::filesystem::remove(file());
  }
  std::filesystem::path file() const { return std::filesystem::path(services::dataPath(0, "\\DAT\\")) / "M_PARAM.DAT"; }
  void store(const SourceNumbers& numbers) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << terminal::encodeSourceNumbers(numbers);
  }
  std::string stored() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  ParamMonitorWindow& open() { return openMonitor(MainControl::cmdDspParam, "frmMonParam", 2); }
  static std::optional<std::int32_t> chosen(QComboBox* list) {
    return services::itemNumber(list, list->currentIndex());
  }
  void closeMonitor() {
    ASSERT_TRUE(monitor);
    monitor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(monitor.isNull());
  }
  static ui::DriveAnswer record(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    ui::DriveAnswer r;
    r.wComNo = ui::MonitorWindow::kRealtimeCommand;
    r.wD1 = a;
    r.wD2 = b;
    r.wD3 = c;
    r.wD4 = d;
    return r;
  }
  static QString box(ParamMonitorWindow& m, int i) { return m.valueBox(i)->text(); }

  tev::testing::TempDir data;
};

TEST_F(ParamMonitorE2E, FirstUseChoosesTheDefaultsAndClosingStoresThemWithTheFifthValue) {
  connect();
  EXPECT_TRUE(ui::windowAvailable("frmMonParam"));
  ParamMonitorWindow& m = open();
  EXPECT_EQ(m.windowTitle().isEmpty(), false);
  const std::int32_t defaults[] = {340, 342, 370, 371};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chosen(m.sourceList(i)), defaults[i]);
    EXPECT_TRUE(box(m, i).isEmpty());
    EXPECT_FALSE(m.sourceList(i)->toolTip().isEmpty());
  }
  // The lists hold parameters, then standard monitors, no extended monitor.
  QComboBox* list = m.sourceList(0);
  ASSERT_GT(list->count(), 0);
  EXPECT_LT(*services::itemNumber(list, 0), 300);
  EXPECT_LT(*services::itemNumber(list, list->count() - 1), 1000);
  m.show();
  QApplication::processEvents();
  tev::testing::saveScreenshot(m, "terminal_parameter_monitor.png");
  closeMonitor();
  EXPECT_EQ(stored(), terminal::encodeSourceNumbers({340, 342, 370, 371, 0}));
  EXPECT_EQ(context.menuSlots.wSlotDsp, 0);

  // The fifth value survives a load and a save; a changed choice is stored.
  store({340, 342, 370, 371, -77});
  ParamMonitorWindow& again = open();
  const int row = again.sourceList(3)->findData(342, services::kItemNumberRole);
  ASSERT_GE(row, 0);
  again.sourceList(3)->setCurrentIndex(row);
  EXPECT_EQ(again.sources()[3], 342);
  closeMonitor();
  EXPECT_EQ(stored(), terminal::encodeSourceNumbers({340, 342, 370, 342, -77}));
}

TEST_F(ParamMonitorE2E, BadStoredNumbersGiveTheirDefaultsAndAShortFileGivesAllDefaults) {
  connect();
  store({-5, 70000, 340, 300, 9});
  {
    ParamMonitorWindow& m = open();
    EXPECT_EQ(m.sources(), (SourceNumbers{340, 342, 340, 300, 9}));
    EXPECT_EQ(chosen(m.sourceList(1)), 342);
    closeMonitor();
  }
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << std::string(12, '\x01');
  ParamMonitorWindow& m = open();
  EXPECT_EQ(m.sources(), terminal::kDefaultSources);
  // A save that fails is ignored: the window closes, says nothing, and the old file stays.
  atomicfile::ScopedFault fault([](atomicfile::Stage stage, const std::filesystem::path&) {
    return stage != atomicfile::Stage::Rename;
  });
  closeMonitor();
  EXPECT_EQ(stored(), std::string(12, '\x01'));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ParamMonitorE2E, StartStreamsTheFourNumbersEvenOneNotListedAndShowsTheDrivesValues) {
  connect();
  // A hidden parameter of the drive, not listed while the drive keeps it closed.
  const int hidden = sim([](drivesim::SimDrive& d) {
    for (const auto& e : d.state().params.entries()) {
      if (e.definition.hidden) return e.definition.no;
    }
    return -1;
  });
  ASSERT_GE(hidden, 0) << "the simulated drive has a hidden parameter";
  store({340, 342, hidden, 371, 0});
  sim([](drivesim::SimDrive& d) {
    d.state().waveforms[340] = [](double) { return 1234; };
    d.state().waveforms[342] = [](double) { return -1; };
    return 0;
  });
  ParamMonitorWindow& m = open();
  EXPECT_EQ(m.sourceList(2)->currentIndex(), -1) << "the hidden number is not listed";
  EXPECT_EQ(m.sources()[2], hidden);
  // Shown in hexadecimal: the display format START takes from the value table.
  context.driveModel().values.valueFor(342)->wDataExp = model::DATA_HEX4;

  const int since = mark();
  m.controls().get<QPushButton>("cmdAction")->click();
  ASSERT_TRUE(m.actionRunning());
  EXPECT_EQ(m.controls().get<QPushButton>("cmdAction")->text(), "STOP");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.sourceList(i)->isEnabled());
  const auto starts = sentSince(since, kParamRealtimeStart);
  ASSERT_EQ(starts.size(), 1U);
  const auto& r = starts[0];
  EXPECT_EQ((std::vector<int>{r.h(0), r.h(1), r.h(2), r.h(3)}), (std::vector<int>{340, 342, hidden, 371}));
  ASSERT_TRUE(waitFor([&] { return box(m, 0) == "1234"; }, kParamWaitMs));
  EXPECT_EQ(box(m, 1), "FFFF");
  const int hiddenValue = sim([hidden](drivesim::SimDrive& d) { return d.state().params.find(hidden)->value; });
  EXPECT_EQ(m.formats()[2], context.driveModel().values.value(hidden)->wDataExp);
  EXPECT_EQ(box(m, 2).toStdString(), terminal::formattedValue(hiddenValue, m.formats()[2]));

  // A value changed in the drive shows while running.
  sim([](drivesim::SimDrive& d) {
    d.state().waveforms[340] = [](double) { return -42; };
    return 0;
  });
  ASSERT_TRUE(waitFor([&] { return box(m, 0) == "-42"; }, kParamWaitMs));
  m.show();
  QApplication::processEvents();
  tev::testing::saveScreenshot(m, "terminal_parameter_monitor_running.png");

  // Records with counts 1 to 9 change nothing; 0 and 10 and above do.
  for (int count = 1; count <= 9; ++count) m.RecvCycle(0, 1, count, 0, record(count, 0, 0, 0));
  EXPECT_EQ(box(m, 0), "-42");
  m.RecvCycle(0, 1, 0, 0, record(7, 0, 0, 0));
  EXPECT_EQ(box(m, 0), "7");
  m.RecvCycle(0, 1, 10, 0, record(8, 0, 0, 0));
  EXPECT_EQ(box(m, 0), "8");
  m.RecvCycle(0, 1, 500, 0, record(9, 0, 0, 0));
  EXPECT_EQ(box(m, 0), "9");

  // StopAction stops it; values received while stopped are not shown.
  window->StopAction();
  EXPECT_FALSE(m.actionRunning());
  EXPECT_EQ(sentSince(since, kParamLinkStop).size(), 1U);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(m.sourceList(i)->isEnabled());
  ASSERT_TRUE(waitFor([&] { return !streaming(); }, kParamWaitMs));
  const QString before = box(m, 0);
  m.RecvCycle(0, 1, 0, 0, record(555, 0, 0, 0));
  EXPECT_EQ(box(m, 0), before);
}

// START and STOP at the link's real cycle under each answer timing of the
// drive (its next tick or 2 to 3 ms, status reports of its own between the
// records): each STOP ends the stream, the link stays up, one poll at a time.
TEST_F(ParamMonitorE2E, EachStopEndsTheStreamUnderEveryAnswerTimingOfTheDrive) {
  atTheRealCycle();
  connect();
  open();
  stopsOverAnswerTimings(*line, kParamRealtimeStart, actionSteps());
}

// START and STOP against a drive recorded on the line: it answers 2 ms after
// each frame, sends a status report after every record, and after the stop's
// accept sends one more report and the stream's last record while it still
// holds the stop's answer.
TEST_F(ParamMonitorE2E, TheStopOfARecordedFastDriveEndsOnStartWithTheLinkUp) {
  atTheRealCycle();
  connect();
  open();
  stopAgainstRecording(*line, "stop-fast-status-parameter-monitor.txt", actionSteps());
}

// The row of `number` in `list`'s entries.
int rowOf(QComboBox* list, std::int32_t number) { return list->findData(number, services::kItemNumberRole); }

TEST_F(ParamMonitorE2E, TheListsTellEveryNameApartInBothLanguages) {
  connect();
  struct Case {
    std::int32_t language;
    const char* suffix;
    std::map<std::int32_t, std::string> labels;
  };
  const Case cases[] = {
      {services::kLanguageEnglish, "",
       {{310, "#310  Input blocks 0-3"},
        {311, "#311  Input blocks 4-7"},
        {320, "#320  Status register 1"},
        {321, "#321  Status register 2"},
        {322, "#322  Status register 3"}}},
      {services::kLanguageJapanese, "_ja",
       {{310, "#310  入力ブロック0-3"},
        {311, "#311  入力ブロック4-7"},
        {320, "#320  ステータスレジスタ1"},
        {321, "#321  ステータスレジスタ2"},
        {322, "#322  ステータスレジスタ3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    context.settings.wLanguage = c.language;
    // The definition files of the language, as the connection reads them.
    ASSERT_EQ(model::wLoadMonitorCsv(context.driveModel(), model::definitionSource(0, c.language)), 0);
    context.driveModel().monitors.vMergeMonitorList();
    store({310, 311, 320, 322, 0});
    ParamMonitorWindow& m = open();
    for (int i = 0; i < 4; ++i) {
      QComboBox* list = m.sourceList(i);
      for (const auto& [number, label] : c.labels) {
        const int row = rowOf(list, number);
        ASSERT_GE(row, 0) << number;
        EXPECT_EQ(list->itemText(row).toStdString(), label);
        // The drop-down shows every entry whole.
        EXPECT_LT(list->view()->fontMetrics().horizontalAdvance(list->itemText(row)), list->view()->minimumWidth());
      }
      // The box shows the chosen entry whole.
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field =
          list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), field.width()) << i;
    }
    EXPECT_EQ(m.sourceList(0)->currentText().toStdString(), c.labels.at(310));
    EXPECT_EQ(m.sourceList(3)->currentText().toStdString(), c.labels.at(322));
    m.show();
    QApplication::processEvents();
    tev::testing::saveScreenshot(m, std::string("terminal_parameter_monitor_names") + c.suffix + ".png");
    QComboBox* list = m.sourceList(1);
    list->showPopup();
    QApplication::processEvents();
    list->view()->scrollTo(list->model()->index(rowOf(list, 322), 0));
    QApplication::processEvents();
    tev::testing::saveScreenshot(*list->view()->window(),
                                 std::string("terminal_parameter_monitor_dropdown") + c.suffix + ".png");
    list->hidePopup();
    closeMonitor();
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(ParamMonitorE2E, ADriveWithoutTheDefaultMonitorsStartsWithItsFirstOnesAndKeepsTheFile) {
  startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
  sim([](drivesim::SimDrive& d) {
    d.state().absentMonitors = {340, 342, 370, 371};
    return 0;
  });
  connectWindow();
  keeperHost = std::make_unique<QtStopKeeperHost>(context.stopKeeper);
  ASSERT_EQ(context.driveModel().monitors.findMonitor(340), nullptr) << "the drive's list has no 340";
  const auto& first = context.driveModel().monitors.udMonitors;
  const std::vector<std::int32_t> firsts = {first[0].wNo, first[1].wNo, first[2].wNo, first[3].wNo};
  EXPECT_EQ(firsts, (std::vector<std::int32_t>{300, 301, 302, 303}));

  // No file: the defaults, which this drive lacks.
  {
    ParamMonitorWindow& m = open();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(chosen(m.sourceList(i)), firsts[static_cast<std::size_t>(i)]) << "no list is blank";
      EXPECT_FALSE(m.sourceList(i)->currentText().isEmpty());
    }
    const int since = mark();
    m.pressAction();
    ASSERT_TRUE(m.actionRunning());
    const auto starts = sentSince(since, kParamRealtimeStart);
    ASSERT_EQ(starts.size(), 1U);
    EXPECT_EQ((std::vector<std::int32_t>{starts[0].h(0), starts[0].h(1), starts[0].h(2), starts[0].h(3)}), firsts)
        << "START streams what the lists show";
    m.pressAction();
    closeMonitor();
    EXPECT_EQ(stored(), terminal::encodeSourceNumbers(terminal::kDefaultSources)) << "the file keeps the defaults";
  }

  // Stored choices: those the drive has stay; a list whose stand-in the user
  // changes stores the new choice, the others keep their stored numbers.
  store({340, 310, 371, 5, 9});
  ParamMonitorWindow& m = open();
  EXPECT_EQ(m.sources(), (SourceNumbers{300, 310, 301, 5, 9}));
  const int row = rowOf(m.sourceList(2), 320);
  ASSERT_GE(row, 0);
  m.sourceList(2)->setCurrentIndex(row);
  closeMonitor();
  EXPECT_EQ(stored(), terminal::encodeSourceNumbers({340, 310, 320, 5, 9}));
}

TEST_F(ParamMonitorE2E, AnAbortedStreamStopsTheWindow) {
  connect();
  ParamMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  const int since = mark();
  const std::size_t told = messages->messages.size();
  m.RecvCycle(0, 1, 3, -1, record(0, 0, 0, 0));
  EXPECT_FALSE(m.actionRunning()) << "at once, before the drive answered the stop";
  EXPECT_EQ(m.controls().get<QPushButton>("cmdAction")->text(), "START");
  EXPECT_TRUE(waitFor([&] { return sentSince(since, kParamLinkStop).size() == 1U; }, kParamWaitMs))
      << "the program sends the stop";
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() == told + 1; }, 5000))
      << "the window says that its stream stopped by itself";
  EXPECT_EQ(messages->messages.back(),
            services::csGetMsgTextFilled(ui::MonitorWindow::kMsgStreamEnded, {m.windowTitle().toStdString()}));
  EXPECT_TRUE(waitFor([&] { return !streaming(); }, kParamWaitMs));
}

// The drive takes the monitor's stop and keeps its key busy for ever: the
// link ends the stop within its busy limit (the test holds a short one, in a
// control of the test's own image; the product's is 10 s) and fails; the
// window shows START again, the main window closes it and tells the failed
// link in one message that names the window, and its Stop is carried out.
// Without the limit STOP waited on the drive for ever.
TEST_F(ParamMonitorE2E, AStopTheDriveKeepsBusyEndsWithinTheBusyLimit) {
  constexpr int kLimitMs = 1500;
  const ::tev::link::ScopedBusyLimit limit{std::chrono::milliseconds(kLimitMs)};
  control = std::make_shared<::tev::link::control::Amp>();
  connect();
  ParamMonitorWindow& m = open();
  m.pressAction();
  ASSERT_TRUE(m.actionRunning());
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kParamWaitMs));
  sim([](drivesim::SimDrive& d) { return (d.faults().busyAtCode = kParamLinkStop, 0); });
  const std::size_t told = messages->messages.size();
  const std::string title = m.windowTitle().toStdString();
  QElapsedTimer took;
  took.start();
  m.pressAction();  // STOP
  // The failed link's end closes the monitor, or it shows START again.
  ASSERT_TRUE(waitFor([&] { return !monitor || !monitor->actionRunning(); }, 30000)) << "STOP ends";
  EXPECT_LT(took.elapsed(), kLimitMs + 6000) << "within the busy limit";
  EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 10000)) << "the link failed";
  EXPECT_TRUE(waitFor([&] { return !ui::WindowList::instance().isShown("frmMonParam"); }, 10000));
  EXPECT_TRUE(waitFor([&] { return messages->messages.size() == told + 1; }, 10000));
  ASSERT_EQ(messages->messages.size(), told + 1);
  EXPECT_EQ(messages->messages.back(), streamsCutText({title}));
  window->findChild<QPushButton*>("cmdChOpe")->click();
  EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
  EXPECT_FALSE(context.jobs.running());
}

// The monitor's stream over a faulty line (kMonitorStreamFaults): the run
// ends within its bound and is told, and the boxes show only the drive's value.
class ParamMonitorStreamFaults : public ParamMonitorE2E, public ::testing::WithParamInterface<MonitorStreamFault> {};

TEST_P(ParamMonitorStreamFaults, TheRunEndsToldAndShowsOnlyTheDrivesValue) {
  holdBusyLimitOf(GetParam());
  connect();
  sim([](drivesim::SimDrive& d) {
    d.state().waveforms[340] = [](double) { return 1234; };
    return 0;
  });
  ParamMonitorWindow& m = open();
  ASSERT_EQ(m.sources()[0], 340);
  runIntoStreamFault(
      GetParam(), kParamRealtimeStart,
      [&] { return !monitor || box(*monitor, 0).isEmpty() || box(*monitor, 0) == "1234"; },
      std::string("terminal_parameter_monitor_silent_") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Rows, ParamMonitorStreamFaults, ::testing::ValuesIn(kMonitorStreamFaults), monitorFaultName);

TEST_F(ParamMonitorE2E, TypedDigitsChooseByNumberAndStartAnewWithTheFocus) {
  connect();
  ParamMonitorWindow& m = open();
  QComboBox* list = m.sourceList(0);
  // The first entry, from the top, whose number begins with what was typed.
  auto firstBeginningWith = [list](const QString& typed) {
    for (int i = 0; i < list->count(); ++i) {
      if (QString::number(*services::itemNumber(list, i)).startsWith(typed)) return i;
    }
    return -1;
  };
  ASSERT_GE(firstBeginningWith("34"), 0);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(list, &in);
  QTest::keyClick(list, Qt::Key_3);
  EXPECT_EQ(list->currentIndex(), firstBeginningWith("3"));
  QTest::keyClick(list, Qt::Key_4);
  EXPECT_EQ(list->currentIndex(), firstBeginningWith("34"));
  EXPECT_EQ(m.sources()[0], *services::itemNumber(list, firstBeginningWith("34")));
  const int before = list->currentIndex();
  QTest::keyClick(list, Qt::Key_X);
  EXPECT_EQ(list->currentIndex(), before) << "a letter does nothing";
  // Focus away and back: a new number.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(list, &out);
  QApplication::sendEvent(list, &in);
  QTest::keyClick(list, Qt::Key_1);
  EXPECT_EQ(list->currentIndex(), firstBeginningWith("1"));
  EXPECT_NE(list->currentIndex(), before);
}

TEST_F(ParamMonitorE2E, TheListButtonsOpenTheReferenceListsOnce) {
  connect();
  ParamMonitorWindow& m = open();
  for (const auto& [index, name] : {std::pair{0, "frmTermParam"}, std::pair{1, "frmTermMon"}}) {
    SCOPED_TRACE(name);
    auto* button = m.controls().get<QPushButton>("cmdList", index);
    button->click();
    QPointer<QWidget> list = ui::WindowList::instance().find(name);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), nullptr) << "no owner";
    button->click();
    int loaded = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) loaded += w->objectName() == name ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    list->close();
  }
}

}  // namespace
}  // namespace tev::shell::testing
