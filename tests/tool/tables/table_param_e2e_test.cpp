// The entry editor's one-parameter dialog frmSetTableParam against the
// drive simulator through the real link control: the read at load, OK with
// and without a change, the protected-parameter bracket, the fallbacks of
// values the box cannot take, Close, and the refusals. Screenshot into
// screenshots/ of the build folder.

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "tests/drivesim/sim_editor.h"
#include "tests/support/screenshot.h"
#include "tests/support/tool_tips.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/services/model/definition_files.h"
#include "tool/tables/table_param_dialog.h"
#include "tool/tables/table_param_model.h"

namespace tev::shell::testing {
namespace {

using tables::TableParamDialog;

constexpr std::uint16_t kSetParam = 0x2000;
constexpr std::uint16_t kSecretParam = 0x4063;
constexpr int kWidth3 = 93;
constexpr int kSpeed0 = 64;

class TableParamE2E : public SimulatorTest {
 protected:
  void connect() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
  }
  std::unique_ptr<TableParamDialog> dialog(int no) {
    return std::make_unique<TableParamDialog>(
        tables::TableParamSources{context.wrappers, context.settings.wActiveCh, context.registers.wStatusReg1,
                                  context.driveModel(), context.connection, context.registers,
                                  context.jobs},
        no, window.get());
  }
  // OK with `text` typed: whether the dialog closed.
  bool ok(TableParamDialog& d, const QString& text) {
    d.valueBox()->setText(text);
    d.controls().get<QPushButton>("cmdOK")->click();
    return d.result() == QDialog::Accepted;
  }
  std::int32_t driveValue(int no) {
    return sim([no](drivesim::SimDrive& d) { return d.state().params.find(no)->value; });
  }
  void setDrive(int no, std::int32_t v) {
    sim([&](drivesim::SimDrive& d) { d.state().params.find(no)->value = v; });
  }
  std::vector<int> secretModes(int since) {
    std::vector<int> modes;
    for (const auto& r : sentSince(since, kSecretParam)) modes.push_back(r.h(0));
    return modes;
  }
  drivesim::ParamRefusals& refusals(drivesim::SimDrive& d) { return d.state().params.refusals; }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
};

TEST(SetButtons, ChoiceToParameter) {
  struct Case {
    tables::SetButton button;
    std::int32_t choice;
    std::int32_t param;
  };
  const Case cases[] = {{tables::SetButton::Seitei, 3, 93},
                        {tables::SetButton::Seitei, 0, 90},
                        {tables::SetButton::AccSel, 0, 72},
                        {tables::SetButton::DecSel, 3, 79},
                        {tables::SetButton::SpeedSel, 7, 71}};
  for (const Case& c : cases) EXPECT_EQ(tables::setButtonParam(c.button, c.choice), c.param);
}

TEST_F(TableParamE2E, WritesOnlyAChangedValueInsideTheBracket) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  int since = mark();
  auto d = dialog(kWidth3);
  EXPECT_EQ(d->valueBox()->text(), QStringLiteral("40"));
  EXPECT_FALSE(d->nameBox()->text().isEmpty());
  EXPECT_FALSE(d->valueBox()->toolTip().isEmpty());
  tev::testing::saveScreenshot(*d, "tables_entry_param_dialog.png");
  since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("40")));
  EXPECT_TRUE(sentSince(since, kSetParam).empty()) << "unchanged: no drive command";
  EXPECT_TRUE(secretModes(since).empty());

  // A changed value: one opening, the write with boNoOpt, one closing.
  d = dialog(kWidth3);
  since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("55")));
  const auto writes = sentSince(since, kSetParam);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].h(0), kWidth3);
  EXPECT_EQ(writes[0].h(1), 0x20) << "boNoOpt 1, boDataMode 0, boDataOpt 0";
  EXPECT_EQ(secretModes(since), (std::vector<int>{1, 0}));
  EXPECT_EQ(driveValue(kWidth3), 55);
  EXPECT_EQ(value(kWidth3).wValue, 55);

  // The protected parameters already open: no bracket.
  sim([](drivesim::SimDrive& d) {
    d.state().params.protectedOpen = true;
    d.state().applyStatus();
  });
  d = dialog(kWidth3);
  since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("56")));
  EXPECT_EQ(sentSince(since, kSetParam).size(), 1u);
  EXPECT_TRUE(secretModes(since).empty());
  EXPECT_EQ(driveValue(kWidth3), 56);
  EXPECT_TRUE(messages->messages.empty()) << (messages->messages.empty() ? "" : messages->messages[0]);
}

// The name box shows the parameter's label from its start and carries it
// whole as its tool tip; the value box's tool tip is the range and the unit,
// in English and in Japanese. Pictures of the dialog with each tip showing.
TEST_F(TableParamE2E, TheNameAndValueBoxesTellTheLabelTheRangeAndTheUnit) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  const std::pair<std::int32_t, const char*> languages[] = {{services::kLanguageEnglish, "en"},
                                                            {services::kLanguageJapanese, "ja"}};
  for (const auto& [language, suffix] : languages) {
    SCOPED_TRACE(suffix);
    context.settings.wLanguage = language;
    model::DriveModel& m = context.driveModel();
    ASSERT_EQ(model::wLoadParamCsv(m, model::definitionSource(context.drive.wDriveFamily, language)), 0);
    m.params.vMergeParamList();
    const model::ParamDef* def = m.params.findParam(kWidth3);
    ASSERT_NE(def, nullptr);
    ASSERT_FALSE(def->csUnit.empty());
    const QString label = QStringLiteral("#093  ") + QString::fromStdString(def->csName);
    const QString range = QString::fromStdString("Min:" + std::to_string(def->wMin) + "  Max:" +
                                                 std::to_string(def->wMax) + "  Unit:" + def->csUnit);
    auto d = dialog(kWidth3);
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->nameBox()->text(), label);
    EXPECT_EQ(d->nameBox()->cursorPosition(), 0) << "shown from its start";
    EXPECT_EQ(tev::testing::hoverToolTip(*d->nameBox()), label);
    tev::testing::saveScreenshotWithToolTip(*d, std::string("tables_entry_param_name_tip_") + suffix + ".png");
    EXPECT_EQ(tev::testing::hoverToolTip(*d->valueBox()), range);
    tev::testing::saveScreenshotWithToolTip(*d, std::string("tables_entry_param_value_tip_") + suffix + ".png");
    QToolTip::hideText();
    d->controls().get<QPushButton>("cmdClose")->click();
  }
}

TEST_F(TableParamE2E, RefusalsAreToldAndTheModeIsClosedAgain) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  // A refused write: message 11, the mode closed all the same.
  sim([](drivesim::SimDrive& d) { d.state().params.refusals.set[kWidth3] = "NG"; });
  auto d = dialog(kWidth3);
  int since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("60")));
  EXPECT_EQ(secretModes(since), (std::vector<int>{1, 0}));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(tables::kMsgParamWriteRefused));
  EXPECT_EQ(driveValue(kWidth3), 40);
  EXPECT_EQ(value(kWidth3).wValue, 40) << "the editor's box shows the drive value";
  // A refused opening: message 11, nothing written.
  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.set.clear();
    d.state().params.refusals.secretParam = true;
  });
  messages->messages.clear();
  d = dialog(kWidth3);
  since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("61")));
  EXPECT_TRUE(sentSince(since, kSetParam).empty());
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(tables::kMsgParamWriteRefused));
  // A refused closing after a good write: its own message, the value held.
  sim([](drivesim::SimDrive& d) {
    d.state().params.refusals.secretParam = false;
    d.state().params.refusals.secretClose = true;
  });
  messages->messages.clear();
  d = dialog(kWidth3);
  since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("62")));
  EXPECT_EQ(secretModes(since), (std::vector<int>{1, 0}));
  EXPECT_EQ(driveValue(kWidth3), 62);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(tables::kMsgProtectedNotClosed));
  EXPECT_FALSE(services::csGetMsgText(tables::kMsgProtectedNotClosed).empty());
}

// The drive gone silent: the write says the link was lost, never that the
// drive refused.
TEST_F(TableParamE2E, AWriteTheLostLinkCutsSaysSo) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  auto d = dialog(kWidth3);
  // The drive falls silent at the write itself: nothing more goes out.
  sim([](drivesim::SimDrive& drive) { return drive.faults().muteAtCode = 0x2000; });
  EXPECT_TRUE(ok(*d, QStringLiteral("60")));
  EXPECT_FALSE(context.jobs.running()) << "the write's drive work has ended";
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }));
  EXPECT_EQ(messages->messages.size(), 1u) << "one report";
  const std::string lost = services::csGetMsgTextFilled(
      shell::kMsgWorkLinkLost, {services::csGetLangTextFilled(tables::kTextWorkParamWrite, {std::to_string(kWidth3)})});
  EXPECT_EQ(messages->messages[0].rfind(lost, 0), 0u) << messages->messages[0];
  EXPECT_NE(messages->messages[0].find(services::csGetMsgTextFilled(shell::kMsgNotKnown, {"#" + std::to_string(kWidth3)})),
            std::string::npos)
      << "the write in flight";
  EXPECT_NE(messages->messages[0].find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen)), std::string::npos)
      << "the protected parameters it opened may still be open";
}

// The line goes quiet right after the drive answered the write: the drive
// took it, so the report says it was written; the closing of the protected
// parameters after it is cut by the lost link and never sent.
TEST_F(TableParamE2E, AWriteAnsweredRightBeforeTheLinkWentIsToldAsWritten) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  auto d = dialog(kWidth3);
  sim([](drivesim::SimDrive& drive) { return drive.faults().hangUpAtCode = 0x2000; });
  const int since = mark();
  EXPECT_TRUE(ok(*d, QStringLiteral("60")));
  EXPECT_EQ(driveValue(kWidth3), 60);
  EXPECT_EQ(secretModes(since), (std::vector<int>{1}));
  EXPECT_TRUE(sim([](drivesim::SimDrive& drive) { return drive.unheardRequests().empty(); }))
      << "nothing is sent over the lost link: not the closing either";
  EXPECT_FALSE(context.jobs.running()) << "the write's drive work has ended";
  ASSERT_TRUE(waitFor([&] { return !messages->messages.empty(); }));
  ASSERT_EQ(messages->messages.size(), 1u) << "one report";
  const std::string& report = messages->messages[0];
  const std::string lost = services::csGetMsgTextFilled(
      shell::kMsgWorkLinkLost, {services::csGetLangTextFilled(tables::kTextWorkParamWrite, {std::to_string(kWidth3)})});
  EXPECT_EQ(report.rfind(lost, 0), 0u) << report;
  EXPECT_NE(report.find(services::csGetMsgTextFilled(shell::kMsgWorkWritten, {"#" + std::to_string(kWidth3)})),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find(services::csGetMsgTextFilled(shell::kMsgNotKnown, {"#" + std::to_string(kWidth3)})),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(services::csGetMsgText(shell::kMsgProtectedMayBeOpen)), std::string::npos) << report;
  EXPECT_EQ(value(kWidth3).wValue, 60) << "the editor holds what the drive took";
}

TEST_F(TableParamE2E, ValuesTheBoxCannotTakeFallBackToTheDriveValue) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  struct Case {
    const char* name;
    int no;
    QString typed;
    bool closes;
  };
  const Case cases[] = {
      {"out of range", kWidth3, QStringLiteral("70000"), true},
      {"not a number", kWidth3, QStringLiteral("abc"), true},
      {"too long", kWidth3, QStringLiteral("123456789012"), true},
      {"speed over the limit of parameter 111", kSpeed0, QStringLiteral("2000"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A stale edit as the parameter editor would leave it.
    auto d = dialog(c.no);
    const QString drive = d->valueBox()->text();
    value(c.no).wEditValue = 77;
    value(111).wValue = 1000;
    const int since = mark();
    EXPECT_EQ(ok(*d, c.typed), c.closes);
    EXPECT_EQ(d->valueBox()->text(), drive) << "the drive value back in the box";
    EXPECT_TRUE(sentSince(since, kSetParam).empty()) << "nothing written";
  }
}

TEST_F(TableParamE2E, CloseNeverWritesAndAFailedReadStillWorks) {
  ASSERT_NO_FATAL_FAILURE(connect());
  setDrive(kWidth3, 40);
  auto d = dialog(kWidth3);
  int since = mark();
  d->valueBox()->setText(QStringLiteral("99"));
  d->controls().get<QPushButton>("cmdClose")->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_TRUE(sentSince(since, kSetParam).empty());
  // The read refused: an empty box, and OK falls back to the value table's drive value.
  sim([](drivesim::SimDrive& d) { d.state().params.refusals.get[kWidth3] = "NG"; });
  value(kWidth3).wValue = 40;
  d = dialog(kWidth3);
  EXPECT_TRUE(d->valueBox()->text().isEmpty());
  since = mark();
  EXPECT_TRUE(ok(*d, QString()));
  EXPECT_TRUE(sentSince(since, kSetParam).empty());
}

}  // namespace
}  // namespace tev::shell::testing
