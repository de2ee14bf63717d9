// Every caption a window shows comes from the language tables: the main
// window and every window of the window catalog, opened offline in Japanese
// (language 0) over the sample data set, are walked for the captions they
// show (title, buttons, labels, frames, tabs, the shown entry of a list,
// column heads). A caption is taken as the tables' when it holds a Japanese
// character or is one of the tables' Japanese texts; otherwise it must be a
// number, a unit, a channel or parameter name, a code, or one of the fixed
// texts the windows keep in every language (kFixedTexts). Each window's
// picture is saved as catalog_<name>_ja.png (and catalog_<name>.png in
// English).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/qt/qt_shell_fixture.h"
#include "tool/services/qt/localize.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/common/common_windows.h"
#include "tool/app/program.h"

namespace tev::shell::testing {
namespace {

// Texts that a window shows in every language: window name (empty for any
// window) and text. Each is a fixed text of the window's layout, the same in
// every language (names of modes and settings of the oscilloscope's panel,
// of the drive variants, the developers' windows' own names).
struct FixedText {
  const char* window;
  const char* text;
};
const FixedText kFixedTexts[] = {
    {"", "OK"},
    {"", "I/O"},
    {"", "IN"},
    {"", "OUT"},
    {"", "START"},
    {"", "STOP"},
    {"frmMonAlarm", "SAVE"},
    {"frmMonIO", "IN Block0"},
    {"frmMonIO", "OUT Block0"},
    {"frmAbout", "(C) The TevH6 Support Tool developers"},  // the fixed notice line
    {"frmDrvType", "Driver Type"},
    {"frmDrvType", "CANCEL"},
    {"frmDrvType", "TevJ6 Pulse (500W/2kW)"},
    {"frmDrvType", "TevJ6 Pulse (4kW)"},
    {"frmDrvType", "TevJ6 Mechatrolink2"},
    {"frmDrvType", "TevL6 I/O / CC-Link (500W/2kW)"},
    {"frmDrvType", "TevL6 I/O / CC-Link (4kW)"},
    {"frmDrvType", "TevL6 Profibus-DP"},
    {"frmFRA", "FFT"},
    {"frmFRA", "Cursor"},
    {"frmListing", "Form1"},
    {"frmListing", "Read"},
    {"frmListing", "Save"},
    {"frmOscEasy", "Easy OSC"},
    {"frmOscilloB", "TIME"},
    {"frmOscilloB", "UNIT/DIV"},
    {"frmOscilloB", "Offset"},
    {"frmOscilloB", "cursor"},
    {"frmOscilloB", "MEMO"},
    {"frmOscilloB", "File & Print"},
    {"frmOscilloB", "Measure"},
    {"frmOscilloB", "Calibration"},
    {"frmOscilloB", "Easy Setups"},
    {"frmOscilloB", "Close"},
    {"frmOscilloB", "VERTICAL"},
    {"frmOscilloB", "ON/OFF"},
    {"frmOscilloB", "POSITION"},
    {"frmOscilloB", "SOURCE, UNIT/DIV"},
    {"frmOscilloB", "HORIZONTAL"},
    {"frmOscilloB", "TIME/DIV"},
    {"frmOscilloB", "GRAPH REFRESH"},
    {"frmOscilloB", "TRIGGER"},
    {"frmOscilloB", "MODE"},
    {"frmOscilloB", "SINGLE"},
    {"frmOscilloB", "NORMAL"},
    {"frmOscilloB", "AUTO"},
    {"frmOscilloB", "EDGE"},
    {"frmOscilloB", "RISE"},
    {"frmOscilloB", "FALL"},
    {"frmOscilloB", "SOURCE"},
    {"frmOscilloB", "LEVEL"},
    {"frmSetTable", "No."},
    {"frmSetTable", "ABS"},
    {"frmSetTable", "INC"},
    {"frmTermParamEx", "Form1"},
    {"frmTermParamEx", "No"},
    {"frmTermParamEx", "Prompt"},
    {"frmTermParamEx", "Subject"},
    {"frmTest", "ListViewTest"},
    {"frmTest", "frmTermParamEx"},
};

QString withoutMnemonic(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0x1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text.trimmed();
}

// A number, a unit, a channel or parameter name or a code: the same in every
// language.
bool languageFree(const QString& text) {
  static const QRegularExpression kForms(QStringLiteral(
      "^(?:"
      "[-+]?[0-9]+(?:[.,:][0-9]+)*"                                     // number
      "|[0-9]{4}/[0-9]{2}/[0-9]{2}(?: [0-9]{2}:[0-9]{2}(?::[0-9]{2})?)?"  // date and time
      "|[-+]?[0-9.]*\\s*[\\[(]?(?:ms|s|sec|min|Hz|kHz|%|rpm|r/min|min-1|mm|um|deg|V|A|mA|dB|pulse|p|x|ms/div|/div)"
      "[\\])]?"                                                        // unit, with its number
      "|CH ?[0-9]+(?:-[0-9]+)?|MATH"                                    // channel
      "|#[0-9]+|Pn[0-9A-F]+"                                            // parameter
      "|(?=[^a-z]*[0-9])[A-Z0-9][A-Z0-9._:/\\-]*"                        // code: capitals and digits
      "|0x[0-9A-Fa-f]+"
      "|[-+:/.,()\\[\\]<>=*]+"                                          // signs
      ")$"));
  return kForms.match(text).hasMatch();
}

bool hasJapanese(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

struct Caption {
  std::string control;
  QString text;
};

std::vector<Caption> shownCaptions(QWidget& window) {
  std::vector<Caption> captions{{"title", window.windowTitle()}};
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    const std::string name = w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
    if (auto button = qobject_cast<QAbstractButton*>(w)) {
      captions.push_back({name, button->text()});
    } else if (auto label = qobject_cast<QLabel*>(w)) {
      captions.push_back({name, label->text()});
    } else if (auto group = qobject_cast<QGroupBox*>(w)) {
      captions.push_back({name, group->title()});
    } else if (auto tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) captions.push_back({name + " tab", tabs->tabText(i)});
    } else if (auto list = qobject_cast<QComboBox*>(w)) {
      if (!list->isEditable()) captions.push_back({name, list->currentText()});
    } else if (auto view = qobject_cast<QAbstractItemView*>(w)) {
      if (auto* table = view->model(); table && !view->findChildren<QHeaderView*>().isEmpty()) {
        for (QHeaderView* head : view->findChildren<QHeaderView*>()) {
          if (head->orientation() != Qt::Horizontal || !head->isVisibleTo(&window)) continue;
          for (int c = 0; c < table->columnCount(); ++c) {
            if (!head->isSectionHidden(c)) {
              captions.push_back({name + " head", table->headerData(c, Qt::Horizontal).toString()});
            }
          }
        }
      }
    }
  }
  return captions;
}

class WindowTexts : public QtShellTest {
 protected:
  void SetUp() override {
    QtShellTest::SetUp();
    // The windows write their settings files into the data folder: a copy.
    std::filesystem::copy(TEV_SAMPLE_DATA_DIR, data.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    services::setProgramFolder(data.path());
    for (const auto& table : {&context.texts.lang, &context.texts.msg}) {
      for (std::int32_t id = 0; id <= table->lastId(); ++id) {
        const std::string text = table->text(services::kLanguageJapanese, id);
        if (!text.empty()) tableTexts.insert(withoutMnemonic(services::uiText(text)));
        if (!text.empty() && text == table->text(services::kLanguageEnglish, id)) {
          sameInEveryLanguage.insert(withoutMnemonic(services::uiText(text)));
        }
      }
    }
    installProgramCommonWindows(context);
    app::installFeatureWindows(context);
    // The windows' questions are answered by the test, not shown modal.
    services::setMessageBoxPresenter(messages);
  }
  void TearDown() override {
    for (const std::string& name : ui::registeredWindows()) ui::unregisterWindow(name);
    QtShellTest::TearDown();
  }

  // `text` as shown, without its mnemonic.
  bool fromTables(const QString& text) const {
    return text.isEmpty() || hasJapanese(text) || tableTexts.count(text) > 0;
  }
  // `text` as shown, without its mnemonic.
  static bool fixed(const std::string& window, const QString& text) {
    for (const FixedText& f : kFixedTexts) {
      if ((f.window[0] == '\0' || window == f.window) && text == QString::fromUtf8(f.text)) return true;
    }
    return false;
  }

  // The captions of `window` that were not taken from the tables.
  std::vector<std::string> literalCaptions(const std::string& name, QWidget& window) const {
    std::vector<std::string> found;
    for (const Caption& c : shownCaptions(window)) {
      const QString text = withoutMnemonic(c.text);
      if (fromTables(text) || languageFree(text) || fixed(name, text)) continue;
      found.push_back(name + " " + c.control + ": \"" + text.toStdString() + "\"");
    }
    return found;
  }

  // Opens every registered window over the main window in `language`, lets
  // its first activation run, hands it to `look` and closes it again.
  void walkWindows(std::int32_t language, const std::function<void(const std::string&, QWidget&)>& look) {
    context.settings.wLanguage = language;
    MainWindow& main = startWindow();
    services::vLocalizeForm(&main);
    QApplication::processEvents();
    look("frmMain", main);
    for (const std::string& name : ui::registeredWindows()) {
      QPointer<QWidget> w = ui::createWindow(name, &main);
      ASSERT_TRUE(w) << name;
      w->show();
      ASSERT_TRUE(waitFor([&] { return !w || w->isVisible(); }, 5000)) << name;
      QApplication::processEvents();
      QApplication::processEvents();
      if (w && w->isVisible()) look(name, *w);
      if (w) {
        if (auto dialog = qobject_cast<QDialog*>(w.data())) dialog->done(0);
        ui::forceCloseWindow(w);
      }
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (w) delete w.data();
    }
  }

  std::set<QString> tableTexts;
  // The tables' texts that Japanese keeps in English: names, addresses and
  // the captions the windows show in English in every language.
  std::set<QString> sameInEveryLanguage;
  tev::testing::TempDir data;
};

TEST_F(WindowTexts, EveryShownCaptionInJapaneseComesFromTheTables) {
  std::vector<std::string> literals;
  std::set<std::string> walked;
  walkWindows(services::kLanguageJapanese, [&](const std::string& name, QWidget& w) {
    walked.insert(name);
    tev::testing::saveScreenshot(w, "catalog_" + name + "_ja.png");
    for (std::string& l : literalCaptions(name, w)) literals.push_back(std::move(l));
  });
  EXPECT_GE(walked.size(), 20u) << "the catalog's windows were walked";
  for (const char* name : {"frmMain", "frmMonAlarm", "frmSetIO", "frmSvWez"}) EXPECT_EQ(walked.count(name), 1u) << name;
  std::string all;
  for (const std::string& l : literals) all += "\n  " + l;
  EXPECT_TRUE(literals.empty()) << literals.size() << " captions set from a literal:" << all;
}

TEST_F(WindowTexts, EveryWindowInEnglish) {
  int shown = 0;
  walkWindows(services::kLanguageEnglish, [&](const std::string& name, QWidget& w) {
    ++shown;
    tev::testing::saveScreenshot(w, "catalog_" + name + ".png");
  });
  EXPECT_GE(shown, 20);
}

// In simplified and in traditional Chinese every caption but the title bar
// (which shows the English text of the window's id) is Chinese, the same in
// every language (a number, a code, a table text that Japanese keeps in
// English) or one of the fixed texts: none shows English where the tables
// have Chinese. Each window's picture is saved as catalog_<name>_zh_CN.png
// and catalog_<name>_zh_TW.png.
TEST_F(WindowTexts, EveryShownCaptionInChineseIsChinese) {
  for (const auto& [language, suffix] : {std::pair{services::kLanguageSimplifiedChinese, "_zh_CN"},
                                         std::pair{services::kLanguageTraditionalChinese, "_zh_TW"}}) {
    std::vector<std::string> english;
    int shown = 0;
    walkWindows(language, [&, suffix = suffix](const std::string& name, QWidget& w) {
      ++shown;
      tev::testing::saveScreenshot(w, "catalog_" + name + suffix + ".png");
      for (const Caption& c : shownCaptions(w)) {
        const QString text = withoutMnemonic(c.text);
        if (c.control == "title" || text.isEmpty() || hasJapanese(text) || languageFree(text) || fixed(name, text) ||
            sameInEveryLanguage.contains(text)) {
          continue;
        }
        english.push_back(name + " " + c.control + ": \"" + text.toStdString() + "\"");
      }
    });
    EXPECT_GE(shown, 20) << suffix;
    std::string all;
    for (const std::string& e : english) all += "\n  " + e;
    EXPECT_TRUE(english.empty()) << suffix << ": " << english.size() << " captions not in Chinese:" << all;
  }
}

// The rule's own forms: what counts as the same in every language.
TEST(WindowTextForms, LanguageFreeCaptions) {
  struct Row {
    const char* text;
    bool free;
  };
  const Row rows[] = {
      {"100", true},      {"-2.5", true},      {"ms", true},         {"[Hz]", true},  {"CH1", true},
      {"CH 3", true},     {"#123", true},      {"ERR05.2", true},    {"A.21", true},  {"J6", true}, {"2026/12/15 05:36", true},
      {"0x1A", true},     {"Cancel", false},   {"NEXT>>", false},    {"INITIALIZE", false},
      {"Block", false},   {"Status", false},   {"ServoWizard", false}, {"Exit", false}, {"Block0-1", false},
  };
  for (const Row& r : rows) EXPECT_EQ(languageFree(QString::fromUtf8(r.text)), r.free) << r.text;
}

}  // namespace
}  // namespace tev::shell::testing
