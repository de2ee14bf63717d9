// The servo tuning wizard's table read (0x1202) over a faulty line, against
// the drive simulator through the main window, in English and in Japanese:
// an error answer, the first record lost, a record lost in the middle, the
// stream stalled after 20 of its 65 records, and the drive falling silent in
// the middle of it. Each read ends with a report that names what was not
// read (the wizard's own, with its advice to close and open it again, or the
// main window's one message after a lost link, whose only advice is Init);
// nothing of it is kept (the program's tables hold what they held
// before, the test rows show it, the page stays where it was); the wizard is
// usable again, and the next read, after the close and a new opening (after
// Init where the link was lost), takes the drive's tables. A lost answer to
// the wizard's request for the operation right, which the drive took: the
// main window's message says that the PC may still hold the right.
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/support/case_name.h"
#include "tests/tool/tuning/wizard_e2e_fixture.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/shell/context/cut_jobs_text.h"
#include "tool/shell/windows/qt/msg_box_window.h"

namespace tev::tuning {
namespace {

using namespace testing;

constexpr std::uint16_t kChangeModeCode = 0x4005;

struct TableReadCut {
  const char* name;
  std::function<void(drivesim::StreamFault&)> fault;
  std::int32_t what;   // the text of what was not read
  const char* prompt;  // the drive's error text in it, or none
  // The report's first line, in English and in Japanese.
  const char* english;
  const char* japanese;
  bool stall = false;  // the drive still streams afterwards, until it recovers
  bool mute = false;   // the drive falls silent at the stall: the link is lost
};

std::ostream& operator<<(std::ostream& out, const TableReadCut& row) { return out << row.name; }

// A message's first and last lines (its lines end with CR LF or LF).
std::string firstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }
std::string lastLine(const std::string& text) { return text.substr(text.find_last_of("\r\n") + 1); }

constexpr const char* kCutEnglish =
    "The wizard could not read the whole operation table (the list was cut off) from the drive.";
constexpr const char* kCutJapanese =
    "ウィザードはドライバから運転テーブルの全体 (一覧が途中で切れました)を読み出せませんでした。";

const TableReadCut kTableReadCuts[] = {
    {"the drive answers the read with an error", [](drivesim::StreamFault& f) { f.refuse = true; },
     shell::kTextTableListErrorSaid, "Refused",
     "The wizard could not read the operation table (the drive answered with an error: Refused) from the drive.",
     "ウィザードはドライバから運転テーブル (ドライバがエラーを返しました: Refused)を読み出せませんでした。"},
    {"the first record is lost", [](drivesim::StreamFault& f) { f.lostAt = 0; }, shell::kTextTableListCut,
     nullptr, kCutEnglish, kCutJapanese},
    {"a record in the middle is lost", [](drivesim::StreamFault& f) { f.lostAt = 30; }, shell::kTextTableListCut,
     nullptr, kCutEnglish, kCutJapanese},
    {"the stream stalls after 20 of 65 records", [](drivesim::StreamFault& f) { f.stallAfter = 20; },
     shell::kTextTableListCut, nullptr, kCutEnglish, kCutJapanese, true},
    // The drive goes quiet at the stall itself (polls unanswered from then
    // on): the program never sees a stall the drive still answers in.
    {"the drive falls silent after 20 of 65 records", [](drivesim::StreamFault& f) { f.hangUpAfter = 20; },
     shell::kTextTableListCut, nullptr, kCutEnglish, kCutJapanese, true, true},
};

struct Language {
  const char* name;
  std::int32_t id;
};
std::ostream& operator<<(std::ostream& out, const Language& language) { return out << language.name; }
const Language kLanguages[] = {{"English", services::kLanguageEnglish}, {"Japanese", services::kLanguageJapanese}};

class WizardTableReadE2E : public WizardE2E,
                           public ::testing::WithParamInterface<std::tuple<TableReadCut, Language>> {
 protected:
  int recordsSent() {
    return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  }
  // The first line of the message that holds `text`, or nothing.
  std::optional<std::string> messageWith(const std::string& text) {
    for (const std::string& m : messages->messages) {
      if (m.find(text) != std::string::npos) return m;
    }
    return std::nullopt;
  }
};

TEST_P(WizardTableReadE2E, TheReadEndsWithAReportAndKeepsNothing) {
  const auto& [row, language] = GetParam();
  ASSERT_NO_FATAL_FAILURE(connect());
  context.settings.wLanguage = language.id;
  // What the program holds before: a mark in every table.
  for (auto& entry : context.driveModel().tables.udTableEntries) {
    entry.hReg = 0;
    entry.wParam1 = -7;
  }
  const auto heldBefore = context.driveModel().tables.udTableEntries;
  onDrive([&row = row](drivesim::SimDrive& d) { row.fault(d.faults().streams[kTableUploadCode]); });
  messages->messages.clear();
  const int before = mark();
  const int recordsBefore = recordsSent();
  window->pressButton(MainControl::cmdServoWiz);
  ASSERT_TRUE(waitFor([] { return ui::WindowList::instance().isShown(kWizardWindow); }));
  QPointer<WizardWindow> w = dynamic_cast<WizardWindow*>(ui::WindowList::instance().find(kWizardWindow));
  ASSERT_FALSE(w.isNull());
  if (row.mute) {
    ASSERT_TRUE(waitFor([&] { return recordsSent() >= recordsBefore + 20; }, 30000));
  }

  const std::string what =
      row.prompt ? services::csGetLangTextFilled(row.what, {row.prompt}) : services::csGetLangText(row.what);
  // The report as a message box shows it.
  const std::string report =
      services::uiText(services::csGetMsgTextFilled(kMsgTablesNotRead, {what})).toStdString();
  const std::string expected = language.id == services::kLanguageJapanese ? row.japanese : row.english;
  ASSERT_EQ(firstLine(report), expected) << "the report's text in " << language.name;
  // The wizard's advice: close it and open it again.
  const std::string advice = services::uiText(services::csGetMsgText(kMsgTablesNotReadAdvice)).toStdString();
  ASSERT_FALSE(advice.empty());
  ASSERT_TRUE(waitFor([&] { return messageWith(report).has_value(); }, 60000))
      << "the read ends with a report; told: " << ::testing::PrintToString(messages->messages);
  EXPECT_EQ(sentSince(before, kTableUploadCode).size(), 1u);
  EXPECT_TRUE(context.driveModel().tables.udTableEntries == heldBefore) << "nothing of the read is kept";
  {
    // The message that holds the report, as its box shows it.
    const std::string told = *messageWith(report);
    windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), 48, QString::fromStdString(told), nullptr);
    EXPECT_TRUE(box.messageText().fits()) << told;
    shoot(box, std::string("frmMsgBox_wizard_table_read_") + tev::testing::caseName(row.name) + "_" + language.name +
                   ".png");
  }

  if (row.mute) {
    // The lost link closes the wizard; the main window's one message names
    // what was not read, and ends with Init.
    EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown(kWizardWindow); }, 20000));
    // Besides the first activation's question of the right.
    const std::string question = services::uiText(services::csGetMsgText(kMsgTakeRight)).toStdString();
    std::erase(messages->messages, question);
    ASSERT_EQ(messages->messages.size(), 1u)
        << "the main window's one message: " << ::testing::PrintToString(messages->messages);
    const std::string& told = messages->messages.front();
    EXPECT_NE(told.find(report), std::string::npos) << told;
    EXPECT_EQ(told.find(advice), std::string::npos) << "the lost link has closed the wizard: " << told;
    EXPECT_EQ(lastLine(told), services::uiText(shell::initFirstText()).toStdString()) << told;
    EXPECT_TRUE(context.connection.boReinitNeeded);
    sim([](drivesim::SimDrive& d) {
      d.resumeStream(true);
      d.faults().streams.clear();
      return 0;
    });
    ASSERT_TRUE(initReconnects());
  } else {
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(count(report + "\n" + advice), 1)
        << "told once, by the wizard, which stays open to be closed and opened again: "
        << ::testing::PrintToString(messages->messages);
    // The wizard does not go on as if it had the tables: its page stays,
    // its test rows show what the program held; it is usable again.
    EXPECT_TRUE(settled(*w));
    EXPECT_EQ(w->model().wPage, 0);
    EXPECT_FALSE(w->model().boTableReading);
    EXPECT_TRUE(w->controls().find("fmSvTop")->isEnabled());
    EXPECT_NE(w->cursor().shape(), Qt::WaitCursor);
    const std::string rowName = "No.20 " + context.driveModel().tables.csGetTableTypeName(0, language.id);
    EXPECT_EQ(w->model().txtMoveCode[0], rowName);
    shoot(*w, std::string("frm_sv_wez_table_read_") + tev::testing::caseName(row.name) + "_" + language.name + ".png");
    // The link holds: no Init is asked for.
    EXPECT_FALSE(context.connection.boReinitNeeded);
    EXPECT_FALSE(window->controlEnabled(MainControl::cmdInit));
    // The drive recovers (a stalled stream ends), and the line is sound again.
    sim([](drivesim::SimDrive& d) {
      d.resumeStream(true);
      d.faults().streams.clear();
      return 0;
    });
    ASSERT_TRUE(waitFor([&] { return !sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }); },
                        10000));
    // The report's advice: the wizard closed and opened again.
    button(*w, "cmdCancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
  }

  // The next read takes the drive's tables, without a word.
  messages->messages.clear();
  WizardWindow* again = open();
  ASSERT_NE(again, nullptr);
  for (const std::string& m : messages->messages) {
    EXPECT_EQ(m.find(what), std::string::npos) << m;
  }
  const auto entry = sim([](drivesim::SimDrive& d) { return d.state().tables.entries[1]; });
  EXPECT_EQ(context.driveModel().tables.udTableEntries[1].hReg, entry.reg);
  EXPECT_EQ(context.driveModel().tables.udTableEntries[1].wParam1, entry.param1);
  EXPECT_EQ(context.driveModel().tables.udTableEntries[40].wParam1,
            sim([](drivesim::SimDrive& d) { return d.state().tables.entries[40].param1; }));
  EXPECT_TRUE(again->controls().find("fmSvTop")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Rows, WizardTableReadE2E,
                         ::testing::Combine(::testing::ValuesIn(kTableReadCuts), ::testing::ValuesIn(kLanguages)),
                         [](const auto& info) {
                           return tev::testing::caseName(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The wizard's request for the operation right (page 1's switch) is taken by
// the drive, and its answer is lost on the line: the link fails, the wizard
// closes, and the main window's one message says that the PC may still hold
// the operation right (in English and in Japanese), then Init, which
// connects again.
class WizardRightE2E : public WizardE2E, public ::testing::WithParamInterface<Language> {};

TEST_P(WizardRightE2E, ALostAnswerToTheRightsRequestSaysThePcMayStillHoldIt) {
  const Language& language = GetParam();
  ASSERT_NO_FATAL_FAILURE(connect());
  context.settings.wLanguage = language.id;
  WizardWindow* w = open();
  ASSERT_NE(w, nullptr);
  w->controls().get<QRadioButton>("obInitFilter", static_cast<int>(FilterStart::Keep))->click();
  button(*w, "cmdNext")->click();
  ASSERT_EQ(w->model().wPage, 1);
  ASSERT_FALSE(w->model().boAuthRS);
  onDrive([](drivesim::SimDrive& d) { d.faults().loseAnswerCode = kChangeModeCode; });
  messages->messages.clear();
  const int before = mark();
  button(*w, "cmdSirial")->click();
  EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 20000)) << "the link reports the loss";
  EXPECT_TRUE(waitFor([] { return !ui::WindowList::instance().isShown(kWizardWindow); }, 20000))
      << "the link failure closes the wizard";
  EXPECT_EQ(sentSince(before, kChangeModeCode).size(), 1u);
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().motion.authority; }), link::AUTH_RS)
      << "the drive took the request";
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }, 10000));
  ASSERT_EQ(messages->messages.size(), 1u) << "the main window's one message";
  const std::string& told = messages->messages.front();
  const std::string right = language.id == services::kLanguageJapanese
                          ? "PCが運転権を持ったままの可能性があります。続ける前にドライバを確認してください。"
                          : "The PC may still hold the operation right. Check the drive before going on.";
  EXPECT_EQ(services::uiText(services::csGetMsgText(shell::kMsgRightMayBeHeld)).toStdString(), right);
  EXPECT_NE(told.find(right), std::string::npos) << told;
  EXPECT_EQ(firstLine(told), services::uiText(services::csGetMsgTextFilled(
                                 shell::kMsgWorkLinkLost, {services::csGetLangText(kTextWorkWizard)}))
                                 .toStdString())
      << told;
  EXPECT_EQ(lastLine(told), services::uiText(shell::initFirstText()).toStdString()) << told;
  ASSERT_TRUE(initReconnects());
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardRightE2E, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::tuning
