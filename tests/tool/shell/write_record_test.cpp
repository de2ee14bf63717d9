// The write record's lists as the report reads them: a group named whole
// only when every item of it fared alike, otherwise by the items that did,
// under its name for one item or for several; the bits by block and bit;
// the lists joined as the language joins them.

#include "tool/shell/common/write_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sample_texts.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::shell {
namespace {

using State = WriteRecord::State;

// A group of `states.size()` items "#0", "#1", ... named `name` (`one` for
// one item), each left in its state.
struct GroupRow {
  std::string name;
  std::string one;
  std::vector<State> states;
  WriteRecord::Runs runs = WriteRecord::Runs::Ranges;
};

WriteRecord recordOf(const std::vector<GroupRow>& groups) {
  WriteRecord record;
  for (const GroupRow& g : groups) {
    record.group(g.name, g.one, g.runs);
    for (std::size_t i = 0; i < g.states.size(); ++i) {
      const std::size_t item = record.plan("#" + std::to_string(i));
      switch (g.states[i]) {
        case State::NotSent: break;
        case State::Sent: record.sent(item); break;
        case State::Acknowledged: record.sent(item), record.acknowledged(item); break;
        case State::Refused: record.sent(item), record.refused(item); break;
        case State::Skipped: record.skipped(item); break;
      }
    }
  }
  return record;
}

std::vector<State> many(std::size_t n, State s) { return std::vector<State>(n, s); }

std::vector<State> oneAmong(std::size_t n, std::size_t at, State s, State rest) {
  std::vector<State> states(n, rest);
  states[at] = s;
  return states;
}

TEST(WriteRecordTest, AGroupIsNamedWholeOnlyWhenEveryItemFaredAlike) {
  const tev::testing::SampleTexts texts;
  struct Case {
    const char* name;
    std::vector<GroupRow> groups;
    std::vector<std::string> written, refused, unknown, notWritten;
  };
  const Case cases[] = {
      {"all written: the group's name", {{"operation tables", "operation table", many(64, State::Acknowledged)}},
       {"operation tables"}, {}, {}, {}},
      {"63 skipped and one written: that one alone",
       {{"operation tables", "operation table", oneAmong(64, 7, State::Acknowledged, State::Skipped)}},
       {"operation table #7"}, {}, {}, {}},
      {"3 skipped and one refused: the refused one",
       {{"operation tables", "operation table", oneAmong(4, 2, State::Refused, State::Skipped)}},
       {}, {"operation table #2"}, {}, {}},
      {"a one-item group keeps its name", {{"parameters", "parameter", many(1, State::Acknowledged)}},
       {"parameter #0"}, {}, {}, {}},
      {"one of several: the singular",
       {{"parameters", "parameter", oneAmong(5, 3, State::Sent, State::Acknowledged)}},
       {"parameters #0 to #2, #4"}, {}, {"parameter #3"}, {}},
      {"two skipped around the written: plural with each",
       {{"parameters", "parameter", {State::Acknowledged, State::Skipped, State::Acknowledged}}},
       {"parameters #0, #2"}, {}, {}, {}},
      {"all not sent: the group's name", {{"parameters", "parameter", many(3, State::NotSent)}}, {}, {}, {},
       {"parameters"}},
      {"skipped and not sent: the items not sent",
       {{"operation tables", "operation table", {State::Skipped, State::NotSent, State::NotSent, State::NotSent}}},
       {}, {}, {}, {"operation tables #1 to #3"}},
      {"no singular given: the name", {{"input assignment", "", oneAmong(3, 1, State::Refused, State::Skipped)}},
       {}, {"input assignment #1"}, {}, {}},
      {"an unnamed group: its items",
       {{"", "", {State::Acknowledged}}, {"", "", {State::NotSent}}}, {"#0"}, {}, {}, {"#0"}},
      {"every item skipped: nothing", {{"operation tables", "operation table", many(4, State::Skipped)}}, {}, {},
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkReport report;
    recordOf(c.groups).fill(report);
    EXPECT_EQ(report.written, c.written);
    EXPECT_EQ(report.refused, c.refused);
    EXPECT_EQ(report.unknown, c.unknown);
    EXPECT_EQ(report.notWritten, c.notWritten);
  }
}

TEST(WriteRecordTest, ABitIsNamedByItsBlockAndBit) {
  const tev::testing::SampleTexts texts;
  const struct {
    std::int32_t k;
    const char* name;
  } rows[] = {{0, "bit 0,0"}, {7, "bit 0,7"}, {8, "bit 1,0"}, {11, "bit 1,3"}, {47, "bit 5,7"}};
  for (const auto& r : rows) EXPECT_EQ(bitItemName(r.k), r.name) << r.k;
}

// The report's lists in each language: English parts names with ", ",
// Japanese with "、" and no space before a particle.
TEST(WriteRecordTest, TheReportJoinsItsListsAsTheLanguageDoes) {
  tev::testing::SampleTexts texts;
  struct Case {
    std::int32_t language;
    const char* text;
  };
  const Case cases[] = {
      {services::kLanguageEnglish,
       "W did not reach its end: the link to the drive was lost.\n"
       "Written: parameters #0, #2.\n"
       "Not accepted by the drive: parameter #0.\n"
       "Not known whether the drive took it (sent, but no answer came): #0.\n"
       "Not written: #0, #0.\n"
       "Press Init in the main window to connect again before you start it again."},
      {services::kLanguageJapanese,
       "ドライバとの通信が切断されたため、Wは最後まで実行されませんでした。\n"
       "書き込み済み: パラメータの#0、#2。\n"
       "ドライバが受け付けなかったもの: パラメータの#0。\n"
       "ドライバが受け付けたかどうか不明 (送信後、応答なし): #0。\n"
       "未書き込み: #0、#0。\n"
       "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"},
  };
  for (const Case& c : cases) {
    texts.language = c.language;
    // The groups named in the language of the lookups, as the jobs name them.
    const std::string params = services::csGetLangText(7011);
    const std::string param = services::csGetLangText(7881);
    WorkReport report;
    report.work = "W";
    recordOf({{params, param, {State::Acknowledged, State::Skipped, State::Acknowledged}},
              {params, param, {State::Refused}},
              {"", "", {State::Sent}},
              {"", "", {State::NotSent}},
              {"", "", {State::NotSent}}})
        .fill(report);
    EXPECT_EQ(workReportText(WorkEnd::LinkLost, report), c.text) << c.language;
  }
  EXPECT_EQ(services::listedNames({"a", "b", "c"}), "a、b、c") << "the last language set: Japanese";
}

// The notes of what the drive may still hold each close with the same
// advice: the report says it once, after the last of them, in each language.
TEST(WriteRecordTest, TheAdviceTheNotesShareIsSaidOnce) {
  tev::testing::SampleTexts texts;
  struct Case {
    std::int32_t language;
    const char* text;
  };
  const Case cases[] = {
      {services::kLanguageEnglish,
       "W did not reach its end: the link to the drive was lost.\n"
       "The motion the wizard started may still run.\n"
       "The PC may still hold the operation right. Check the drive before going on.\n"
       "Press Init in the main window to connect again before you start it again."},
      {services::kLanguageJapanese,
       "ドライバとの通信が切断されたため、Wは最後まで実行されませんでした。\n"
       "ウィザードが開始した運転が続いている可能性があります。\n"
       "PCが運転権を持ったままの可能性があります。続ける前にドライバを確認してください。\n"
       "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。"},
  };
  for (const Case& c : cases) {
    texts.language = c.language;
    // The motion and the right (messages 62 and 64).
    const std::string motion = services::csGetMsgText(62);
    const std::string right = services::csGetMsgText(kMsgRightMayBeHeld);
    EXPECT_EQ(workReportText(WorkEnd::LinkLost, {.work = "W", .notes = {motion, right}}), c.text) << c.language;
    // One note keeps its advice; a note without it stays as it is, wherever it stands.
    EXPECT_EQ(noteLines({right}), right);
    EXPECT_EQ(noteLines({right, "X."}), right + "\nX.");
    EXPECT_EQ(noteLines({}), "");
  }
}

}  // namespace
}  // namespace tev::shell
