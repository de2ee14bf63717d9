// The frequency-response windows on the offscreen platform without a drive:
// the plain window's controls and states; the full window's layouts online
// and offline, its widths under the key chord, file drops, the CSV open
// command and the filter parameter files; screenshots at the three widths.
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

#include "tests/support/random_bytes.h"
#include "tests/tool/tuning/fra_window_fixture.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/text/text_file.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/plain_fra_window.h"
#include "platform/atomicfile/atomic_file.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_bitmap.h"

namespace tev::tuning {
namespace {

using testing::FraWindowTest;

// Expected captions are looked up by id in the program's own text table, so most checks do not
// depend on the wording.
std::string lang(int id) { return services::csGetLangText(id); }
QString qlang(int id) { return QString::fromStdString(lang(id)); }

// Adds nothing to the fixture; it gives the plain window's test a suite name of its own.
class PlainWindowTest : public FraWindowTest {};

// Follows the plain window through its life: idle without points, a loaded sweep, a save over an
// existing file, and closing.
TEST_F(PlainWindowTest, LoadsIdleWithItsControlsAndSavesASweep) {
  // No owner deletes this window in the test; the Close button has to do it, and the guarded
  // pointer turns null when it has.
  auto* window = new PlainFraWindow(context);
  QPointer<PlainFraWindow> guard(window);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->runFirstActivation();
  const ui::ControlMap& c = window->controls();
  EXPECT_EQ(window->windowTitle(), qlang(kTextPlainCaption));
  EXPECT_EQ(window->objectName(), "frmFFT");
  EXPECT_EQ(ui::pixelsToTwips(window->width()), 9420);
  EXPECT_EQ(ui::pixelsToTwips(window->height()), 7140);
  EXPECT_EQ(c.get<QPushButton>("cmdAction")->text(), qlang(kTextStart));
  EXPECT_EQ(c.get<QPushButton>("cmdFile")->text(), qlang(kTextSaveCsv));
  EXPECT_EQ(c.get<QPushButton>("cmdClose")->text(), qlang(kTextClose));
  // The two defaults are the same numbers that writeSweep passes to the simulated sweep.
  EXPECT_EQ(c.get<QLineEdit>("txtData", 0)->text(), "3000");
  EXPECT_EQ(c.get<QLineEdit>("txtData", 1)->text(), "1000");
  EXPECT_FALSE(c.get<QPushButton>("cmdFile")->isEnabled()) << "no points";
  EXPECT_FALSE(window->actionRunning());

  // A finished sweep (read from a file, as no drive is here): idle with points.
  ASSERT_TRUE(boLoadFraCsv(window->measurement().data(), writeSweep("sweep.csv")));
  // The points were read straight into the measurement's data, past any command of the window, so
  // ending the sweep and drawing both charts are called by hand.
  window->measurement().vEndFraAction(0);
  window->plot().vDrawMeasuredWave(kMagChart, false);
  window->plot().vDrawMeasuredWave(kPhaseChart, false);
  EXPECT_TRUE(c.get<QPushButton>("cmdFile")->isEnabled());

  // Save: message 8 alone over an existing file, then message 9; no bitmap.
  const std::filesystem::path target = dir / "plain.csv";
  // The old file must exist before the save, or the overwrite question would not come.
  tev::testing::writeFixture(target, "old");
  // The chosen name has no extension; the save makes "plain" into "plain.csv", which is the file
  // written above.
  chooser.answers = {(dir / "plain").string()};
  c.get<QPushButton>("cmdFile")->click();
  ASSERT_EQ(messages.asked.size(), 2u);
  EXPECT_EQ(messages.asked[0].message, services::csGetMsgText(kMsgOverwrite));
  EXPECT_EQ(messages.asked[0].title, window->windowTitle().toStdString());
  EXPECT_EQ(messages.asked[1].message, services::csGetMsgText(kMsgWritten));
  EXPECT_EQ(chooser.filters.at(0), lang(kTextCsvFilter));
  EXPECT_EQ(chooser.folders.at(0), services::dataPath(0, "\\PARAM\\"));
  FraData back;
  ASSERT_TRUE(boLoadFraCsv(back, target));
  // 150 is writeSweep's default number of points, so the old content is gone and the whole sweep
  // was written.
  EXPECT_EQ(back.wFraCount, 150);
  EXPECT_FALSE(std::filesystem::exists(dir / "plain.bmp"));
  shoot(*window, "frm_fft_loaded_sweep.png");

  c.get<QPushButton>("cmdClose")->click();
  // The closed window is deleted through a deferred-delete event. No event loop runs here to
  // deliver it, so it is sent by hand before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "the window unloads";
}

class FullWindowTest : public FraWindowTest {
 protected:
  // The window goes before the base class stops the program it was built on. Deleting a null
  // pointer does nothing, so a test may have deleted its window already.
  void TearDown() override {
    delete window.data();
    FraWindowTest::TearDown();
  }
  // Opens the window online or offline. The port state must be set before the window is built, as
  // the window comes up in the layout that follows from it. An earlier window is not deleted here:
  // the pointer is simply overwritten, so a test that opens again first deletes the old one.
  FraWindow& open(bool portOpen) {
    context.connection.boPortOpen = portOpen;
    window = new FraWindow(context);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    window->runFirstActivation();
    return *window;
  }
  // Looks in the window first, then in the filter panel, then in the plot view, and gives null if
  // none has the name. Index -1 stands for a control that is not part of an array.
  QWidget* control(std::string_view name, int index = -1) {
    QWidget* w = window->controls().find(name, index);
    if (!w) w = window->panelView().controls().find(name, index);
    if (!w) w = window->plotView().controls().find(name, index);
    return w;
  }
  // The layout shows the control: it and its parents are not hidden, but for
  // the region that the window's width shows or hides as a whole.
  bool shows(std::string_view name, int index = -1) {
    // isHidden tells only of the widget itself, so a control inside a hidden frame is found out by
    // walking up its parents. isVisible would not do, because it is also false for everything in a
    // region that the present width leaves out.
    for (QWidget* w = control(name, index); w && w != window; w = w->parentWidget()) {
      if (w->isHidden() && !w->objectName().endsWith(QStringLiteral("Region"))) return false;
    }
    return true;
  }
  // The names of the visible widgets that the window's right edge cuts.
  static std::vector<std::string> cutControls(QWidget& w) {
    std::vector<std::string> cut;
    for (QWidget* child : w.findChildren<QWidget*>()) {
      // Hidden children cannot be seen to be cut, and a child that is a window of its own is not
      // bound to this window's edge.
      if (!child->isVisible() || child->isWindow()) continue;
      const QRect r(child->mapTo(&w, QPoint(0, 0)), child->size());
      // QRect::right() is the last column inside the rectangle, left + width - 1. In a window 100
      // wide, a child 100 wide at x 0 has right 99 and fits; at x 1 it has right 100 and counts as
      // cut.
      if (r.right() >= w.width()) cut.push_back(child->objectName().toStdString() + "(" + child->metaObject()->className() + ")");
    }
    return cut;
  }
  // The control must exist, as the result of the lookup is used without a check.
  bool enabled(std::string_view name) { return control(name)->isEnabled(); }
  // A reference into the context's live value table: tests set parameters through it and read back
  // what a load put there. The table outlives the window.
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  // A negative index means that no point of the series has been written.
  bool rawCurveDrawn() { return window->plot().chart(kMagChart).lastWrittenPoint(kRawSeries) >= 0; }
  bool measuredShown() {
    const ui::chart::ChartData& chart = window->plot().chart(kMagChart);
    // Two conditions: the series' range of points is not empty, and at least one point in the
    // series has been written. A range alone does not prove a curve.
    return chart.lastPoint(kMeasuredSeries) >= chart.firstPoint(kMeasuredSeries) &&
           chart.lastWrittenPoint(kMeasuredSeries) >= 0;
  }
  // A parameter file of the value table's values, with `values` set first.
  std::filesystem::path writeParams(const std::string& name, std::vector<std::pair<int, std::int32_t>> values = {}) {
    // The values stay in the table after the file is written, so a test that wants to see a load
    // bring them back has to clear them first.
    for (auto [no, v] : values) value(no).wValue = v;
    chooser.answers = {(dir / name).string()};
    // The handler is called directly because offline the Save button stays disabled until a
    // parameter file is loaded. A window must therefore be open before this helper is used, and
    // the save leaves its own messages in the list.
    window->cmdParamSaveClick();
    return dir / name;
  }

  // A guarded pointer, so it turns null when the window is deleted, whoever deletes it.
  QPointer<FraWindow> window;
};

// The panel's controls must carry their captions once placed in the window; the texts are compared
// as literals here, not by id.
TEST_F(FullWindowTest, ThePanelsPlacedInTheWindowShowTheirTexts) {
  FraWindow& w = open(false);
  const struct {
    const char* name;
    int index;
    const char* text;
  } cases[] = {{"cbFilter", 0, "Notch filter 1"}, {"cbFilter", 3, "Feedback filter"}, {"cmdUpdate", -1, "Update"}};
  for (const auto& c : cases) {
    // The cast to the common button base lets one loop read the text of all three rows, whatever
    // kind of button each is.
    auto* button = qobject_cast<QAbstractButton*>(w.panelView().controls().find(c.name, c.index));
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text().toStdString(), c.text) << c.name << " " << c.index;
  }
}

// Without an open port the window serves files: loading commands show, while the controls that
// need a drive are hidden or disabled.
TEST_F(FullWindowTest, OfflineLayout) {
  FraWindow& w = open(false);
  EXPECT_FALSE(w.online());
  EXPECT_EQ(w.windowTitle(), "FFT");
  EXPECT_FALSE(shows("frmMeasurement", 0));
  EXPECT_FALSE(shows("cmdAction")) << "offline there is no START";
  EXPECT_TRUE(shows("cmdLoad"));
  EXPECT_TRUE(enabled("cmdLoad"));
  EXPECT_TRUE(shows("frmMeasurement", 1));
  EXPECT_TRUE(shows("cmdParamLoad"));
  EXPECT_TRUE(enabled("cmdParamLoad"));
  EXPECT_TRUE(shows("cmdParamSave"));
  EXPECT_FALSE(enabled("cmdParamSave")) << "until a parameter file is loaded";
  EXPECT_TRUE(shows("cbWaveEnable", 2));
  for (const char* hidden : {"cbServoRigidAuto", "lbServoRigid", "txtServoRigid", "cmdFilterRegist", "cbPosFreq1",
                             "txtPosFreq1", "lbPosFreq1Up"}) {
    EXPECT_FALSE(shows(hidden)) << hidden;
  }
  for (const char* off : {"cmdAutoFilter", "cmdFilterRegist", "cmdUpdate"}) EXPECT_FALSE(enabled(off)) << off;
  // Frame 0 shows online and frame 1 offline, never both, so they can share one rectangle.
  EXPECT_EQ(control("frmMeasurement", 0)->geometry(), control("frmMeasurement", 1)->geometry())
      << "the two frames lie at one place";
}

// The counterpart of the offline layout: measurement and the registration of filters show, and the
// file commands give way.
TEST_F(FullWindowTest, OnlineLayout) {
  open(true);
  EXPECT_TRUE(window->online());
  EXPECT_TRUE(shows("frmMeasurement", 0));
  EXPECT_TRUE(shows("cmdAction"));
  // control() returns a plain QWidget, so the caption is read through Qt's property system instead
  // of a cast.
  EXPECT_EQ(control("cmdAction")->property("text").toString(), qlang(kTextStart));
  EXPECT_TRUE(shows("cbServoRigidAuto"));
  for (const char* hidden : {"cmdLoad", "cmdParamLoad", "cmdParamSave"}) EXPECT_FALSE(shows(hidden)) << hidden;
  EXPECT_FALSE(shows("frmMeasurement", 1));
  EXPECT_FALSE(shows("cbWaveEnable", 2));
  for (const char* shown : {"cmdFilterRegist", "cbPosFreq1", "txtPosFreq1", "lbPosFreq1Up"}) {
    EXPECT_TRUE(shows(shown)) << shown;
  }
}

TEST_F(FullWindowTest, WidthsUnderTheKeyChordAndScreenshots) {
  FraWindow& w = open(false);
  // A parameter file and a sweep are loaded first so that the screenshots show curves and filter
  // values instead of an empty window.
  ASSERT_TRUE(w.vLoadParamFile(writeParams("shots.prm").string()));
  w.dropFiles({writeSweep("shots.csv").string()});
  EXPECT_EQ(w.widthTwips(), kFraNormalWidth);
  EXPECT_EQ(w.wNormalWidth, kFraNormalWidth);
  shoot(w, "frm_fra_9435.png");
  // At the normal width the panel and the log lie beyond the right edge; a widget that stuck out
  // of its region would be listed here by name.
  EXPECT_EQ(cutControls(w), std::vector<std::string>{}) << "nothing of the hidden regions shows";
  EXPECT_FALSE(w.panelView().isVisible());
  EXPECT_FALSE(w.log()->isVisible());
  auto* setting = w.controls().get<QPushButton>("tbSetting");
  struct Case {
    const char* name;
    bool escape, control, shift;
    std::int32_t width;
    const char* shot;
  };
  const Case cases[] = {
      {"no key", false, false, false, kFraSettingWidth, nullptr},
      {"Ctrl and Shift", false, true, true, kFraSettingWidth, "frm_fra_12150.png"},
      {"Esc and Ctrl", true, true, false, kFraSettingWidth, nullptr},
      {"Esc, Ctrl and Shift", true, true, true, kFraLogWidth, "frm_fra_14730.png"},
  };
  for (const Case& c : cases) {
    // The keys are set before the click, because the width is chosen while the click is handled.
    keys->down = {{windows::Key::Escape, c.escape}, {windows::Key::LeftControl, c.control},
                  {windows::Key::Shift, c.shift}};
    setting->click();
    ASSERT_TRUE(setting->isChecked());
    EXPECT_EQ(w.widthTwips(), c.width) << c.name;
    if (c.shot) shoot(w, c.shot);
    EXPECT_EQ(cutControls(w), std::vector<std::string>{}) << c.name;
    EXPECT_TRUE(w.panelView().isVisible()) << c.name << ": the filter simulator shows";
    // The second click releases the button with no key held, so the return to the normal width
    // does not depend on the chord that widened the window.
    keys->down.clear();
    setting->click();
    EXPECT_EQ(w.widthTwips(), kFraNormalWidth) << c.name << ": released";
    EXPECT_EQ(cutControls(w), std::vector<std::string>{}) << c.name << ": released";
    EXPECT_FALSE(w.panelView().isVisible()) << c.name << ": released";
  }
}

// Drops real files on the window and checks what the classifier's answer leads to: the message and
// its title, what is loaded, and which commands become enabled.
TEST_F(FullWindowTest, DropsAsATable) {
  // This first window only serves to write the parameter file; the loop deletes it before the
  // first case.
  open(false);
  const std::string csv = writeSweep("run.csv").string();
  const std::string csv2 = writeSweep("other.csv", 80).string();
  const std::string prm = writeParams("set.prm").string();
  // The same content under an upper-case .WHA name, so only the extension differs between the two
  // parameter files.
  std::filesystem::copy_file(prm, dir / "SET.WHA");
  const std::string wha = (dir / "SET.WHA").string();
  const std::string txt = (dir / "note.txt").string();
  tev::testing::writeFixture(txt, "text");
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<int> messages;
    std::string title;  // of message 36
    bool csvLoaded;
    bool paramLoaded;
  };
  const std::string caption = "FFT";
  const Case cases[] = {
      {".prm and .csv load both", {csv, prm}, {}, "", true, true},
      {".WHA counts as a parameter file", {wha, csv}, {}, "", true, true},
      {"two .csv files", {csv, csv2}, {36}, "", false, false},
      {"one .txt does nothing", {txt}, {}, "", false, false},
      {"a .txt and a .csv", {txt, csv}, {36}, caption, false, false},
      {"three files", {prm, csv, txt}, {36}, "", false, false},
      {"one .csv alone", {csv}, {}, "", true, false},
  };
  for (const Case& c : cases) {
    // Each case needs a window with nothing loaded, and open() would only overwrite the pointer to
    // the old one.
    delete window.data();
    messages.asked.clear();
    // The value table belongs to the context and keeps what an earlier case loaded, so some filter
    // parameters are set back to zero.
    for (int no : {2, 20, 21, 98}) value(no).wValue = 0;
    FraWindow& w = open(false);
    w.dropFiles(c.files);
    EXPECT_EQ(messages.ids(), c.messages) << c.name;
    if (!c.messages.empty()) {
      // An empty title in the table stands for text 9904; only the .txt and .csv pair is refused
      // under the window's own caption.
      const std::string expected = c.title.empty() ? services::csGetLangText(9904) : c.title;
      EXPECT_EQ(messages.asked[0].title, expected) << c.name;
    }
    EXPECT_EQ(w.measurement().data().wFraCount > 0, c.csvLoaded) << c.name;
    EXPECT_EQ(measuredShown(), c.csvLoaded) << c.name;
    EXPECT_EQ(w.panel().boParamFileLoaded, c.paramLoaded) << c.name;
    EXPECT_EQ(enabled("cmdParamSave"), c.paramLoaded) << c.name;
    // The raw curve, the proposal and the simulation each need the sweep and the filter values
    // together, so a .csv alone shows the measured curve and nothing more.
    EXPECT_EQ(rawCurveDrawn(), c.csvLoaded && c.paramLoaded) << c.name;
    EXPECT_EQ(enabled("cmdAutoFilter"), c.csvLoaded && c.paramLoaded) << c.name << ": the proposal";
    EXPECT_EQ(enabled("cmdUpdate"), c.csvLoaded && c.paramLoaded) << c.name << ": the simulation";
  }
}

// The .csv comes first in the dropped list, yet the parameter file must load first. The order is
// read from the messages, since each of the two files is made to raise one of its own.
TEST_F(FullWindowTest, TheParameterFileOfADropLoadsBeforeTheCsvFile) {
  FraWindow& w = open(false);
  const std::string prm = writeParams("j6.prm").string();
  const std::filesystem::path bad = dir / "bad.csv";
  // The header line is a known one, but the line after it has three fields, so the file fails on
  // its content.
  tev::testing::writeFixture(bad, std::string(kCsvHeader1) + "\r\n1,2,3\r\n");
  // A file of another family asks message 29 as it loads; the CSV file that
  // follows fails with message 6.
  context.drive.wDriveFamily = 1;
  // Writing the parameter file above already gave messages, which must not count in the order
  // checked below.
  messages.asked.clear();
  w.dropFiles({bad.string(), prm});
  EXPECT_EQ(messages.ids(), (std::vector<int>{29, kMsgReadFailed}));
  // The failed .csv does not undo the parameter load that came before it.
  EXPECT_TRUE(w.panel().boParamFileLoaded);
}

// What the window shows of a sweep: both charts' series and the points behind them.
struct BodePicture {
  // One entry per series, the magnitude chart's first and then the phase chart's. A point that is
  // not written stays empty, so it differs from a point at 0.
  std::vector<std::vector<std::optional<double>>> series;
  std::vector<std::string> points;
  // The doubles are compared exactly, which suits a curve that must not have been touched at all.
  bool operator==(const BodePicture&) const = default;
};
BodePicture bodePicture(FraWindow& w) {
  BodePicture p;
  for (int chart : {kMagChart, kPhaseChart}) {
    const ui::chart::ChartData& data = w.plot().chart(chart);
    for (int series = 0; series < data.seriesCount(); ++series) {
      std::vector<std::optional<double>> y;  // nothing where no point is written
      for (int point = 0; point < data.pointCount(); ++point) y.push_back(data.y(series, point));
      p.series.push_back(std::move(y));
    }
  }
  const FraData& data = w.measurement().data();
  // Each point is kept as its CSV line, so one string comparison covers the fields in that line
  // and a failed load that changed the data without redrawing would still be noticed.
  for (int i = 0; i < data.wFraCount; ++i) p.points.push_back(fraCsvLine(data[i]));
  return p;
}

// A file the window must refuse: its bytes, made from a good sweep's text,
// and the reason under message 6 (in English).
struct RefusedCsv {
  const char* name;
  // Gets the text of a good sweep, so a row can damage a real file at a chosen line; rows that
  // need other bytes ignore it.
  std::function<std::string(const std::string& good)> bytes;
  std::string reason;
};

// Load a sweep, then each file of the table through the open command
// (offline) and by a drop (online): the window says why it refuses the file;
// the points, both charts and Save stay as the good sweep left them.
TEST_F(FullWindowTest, ARefusedCsvFileSaysWhyAndLeavesTheCurveAndSave) {
  const std::string good = tev::testing::readFile(writeSweep("good.csv"));
  const auto lineOf = [](const std::string& text, int n) {  // line n (1-based) without its end
    std::size_t at = 0;
    for (int i = 1; i < n; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
  };
  const auto replacedLine = [lineOf](int n, std::string to) {
    // The inner function is kept in the table after this call has returned, so it captures its
    // line number, text and helper by value.
    return [lineOf, n, to](const std::string& text) {
      std::string out = text;
      const std::string line = lineOf(text, n);
      // Finds the line by its text from the top of the file, so the same text must not occur in an
      // earlier line.
      out.replace(out.find(line), line.size(), to);
      return out;
    };
  };
  const std::string cnd =
      tev::testing::readFile(testing::kSampleData / "J6" / "DAT" / "CLIST_ADJUST.CSV");
  const std::vector<RefusedCsv> rows = {
      {"empty", [](const std::string&) { return std::string(); }, "The file is empty."},
      {"binary", [](const std::string&) { return tev::testing::pseudoRandomBytes(3000, 83); },
       "Line 1: the line holds characters that are not text."},
      {"two-line text CSV", [](const std::string&) { return std::string("F,Mag\r\n1,2\r\n"); },
       "Line 1: the file does not begin with the header lines of a frequency response file."},
      {"truncated",
       [lineOf](const std::string& text) {
         // Cut in line 77 before its tenth comma.
         const std::size_t start = text.find(lineOf(text, 77));
         // After ten rounds cut stands just behind the tenth comma, and cut - 1 is the comma
         // itself. The text therefore ends after field 10 without a comma behind it, which the
         // reader reports as 10 of 16 fields.
         std::size_t cut = start;
         for (int comma = 0; comma < 10; ++comma) cut = text.find(',', cut) + 1;
         return text.substr(0, cut - 1);
       },
       "Line 77: the line holds 10 of 16 fields."},
      {"not a number", replacedLine(40, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x"),
       "Line 40: Phase (16) is not a number."},
      {"huge number", replacedLine(41, "99999999999999999999,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"),
       "Line 41: F (1) is out of range."},
      {"another kind of file", [cnd](const std::string&) { return cnd; },
       "Line 1: the file does not begin with the header lines of a frequency response file."},
  };
  const std::filesystem::path bad = dir / "bad.csv";
  // The same rows go through both ways in: dropped on the online window, then chosen with the open
  // command offline.
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "dropped on the online window" : "opened in the offline window");
    FraWindow& w = open(online);
    w.dropFiles({(dir / "good.csv").string()});
    w.measurement().vEndFraAction(0);  // idle with points
    ASSERT_EQ(w.measurement().data().wFraCount, 150);
    ASSERT_TRUE(measuredShown());
    // Taken once, after the good sweep; every refused file is compared with this picture, so
    // damage from an earlier row also shows.
    const BodePicture before = bodePicture(w);
    for (const RefusedCsv& row : rows) {
      SCOPED_TRACE(row.name);
      messages.asked.clear();
      tev::testing::writeFixture(bad, row.bytes(good));
      if (online) {
        w.dropFiles({bad.string()});
      } else {
        // The chooser uses up an answer with each dialog, so it is filled again for every row.
        chooser.answers = {bad.string()};
        w.controls().get<QPushButton>("cmdLoad")->click();
      }
      EXPECT_EQ(messages.asked.size(), 1u);
      // A loop instead of index 0, so a row that gives no message fails the count above without
      // reading an empty list.
      for (const auto& shown : messages.asked) {
        EXPECT_EQ(shown.message, services::csGetMsgText(kMsgReadFailed) + "\n" + row.reason);
        EXPECT_EQ(shown.title, "FFT");
      }
      EXPECT_TRUE(bodePicture(w) == before) << "the curve stays";
      if (online) {
        EXPECT_TRUE(enabled("cmdFile")) << "Save still saves the sweep shown";
      }
    }
    // The old window and whatever it left for deferred deletion are gone before open() builds the
    // next one.
    delete window.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An online save writes two files: the sweep under the chosen name and a picture of the window
// next to it.
TEST_F(FullWindowTest, SaveWritesTheFileAndTheWindowsBitmapBesideIt) {
  FraWindow& w = open(true);
  w.dropFiles({writeSweep("measured.csv").string()});
  w.measurement().vEndFraAction(0);
  ASSERT_TRUE(enabled("cmdFile"));
  // A marker text: if the picture were passed through the clipboard, it would be replaced.
  QApplication::clipboard()->setText("the user's clipboard");
  std::filesystem::create_directories(dir / "Out");
  chooser.answers = {(dir / "Out" / "Run1.CSV").string()};
  w.controls().get<QPushButton>("cmdFile")->click();
  EXPECT_EQ(messages.ids(), std::vector<int>{kMsgWritten});
  FraData back;
  ASSERT_TRUE(boLoadFraCsv(back, dir / "Out" / "Run1.CSV"));
  EXPECT_EQ(back.wFraCount, 150);
  // The chosen name keeps its case for the sweep, while the picture's name is in lower case:
  // Run1.CSV gives run1.bmp in the same folder.
  const QImage picture(QString::fromStdString((dir / "Out" / "run1.bmp").string()), "BMP");
  ASSERT_FALSE(picture.isNull()) << "a readable Windows bitmap";
  // The picture is in device pixels, so the window's logical size is multiplied by the screen's
  // ratio.
  EXPECT_EQ(picture.size(), w.size() * w.devicePixelRatio());
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard") << "the clipboard is left alone";

  // Saving again asks about both files, with their names.
  messages.asked.clear();
  chooser.answers = {(dir / "Out" / "Run1.CSV").string()};
  w.controls().get<QPushButton>("cmdFile")->click();
  ASSERT_EQ(messages.asked.size(), 3u);
  // The question about the sweep comes first and the one about the picture last, each with the
  // file name on a second line. The plain window, which writes no picture, asks without a name.
  EXPECT_EQ(messages.asked[0].message, services::csGetMsgText(kMsgOverwrite) + "\nRun1.CSV");
  EXPECT_EQ(messages.asked[2].message, services::csGetMsgText(kMsgOverwrite) + "\nrun1.bmp");
  EXPECT_EQ(messages.asked[0].title, "FFT");
}

// Calls the bitmap writer directly with a fault in the file writing, to show that the target is
// replaced only by a write that succeeded.
TEST_F(FullWindowTest, AFailedBitmapWriteSaysWhyAndKeepsTheOldFile) {
  FraWindow& w = open(true);
  const std::filesystem::path target = dir / "kept.bmp";
  tev::testing::writeFixture(target, "old picture");
  ui::BitmapWrite result;
  {
    // The handler answers false for the Write stage, which makes that stage fail, and true for the
    // others. The fault ends with the block, so the second save below runs without it.
    atomicfile::ScopedFault fault([](atomicfile::Stage s, const std::filesystem::path&) {
      return s != atomicfile::Stage::Write;
    });
    result = ui::saveWindowBitmap(w, target);
  }
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(tev::testing::readFile(target), "old picture");
  EXPECT_TRUE(ui::saveWindowBitmap(w, target).ok);
  EXPECT_NE(tev::testing::readFile(target), "old picture");
}

// Three uses of the open command in a row on one window: a good file, a broken one and a cancelled
// dialog.
TEST_F(FullWindowTest, TheOpenCommandReadsOrShowsMessage6) {
  FraWindow& w = open(false);
  chooser.answers = {writeSweep("open.csv").string()};
  w.controls().get<QPushButton>("cmdLoad")->click();
  EXPECT_EQ(w.measurement().data().wFraCount, 150);
  EXPECT_TRUE(measuredShown());
  EXPECT_EQ(chooser.filters.at(0), lang(kTextCsvFilter));
  // A known header line followed by a line of two fields, so the reading starts but cannot finish.
  tev::testing::writeFixture(dir / "broken.csv", std::string(kCsvHeader2) + "\r\n1,2\r\n");
  chooser.answers = {(dir / "broken.csv").string()};
  w.controls().get<QPushButton>("cmdLoad")->click();
  // ids() compares only the start of a message, so the reason added behind the text does not
  // matter here.
  EXPECT_EQ(messages.ids(), std::vector<int>{kMsgReadFailed});
  EXPECT_EQ(w.measurement().data().wFraCount, 150);
  EXPECT_TRUE(measuredShown()) << "the curve read before stays";
  chooser.answers = {""};
  w.controls().get<QPushButton>("cmdLoad")->click();
  // The one message is still that of the broken file.
  EXPECT_EQ(messages.asked.size(), 1u) << "a cancelled dialog says nothing";
}

// The save adds .prm unless the name already ends in it, in either case: F.PRM stays as it is, but
// f.wha becomes f.wha.prm.
TEST_F(FullWindowTest, ParameterFileNames) {
  FraWindow& w = open(false);
  context.drive.wDriveFamily = -1;
  struct Case {
    const char* chosen;
    const char* saved;
  };
  for (const Case& c : {Case{"f", "f.prm"}, Case{"F.PRM", "F.PRM"}, Case{"f.wha", "f.wha.prm"}}) {
    chooser.answers = {(dir / c.chosen).string()};
    w.cmdParamSaveClick();
    EXPECT_TRUE(std::filesystem::exists(dir / c.saved)) << c.chosen;
  }
  EXPECT_EQ(chooser.filters.at(0), lang(kTextParamSaveFilter));
  chooser.answers = {""};
  // The dialog is cancelled on purpose: the chooser records filter and folder before it answers,
  // and those are what is checked.
  w.cmdParamLoadClick();
  EXPECT_EQ(chooser.filters.back(), lang(kTextParamOpenFilter));
  EXPECT_EQ(chooser.folders.back(), services::dataPath(-1, "\\PARAM\\"));
}

// With the family at -1 the saved file holds just the filter parameters; the test checks which
// numbers are present and then loads them back.
TEST_F(FullWindowTest, WithoutAFamilyTheFileHoldsTheFilterSetAndReadsBack) {
  FraWindow& w = open(false);
  context.drive.wDriveFamily = -1;
  const std::vector<std::pair<int, std::int32_t>> set = {{2, 45},  {20, 610}, {21, 150}, {22, 1200}, {23, 80},
                                                         {24, 100}, {25, 900}, {27, 850}, {98, 0x00030000}};
  for (auto [no, v] : set) value(no).wValue = v;
  // Brings the boxes into line with the table, since the save takes the boxes' contents into
  // account.
  w.panel().vParamTableToText();
  // A parameter outside the filter set with a value that is not zero; it must still be missing
  // from the file.
  value(1).wValue = 9;
  chooser.answers = {(dir / "filters").string()};
  w.cmdParamSaveClick();
  EXPECT_EQ(messages.ids().back(), kMsgWritten);
  const services::TextFileResult file = services::csReadTextFile(dir / "filters.prm");
  ASSERT_TRUE(file.ok);
  const std::string text = file.utf8();
  int lines = 0;
  for (int no = 0; no < 300; ++no) {
    std::string digits = std::to_string(no);
    // Pads the number to three places as the file has it: 2 becomes "  2" and 20 becomes " 20".
    // The min keeps the unsigned subtraction from wrapping for longer numbers.
    digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), ' ');
    const bool present = text.find(" | #" + digits + "=") != std::string::npos;
    // 2, 20 to 25, 27 and 98 are nine numbers, the count checked below; 26 is left out.
    const bool wanted = no == 2 || (no >= 20 && no <= 25) || no == 27 || no == 98;
    EXPECT_EQ(present, wanted) << "#" << no;
    lines += present ? 1 : 0;
  }
  EXPECT_EQ(lines, 9);
  // Read back through the data-files reader into a cleared value table.
  for (auto [no, v] : set) value(no).wValue = 0;
  ASSERT_TRUE(w.vLoadParamFile((dir / "filters.prm").string()));
  for (auto [no, v] : set) EXPECT_EQ(value(no).wValue, v) << "#" << no;
  // The load also refreshes the boxes; the first one shows parameter 20.
  EXPECT_EQ(w.panel().txtPrm[0], "610");
}

// The table and the box are made to differ, 600 against 700, so it can be seen whether a save that
// is called off has already copied the box into the table.
TEST_F(FullWindowTest, NoToTheOverwriteQuestionWritesNothingAndKeepsTheTable) {
  FraWindow& w = open(false);
  tev::testing::writeFixture(dir / "kept.prm", "old");
  value(20).wValue = 600;
  w.panel().vParamTableToText();
  w.panel().txtPrm[0] = "700";  // edited in the box, not yet in the table
  messages.answers = {services::kIdNo};
  chooser.answers = {(dir / "kept").string()};
  w.cmdParamSaveClick();
  EXPECT_EQ(messages.ids(), std::vector<int>{kMsgOverwrite});
  EXPECT_EQ(messages.asked[0].message, services::csGetMsgText(kMsgOverwrite)) << "no file name in the question";
  EXPECT_EQ(tev::testing::readFile(dir / "kept.prm"), "old");
  EXPECT_EQ(value(20).wValue, 600);
  // A cancelled dialog: nothing either.
  chooser.answers = {""};
  // The box still holds 700 here, so the table would change if the copy were made before the file
  // name is known.
  w.cmdParamSaveClick();
  EXPECT_EQ(value(20).wValue, 600);
}

// Once table and box agree on 600, a file that is turned down must leave both alone and must not
// count as loaded.
TEST_F(FullWindowTest, ARefusedFileChangesNeitherTheBoxesNorTheTable) {
  FraWindow& w = open(false);
  value(20).wValue = 600;
  w.panel().vParamTableToText();
  const std::filesystem::path bad = dir / "bad.prm";
  // A file of another program; then one whose values are out of range.
  tev::testing::writeFixture(bad, "not a data file\r\n{Parameter Data}\r\n");
  ASSERT_FALSE(w.vLoadParamFile(bad.string()));
  EXPECT_EQ(messages.ids(), std::vector<int>{kMsgReadFailed});
  EXPECT_EQ(messages.asked[0].title, "FFT");
  // The + 1 stands for the line break, so there must be at least one character of reason behind
  // it.
  EXPECT_GT(messages.asked[0].message.size(), services::csGetMsgText(kMsgReadFailed).size() + 1)
      << "the reason follows on a line of its own";
  EXPECT_EQ(value(20).wValue, 600);
  EXPECT_EQ(w.panel().txtPrm[0], "600");
  EXPECT_FALSE(w.panel().boParamFileLoaded);
  EXPECT_FALSE(enabled("cmdParamSave"));
}

// A value beyond its range does not refuse the file: the load succeeds and lists the value in a
// report window.
TEST_F(FullWindowTest, AnOutOfRangeValueShowsTheLoadReportWhichWaitsForOk) {
  FraWindow& w = open(false);
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  ASSERT_TRUE(context.driveModel().params.boGetParamRange(5, lo, hi));
  // The limit is asked from the parameter definitions, so hi + 5 is out of range whatever the
  // limit is. The save writes the value as it stands.
  const std::filesystem::path set = writeParams("range.prm", {{5, hi + 5}});
  ASSERT_TRUE(w.vLoadParamFile(set.string()));
  windows::ViewStatusWindow* report = w.loadReport().window();
  ASSERT_NE(report, nullptr);
  // The load has already returned while the report is open, so the report does not hold up the
  // caller.
  EXPECT_TRUE(report->isVisible()) << "the report waits for OK";
  const std::string text = report->txtDownload()->toPlainText().toStdString();
  // The report names the parameter and the value read: with a limit of 100 the text would hold
  // "[5]105--->".
  EXPECT_NE(text.find("[5]" + std::to_string(hi + 5) + "--->"), std::string::npos) << text;
  report->cmdOK()->click();
  EXPECT_TRUE(w.panel().boParamFileLoaded);
  EXPECT_TRUE(enabled("cmdParamSave"));
}

// The user agrees to overwrite, but the file cannot be replaced; the failure is reported after the
// question, and no message of success follows.
TEST_F(FullWindowTest, ASaveOverAReadOnlyFileGivesMessage7AndKeepsIt) {
  FraWindow& w = open(false);
  const std::filesystem::path target = dir / "locked.prm";
  tev::testing::writeFixture(target, "old");
  // Read permission alone, for owner, group and others, is what makes the write fail.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  chooser.answers = {target.string()};
  w.cmdParamSaveClick();
  EXPECT_EQ(messages.ids(), (std::vector<int>{kMsgOverwrite, kMsgWriteFailed}));
  EXPECT_EQ(tev::testing::readFile(target), "old");
}

}  // namespace
}  // namespace tev::tuning
