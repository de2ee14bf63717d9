// The terminal's behaviour without its window: a recording host stands for
// the window's controls, the main window's calls and the link, whose result
// codes and answers each test sets.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/terminal/term_commands.h"
#include "tool/terminal/term_core.h"

namespace tev::terminal {
namespace {

// Drives the terminal's core without a window and checks what it shows, stores, sends and counts.
// One recording object plays both the window and the link: a test puts a line into its entry,
// calls send, and reads back the appended lines, the sent commands and the ordered call list.
// Answers are not delivered by the link here; a test hands them over with answer(), which lowers
// the count of pending replies that a sent command raised. That count links the tests, because a
// core with two replies outstanding takes no further line until one arrives. Later tests cover
// closing during a send, the one-line entry rule and the command table.
class RecordingHost : public TermHost, public TermLink {
 public:
  std::string entry;
  bool entryEnabled = true;
  std::vector<std::string> dropDown;
  std::int32_t selected = -1;
  std::vector<std::string> lines;
  int refreshes = 0;
  int statusToggles = 0;
  int lifts = 0;
  std::vector<std::string> sent;
  std::int32_t nextCode = 0;
  std::map<std::int32_t, std::string> answers;  // by key
  std::vector<std::string> calls;               // StopAction, RedrawMotorStatus, pointer, unload
  // Runs inside every hand-over and stays set, unlike duringAppend, which is used up by its first
  // call.
  std::function<void()> duringSend;
  std::function<void()> duringAppend;

  std::string entryText() override { return entry; }
  void setEntryText(const std::string& text) override { entry = text; }
  void setEntryEnabled(bool enabled, bool) override { entryEnabled = enabled; }
  // As a new list arrives the selection falls back to -1, while the entry text is left alone.
  void showDropDown(const std::vector<std::string>& entries) override {
    dropDown = entries;
    selected = -1;
  }
  // Copies the chosen entry into the field as a combo box would. Index -1 leaves the text as it
  // is, so the core has to empty the field itself when Down returns to position 0; an index past
  // the list throws from at() and fails the test.
  void selectDropDown(std::int32_t index) override {
    selected = index;
    if (index >= 0) entry = dropDown.at(static_cast<std::size_t>(index));
  }
  void appendResult(const std::string& line) override {
    lines.push_back(line);
    // The hook is taken out before it is called, so it runs for the first appended line only and
    // cannot re-enter itself if it appends something.
    if (duringAppend) std::exchange(duringAppend, {})();
  }
  void refreshStatus() override { ++refreshes; }
  void toggleStatusWindow() override { ++statusToggles; }
  void liftRestriction() override { ++lifts; }
  // The brackets show exactly which text reached the calculator: "!#5+k12" must give
  // "calc[#5+k12]", without the exclamation mark and in its typed case.
  std::string calculate(std::string_view expr) override { return "calc[" + std::string(expr) + "]"; }
  // Takes a number, not the typed text, so "#0300" is expected as "ext 300" with the leading zero
  // gone.
  std::string extMonitorLine(std::int32_t number) override { return "ext " + std::to_string(number); }
  std::int32_t execText(const std::string& cmd) override {
    sent.push_back(cmd);
    calls.push_back("send " + cmd);
    if (duringSend) duringSend();
    return nextCode;
  }
  // A key no test has set gives an empty text. Tests that only need the pending count lowered can
  // therefore answer with an arbitrary key.
  std::string answerText(std::int32_t, std::int32_t key) override { return answers[key]; }
  void stopAction() override { calls.push_back("StopAction"); }
  void redrawMotorStatus() override { calls.push_back("RedrawMotorStatus"); }
  void setBusyPointer(bool busy) override { calls.push_back(busy ? "hourglass" : "default pointer"); }
  void unloadNow() override { calls.push_back("unload"); }
};

class TermCoreTest : public ::testing::Test {
 protected:
  void type(const std::string& text) {
    host.entry = text;
    core.send();
  }
  // Must stay declared before core: members are built in declaration order, and core is handed
  // this object twice, once as the window and once as the link.
  RecordingHost host;
  TermCore core{host, host};
};

// ---- dispatch ----

struct DispatchCase {
  const char* name;
  std::string typed;
  std::vector<std::string> lines;  // appended by the send itself
  std::vector<std::string> sent;
  std::vector<std::string> history;
  // Replies still awaited right after the send, with no answer delivered. Rows that leave out the
  // trailing fields expect 0 here and no toggle or lift.
  std::int32_t pending = 0;
  int toggles = 0;
  int lifts = 0;
};

TEST_F(TermCoreTest, EachKindOfLineIsEchoedStoredSentOrAnsweredLocallyAsItsRowSays) {
  const DispatchCase cases[] = {
      {"empty entry", "", {}, {}, {}},
      {"blanks go to the link", "   ", {"   "}, {"   "}, {"   "}, 1},
      {"lower-case s shows the status window", "s", {}, {}, {}, 0, 1},
      {"the service command in lower case", "mervlath", {}, {}, {}, 0, 0, 1},
      {"the service command with a blank goes to the link", "MERVLATH ", {"MERVLATH "}, {"MERVLATH "},
       {"MERVLATH "}, 1},
      {"a calculator line keeps its case", "!#5+k12", {"calc[#5+k12]"}, {}, {"!#5+k12"}},
      {"hash and four digits is local", "#0300", {"#0300", "ext 300"}, {}, {"#0300"}},
      {"hash and three digits goes to the drive", "#030", {"#030"}, {"#030"}, {"#030"}, 1},
      {"hash and five digits goes to the drive", "#03000", {"#03000"}, {"#03000"}, {"#03000"}, 1},
      {"a reset word upper-cased, OK at once", "\"rst", {"\"RST", "OK"}, {"\"RST"}, {"\"RST"}},
      {"reset @98 with an argument", "@98 1", {"@98 1", "OK"}, {"@98 1"}, {"@98 1"}},
      {"no-operation", "\"nop", {"\"NOP", "OK"}, {"\"NOP"}, {"\"NOP"}},
      {"initialisation alone awaits nothing", "\"ini", {"\"INI"}, {"\"INI"}, {"\"INI"}},
      {"initialisation with a blank is counted", "\"INI ", {"\"INI "}, {"\"INI "}, {"\"INI "}, 1},
      {"a version request is counted", "@44", {"@44"}, {"@44"}, {"@44"}, 1},
  };
  for (const DispatchCase& c : cases) {
    // Every row gets its own host and core. With a shared core, the row of blanks and the row
    // "MERVLATH " would leave two replies outstanding, and the calculator row after them would be
    // refused.
    RecordingHost h;
    TermCore t(h, h);
    h.entry = c.typed;
    t.send();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(h.lines, c.lines);
    EXPECT_EQ(h.sent, c.sent);
    EXPECT_EQ(t.history().entries(), c.history);
    EXPECT_EQ(t.wPendingReplies(), c.pending);
    EXPECT_EQ(h.statusToggles, c.toggles);
    EXPECT_EQ(h.lifts, c.lifts);
    EXPECT_TRUE(h.entryEnabled);
    EXPECT_EQ(h.entry, "") << "the entry is emptied after a send";
  }
}

TEST_F(TermCoreTest, AResetWordStopsTheMonitorsFirstShowsTheHourglassAndRedrawsTheMotorState) {
  type("@90");
  // The whole list is compared, so the order counts: monitors stop before the line goes out, and
  // the pointer is restored before the motor state is redrawn.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"StopAction", "hourglass", "send @90", "default pointer",
                                                  "RedrawMotorStatus"}));
  EXPECT_EQ(core.wPendingReplies(), 0);
}

TEST_F(TermCoreTest, TheMotorLessSwitchAwaitsItsAnswerAndRedrawsTheMotorStateAtOnce) {
  type("@17 1");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"send @17 1", "RedrawMotorStatus"}));
  EXPECT_EQ(core.wPendingReplies(), 1);
  type("\"ini");
  // The last call would be the send itself if initialisation did not redraw too. The count stays
  // at the 1 left by "@17 1", since initialisation alone adds nothing.
  EXPECT_EQ(host.calls.back(), "RedrawMotorStatus");
  EXPECT_EQ(core.wPendingReplies(), 1);
}

TEST_F(TermCoreTest, EveryResultCodeOfAFailedSendGivesItsTextAndLeavesTheCountAlone) {
  const std::map<std::int32_t, std::string> texts = {
      {-1, "Execute Error!!"},   {-2, "Command Error!!"},   {-3, "Parameter Error!!"}, {-4, "Timeout"},
      {-5, "No CH Open!!"},      {-6, "Send Error!!"},      {-7, "DA Error!!"},        {-8, "Checksum Error!!"},
      {-9, "Timeout"},           {-10, "Sequence Error!!"}, {-11, "Out of Range!!"},   {-12, "Execute Error!!"},
      {5, "Execute Error!!"}};
  // Thirteen sends in a row work without answers because a failed send adds nothing to the count.
  // Code 5 lies outside -1 to -12 and still gets the execute error text.
  for (const auto& [code, text] : texts) {
    host.nextCode = code;
    const int refreshes = host.refreshes;
    type("@44");
    EXPECT_EQ(host.lines.back(), text) << code;
    EXPECT_EQ(host.refreshes, refreshes + 1) << "only the echo refreshes, not the error line";
    EXPECT_EQ(core.wPendingReplies(), 0);
  }
}

// ---- answers ----

TEST_F(TermCoreTest, AnswersAppendTheirTextAndCountDownEvenBelowZero) {
  host.answers = {{1, "R1S :J6:1.00"}, {2, std::string(kReceiveErrorText)}};
  type("@44");
  type("@44");
  ASSERT_EQ(core.wPendingReplies(), 2);
  // Drops the two echoes so that only the answer lines are compared. The ordinary answer gets the
  // "->" prefix; the receive error text is shown bare.
  host.lines.clear();
  const int refreshes = host.refreshes;
  core.answer(0, 1);
  core.answer(0, 2);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"->R1S :J6:1.00", "Recieve Error!!"}));
  EXPECT_EQ(host.refreshes, refreshes + 1) << "a normal line refreshes the status displays, an error line not";
  EXPECT_EQ(core.wPendingReplies(), 0);
  // An answer nobody waits for is still counted, taking the number from 0 to -1; it is not held at
  // zero.
  core.answer(0, 1);
  EXPECT_EQ(core.wPendingReplies(), -1);
}

TEST_F(TermCoreTest, AThirdLineWhileTwoAnswersAreOutstandingDoesNothingUntilOneArrives) {
  type("@44");
  type("@44");
  // Commands handled locally are held back as well, not just those for the link.
  for (const char* refused : {"@44", "S", "!1+1", "MERVLATH"}) {
    host.entry = refused;
    core.send();
    EXPECT_EQ(host.entry, refused) << "the text stays in the entry field";
  }
  EXPECT_EQ(host.sent.size(), 2u);
  EXPECT_EQ(host.statusToggles, 0);
  core.answer(0, 1);
  // The field still holds "MERVLATH" from the last pass of the loop. One answer has brought the
  // count from 2 to 1, so the same text is now accepted without being typed again.
  core.send();
  EXPECT_EQ(host.lifts, 1) << "the service command waited in the entry field";
  type("@45");
  EXPECT_EQ(host.sent.size(), 3u);
  EXPECT_EQ(host.entry, "");
}

// ---- history ----

struct HistoryCase {
  const char* name;
  std::vector<std::string> typed;
  std::vector<std::string> entries;
};

TEST_F(TermCoreTest, HistorySequences) {
  std::vector<std::string> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back("@" + std::to_string(i));
  std::vector<std::string> eleven = ten;
  eleven.push_back("@11");
  std::vector<std::string> fifthAgain = ten;
  // Ten entries are stored already, so moving "@6" from fifth place to the top must not push out
  // "@1".
  fifthAgain.push_back("@6");  // the fifth newest of ten
  const HistoryCase cases[] = {
      {"newest first", {"@1", "@2"}, {"@2", "@1"}},
      {"a repeat moves to the top", {"@1", "@2", "@1"}, {"@1", "@2"}},
      {"the eleventh drops the oldest", eleven, {"@11", "@10", "@9", "@8", "@7", "@6", "@5", "@4", "@3", "@2"}},
      {"the fifth entry again moves to the top", fifthAgain,
       {"@6", "@10", "@9", "@8", "@7", "@5", "@4", "@3", "@2", "@1"}},
      {"stored upper-cased", {"#5=1", "#5=1"}, {"#5=1"}},
      {"local commands stay out", {"@1", "S", "MERVLATH", "s"}, {"@1"}},
      {"calculator lines in their case", {"!k12", "!K12"}, {"!K12", "!k12"}},
  };
  for (const HistoryCase& c : cases) {
    RecordingHost h;
    TermCore t(h, h);
    for (const std::string& line : c.typed) {
      h.entry = line;
      t.send();
      // Without answers the third link command of a row would be refused. Three answers to one
      // line take the count below zero, which does not block the next send.
      for (std::int32_t k = 0; k < 3; ++k) t.answer(0, k);  // never two outstanding
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t.history().entries(), c.entries);
  }
}

TEST_F(TermCoreTest, UpAndDownWalkThePositionsAndSelectTheListEntries) {
  for (const char* line : {"@1", "@2", "@3"}) {
    type(line);
    core.answer(0, 0);
  }
  struct Step {
    bool up;
    std::int32_t pos;
    std::string entry;
  };
  // Position 1 is the newest entry and 0 means none, with an empty field. The repeated last steps
  // show that both ends hold: Up stays at 3 on the oldest entry, Down stays at 0.
  const Step steps[] = {{true, 1, "@3"}, {true, 2, "@2"}, {true, 3, "@1"}, {true, 3, "@1"},
                        {false, 2, "@2"}, {false, 1, "@3"}, {false, 0, ""},   {false, 0, ""}};
  for (const Step& s : steps) {
    s.up ? core.keyUp() : core.keyDown();
    EXPECT_EQ(core.history().wHistoryPos(), s.pos);
    EXPECT_EQ(host.entry, s.entry);
  }
}

TEST_F(TermCoreTest, AfterTheStatusCommandUpAndDownSelectNothingWhileReSendStillSendsTheNewest) {
  type("@1");
  core.answer(0, 0);
  type("@2");
  core.answer(0, 0);
  type("S");
  // Only the drop-down list is emptied; the history itself is kept. Up finds nothing to select,
  // while resend reads the history and sends "@2", and storing that line fills the list again.
  EXPECT_TRUE(host.dropDown.empty());
  core.keyUp();
  EXPECT_EQ(host.entry, "");
  EXPECT_EQ(host.selected, -1);
  core.resend();
  EXPECT_EQ(host.sent.back(), "@2");
  EXPECT_EQ(host.dropDown, (std::vector<std::string>{"@2", "@1"})) << "rebuilt by the next stored command";
}

TEST_F(TermCoreTest, ReSendOfACalculatorLineKeepsItsCaseAndAnEmptyHistoryResendsNothing) {
  core.resend();
  EXPECT_TRUE(host.lines.empty());
  type("!k12*2");
  core.resend();
  EXPECT_EQ(host.lines.back(), "calc[k12*2]");
  // Clears both the stored entries and the list shown, so the resend that follows has nothing to
  // send or calculate.
  core.clearHistory();
  EXPECT_TRUE(core.history().entries().empty());
  EXPECT_TRUE(host.dropDown.empty());
  host.lines.clear();
  core.resend();
  EXPECT_TRUE(host.lines.empty());
}

// ---- closing during a send ----

TEST_F(TermCoreTest, ACloseAskedDuringTheHandOverHappensRightAfterIt) {
  // While a send runs, requestUnload answers false and the core remembers the wish; it calls
  // unloadNow itself once the line is handed over. Outside a send it answers true, and no waiting
  // is needed.
  host.duringSend = [&] { EXPECT_FALSE(core.requestUnload()); };
  type("@44");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"send @44", "unload"}));
  EXPECT_FALSE(core.boUnloadRequested());
  EXPECT_FALSE(core.boSending());
  EXPECT_TRUE(core.requestUnload());
}

TEST_F(TermCoreTest, ACloseAskedWhileTheEchoRepaintsAlsoWaitsForTheSendsEnd) {
  for (const char* line : {"@44", "#0300"}) {
    RecordingHost h;
    TermCore t(h, h);
    h.duringAppend = [&] { EXPECT_FALSE(t.requestUnload()) << line; };
    h.entry = line;
    t.send();
    EXPECT_EQ(h.calls.back(), "unload") << line;
    // The close is asked at the first appended line, the echo. "@44" has just that line, as its
    // answer would come later; "#0300" must still append its local answer, making two.
    EXPECT_EQ(h.lines.size(), std::string(line) == "@44" ? 1u : 2u) << "the line ran to its end";
  }
}

// ---- one line an entry ----

// An edit of the entry field as it would leave the text, the cursor after
// the inserted part ("|"): the line breaks that end the insertion go, any
// other line break refuses the edit.
TEST(TermEntry, AnEditKeepsOneLineOrIsRefusedWhole) {
  struct Row {
    const char* name;
    const char* text;  // "|" marks the cursor
    std::optional<const char*> kept;
  };
  const Row rows[] = {
      {"a typed line", "@44|", "@44|"},
      {"a line pasted with its CR LF", "@44\r\n|", "@44|"},
      {"a line pasted with its LF into the middle", "#01\n|X", "#01|X"},
      {"two lines", "@44\r\n#0300|", std::nullopt},
      {"two lines and a last line end", "@44\n#0300\n|", std::nullopt},
      {"a line break after the cursor", "@44|\r\n", std::nullopt},
      {"a bare CR", "@4\r4|", std::nullopt},
      {"only line breaks", "\r\n\r\n|", "|"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::size_t cursor = text.find('|');
    text.erase(cursor, 1);
    // With the bar removed, its old index is the cursor's place in the text. For "#01\n|X" that is
    // 4; dropping the line feed before it gives "#01X" with the cursor at 3, compared as "#01|X".
    const std::optional<OneLine> kept = oneLineEntry(text, cursor);
    ASSERT_EQ(kept.has_value(), row.kept.has_value());
    if (!kept) continue;
    EXPECT_EQ(kept->text.substr(0, kept->cursor) + "|" + kept->text.substr(kept->cursor), *row.kept);
  }
  // CR LF counts as one break, and a break at the very end opens no further line. Below, a lone LF
  // and a lone CR each separate lines.
  EXPECT_EQ(lineCount("a\r\nb\r\nc\r\n"), 3);
  EXPECT_EQ(lineCount("a\nb\rc"), 3);
}

// A text of several lines in the entry (one that did not come through the
// entry field's edits) is refused whole: one note, nothing echoed, stored or
// sent, the entry left as it was; so the history keeps one line an entry.
TEST_F(TermCoreTest, AnEntryOfSeveralLinesIsRefusedWithOneNoteAndNothingEchoedStoredOrSent) {
  const tev::testing::SampleTexts sampleTexts;
  // An accepted line first leaves one sent command, one history entry, one pending reply and one
  // refresh. The refused paste must leave these four unchanged.
  type("@44");
  host.lines.clear();
  std::string pasted;
  for (int i = 0; i < 1000; ++i) pasted += "#" + std::to_string(i) + "\r\n";
  type(pasted);
  EXPECT_EQ(host.lines,
            std::vector<std::string>{"Paste of 1000 lines not taken: paste one command line at a time."});
  EXPECT_EQ(host.sent, std::vector<std::string>{"@44"});
  EXPECT_EQ(core.history().entries(), std::vector<std::string>{"@44"});
  EXPECT_EQ(core.wPendingReplies(), 1);
  EXPECT_EQ(host.entry, pasted) << "the entry is left as it was";
  EXPECT_EQ(host.refreshes, 1) << "the note is no normal line";
}

TEST(TermCommands, TheTableMatchesOnTheUpperCasedLineFirstRowFirst) {
  // Some rows match a whole line and others a beginning: "S" is the status window but "SS" goes to
  // the link, while "@900" counts as reset 90. A trailing blank is enough to turn "\"INI" into a
  // link command.
  const std::pair<const char*, const char*> rows[] = {
      {"S", "status window"},       {"MERVLATH", "service"},      {"!1", "calculator"},
      {"#0300", "extended monitor"}, {"#030", "link command"},     {"\"RST 1", "soft reset"},
      {"@900", "reset 90"},         {"\"NOPX", "no operation"},   {"\"INI", "initialisation"},
      {"\"INI ", "link command"},   {"@17", "motor-less switch"}, {"SS", "link command"},
  };
  for (const auto& [cmd, name] : rows) EXPECT_EQ(classifyCommand(cmd).name, name) << cmd;
  // The letters a to z are raised, while the bytes of "ä" pass through unchanged.
  EXPECT_EQ(upperCased("\"rst äb"), "\"RST äB");
}

}  // namespace
}  // namespace tev::terminal
