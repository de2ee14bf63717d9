// Each common window rendered on the offscreen platform into a PNG under the
// build folder (screenshots/), so that a reviewer can look at them. The
// windows of fixed size are checked for their drawn size at 15 twips a pixel.

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_record.h"
#include "tool/shell/link/stop_keeper.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/services/text/app_paths.h"
#include <QPushButton>

#include "tool/shell/windows/qt/about_window.h"
#include "tool/shell/windows/qt/connection_error_window.h"
#include "tool/shell/windows/qt/cycle_dialog.h"
#include "tool/shell/windows/qt/drive_type_dialog.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/shell/windows/qt/listing_window.h"
#include "tool/shell/windows/qt/motor_dialog.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/shell/windows/qt/options_dialog.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/shell/windows/qt/splash_window.h"

namespace tev::windows {
namespace {

class ScreenshotTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The sample data set's texts, as the program shows them.
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    ASSERT_EQ(services::wLoadLangCsv(texts.lang), -1);
    ASSERT_EQ(services::wLoadMsgCsv(texts.msg), -1);
  }
  // Renders `window` into <name>.png; the image's size.
  QSize shoot(QWidget& window, const std::string& name) {
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    tev::testing::saveScreenshot(image, name + ".png");
    EXPECT_GT(std::filesystem::file_size(tev::testing::screenshotPath(name + ".png")), 0u);
    EXPECT_FALSE(image.isNull());
    // Not a blank picture: more than one colour.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 3) {
      for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied) << name;
    window.hide();
    return image.size();
  }
  // A message box's size: as drawn (4170 x 1245 twips), or grown downwards by
  // whole lines of its font for a message longer than the label's lines.
  static void expectDrawnOrGrown(QSize size, const MsgBoxWindow& box, const std::string& name) {
    const QSize drawn(4170 / 15, 1245 / 15);
    const int pitch = static_cast<int>(std::ceil(QFontMetricsF(box.messageText().font()).lineSpacing()));
    EXPECT_EQ(size.width(), drawn.width()) << name;
    EXPECT_GE(size.height(), drawn.height()) << name;
    EXPECT_EQ((size.height() - drawn.height()) % pitch, 0) << name << ": grown by whole lines of " << pitch;
  }
};

TEST_F(ScreenshotTest, MessageBox) {
  MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 36,
                   services::uiText(services::csGetMsgText(16)), nullptr);
  EXPECT_EQ(shoot(box, "frmMsgBox"), QSize(4170 / 15, 1245 / 15));
}

// The question before a window with changes not yet saved closes: Yes, No
// and Cancel in a row, in English and in Japanese.
TEST_F(ScreenshotTest, CloseQuestionWithThreeButtons) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 35, services::uiText(services::csGetMsgText(80)), nullptr);
    const QSize size =
        shoot(box, language == services::kLanguageEnglish ? "frmMsgBox_close_question" : "frmMsgBox_close_question_ja");
    EXPECT_EQ(size, QSize(4170 / 15, 1245 / 15));
    for (const char* name : {"cmdYes", "cmdNo", "cmdCancel"}) {
      auto* button = box.findChild<QPushButton*>(name);
      EXPECT_TRUE(button->isVisibleTo(&box)) << name;
      EXPECT_LE(button->geometry().right(), box.width()) << name;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(ScreenshotTest, JapaneseDefinitionFileMessage) {
  settings.wLanguage = services::kLanguageJapanese;
  const QString message = services::uiText(services::csGetFamilyMsg("Parameter Files", 0));
  MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 16, message, nullptr);
  auto* label = box.findChild<QLabel*>("lblMsg");
  expectDrawnOrGrown(shoot(box, "frmMsgBox_definitions_ja"), box, "definitions");
  // Every line of the wrapped message lies inside the label.
  const MessageText& text = box.messageText();
  EXPECT_TRUE(text.fits()) << message.toStdString();
  EXPECT_EQ(text.laidOutLength(), message.size());
  const QRectF ink = text.inkRect();
  EXPECT_TRUE(ink.top() >= 0 && ink.bottom() <= label->height() && ink.right() <= label->width())
      << message.toStdString() << ": glyphs from " << ink.top() << " to " << ink.bottom();
}

// The main window's messages of a port that does not open and of settings
// that were not saved, filled as the program fills them, in English and in
// Japanese: each shows whole.
TEST_F(ScreenshotTest, PortAndSettingsMessages) {
  const std::string port = "COM3 (/dev/ttyUSB0)";
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    const std::pair<const char*, std::string> rows[] = {
        {"port_in_use", services::csGetMsgTextFilled(142, {port})},
        {"port_missing", services::csGetMsgTextFilled(143, {port})},
        {"port_not_allowed", services::csGetMsgTextFilled(144, {port})},
        {"port_not_opened", services::csGetMsgTextFilled(145, {port, "Input/output error"})},
        {"settings_not_saved",
         services::csGetMsgTextFilled(140, {"/home/user/.config/TevH6/user.reg", "No space left on device"})},
    };
    for (const auto& [row, text] : rows) {
      const std::string name = std::string("frmMsgBox_") + row + (language == services::kLanguageJapanese ? "_ja" : "");
      ASSERT_FALSE(text.empty()) << name;
      MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 0, services::uiText(text), nullptr);
      expectDrawnOrGrown(shoot(box, name), box, name);
      EXPECT_TRUE(box.messageText().fits()) << name << ": " << text;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

// The main window's one message when a failed link cut off streams whose
// stop the drive had not answered: each job named (the windows' titles) and
// Init, in English and in Japanese; it shows whole.
TEST_F(ScreenshotTest, StreamsCutByAFailedLinkMessage) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    const std::string text =
        shell::streamsCutText({services::csGetLangText(5100), services::csGetLangText(5001)});
    const std::string name = std::string("frmMsgBox_streams_cut") + (language == services::kLanguageJapanese ? "_ja" : "");
    for (const std::int32_t id : {shell::StopKeeper::kMsgStreamCut, shell::StopKeeper::kMsgInitFirst}) {
      EXPECT_FALSE(services::csGetMsgText(id).empty()) << name << ": message " << id;
    }
    EXPECT_NE(text.find(services::csGetLangText(5100)), std::string::npos) << name;
    std::string accelerator;
    EXPECT_NE(text.find(services::csSplitAccel(services::csGetLangText(1134), accelerator)), std::string::npos)
        << name << ": names Init as its button reads";
    MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(text), nullptr);
    expectDrawnOrGrown(shoot(box, name), box, name);
    EXPECT_TRUE(box.messageText().fits()) << name << ": " << text;
  }
  settings.wLanguage = services::kLanguageEnglish;
}

// Reports that name the step that failed, what the user must do and the
// control to press by its caption, as the user reads them on a multi-drop
// line, in English and in Japanese.
TEST_F(ScreenshotTest, ReportsNameTheStepAndTheControl) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    const std::string suffix = language == services::kLanguageJapanese ? "_ja" : "";
    const std::string channel = "CH3:TEV-J6-0100-STD1-C\n";
    const std::pair<const char*, std::string> rows[] = {
        {"upload_stopped_at_closing",
         channel +
             services::csGetMsgTextFilled(193, {services::csGetLangText(7781), services::csGetLangText(7901)}) + "\n" +
             services::csGetMsgText(160) + "\n" + services::csGetMsgText(56)},
        {"stream_stopped", services::csGetMsgTextFilled(185, {"Parameter monitor"})},
        {"read_closing_not_acknowledged",
         channel + services::csGetMsgTextFilled(195, {services::csGetLangText(7214)}) + "\n" +
             services::csGetMsgText(56)},
    };
    for (const auto& [row, text] : rows) {
      const std::string name = std::string("frmMsgBox_") + row + suffix;
      MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(text), nullptr);
      expectDrawnOrGrown(shoot(box, name), box, name);
      EXPECT_TRUE(box.messageText().fits()) << name << ": " << text;
      EXPECT_EQ(box.messageText().laidOutLength(), services::uiText(text).size()) << name;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

// Messages that put a window's or a read's name into their sentence, and
// one of several clauses, as the user reads them in English and in Japanese
// (where the name stands right against its particle), shown whole.
TEST_F(ScreenshotTest, MessagesWithANameInTheirSentence) {
  const struct {
    const char* name;
    std::int32_t message;
    std::vector<std::int32_t> fills;  // user-interface texts filled in as %1, %2
  } rows[] = {
      {"table_window_cut", 190, {4100}},
      {"io_window_cut", 190, {4200}},
      {"status_word_not_read", 174, {7214, 7760}},
      {"scope_request_not_carried_out", 196, {1221}},
      {"scope_stream_stopped", 185, {1221}},
  };
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    for (const auto& r : rows) {
      std::vector<std::string> filledIn;
      for (const std::int32_t fill : r.fills) filledIn.push_back(services::csGetLangText(fill));
      const std::string text = filledIn.size() == 1 ? services::csGetMsgTextFilled(r.message, {filledIn[0]})
                                                 : services::csGetMsgTextFilled(r.message, {filledIn[0], filledIn[1]});
      for (const std::string& fill : filledIn) EXPECT_NE(text.find(fill), std::string::npos) << r.name << ": " << text;
      const std::string name =
          std::string("frmMsgBox_named_") + r.name + (language == services::kLanguageJapanese ? "_ja" : "");
      MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(text), nullptr);
      expectDrawnOrGrown(shoot(box, name), box, name);
      EXPECT_TRUE(box.messageText().fits()) << name << ": " << text;
      EXPECT_EQ(box.messageText().laidOutLength(), services::uiText(text).size()) << name;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

// Every message of the sample table, in each of the four languages, shows
// whole in the box's one font: none is cut, none drawn smaller.
TEST_F(ScreenshotTest, EveryMessageShowsWholeInTheBoxsFont) {
  const MsgBoxWindow shortest(QStringLiteral("TevH6 Support Tool"), 48, QStringLiteral("OK"), nullptr);
  const QFont font = shortest.messageText().font();
  for (std::int32_t language = 0; language < services::kLanguageCount; ++language) {
    for (std::int32_t id = 0; id <= 200; ++id) {
      const QString message = services::uiText(services::csGetMsgTextIn(language, id));
      if (message.isEmpty()) continue;
      MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, message, nullptr);
      const MessageText& text = box.messageText();
      const QString name = QStringLiteral("message %1 in language %2").arg(id).arg(language);
      EXPECT_TRUE(text.fits()) << name.toStdString() << ": " << message.toStdString() << " (" << text.lineCount() << " lines, " << QFontInfo(text.font()).pixelSize() << " pixels)";
      EXPECT_EQ(text.font(), font) << name.toStdString() << ": the font of every message box";
      EXPECT_EQ(text.laidOutLength(), message.size()) << name.toStdString();
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
  MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(services::csGetMsgText(37)), nullptr);
  expectDrawnOrGrown(shoot(box, "frmMsgBox_message37"), box, "message 37");
  settings.wLanguage = services::kLanguageJapanese;
  MsgBoxWindow japanese(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(services::csGetMsgText(37)),
                        nullptr);
  expectDrawnOrGrown(shoot(japanese, "frmMsgBox_message37_ja"), japanese, "message 37, Japanese");
  for (const auto& [language, suffix] : {std::pair{services::kLanguageSimplifiedChinese, "_zh_CN"},
                                         std::pair{services::kLanguageTraditionalChinese, "_zh_TW"}}) {
    settings.wLanguage = language;
    MsgBoxWindow chinese(QStringLiteral("TevH6 Support Tool"), 48, services::uiText(services::csGetMsgText(185)),
                         nullptr);
    expectDrawnOrGrown(shoot(chinese, std::string("frmMsgBox_message185") + suffix), chinese, suffix);
  }
  settings.wLanguage = services::kLanguageEnglish;
}

// A message with an appended detail grows the box by whole lines and shows
// every line, in English and in Japanese.
TEST_F(ScreenshotTest, MessageWithADetailGrowsTheBox) {
  const QString detail = QStringLiteral("\n\nPn100: no answer\nPn101: no answer\nPn102: refused\nPn103: no answer"
                                        "\nPn104: out of range");
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    settings.wLanguage = language;
    const QString message = services::uiText(services::csGetMsgText(37)) + detail;
    MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 16, message, nullptr);
    const QSize size = shoot(box, language == services::kLanguageEnglish ? "frmMsgBox_detail" : "frmMsgBox_detail_ja");
    EXPECT_EQ(size.width(), 4170 / 15);
    EXPECT_GT(size.height(), 1245 / 15);
    EXPECT_TRUE(box.messageText().fits()) << message.toStdString();
    EXPECT_GE(box.messageText().lineCount(), 7);
  }
}

// The report of a restore that the lost link ended, as the main window
// shows it (one report, then two at once), and a message longer than the
// screen, in each of the four languages: every line shows, the long one in a
// scroll area. The report reads a record of the drive's answers: #0 to #44
// acknowledged but #41, #45 sent when the link went.
TEST_F(ScreenshotTest, EndedEarlyReportShowsWhole) {
  const char* const suffixes[services::kLanguageCount] = {"_ja", "", "_zh_CN", "_zh_TW"};
  for (std::int32_t language = 0; language < services::kLanguageCount; ++language) {
    settings.wLanguage = language;
    const std::string suffix = suffixes[language];
    const auto lang = [](std::int32_t id) { return services::csGetLangText(id); };
    shell::WriteRecord record;
    record.group(lang(7011));
    for (int no = 0; no < 100; ++no) record.plan("#" + std::to_string(no));
    for (std::size_t no = 0; no <= 45; ++no) {
      record.sent(no);
      if (no < 45) record.answered(no, no == 41 ? shell::WriteOutcome::Refused : shell::WriteOutcome::Written);
    }
    for (const std::int32_t part : {7012, 7013, 7014}) {
      record.group({});
      record.plan(lang(part));
    }
    shell::WorkReport written;
    written.work = lang(7000);
    record.fill(written);
    written.notes.push_back(services::csGetMsgText(56));
    const std::string report = shell::workReportText(shell::WorkEnd::LinkLost, written);
    struct Shot {
      std::string name;
      QString message;
    };
    const Shot shots[] = {
        {"frmMsgBox_ended_early" + suffix, services::uiText(report)},
        {"frmMsgBox_two_reports" + suffix, services::uiText(report + "\n\n" + report)},
        {"frmMsgBox_scrolled" + suffix, services::uiText(report + "\n\n" + report + "\n\n" + report + "\n\n" +
                                                         report + "\n\n" + report)},
    };
    for (const Shot& shot : shots) {
      MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, shot.message, nullptr);
      shoot(box, shot.name);
      const QLabel* label = box.findChild<QLabel*>("lblMsg");
      EXPECT_EQ(box.messageText().laidOutLength(), shot.message.size()) << shot.name;
      EXPECT_GE(label->height(), box.messageText().neededHeight()) << shot.name << ": every line shows";
      EXPECT_EQ(box.messageScroll() != nullptr, shot.name.starts_with("frmMsgBox_scrolled")) << shot.name;
    }
  }
  settings.wLanguage = services::kLanguageEnglish;
}

TEST_F(ScreenshotTest, ProgressWindow) {
  MainStatusWindow window(nullptr);
  window.SetCaption(1114);
  window.pgConnect().setMax(14);
  window.pgConnect().setValue(6);
  EXPECT_EQ(shoot(window, "frmMainStatus"), QSize(4680 / 15, 465 / 15));
}

TEST_F(ScreenshotTest, WriteProgressWindow) {
  ViewStatusWindow window(nullptr, false);
  window.setWriteCaption();
  window.pgDownload().setMax(4);
  window.pgDownload().setValue(3);
  window.lblDownload()->setText(QStringLiteral("Table(# 3) Setting...OK"));
  window.appendLog(QStringLiteral("Table(# 1) OK"));
  window.appendLog(QStringLiteral("Table(# 2) NG"));
  EXPECT_EQ(shoot(window, "frmViewStatus"), QSize(4680 / 15, 2130 / 15));
  window.MarkFailed();
  window.EnableOK();
  EXPECT_FALSE(shoot(window, "frmViewStatus_failed").isEmpty());
  EXPECT_EQ(window.frameGeometry().height(), 3000 / 15);
}

TEST_F(ScreenshotTest, ConnectionErrorWindow) {
  shell->alarms = {{.mainCode = 5, .subCode = 2, .prompt = "Overcurrent"}};
  ConnectionErrorWindow window(*shell, nullptr);
  window.setErrorText("GetStatusReg1\r\n");
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
  EXPECT_EQ(shoot(window, "frmMainErr"), QSize(4680 / 15, 3135 / 15));
}

TEST_F(ScreenshotTest, SplashWindows) {
  for (std::int32_t corp : {0, 1, 2}) {
    SplashWindow* splash = new SplashWindow(nullptr, corp);
    EXPECT_EQ(shoot(*splash, "frmSplash_corp" + std::to_string(corp)),
              QSize(5805 / 15, (corp == 2 ? 2805 - 840 : 2805) / 15));
    delete splash;
  }
}

TEST_F(ScreenshotTest, SettingsDialogs) {
  ConfigOptionsDialog options(*shell, nullptr);
  EXPECT_FALSE(shoot(options, "frmConfigOptions").isEmpty());
  ConfigCycleDialog cycle(*shell, nullptr, 10);
  EXPECT_FALSE(shoot(cycle, "frmConfigCycle").isEmpty());
  ConfigMotorDialog motor(*shell, nullptr);
  EXPECT_FALSE(shoot(motor, "frmConfigMotor").isEmpty());
  DrvTypeDialog driveType(*shell, nullptr);
  EXPECT_FALSE(shoot(driveType, "frmDrvType").isEmpty());
}

TEST_F(ScreenshotTest, VersionWindows) {
  for (std::int32_t corp : {0, 1, 2}) {
    settings.wCorp = corp;
    AboutWindow about(*shell, nullptr);
    EXPECT_FALSE(shoot(about, "frmAbout_corp" + std::to_string(corp)).isEmpty());
  }
}

TEST_F(ScreenshotTest, DeveloperWindows) {
  ListingWindow* listing = new ListingWindow(*shell, nullptr);
  listing->read();
  EXPECT_FALSE(shoot(*listing, "frmListing").isEmpty());
  delete listing;
  ExperimentWindow* experiment = new ExperimentWindow(*shell, nullptr);
  experiment->listViewTest();
  EXPECT_FALSE(shoot(*experiment, "frmTest").isEmpty());
  delete experiment;
}

}  // namespace
}  // namespace tev::windows
