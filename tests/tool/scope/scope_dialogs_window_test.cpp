// The oscilloscope's EASY SETTING, FILE & PRINT and MEASURE dialogs on the
// offscreen platform, opened by the plot window's buttons through the
// program's oscilloscope session: the file dialog's naming, overwrite
// questions and messages with scripted file dialogs, the bitmap beside the
// file (readable, of the plot window's size, the clipboard untouched, a failed
// write keeping the old file), printing to a PDF file, a drop of files, a
// file saved with its samples after a load reading back to the same traces,
// a refused load's reason in the message box, the preset picker's list and
// OK, the measurement's boxes, and screenshots under the build folder
// (screenshots/).

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/session_window_fixture.h"
#include "tests/tool/scope/preset_fixture.h"
#include "tool/scope/file_print_dialog.h"
#include "tool/scope/measure_dialog.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/preset_dialog.h"
#include "tool/scope/scope_session.h"
#include "tool/scope/settings_files.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/window_list.h"

namespace tev::scope {
namespace {

namespace fs = std::filesystem;

// The file and printer dialogs, answered by the test.
class ScriptedChooser : public ui::FileChooser {
 public:
  // One dialog request as the dialogs made it. The kind is "open", "save" or "printer"; a printer
  // request leaves the other three fields empty.
  struct Call {
    std::string kind;
    std::string folder;
    std::string filter;
    std::string proposed;
  };
  // The paths to return, one for each open or save dialog, in order. When the queue has run out,
  // the dialog returns an empty path, which the tests use as a cancelled dialog. The printer
  // dialog takes nothing from it; printerChosen decides there.
  std::deque<std::string> answers;
  std::vector<Call> calls;
  bool printerChosen = true;
  // Where choosePrinter sends the page. SetUp points it into the test's own folder, so a page
  // printed by one test is read back from there.
  fs::path pdf;

  std::string openFile(QWidget*, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override {
    return answer("open", folder, filter, proposed);
  }
  std::string saveFile(QWidget*, const std::string& folder, std::string_view filter,
                       const std::string& proposed) override {
    return answer("save", folder, filter, proposed);
  }
  // Records the request before it looks at printerChosen, so a refused printer still counts among
  // the calls. An accepted one is turned into a PDF file, so the test needs no real printer and
  // can read the page's bytes.
  bool choosePrinter(QWidget*, QPrinter& printer) override {
    calls.push_back({"printer", "", "", ""});
    if (!printerChosen) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  }

 private:
  // Shared by openFile and saveFile, which differ only in the kind they record. The filter is
  // copied into a string because a view kept in calls could outlive the text it points to.
  std::string answer(const char* kind, const std::string& folder, std::string_view filter,
                     const std::string& proposed) {
    calls.push_back({kind, folder, std::string(filter), proposed});
    if (answers.empty()) return {};
    // Copied before pop_front, which destroys the element that front() refers to.
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

// The program's message box: each request recorded with whether the file
// dialog was on the screen; Yes/No questions answered from a script (Yes when
// it runs out).
class ScriptedMessages : public services::MessageBoxPresenter {
 public:
  struct Shown {
    std::string title;
    std::string text;
    std::int32_t buttons = 0;
  };
  // Every request in order, the plain messages as well as the questions, with the texts in UTF-8.
  // Tests clear it between steps when they count messages.
  std::vector<Shown> shown;
  std::deque<std::int32_t> answers;

  // Records the request, then answers it. A message that is no Yes/No question gets OK and takes
  // nothing from answers, so a script lists the replies to questions alone: a save that asks twice
  // and then reports shows three messages but uses two answers.
  std::int32_t present(const services::MessageBoxRequest& r) override {
    shown.push_back({r.title.toStdString(), r.message.toStdString(), r.buttons});
    // The low four bits of the buttons value hold the button set. The mask drops the higher bits,
    // which would otherwise make a Yes/No question with further flags look like a plain message.
    if ((r.buttons & 0xF) != services::kMbYesNo) return services::kIdOk;
    if (answers.empty()) return services::kIdYes;
    const std::int32_t a = answers.front();
    answers.pop_front();
    return a;
  }
};

std::string readBytes(const fs::path& path) { return tev::testing::readFile(path); }

class ScopeDialogsTest : public testing::SessionWindowTest {
 protected:
  // Prepares what the dialogs and the expected texts both need: the message and language tables,
  // English as the UI language, the two scripted answerers and an existing PARAM folder. The
  // session is created last, when all of this is in place. A fatal failure here keeps the test
  // body from running.
  void SetUp() override {
    SessionWindowTest::SetUp();
    const fs::path res = fs::path(TEV_SAMPLE_DATA_DIR) / "RES";
    // The tests compare against csGetMsgText and csGetLangText, so a table that did not load must
    // stop the test here. Both assertions take -1 as the result of a complete load.
    ASSERT_EQ(services::loadTextTableFile(context.texts.msg, res / "MSG.CSV"), -1);
    ASSERT_EQ(services::loadTextTableFile(context.texts.lang, res / "LANG.CSV"), -1);
    context.settings.wLanguage = services::kLanguageEnglish;
    services::setMessageBoxPresenter(messages);
    // The chooser is a member of the fixture registered by its address, so TearDown has to take it
    // out again before the fixture is destroyed.
    ui::setFileChooser(&chooser);
    paramFolder = services::dataPath(0, "\\PARAM\\");
    fs::create_directories(paramFolder);
    chooser.pdf = folder.path() / "print.pdf";
    session = std::make_unique<ScopeSession>(context);
  }
  void TearDown() override {
    // The base fixture is torn down first, while the chooser is still registered; the pointer is
    // cleared after that.
    SessionWindowTest::TearDown();
    ui::setFileChooser(nullptr);
  }

  void openPlot() { showPlot(); }
  template <class T>
  T* plotButton(const char* name) const {
    return plot->controls().get<T>(name);
  }
  // The dialog the plot window's button opened.
  template <class D>
  D* openDialog(const char* button, ScopeDialog dialog) {
    // Presses the button as a user would, so the enabled state, the click handler and the
    // session's bookkeeping are all exercised. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    auto* b = plotButton<QPushButton>(button);
    EXPECT_TRUE(b->isEnabled()) << button;
    b->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(session->visible(dialog)) << button;
    // The cast relies on the session holding widget hosts in these window tests. The dynamic_cast
    // that follows gives null when the button opened a dialog of another type, which callers
    // check.
    QWidget* w = static_cast<WidgetDialogHost*>(session->host(dialog))->dialog();
    return dynamic_cast<D*>(w);
  }
  // Opens the dialog through its button, so the plot window must be shown and the button enabled.
  // Tests keep the reference over several commands: Save and Bitmap bring the same dialog back
  // after the grab.
  FilePrintDialog& fileDialog() {
    auto* d = openDialog<FilePrintDialog>("cbFilePrint", ScopeDialog::File);
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // The full path of a name below the PARAM folder. The name may hold a subfolder, as "Runs
  // A/Test.CND" does. The file need not exist.
  fs::path param(const std::string& name) const { return fs::path(paramFolder) / name; }
  // The message as the program's box shows it: nothing of it cut; its picture.
  void expectShownWhole(const ScriptedMessages::Shown& message, const char* picture) {
    windows::MsgBoxWindow box(QString::fromStdString(message.title), 16, QString::fromStdString(message.text),
                              nullptr);
    box.show();
    // The box must be on the screen before its text is measured. ASSERT leaves only this helper,
    // so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.messageText().fits()) << "nothing of the reason is cut";
    save(box, picture);
    box.hide();
  }

  // Shared with the message box service, which is given the same object. The test keeps this
  // handle to set the answers and read what was shown.
  std::shared_ptr<ScriptedMessages> messages = std::make_shared<ScriptedMessages>();
  ScriptedChooser chooser;
  std::string paramFolder;
};

// ---- FILE & PRINT --------------------------------------------------------

struct SaveCase {
  const char* name;
  std::string chosen;           // relative to the PARAM folder
  std::vector<std::string> existing;  // files present before, relative to the PARAM folder
  // Replies to the Yes/No questions in the order they come; the final report needs none.
  std::deque<std::int32_t> answers;
  std::string cnd;              // the condition file the command names
  // Not simply the chosen name with another ending: for "Runs A/Test.CND" the condition file keeps
  // the capitals as typed, while the bitmap is "Runs A/test.bmp". The folder keeps its capitals in
  // both.
  std::string bmp;              // the bitmap beside it
  bool cndWritten;
  bool bmpWritten;
  std::vector<std::string> messages;  // "8 name" for a question, "7" or "9"
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// SaveCase. It makes a failing case print its name instead of the bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FileSaveTable : public ScopeDialogsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(FileSaveTable, NamesQuestionsAndMessages) {
  const SaveCase& c = GetParam();
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  fs::create_directories(fs::path(paramFolder) / "Runs A");
  // Each file present before gets a text with its own name in it, so the checks below can tell an
  // untouched file from a rewritten one.
  for (const std::string& f : c.existing) tev::testing::writeFixture(param(f), "old " + f);
  chooser.answers = {param(c.chosen).string()};
  messages->answers = c.answers;
  d.controls().get<QPushButton>("cmdSave")->click();

  ASSERT_FALSE(chooser.calls.empty());
  EXPECT_EQ(chooser.calls[0].kind, "save");
  EXPECT_EQ(chooser.calls[0].folder, paramFolder) << "the family's PARAM folder";
  EXPECT_EQ(chooser.calls[0].filter, services::csGetLangText(5018));
  EXPECT_EQ(chooser.calls[0].proposed, "");
  // The messages are reduced to the short codes of the table so that one comparison covers their
  // number, order and kind. A text that is none of the three expected ones becomes "? " and the
  // text itself, which then shows up in the failure.
  std::vector<std::string> got;
  for (const auto& m : messages->shown) {
    EXPECT_EQ(m.title, "FILE & PRINT");
    // Message 8 is compared by its beginning because the file's name follows it on a new line. The
    // part after the first line break is kept, so a question about test.cnd becomes "8 test.cnd".
    if (m.text.starts_with(services::csGetMsgText(8))) {
      got.push_back("8 " + m.text.substr(m.text.find('\n') + 1));
      EXPECT_EQ(m.buttons & 0xF, services::kMbYesNo);
    } else if (m.text == services::csGetMsgText(7)) {
      got.push_back("7");
    } else if (m.text == services::csGetMsgText(9)) {
      got.push_back("9");
    } else {
      got.push_back("? " + m.text);
    }
  }
  EXPECT_EQ(got, c.messages);
  const std::string cndBytes = tev::testing::readFile(param(c.cnd));
  // Written means that the bytes are neither the text put there before nor empty. After No to the
  // first question the file still reads "old test.cnd", so the left side is false, as the table
  // says.
  EXPECT_EQ(cndBytes != "old " + c.cnd && !cndBytes.empty(), c.cndWritten);
  const std::string bmpBytes = tev::testing::readFile(param(c.bmp));
  // "BM" is the signature at the start of a bitmap file. The old text starts with "old", so a kept
  // file cannot pass for a new one.
  EXPECT_EQ(bmpBytes.starts_with("BM"), c.bmpWritten);
  // The name is remembered only when the whole save ended with message 9. cndWritten is tested
  // first because back() must not be called on an empty list; each case that writes the file lists
  // at least one message.
  if (c.cndWritten && c.messages.back() == "9") {
    EXPECT_EQ(d.model().csLastCnd(), param(c.cnd).string());
  } else {
    EXPECT_EQ(d.model().csLastCnd(), "");
  }
  EXPECT_TRUE(d.isVisible()) << "the dialog is shown again after the grab";
}

// In the fourth case a single No ends the command: the bitmap is neither asked about nor written,
// and no report follows. In the last case No concerns the bitmap alone, so the condition file is
// new, the picture stays old and message 9 still appears. Case names become part of the test names
// and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, FileSaveTable,
    ::testing::Values(
        SaveCase{"Plain", "test", {}, {}, "test.cnd", "test.bmp", true, true, {"9"}},
        SaveCase{"UpperCaseNameInAFolderWithCapitals", "Runs A/Test.CND", {}, {}, "Runs A/Test.CND",
                 "Runs A/test.bmp", true, true, {"9"}},
        SaveCase{"BothExistYesTwice", "test", {"test.cnd", "test.bmp"}, {services::kIdYes, services::kIdYes},
                 "test.cnd", "test.bmp", true, true, {"8 test.cnd", "8 test.bmp", "9"}},
        SaveCase{"NoToTheConditionFileWritesNothing", "test", {"test.cnd", "test.bmp"}, {services::kIdNo},
                 "test.cnd", "test.bmp", false, false, {"8 test.cnd"}},
        SaveCase{"NoToTheBitmapAloneStillWritesTheFile", "test", {"test.cnd", "test.bmp"},
                 {services::kIdYes, services::kIdNo}, "test.cnd", "test.bmp", true, false,
                 {"8 test.cnd", "8 test.bmp", "9"}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(ScopeDialogsTest, WithoutChkDataTheFileHasNoSamplesAndTheMemoIsThePlotWindows) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  plot->model().setTxtComment("memo of the run");
  FilePrintDialog& d = fileDialog();
  EXPECT_TRUE(d.controls().get<QCheckBox>("chkData")->isChecked()) << "ticked when the dialog opens";
  // The first save uses the tick as the dialog opened with it; the second follows after it is
  // cleared. Both files come from the same session, so the tick accounts for the {Data} section
  // being there or not.
  chooser.answers = {param("with").string()};
  d.controls().get<QPushButton>("cmdSave")->click();
  d.controls().get<QCheckBox>("chkData")->setChecked(false);
  chooser.answers = {param("without").string()};
  d.controls().get<QPushButton>("cmdSave")->click();

  Oscillo read;
  model::ValueTables values;
  model::MonitorList monitors{values};
  const CondFileContext none{.monitors = monitors};
  const std::string with = tev::testing::readFile(param("with.cnd"));
  const std::string without = tev::testing::readFile(param("without.cnd"));
  // Turns the file's UTF-16 bytes, low byte first, into UTF-8 so that sections can be searched
  // for.
  const auto text = [](const std::string& bytes) {
    std::u16string t;
    // Starts at 2 to pass over the byte order mark. The test on i + 1 leaves out a lone last byte
    // and also makes an empty input give an empty text. The casts to unsigned char keep bytes of
    // 0x80 and above from being sign-extended: 0x7B 0x00 gives 0x007B, the opening brace.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      t.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return codepage::toUtf8(t);
  };
  EXPECT_NE(text(with).find("{Data}"), std::string::npos);
  EXPECT_EQ(text(without).find("{Data}"), std::string::npos);
  // The memo is written under the header of the program's language, English.
  EXPECT_NE(text(without).find("{!Memo}\r\nmemo of the run\r\n"), std::string::npos);
  // The reader returns 0 for a file it accepted.
  ASSERT_EQ(wReadScopeCondFile(read, none, param("without.cnd"), false, false), 0);
  // The memo is kept per language, with English at index 1. It comes back with a line end that the
  // text set in the plot window did not have.
  EXPECT_EQ(read.csLoadedMemo[1], "memo of the run\r\n");
  EXPECT_EQ(read.csLoadedMemo[0], "");
}

TEST_F(ScopeDialogsTest, WithThePlotWindowHiddenTheMemoIsEmptyAndALoadOnlyRemembersTheName) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  plot->model().setTxtComment("memo of the run");
  FilePrintDialog& d = fileDialog();
  // A condition file with another time base, to load.
  Oscillo other;
  other.vDefaultScopeChannels();
  other.vDefaultScopeTrigger();
  // Must differ from the session's own time base, or the checks below could not tell a load from
  // no load.
  other.udScopeTrigger.wTimeDiv = 20;
  model::ValueTables values;
  model::MonitorList monitors{values};
  ASSERT_EQ(wWriteScopeCondFile(other, CondFileContext{.monitors = monitors}, param("other.cnd"), "", "", false), 0);

  // Hidden only now, because the dialog is opened by a button of the plot window.
  plot->hide();
  chooser.answers = {param("hidden").string()};
  d.model().cmdSaveClick();
  Oscillo read;
  // The condition file is written and readable although the picture could not be taken; message 7
  // below reports the missing picture.
  ASSERT_EQ(wReadScopeCondFile(read, CondFileContext{.monitors = monitors}, param("hidden.cnd"), false, false), 0);
  EXPECT_EQ(read.csLoadedMemo[0], "");
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().text, services::csGetMsgText(7)) << "no picture without the plot window";

  const std::int32_t timeDiv = session->scope().udScopeTrigger.wTimeDiv;
  chooser.answers = {param("other.cnd").string()};
  d.model().cmdLoadClick();
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, timeDiv) << "nothing loaded";
  EXPECT_EQ(d.model().csLastCnd(), param("other.cnd").string());

  // With the plot window shown the same load applies the file.
  plot->show();
  chooser.answers = {param("other.cnd").string()};
  d.model().cmdLoadClick();
  EXPECT_EQ(chooser.calls.back().proposed, param("other.cnd").string()) << "the last name is proposed";
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, 20);
}

// The plot as the chart draws it: each series' points and whether it is shown.
struct ChartPicture {
  // One list for each series. An empty optional marks a point without a value, so a gap is not
  // taken for a point at zero.
  std::vector<std::vector<std::optional<double>>> points;
  std::vector<bool> shown;
  // Compares the values exactly, without a tolerance: a trace that comes back from a file slightly
  // rounded counts as different.
  bool operator==(const ChartPicture&) const = default;
};
ChartPicture chartPicture(OscilloPlotWindow& window) {
  ChartPicture p;
  // The points are copied out of the chart, so a picture taken before a load stays as it was when
  // the chart is filled anew.
  const ui::chart::ChartData& chart = window.model().chart();
  for (int series = 0; series < chart.seriesCount(); ++series) {
    std::vector<std::optional<double>> y;  // nothing where no point is written
    for (int point = 0; point < chart.pointCount(); ++point) y.push_back(chart.y(series, point));
    p.points.push_back(std::move(y));
    p.shown.push_back(chart.shown(series));
  }
  return p;
}

// The {Data} rows of a written condition file whose four fields are all "S".
int emptyDataRows(const fs::path& file) {
  const services::TextFileResult read = services::csReadTextFile(file);
  const std::string text = read.utf8();
  const std::size_t data = text.find("{Data}\r\n");
  const std::size_t end = text.find("{ExpandValue}");
  // Minus one tells a file without the section from one with no empty rows, so a caller that
  // expects 0 fails when no samples were saved at all.
  if (data == std::string::npos || end == std::string::npos) return -1;
  int empty = 0;
  // The 8 is the length of "{Data}\r\n", so the rows start right after the section's header and
  // end before {ExpandValue}.
  std::istringstream rows(text.substr(data + 8, end - data - 8));
  std::string row;
  while (std::getline(rows, row)) {
    // getline removes the line feed but leaves the carriage return, which is why it is among the
    // skipped characters. "S,S,S,S" counts as empty, "12,S,S,S" does not because of its digits,
    // and a blank line is left out because it has no S.
    if (row.find_first_not_of("S, \r") == std::string::npos && row.find('S') != std::string::npos) ++empty;
  }
  return empty;
}

// The dialogs in the UI language of the parameter, English or Japanese.
class ScopeDialogsInLanguages : public ScopeDialogsTest, public ::testing::WithParamInterface<std::int32_t> {};

// Load the adjustment preset with its samples, save "With samples", load
// another file, and load the saved one back: the same traces and memo.
TEST_P(ScopeDialogsInLanguages, SavesTheTracesShownAndLoadsBackToThem) {
  const std::int32_t language = GetParam();
  context.settings.wLanguage = language;
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  const fs::path adjust = fs::path(TEV_SAMPLE_DATA_DIR) / "L6" / "DAT" / "CLIST_ADJUST.CSV";
  chooser.answers = {adjust.string()};
  d.controls().get<QPushButton>("cmdLoad")->click();
  // The message text is read only when the check fails, and then the list has a first entry.
  ASSERT_TRUE(messages->shown.empty()) << messages->shown.front().text;
  const ChartPicture loaded = chartPicture(*plot);
  // Makes sure that there is a trace to compare. With an empty chart, the comparison at the end
  // would pass without proving anything.
  ASSERT_TRUE(plot->model().chart().drawable(0, 150)) << "CH1's trace shows";
  const std::string memo = plot->model().txtComment();
  ASSERT_FALSE(memo.empty());

  ASSERT_TRUE(d.controls().get<QCheckBox>("chkData")->isChecked());
  chooser.answers = {param("adjust").string()};
  d.controls().get<QPushButton>("cmdSave")->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, services::csGetMsgText(9));
  EXPECT_EQ(emptyDataRows(param("adjust.cnd")), 0) << "every row holds the samples shown";

  // Another picture in between: a preset without samples empties the traces.
  chooser.answers = {(fs::path(TEV_SAMPLE_DATA_DIR) / "L6" / "DAT" / "CLIST00.CSV").string()};
  d.controls().get<QPushButton>("cmdLoad")->click();
  // The load in between must really change the picture; otherwise the last comparison would hold
  // even if loading the saved file did nothing.
  ASSERT_FALSE(chartPicture(*plot) == loaded);

  chooser.answers = {param("adjust.cnd").string()};
  d.controls().get<QPushButton>("cmdLoad")->click();
  // Still the one message of the save, so neither of the two later loads reported anything.
  EXPECT_EQ(messages->shown.size(), 1u) << "loaded without a message";
  EXPECT_TRUE(chartPicture(*plot) == loaded) << "the saved file loads back to the same traces";
  EXPECT_EQ(plot->model().txtComment(), memo);
  // One picture for each language, so the second run of the test does not overwrite the first
  // one's.
  save(*plot, language == services::kLanguageJapanese ? "frmOscilloB_with_samples_reloaded_ja.png"
                                                       : "frmOscilloB_with_samples_reloaded_en.png");
}

// A file that is not a condition file, loaded through the dialog: the plot
// window refuses it with message 6 and the reason, which the program's
// message box shows whole, in the UI language.
TEST_P(ScopeDialogsInLanguages, TheMessageBoxShowsTheReasonWhole) {
  const std::int32_t language = GetParam();
  context.settings.wLanguage = language;
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  // The name ends in .cnd like a real condition file, so the refusal has to come from the content:
  // the first line is a row of column titles and not a section in braces.
  tev::testing::writeFixture(param("sweep.cnd"), "Data,,,,,Data(Converted),,,,,Calc,,,,Result,\r\n");
  chooser.answers = {param("sweep.cnd").string()};
  d.controls().get<QPushButton>("cmdLoad")->click();
  ASSERT_EQ(messages->shown.size(), 1u);
  const std::string reason =
      language == services::kLanguageJapanese
          ? "1行目: オシロスコープ条件ファイルのセクションで始まっていません。"
          : "Line 1: the file does not begin with a section of an oscilloscope condition file.";
  // The reason stands on its own line under the text of message 6, and both are in the language
  // set at the start of the test.
  EXPECT_EQ(messages->shown[0].text, services::csGetMsgText(6) + "\n" + reason);
  ASSERT_NO_FATAL_FAILURE(expectShownWhole(messages->shown[0], language == services::kLanguageJapanese
                                                                     ? "frmMsgBox_condition_file_refused_ja.png"
                                                                     : "frmMsgBox_condition_file_refused_en.png"));
}

// Save on a full disk: the dialog's message names the file and the system's
// reason under message 7, and the program's message box shows it whole, in
// the UI language. The failure is injected (the tests may run as the
// superuser, whom no permission stops).
TEST_P(ScopeDialogsInLanguages, AFailedSaveShowsTheFileAndTheReasonWhole) {
  const std::int32_t language = GetParam();
  context.settings.wLanguage = language;
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  const fs::path file = param("full disk.cnd");
  chooser.answers = {param("full disk").string()};
  {
    // The callback returns true to let a stage go on and false to make it fail with the given
    // error. Only the write of this one file fails. The fault ends with the block, so the
    // screenshot saved later is not affected.
    atomicfile::ScopedFault fault(
        [&](atomicfile::Stage stage, const fs::path& target) {
          return target != file || stage != atomicfile::Stage::Write;
        },
        ENOSPC);
    d.controls().get<QPushButton>("cmdSave")->click();
  }
  ASSERT_EQ(messages->shown.size(), 1u);
  // The path and the system's words are put into the sentence unchanged; the part in parentheses
  // stays English in the Japanese message too.
  const std::string reason =
      language == services::kLanguageJapanese
          ? "ファイル「" + file.string() + "」を書き込めませんでした (No space left on device)。"
          : "The file \"" + file.string() + "\" could not be written (No space left on device).";
  EXPECT_EQ(messages->shown[0].text, services::csGetMsgText(7) + "\n" + reason);
  // The failed write leaves no partial file under the chosen name.
  EXPECT_FALSE(fs::exists(file));
  ASSERT_NO_FATAL_FAILURE(expectShownWhole(messages->shown[0], language == services::kLanguageJapanese
                                                                     ? "frmMsgBox_condition_file_not_written_ja.png"
                                                                     : "frmMsgBox_condition_file_not_written_en.png"));
}

// Runs each test of the class twice, once per language. The name function gives readable suffixes
// in place of an index.
INSTANTIATE_TEST_SUITE_P(Languages, ScopeDialogsInLanguages,
                         ::testing::Values(services::kLanguageEnglish, services::kLanguageJapanese),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return info.param == services::kLanguageJapanese ? std::string("Japanese")
                                                                            : std::string("English");
                         });

TEST_F(ScopeDialogsTest, ADropLoadsTheFirstConditionFileInDroppedOrder) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  model::ValueTables values;
  model::MonitorList monitors{values};
  // The two time bases show which file was loaded, and the capitals in "first.CND" show that the
  // ending is matched without regard to case.
  for (const auto& [name, timeDiv] : {std::pair{"first.CND", 20}, std::pair{"second.cnd", 50}}) {
    Oscillo s;
    s.vDefaultScopeChannels();
    s.vDefaultScopeTrigger();
    s.udScopeTrigger.wTimeDiv = timeDiv;
    ASSERT_EQ(wWriteScopeCondFile(s, CondFileContext{.monitors = monitors}, param(name), "", "", true), 0);
  }
  tev::testing::writeFixture(param("notes.txt"), "text");
  // Sends the pair of events a real drop consists of. The events hold only a pointer to the data,
  // so it has to live until both have been handled; sendEvent returns after that. The drag is
  // accepted even when the files hold no condition file.
  const auto drop = [&](const std::vector<std::string>& names) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& n : names) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(param(n).string())));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&d, &event);
  };
  const std::int32_t timeDiv = session->scope().udScopeTrigger.wTimeDiv;
  // A text file alone is taken without effect: the time base and the last name both stay.
  drop({"notes.txt"});
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, timeDiv);
  EXPECT_EQ(d.model().csLastCnd(), "");
  // The text file is passed over, not treated as the end of the search. The next one, first.CND
  // with 20, is loaded, and second.cnd with 50 is left alone.
  drop({"notes.txt", "first.CND", "second.cnd"});
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, 20);
  EXPECT_EQ(d.model().csLastCnd(), param("first.CND").string());
}

TEST_F(ScopeDialogsTest, TheBitmapIsThePlotWindowsPictureAndTheClipboardStaysAsItWas) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  // A known text, so that a picture taken by way of the clipboard would show as a change.
  QApplication::clipboard()->setText("the user's clipboard");
  chooser.answers = {param("Picture").string()};
  d.controls().get<QPushButton>("cmdBitmap")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard");
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown.back().text, services::csGetMsgText(9));
  const QImage picture(QString::fromStdString(param("Picture.bmp").string()));
  ASSERT_FALSE(picture.isNull()) << "a readable bitmap";
  EXPECT_EQ(readBytes(param("Picture.bmp")).substr(0, 2), "BM");
  // Compared with a fresh grab instead of fixed numbers, so the check holds for whatever size the
  // window has on this platform.
  EXPECT_EQ(picture.size(), plot->grab().size());
  EXPECT_EQ(d.model().csLastBmp(), param("Picture.bmp").string());
  EXPECT_TRUE(d.isVisible());
  // The next bitmap dialog proposes the last name.
  chooser.answers = {};
  // With no answer left this dialog is cancelled, so nothing is written; the click serves only to
  // record what was proposed.
  d.controls().get<QPushButton>("cmdBitmap")->click();
  EXPECT_EQ(chooser.calls.back().proposed, param("Picture.bmp").string());
  EXPECT_EQ(chooser.calls.back().filter, services::csGetLangText(5019));
}

TEST_F(ScopeDialogsTest, AFailedBitmapWriteShowsMessage7KeepsTheOldFileAndTheDialogComesBack) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  tev::testing::writeFixture(param("kept.bmp"), "old picture");
  {
    // Fails the write stage for any file. The test clicks Bitmap alone inside this block, so no
    // target needs to be picked out.
    atomicfile::ScopedFault fault([](atomicfile::Stage stage, const fs::path&) {
      return stage != atomicfile::Stage::Write;
    });
    chooser.answers = {param("kept.bmp").string()};
    d.controls().get<QPushButton>("cmdBitmap")->click();
  }
  // The script is empty, so the question about kept.bmp is answered with Yes; the write is then
  // tried and message 7 follows.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[0].text, services::csGetMsgText(8)) << "message 8 alone for the bitmap command";
  EXPECT_EQ(messages->shown[1].text, services::csGetMsgText(7));
  // The old content survives although the overwrite was confirmed.
  EXPECT_EQ(readBytes(param("kept.bmp")), "old picture");
  EXPECT_EQ(d.model().csLastBmp(), "");
  EXPECT_TRUE(d.isVisible());

  // No picture to take (the plot window is not on the screen): the same.
  messages->shown.clear();
  plot->hide();
  chooser.answers = {param("kept.bmp").string()};
  d.controls().get<QPushButton>("cmdBitmap")->click();
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].text, services::csGetMsgText(7));
  EXPECT_EQ(readBytes(param("kept.bmp")), "old picture");
  EXPECT_TRUE(d.isVisible());
  plot->show();

  // A failed picture during Save still writes the condition file, and says 7.
  messages->shown.clear();
  {
    // Only a write to a .bmp file fails, so the condition file of the same command goes through.
    atomicfile::ScopedFault fault([](atomicfile::Stage stage, const fs::path& target) {
      return !(stage == atomicfile::Stage::Write && target.extension() == ".bmp");
    });
    chooser.answers = {param("run").string()};
    d.controls().get<QPushButton>("cmdSave")->click();
  }
  ASSERT_EQ(messages->shown.size(), 1u);
  EXPECT_EQ(messages->shown[0].text, services::csGetMsgText(7));
  EXPECT_FALSE(services::boFileMissing(param("run.cnd")));
  EXPECT_TRUE(services::boFileMissing(param("run.bmp")));
  // The condition file exists, yet its name is not remembered because the command as a whole ended
  // with message 7.
  EXPECT_EQ(d.model().csLastCnd(), "");
  EXPECT_TRUE(d.isVisible());
}

TEST_F(ScopeDialogsTest, CancelledDialogsChangeNothing) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  // No answers are set, so each of the three dialogs returns an empty path, which counts as
  // cancelled.
  for (const char* button : {"cmdLoad", "cmdSave", "cmdBitmap"}) d.controls().get<QPushButton>(button)->click();
  chooser.printerChosen = false;
  d.controls().get<QPushButton>("cmdPrint")->click();
  // Three file dialogs and the refused printer dialog. The count shows that each button really got
  // as far as asking.
  EXPECT_EQ(chooser.calls.size(), 4u);
  EXPECT_TRUE(messages->shown.empty());
  EXPECT_TRUE(fs::is_empty(paramFolder));
  EXPECT_FALSE(fs::exists(chooser.pdf));
}

TEST_F(ScopeDialogsTest, PrintingWritesOnePageOfThePlotWindow) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  d.controls().get<QPushButton>("cmdPrint")->click();
  const std::string pdf = readBytes(chooser.pdf);
  ASSERT_TRUE(pdf.starts_with("%PDF")) << "the page went to the printer";
  std::size_t pages = 0;
  // Counts the page objects in the PDF's text. The search goes on one character after each hit so
  // that it does not find the same one again.
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    // "/Type /Pages", 12 characters long, marks the node that lists the pages. It begins like a
    // page object and would otherwise be counted as a second page.
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  EXPECT_EQ(pages, 1u);
  EXPECT_TRUE(messages->shown.empty()) << "printing reports nothing";
  EXPECT_TRUE(d.isVisible());
}

struct FitCase {
  const char* name;
  QSize picture;
  QRect page;
  // The expected rectangle in the page's coordinates; an empty one when there is nothing to draw.
  QRect placed;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class PrintFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PrintFit, FullWidthOrFullHeightCentred) {
  // The picture is scaled by the smaller of the two ratios. For 400 by 100 on 500 by 1000 that is
  // 500 / 400 = 1.25, giving 500 by 125, and the top is (1000 - 125) / 2 = 437.5, cut to 437. The
  // third case has a page that does not start at zero, which shows that its origin is kept.
  EXPECT_EQ(fitCentred(GetParam().picture, GetParam().page), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintFit,
    ::testing::Values(FitCase{"WiderThanThePage", QSize(400, 100), QRect(0, 0, 500, 1000), QRect(0, 437, 500, 125)},
                      FitCase{"TallerThanThePage", QSize(100, 400), QRect(0, 0, 1000, 500), QRect(437, 0, 125, 500)},
                      FitCase{"SameRatio", QSize(50, 100), QRect(10, 20, 500, 1000), QRect(10, 20, 500, 1000)},
                      FitCase{"NoPicture", QSize(0, 0), QRect(0, 0, 500, 1000), QRect()}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Draws into an image in place of a printer, so single pixels can be checked. The picture fills
// rows 437 to 561: 436 and 564 lie outside it, 439 and 561 inside. Columns 0 and 499 show that it
// reaches both edges of the page.
TEST(PrintPage, TheWidePictureSpansThePageAndIsCentredVertically) {
  QImage page(500, 1000, QImage::Format_RGB32);
  // A new QImage has undefined content, so the page must be filled before pixels outside the
  // picture can be compared.
  page.fill(Qt::white);
  QImage picture(400, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(printPicture(page, picture));
  const auto red = [&](int x, int y) { return page.pixelColor(x, y) == QColor(Qt::red); };
  EXPECT_TRUE(red(0, 500));
  EXPECT_TRUE(red(499, 500));
  EXPECT_FALSE(red(250, 436));
  EXPECT_TRUE(red(250, 439));
  EXPECT_TRUE(red(250, 561));
  EXPECT_FALSE(red(250, 564));
}

// ---- EASY SETTING --------------------------------------------------------

TEST_F(ScopeDialogsTest, ThePresetPickerListsPreviewsAndAppliesOnOk) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  model::ValueTables values;
  model::MonitorList monitors{values};
  // The preset files have to be there before the dialog opens and lists them.
  testing::writePresetSet(scopeSettingsFolder(0), CondFileContext{.monitors = monitors});
  openPlot();
  auto* d = openDialog<PresetDialog>("cbEasySetting", ScopeDialog::Easy);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isModal());
  // The picker becomes active some time after the dialog is shown, so the list is read only after
  // this wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->picker().activated(); }));
  auto* list = d->controls().get<QComboBox>("cmbList");
  EXPECT_TRUE(list->isEnabled());
  EXPECT_EQ(list->itemText(0), "#00:Speed");
  // The third entry is preset 07: a position in the list is not the preset's number.
  EXPECT_EQ(list->itemText(2), "#07:I/O");
  EXPECT_EQ(d->controls().get<QLineEdit>("txtSource")->text(), "CH2 FALL");
  // Each name box shows its name from the start, with the whole name as its tool tip.
  for (QWidget* w : d->controls().array("txtName")) {
    auto* name = static_cast<QLineEdit*>(w);
    EXPECT_EQ(name->cursorPosition(), 0) << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), name->text());
  }
  save(*d, "frmOscilloEasy.png");
  list->setCurrentIndex(1);
  EXPECT_EQ(d->controls().get<QLineEdit>("txtName", 6)->text(), "-");
  save(*d, "frmOscilloEasy-math.png");
  d->controls().get<QPushButton>("cmdOK")->click();
  // The closed dialog is deleted later, through a posted event that has to be delivered by hand
  // here. The pointer d must not be used after this line.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(session->visible(ScopeDialog::Easy));
  // The values of the second entry, chosen above, are now in the session: its time base and the
  // math channel switched on.
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, 20);
  EXPECT_EQ(session->scope().udScopeChannels[kMathChannel].boOn, kFlagOn);
}

TEST_F(ScopeDialogsTest, WithoutPresetFilesTheListIsEmptyAndDisabled) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  // A copy, not a reference, so that it keeps the state from before OK.
  const ScopeTriggerSetting before = session->scope().udScopeTrigger;
  auto* d = openDialog<PresetDialog>("cbEasySetting", ScopeDialog::Easy);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->picker().activated(); }));
  auto* list = d->controls().get<QComboBox>("cmbList");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(list->isEnabled());
  d->controls().get<QPushButton>("cmdOK")->click();
  EXPECT_EQ(session->scope().udScopeTrigger, before);
}

// ---- MEASURE -------------------------------------------------------------

TEST_F(ScopeDialogsTest, TheMeasurementShowsTheShownChannelsAndTheirValues) {
  prepare([](Oscillo& s) {
    analog(s, 0, 3);
    analog(s, 2, 7);
    s.udScopeTrigger.wTimeDiv = 100;
  });
  openPlot();
  Oscillo& s = session->scope();
  // Puts the ramp 0 to 99 into the third channel before the dialog opens. Each sample also needs
  // its empty flag turned off to count as a value.
  for (std::size_t k = 0; k < 100; ++k) {
    s.udScopeAcqBuf.channels[2].raw[k] = static_cast<std::int32_t>(k);
    s.udScopeAcqBuf.channels[2].empty[k] = kFlagOff;
  }
  auto* d = openDialog<MeasureDialog>("cbMeasure", ScopeDialog::Measure);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isModal());
  auto* list = d->controls().get<QComboBox>("cmbCh");
  // The list holds only the shown channels, here the first and the third. The entry's data carries
  // the channel's index, so position 1 stands for channel 2, labelled CH3.
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->itemText(1), "CH3");
  EXPECT_EQ(list->itemData(1).toInt(), 2);
  EXPECT_EQ(d->controls().get<QLineEdit>("txtTime", 0)->text(), "0.0ms");
  // The last of the 100 samples: 99 steps of 10 ms make 990 ms.
  EXPECT_EQ(d->controls().get<QLineEdit>("txtTime", 1)->text(), "990.0ms");
  EXPECT_EQ(d->controls().get<QLineEdit>("txtMax")->text(), "0.0") << "CH1 holds nothing";
  list->setCurrentIndex(1);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it itself.
  emit list->activated(1);
  EXPECT_EQ(d->controls().get<QLineEdit>("txtMax")->text(), "99.0");
  // The mean of 0 to 99 is 4950 / 100 = 49.5.
  EXPECT_EQ(d->controls().get<QLineEdit>("txtAve")->text(), "49.5");
  save(*d, "frmOscilloMea.png");
  d->controls().get<QPushButton>("cmdCancel")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(session->visible(ScopeDialog::Measure));
}

TEST_F(ScopeDialogsTest, WithNoChannelShownTheMeasurementStaysEmpty) {
  prepare([](Oscillo&) {});
  openPlot();
  // The measure button stays disabled without a shown channel; the dialog itself shows nothing.
  EXPECT_FALSE(plotButton<QPushButton>("cbMeasure")->isEnabled());
  // Built directly because the disabled button cannot open it. It lives on the stack and is gone
  // before TearDown starts.
  MeasureDialog d(session->dialogEnv(), plot);
  EXPECT_EQ(d.controls().get<QComboBox>("cmbCh")->count(), 0);
  for (const char* box : {"txtMax", "txtMin", "txtAve", "txtRMS"}) {
    // Without a channel the boxes stay blank, unlike a shown channel without samples, which gives
    // "0.0".
    EXPECT_EQ(d.controls().get<QLineEdit>(box)->text(), "") << box;
  }
  EXPECT_EQ(d.controls().get<QLineEdit>("txtTime", 0)->text(), "");
}

TEST_F(ScopeDialogsTest, FilePrintScreenshot) {
  prepare([](Oscillo& s) { analog(s, 0, 3); });
  openPlot();
  FilePrintDialog& d = fileDialog();
  EXPECT_FALSE(d.isModal());
  EXPECT_EQ(d.windowTitle(), "FILE & PRINT");
  save(d, "frmOscilloFile.png");
  // A second click while it is shown opens nothing new.
  plotButton<QPushButton>("cbFilePrint")->click();
  // The host still holds the very same object, so the reference from the first click stays valid.
  EXPECT_EQ(static_cast<WidgetDialogHost*>(session->host(ScopeDialog::File))->dialog(), &d);
}

}  // namespace
}  // namespace tev::scope
