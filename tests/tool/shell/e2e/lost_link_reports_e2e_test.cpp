// A lost link while two windows use the drive, through the main window
// against the simulated drive: the Parameter Monitor streams, and the
// Parameters window reads its page when the drive falls silent at one of the
// page's reads, or keeps it busy beyond the link's limit. The link gives the
// drive up, the main window closes the
// monitor, and one message tells it all, in the language in use: the
// read's report (what it read and what not), the stream it cut, and Init
// once, at its end. The message is drawn into the screenshot folder as its box
// shows it.

#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/program_windows_fixture.h"
#include "tool/params/param_editor.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/cut_jobs_text.h"
#include "tool/shell/windows/qt/msg_box_window.h"

namespace tev::shell::testing {
namespace {

constexpr std::uint16_t kGetParam = 0x3000;
// The page read's parameter reads the drive answers before the fault (after
// its status and condition reads, a few of the page's numbers).
constexpr int kReadsBeforeTheFault = 6;
// The link's busy limit the rows hold (the product's is 10 s).
constexpr std::chrono::milliseconds kReadBusyLimit{1500};

// How the link is lost under the read, and the language the user reads.
struct LostLinkRow {
  const char* name;
  void (*fault)(drivesim::Faults&);
  std::int32_t language;
  // The message's last line, as the user reads it.
  const char* init;
};
std::ostream& operator<<(std::ostream& out, const LostLinkRow& row) { return out << row.name; }

constexpr const char* kInitLineEnglish = "Press Init in the main window to connect again before you start it again.";
constexpr const char* kInitLineJapanese = "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。";

void silentAtARead(drivesim::Faults& f) {
  f.muteAtCode = kGetParam;
  f.muteAfter = kReadsBeforeTheFault;
}
// The link ends the read within its busy limit and gives the drive up.
void busyAtARead(drivesim::Faults& f) {
  f.busyAtCode = kGetParam;
  f.busyAfter = kReadsBeforeTheFault;
}

const LostLinkRow kTwoWindowsLostLinkRows[] = {
    {"TheDriveFallsSilent_English", silentAtARead, services::kLanguageEnglish, kInitLineEnglish},
    {"TheDriveFallsSilent_Japanese", silentAtARead, services::kLanguageJapanese, kInitLineJapanese},
    {"TheDriveKeepsAReadBusy_English", busyAtARead, services::kLanguageEnglish, kInitLineEnglish},
    {"TheDriveKeepsAReadBusy_Japanese", busyAtARead, services::kLanguageJapanese, kInitLineJapanese},
};

// How often `piece` stands in `text`.
std::size_t timesIn(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

class TwoWindowsLoseTheLink : public ProgramWindowsTest, public ::testing::WithParamInterface<LostLinkRow> {
 protected:
  void SetUp() override {
    ProgramWindowsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(setUpWindows(50, false));
  }
  bool streaming() {
    return sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); });
  }
};

TEST_P(TwoWindowsLoseTheLink, OneMessageHoldsTheReadsReportAndTheCutStreamAndAsksForInitOnce) {
  const LostLinkRow& row = GetParam();
  const ::tev::link::ScopedBusyLimit limit{kReadBusyLimit};
  control = std::make_shared<::tev::link::control::Amp>();
  ASSERT_NO_FATAL_FAILURE(connectDrive());
  context.settings.wLanguage = row.language;
  // The monitor streams.
  QPointer<ui::ToolWindow> monitor = openThroughMenu("cmdDspParam", "frmMonParam");
  ASSERT_TRUE(monitor);
  const std::string monitorName = ui::jobName(monitor);
  ASSERT_TRUE(press("frmMonParam", "cmdAction"));
  ASSERT_TRUE(waitFor([&] { return streaming(); }, kWaitMs)) << "the monitor streams";
  // The editor opens (its first read is whole), then reads its page again;
  // the fault comes in the middle of that read.
  QPointer<ui::ToolWindow> editor = openThroughMenu("cmdSetParam", "frmSetParam");
  ASSERT_TRUE(editor);
  ASSERT_TRUE(waitFor([&] { return !editor || buttonOf("frmSetParam", "cmdParam")->isEnabled(); }, kWaitMs));
  ASSERT_TRUE(editor) << "the first read is whole";
  ASSERT_TRUE(streaming()) << "the monitor still streams";
  sim([&](drivesim::SimDrive& d) {
    row.fault(d.faults());
    return 0;
  });
  messages->messages.clear();
  ASSERT_TRUE(press("frmSetParam", "cmdParam"));

  // The link gives the drive up, and the monitor closes.
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, kWaitMs)) << "the link is lost";
  EXPECT_TRUE(waitFor([&] { return !monitor || !ui::WindowList::instance().contains(monitor.data()); }, kWaitMs))
      << "the monitor closes";
  // The main window's lost-link message comes once every job has ended.
  const std::string init = services::uiText(initFirstText()).toStdString();
  ASSERT_EQ(init, row.init);
  ASSERT_TRUE(waitFor(
      [&] {
        return !context.jobs.running() &&
               std::any_of(messages->messages.begin(), messages->messages.end(),
                           [&](const std::string& m) { return m.find(init) != std::string::npos; });
      },
      kWaitMs));
  // Whatever is still posted runs before the count.
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  ASSERT_EQ(messages->messages.size(), 1u) << "one message: " << ::testing::PrintToString(messages->messages);
  const std::string& told = messages->messages.front();

  // The read's report first: what stopped it, what it read, what not.
  const auto head = [](std::int32_t message) {
    const std::string text = services::csGetMsgText(message);
    return text.substr(0, text.find("%1"));
  };
  const std::string firstLine = told.substr(0, told.find('\n'));
  EXPECT_NE(firstLine.find(services::csGetLangText(params::kTextWorkPageRead)), std::string::npos) << told;
  EXPECT_NE(told.find("\n" + head(params::kMsgRead)), std::string::npos) << told;
  EXPECT_NE(told.find("\n" + head(params::kMsgNotRead)), std::string::npos) << told;
  // The stream it cut, named by the monitor's caption.
  EXPECT_NE(told.find(services::uiText(jobsCutText({CutJob{monitorName}})).toStdString()), std::string::npos)
      << told;
  // Init once, last.
  EXPECT_EQ(timesIn(told, init), 1u) << told;
  EXPECT_EQ(told.substr(told.size() - std::min(told.size(), init.size())), init) << told;

  windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, QString::fromStdString(told), nullptr);
  EXPECT_TRUE(box.messageText().fits()) << told;
  tev::testing::saveScreenshot(box, std::string("frmMsgBox_lost_link_monitor_and_page_read_") + row.name + ".png");

  // Init connects again to the drive, which answers once more.
  sim([](drivesim::SimDrive& d) {
    d.faults() = drivesim::Faults{};
    d.unmute();
    return 0;
  });
  QTest::mouseClick(mainButton("cmdInit"), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return !context.connection.boReinitNeeded; }, kWaitMs)) << "Init reconnects";
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoWindowsLoseTheLink, ::testing::ValuesIn(kTwoWindowsLostLinkRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::shell::testing
