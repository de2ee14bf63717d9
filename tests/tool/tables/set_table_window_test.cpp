// The operation table window in offline work on the offscreen platform:
// the empty first opening, New, Open, drops, Save and the file copy, the
// window's size rules, the wheel and the selection, and MakeTableList2 after
// the window has closed. Screenshots go to screenshots/ of the build folder.

#include <QListView>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QStyle>
#include <QToolTip>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>
#include <fstream>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/tool_tips.h"
#include "tests/tool/tables/close_question_steps.h"
#include "tests/tool/tables/editor_steps.h"
#include "tests/tool/tables/offline_tables_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/tables/table_set_lists.h"

namespace tev::tables::testing {
namespace {

Words sampleWords(int n) { return Words{n % 2 ? 0x4104 : 0x10, n, 1000 + n}; }

class TableWindowOffline : public OfflineTablesTest {};

TEST_F(TableWindowOffline, FirstOpeningIsEmptyThenNewLoadsTheTemplate) {
  open();
  EXPECT_EQ(rows(), 0);
  for (const char* name : {"cmdEdit", "cmdCopy", "cmdPaste", "cmdDel", "cmdSave"}) {
    EXPECT_FALSE(enabled(name)) << name;
  }
  EXPECT_TRUE(window->button("cmdNew")->isVisible());
  EXPECT_TRUE(window->button("cmdLoad")->isVisible());
  EXPECT_TRUE(window->motorOption(1)->isChecked()) << "the table format in use: INC";
  ASSERT_NO_FATAL_FAILURE(shoot("tables_window_offline_empty.png"));
  // ABS selected, then New: the template with INC and the format clear.
  window->motorOption(0)->click();
  EXPECT_EQ(context.driveModel().tables.boTableFormat, 1);
  window->button("cmdNew")->click();
  EXPECT_TRUE(window->motorOption(1)->isChecked());
  EXPECT_EQ(context.driveModel().tables.boTableFormat, 0);
  ASSERT_EQ(rows(), 64);
  EXPECT_EQ(set.udListTableEntries[0].hReg, static_cast<std::int16_t>(0xC103)) << "bit 15 held as a negative word";
  EXPECT_EQ(set.udListDecodedTable[0].wType, 3);
  EXPECT_EQ(cell(0, 1), QStringLiteral("Homing"));
  EXPECT_EQ(cell(0, 4), QStringLiteral("Enable"));
  EXPECT_EQ(cell(0, 6), QStringLiteral("1"));
  EXPECT_EQ(cell(4, 6), QStringLiteral("--"));
  EXPECT_EQ(grid()->Row(), 1);
  EXPECT_TRUE(enabled("cmdSave"));
  EXPECT_TRUE(enabled("cmdCopy"));
  EXPECT_TRUE(enabled("cmdEdit"));
  EXPECT_TRUE(set.csTableFile.empty()) << "the new set has no file name";
  EXPECT_TRUE(messages->asked.empty());
  ASSERT_NO_FATAL_FAILURE(shoot("tables_window_offline_template.png"));
}

TEST_F(TableWindowOffline, DropsReadTheFirstTableOrBackupFile) {
  const auto wha = writeTables("set.wha", 64, sampleWords);
  const auto first = writeTables("first.tbl", 3, [](int) { return Words{0x11, 0, 0}; });
  const auto second = writeTables("second.tbl", 5, sampleWords);
  const auto text = dir.path() / "notes.txt";
  std::ofstream(text) << "text";
  open();
  auto drop = [&](std::vector<std::filesystem::path> files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f.string())));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    return event.isAccepted();
  };
  EXPECT_FALSE(drop({text}));
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(drop({text, wha}));
  EXPECT_EQ(set.csTableFile, wha.string());
  EXPECT_EQ(rows(), 64);
  EXPECT_TRUE(drop({first, second}));
  EXPECT_EQ(set.csTableFile, first.string());
  EXPECT_EQ(rows(), 3) << "a fresh file copy: nothing of the earlier file";
  EXPECT_EQ(set.udListTableEntries[2].hReg, 0x11);
  EXPECT_TRUE(messages->asked.empty());
}

// No to the other-family question keeps the grid; it is the user's answer,
// not a file that could not be read, and no failure is reported.
TEST_F(TableWindowOffline, NoToAnotherFamilyKeepsTheGridAndReportsNoFailure) {
  const auto own = writeTables("own.tbl", 64, sampleWords);
  const auto other = writeTables("other.tbl", 4, [](int) { return Words{0x11, 0, 0}; }, 1);
  open();
  chooser.answers = {own.string()};
  window->button("cmdLoad")->click();
  ASSERT_EQ(rows(), 64);
  messages->answers = {services::kIdNo};
  chooser.answers = {other.string()};
  window->button("cmdLoad")->click();
  ASSERT_EQ(messages->asked.size(), 1u) << "the question alone";
  EXPECT_TRUE(messages->saw(datafile::kMsgOtherFamily));
  EXPECT_FALSE(messages->saw(kMsgLoadFailed));
  EXPECT_EQ(rows(), 64);
  EXPECT_EQ(set.csTableFile, own.string());
  EXPECT_EQ(context.viewerTables().wViewTableMax, 63) << "the file copy is left as it was";
  EXPECT_EQ(chooser.offers.back().proposed, own.string());
  EXPECT_EQ(chooser.offers.back().filter, services::csGetLangText(kTextOpenFilter));
  // A cancelled dialog changes nothing.
  chooser.answers = {""};
  window->button("cmdLoad")->click();
  EXPECT_EQ(rows(), 64);
  EXPECT_TRUE(enabled("cmdLoad"));
}

// Offline with no drive type chosen, a J6 table file asks the family
// question (the reader asks whenever the file's family is not the one chosen);
// in both languages its text names the case of no family chosen, and Yes
// loads the file.
TEST_F(TableWindowOffline, WithNoDriveTypeChosenTheFamilyQuestionSaysSo) {
  const auto j6 = writeTables("j6.tbl", 4, sampleWords, 0);
  context.drive.wDriveFamily = -1;
  open();
  const std::pair<std::int32_t, const char*> cases[] = {{services::kLanguageEnglish, "none is chosen"},
                                                        {services::kLanguageJapanese, "未選択"}};
  for (const auto& [language, noneChosen] : cases) {
    SCOPED_TRACE(language);
    context.settings.wLanguage = language;
    messages->asked.clear();
    chooser.answers = {j6.string()};
    window->button("cmdLoad")->click();
    ASSERT_EQ(messages->asked.size(), 1u);
    const std::string& question = messages->asked[0].message;
    EXPECT_EQ(question, services::csGetMsgText(datafile::kMsgOtherFamily));
    EXPECT_NE(question.find(noneChosen), std::string::npos) << question;
    EXPECT_EQ(rows(), 4);
  }
}

// At the window's size at load every head and cell of the template shows
// whole, in English and in Japanese: a column whose share of the width is
// too narrow for its texts ("Disable", "Continue") takes what it lacks from
// the room the others have beyond theirs, and no tool tip shows. A text for
// which no room is left (a name far longer than any) stays cut and shows
// whole as its tool tip, while the other columns keep their texts whole.
TEST_F(TableWindowOffline, EveryTextShowsWholeAtTheLoadSizeAndACutOneAsToolTip) {
  const std::pair<std::int32_t, const char*> cases[] = {{services::kLanguageEnglish, ""},
                                                        {services::kLanguageJapanese, "_ja"}};
  for (const auto& [language, suffix] : cases) {
    SCOPED_TRACE(language);
    context.settings.wLanguage = language;
    ASSERT_EQ(model::wLoadTableNameCsv(context.driveModel(), model::definitionSource(0, language)), 0);
    delete window.data();
    open();
    window->button("cmdNew")->click();
    ASSERT_EQ(rows(), 64);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(shoot(std::string("tables_window_grid") + suffix + ".png"));
    ui::RecordGrid* g = grid();
    QHeaderView* header = g->horizontalHeader();
    const int columns = window->records().columnCount();
    // Shown whole: a head wrapped at its word breaks within its column, the
    // header tall enough for all its lines; a cell's text within the column
    // less its margins and grid line, with no tool tip on hovering.
    const int headMargins = 2 * g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    for (int column = 0; column < columns; ++column) {
      const QString head = window->records().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      const QRect wrapped =
          header->fontMetrics().boundingRect(QRect(0, 0, g->columnWidth(column) - headMargins, 1000), Qt::TextWordWrap, head);
      EXPECT_LE(wrapped.width() + headMargins, g->columnWidth(column)) << "head of column " << column;
      EXPECT_GE(header->height(), wrapped.height() + headMargins) << "head of column " << column;
      const QPoint headAt(header->sectionViewportPosition(column) + g->columnWidth(column) / 2, header->height() / 2);
      EXPECT_TRUE(tev::testing::hoverToolTip(*header->viewport(), headAt).isEmpty()) << "head of column " << column;
      for (int row = 0; row < rows(); ++row) {
        const QModelIndex index = window->records().index(row, column);
        const QString text = index.data().toString();
        EXPECT_LE(std::ceil(QFontMetricsF(g->font()).horizontalAdvance(text)) + cellMargins, g->columnWidth(column))
            << "row " << row << " column " << column << ": " << text.toStdString();
        EXPECT_TRUE(g->cutText(row + 1, column).isEmpty()) << "row " << row << " column " << column;
        if (row < 8) {
          EXPECT_TRUE(tev::testing::hoverToolTip(*g->viewport(), g->visualRect(index).center()).isEmpty())
              << "row " << row << " column " << column;
        }
      }
    }
    // A name longer than all the room: cut, whole as its tool tip; the
    // flags beside it still whole.
    const QString longName = QString(32, QLatin1Char('W'));  // the field holds 32
    ASSERT_TRUE(window->records().update(0, 1, longName));
    QApplication::processEvents();
    const QModelIndex cut = window->records().index(0, 1);
    EXPECT_EQ(tev::testing::hoverToolTip(*g->viewport(), g->visualRect(cut).center()), longName);
    EXPECT_EQ(g->cutText(1, 1), longName);
    for (int column = 2; column < columns; ++column) {
      EXPECT_TRUE(g->cutText(1, column).isEmpty()) << "column " << column;
    }
    QToolTip::hideText();
  }
}

TEST_F(TableWindowOffline, SaveWritesSixtyFourTableLinesThatReadBack) {
  open();
  window->button("cmdNew")->click();
  ASSERT_EQ(rows(), 64);
  const std::string typed = (dir.path() / "abc").string();
  chooser.answers = {typed};
  ASSERT_TRUE(window->files().saveCommand());
  const auto saved = dir.path() / "abc.tbl";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(messages->saw(kMsgSaved));
  EXPECT_EQ(set.csTableFile, saved.string());
  EXPECT_EQ(chooser.offers.back().filter, services::csGetLangText(kTextSaveFilter));
  const datafile::ViewerTables back = readBack(saved);
  EXPECT_EQ(back.wViewTableMax, 63) << "64 table lines";
  for (int n = 0; n < 64; ++n) EXPECT_EQ(back.udViewTableEntries[n], set.udListTableEntries[n]) << n;
  // Typed with the ending in capitals: used as typed.
  const std::string capitals = (dir.path() / "abc.TBL").string();
  chooser.answers = {capitals};
  ASSERT_TRUE(window->files().saveCommand());
  EXPECT_TRUE(std::filesystem::exists(capitals));
  EXPECT_FALSE(std::filesystem::exists(capitals + ".tbl"));
}

// Save never proposes the data set's own files: not after New (the set read
// from the family's template has no file name), nor after the template was
// opened by hand. The dialog starts in the family's PARAM folder without a
// name; a file of the user's is proposed again.
TEST_F(TableWindowOffline, SaveProposesNoFileOfTheDataSet) {
  const std::string param = services::dialogFolder(0);
  const std::string templatePath = (kSampleData / "J6" / "DAT" / kTemplateFile).string();
  const auto mine = writeTables("mine.tbl", 64, sampleWords);
  struct Case {
    const char* name;
    const char* button;  // how the set came into the window
    std::string opened;  // what the open dialog answers for cmdLoad
    std::string proposed;
  };
  const Case cases[] = {
      {"New", "cmdNew", "", ""},
      {"TheTemplateOpened", "cmdLoad", templatePath, ""},
      {"AFileOfTheUser", "cmdLoad", mine.string(), mine.string()},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chooser.answers = {c.opened};
    QTest::mouseClick(window->button(c.button), Qt::LeftButton);
    ASSERT_EQ(rows(), 64);
    chooser.answers = {""};
    const std::size_t before = chooser.offers.size();
    QTest::mouseClick(window->button("cmdSave"), Qt::LeftButton);
    ASSERT_EQ(chooser.offers.size(), before + 1) << "the save dialog";
    const shell::testing::ScriptedChooser::Offer& offer = chooser.offers.back();
    EXPECT_TRUE(offer.save);
    EXPECT_EQ(offer.folder, param);
    EXPECT_EQ(offer.proposed, c.proposed);
  }
  EXPECT_TRUE(messages->asked.empty());
}

// Offline, the window asks before it closes while the tables hold changes
// not yet saved: Yes saves them (a cancelled save keeps the window), No
// drops them, Cancel keeps the window with its changes. The user deletes
// table 3 with the Delete key and presses Close (or the close box).
TEST_F(TableWindowOffline, CloseAsksWhileChangesAreNotSaved) {
  const std::filesystem::path saved = dir.path() / "saved.tbl";
  const model::OperationTableEntry empty{16, 0, 0};
  for (const CloseQuestionRow& row : closeQuestionRows()) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(saved);
    open();
    QTest::mouseClick(window->button("cmdNew"), Qt::LeftButton);
    ASSERT_EQ(rows(), 64);
    const model::OperationTableEntry before = set.udListTableEntries[3];
    ASSERT_NE(before, empty);
    if (row.change) {
      grid()->setFocus();
      grid()->setRow(4);
      QTest::keyClick(grid(), Qt::Key_Delete);
      ASSERT_EQ(set.udListTableEntries[3], empty);
    }
    ASSERT_NO_FATAL_FAILURE(closeAsTheRowSays(window.data(), row, kMsgSaveChangedTables, saved, *messages, chooser));
    EXPECT_EQ(std::filesystem::exists(saved), row.written);
    if (window && !window->closing()) {
      EXPECT_EQ(cell(3, 1), QString::fromStdString(context.driveModel().tables.csGetTableTypeName(16, 1)))
          << "the change is still shown";
      EXPECT_TRUE(window->model().unsavedChanges());
    }
    if (row.written) {
      EXPECT_EQ(readBack(saved).udViewTableEntries[3], empty) << "the change is in the file";
    }
    if (!row.change) {
      EXPECT_EQ(set.udListTableEntries[3], before);
    }
    delete window.data();
  }
}

// Edit and OK without a change give the entry back as it came: the J6
// template's homing entry keeps parameter word 0 0123, whose bit 1 no field
// of the homing layout shows, through Edit, OK and Save.
TEST_F(TableWindowOffline, EditAndOkWithoutAChangeKeepTheEntry) {
  open();
  QTest::mouseClick(window->button("cmdNew"), Qt::LeftButton);
  ASSERT_EQ(set.udListTableEntries[0].hParam0, 0x0123);
  const model::OperationTableEntry homing = set.udListTableEntries[0];
  grid()->setRow(1);
  bool opened = false;
  whenEditorOpens([&](SetTableEditDialog& e) {
    opened = true;
    EXPECT_EQ(e.box("txtP0")->text(), QStringLiteral("0123")) << "the preview shows the words OK writes";
    QTest::mouseClick(e.controls().get<QPushButton>("cmdOK"), Qt::LeftButton);
  });
  QTest::mouseClick(window->button("cmdEdit"), Qt::LeftButton);
  ASSERT_TRUE(opened);
  EXPECT_EQ(set.udListTableEntries[0], homing);
  EXPECT_EQ(context.viewerTables().udViewTableEntries[0], homing);
  chooser.answers = {(dir.path() / "out").string()};
  QTest::mouseClick(window->button("cmdSave"), Qt::LeftButton);
  EXPECT_EQ(readBack(dir.path() / "out.tbl").udViewTableEntries[0], homing);
}

TEST_F(TableWindowOffline, OverwriteNeedsYesAndAFailedWriteKeepsTheOldFile) {
  open();
  window->button("cmdNew")->click();
  const auto path = dir.path() / "keep.tbl";
  std::ofstream(path) << "old";
  messages->answers = {services::kIdNo};
  chooser.answers = {path.string()};
  EXPECT_FALSE(window->files().saveCommand());
  EXPECT_TRUE(messages->saw(kMsgOverwrite));
  EXPECT_FALSE(messages->saw(kMsgSaved));
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "old") << "No writes nothing";
  {
    // The write fails at its rename; the old file stays.
    const atomicfile::ScopedFault fault([](atomicfile::Stage stage, const std::filesystem::path&) {
      return stage != atomicfile::Stage::Rename;
    });
    chooser.answers = {path.string()};
    EXPECT_FALSE(window->files().saveCommand());
  }
  EXPECT_TRUE(messages->saw(kMsgSaveFailed));
  std::ifstream again(path);
  content.assign((std::istreambuf_iterator<char>(again)), {});
  EXPECT_EQ(content, "old");
  EXPECT_NE(set.csTableFile, path.string());
  EXPECT_TRUE(enabled("cmdSave")) << "the controls come back";
}

TEST_F(TableWindowOffline, ShorterFileAfterLongerShowsOnlyItsRowsAndSavesZerosAfterThem) {
  const auto full = writeTables("full.tbl", 64, sampleWords);
  const auto ten = writeTables("ten.tbl", 10, [](int n) { return Words{0x11, n, 7}; });
  open();
  chooser.answers = {full.string()};
  window->button("cmdLoad")->click();
  ASSERT_EQ(rows(), 64);
  chooser.answers = {ten.string()};
  window->button("cmdLoad")->click();
  ASSERT_EQ(rows(), 10);
  EXPECT_EQ(cell(9, 0), QStringLiteral("9"));
  chooser.answers = {(dir.path() / "out.tbl").string()};
  ASSERT_TRUE(window->files().saveCommand());
  const datafile::ViewerTables back = readBack(dir.path() / "out.tbl");
  EXPECT_EQ(back.wViewTableMax, 63);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(back.udViewTableEntries[n], (Words{0x11, n, 7})) << n;
  for (int n = 10; n < 64; ++n) EXPECT_EQ(back.udViewTableEntries[n], Words{}) << n;
  EXPECT_EQ(back.udViewDecodedTable[10].wType, 0);
}

TEST_F(TableWindowOffline, SizeWheelAndSelection) {
  open();
  window->button("cmdNew")->click();
  const QSize atLoad = window->size();
  const int gridHeightMargin = atLoad.height() - grid()->height();
  window->resize(atLoad.width() / 2, atLoad.height() / 2);
  EXPECT_GE(window->width(), atLoad.width());
  EXPECT_GE(window->height(), atLoad.height());
  // Wider and higher: the button column keeps its margin to the right edge
  // and the grid fills the rest.
  const int margin = window->width() - window->button("cmdClose")->x();
  const int gridGap = window->button("cmdClose")->x() - (grid()->x() + grid()->width());
  window->resize(atLoad.width() + 300, atLoad.height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(window->width() - window->button("cmdClose")->x(), margin);
  EXPECT_EQ(window->width() - window->button("cmdNew")->x(), margin);
  EXPECT_EQ(window->button("cmdClose")->x() - (grid()->x() + grid()->width()), gridGap);
  EXPECT_EQ(grid()->height(), window->height() - gridHeightMargin);
  window->resize(atLoad);
  QApplication::processEvents();

  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(20, 20), grid()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid()->viewport(), &event);
  };
  EXPECT_EQ(grid()->TopRow(), 1);
  wheel(120);  // away from the user at the first row: nothing
  EXPECT_EQ(grid()->TopRow(), 1);
  wheel(-120);  // towards the user: one row down
  EXPECT_EQ(grid()->TopRow(), 2);
  wheel(-120);
  EXPECT_EQ(grid()->TopRow(), 3);
  wheel(120);
  EXPECT_EQ(grid()->TopRow(), 2);
  // With the top row as far down as it goes, the wheel changes nothing.
  for (int i = 0; i < 80; ++i) wheel(-120);
  const int bottom = grid()->TopRow();
  EXPECT_GT(bottom, 2);
  wheel(-120);
  EXPECT_EQ(grid()->TopRow(), bottom);

  // A drag over several rows leaves the current row selected, alone.
  grid()->setTopRow(1);
  QApplication::processEvents();
  const QRect first = grid()->visualRect(window->records().index(2, 1));
  const QRect last = grid()->visualRect(window->records().index(5, 1));
  QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, first.center());
  QMouseEvent move(QEvent::MouseMove, QPointF(last.center()), grid()->viewport()->mapToGlobal(QPointF(last.center())),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid()->viewport(), &move);
  QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, last.center());
  const QModelIndexList selected = grid()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row() + 1, grid()->Row());
  EXPECT_EQ(window->currentTableNo(), grid()->Row() - 1);
}

TEST_F(TableWindowOffline, MakeTableList2ListsTheWindowCopyAfterTheWindowClosed) {
  open();
  window->button("cmdNew")->click();
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  QListView list;
  MakeTableList2(set, context.driveModel().tables, services::kLanguageEnglish, &list, 1, false);
  ASSERT_EQ(list.model()->rowCount(), 64);
  EXPECT_EQ(list.model()->index(0, 0).data().toString(), QStringLiteral("No.00 Homing"));
  EXPECT_EQ(list.model()->index(1, 2).data().toString(), QStringLiteral("1"));
  EXPECT_FALSE(list.isEnabled());
  EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
  MakeTableList2(set, context.driveModel().tables, services::kLanguageEnglish, &list, 3, true);
  EXPECT_TRUE(list.isEnabled());
  EXPECT_EQ(list.currentIndex().row(), 3);
  // Opened again: the grid starts empty, the window copy is still there.
  open();
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(set.wListTableMax, 63);
  EXPECT_EQ(set.wCopyTableNo, -1);
}

TEST_F(TableWindowOffline, DeleteGivesAllCopiesTheEmptyEntry) {
  open();
  window->button("cmdNew")->click();
  const std::int32_t viewMax = context.viewerTables().wViewTableMax;
  const std::int32_t driveMax = context.driveModel().tables.wTableMax;
  grid()->setRow(8);
  window->button("cmdDel")->click();
  const model::OperationTableEntry empty{16, 0, 0};
  EXPECT_EQ(set.udListTableEntries[7], empty);
  EXPECT_EQ(context.viewerTables().udViewTableEntries[7], empty);
  EXPECT_EQ(context.driveModel().tables.udTableEntries[7], empty);
  EXPECT_EQ(set.udListDecodedTable[7].wType, 16);
  EXPECT_EQ(cell(7, 1), QString::fromStdString(context.driveModel().tables.csGetTableTypeName(16, 1)));
  for (int column = 2; column <= 5; ++column) {
    EXPECT_EQ(cell(7, column), QString::fromStdString(services::csGetLangText(kTextFlagClear))) << column;
  }
  EXPECT_EQ(cell(7, 6), QStringLiteral("--"));
  EXPECT_EQ(grid()->Row(), 8) << "the changed row is selected";
  EXPECT_EQ(set.wListTableMax, 63);
  EXPECT_EQ(context.viewerTables().wViewTableMax, viewMax);
  EXPECT_EQ(context.driveModel().tables.wTableMax, driveMax);
  EXPECT_TRUE(messages->asked.empty()) << "no question before a delete";
}

TEST_F(TableWindowOffline, CopyChangeThenPasteWritesTheChangedWords) {
  open();
  window->button("cmdNew")->click();
  // Copy 62, Paste on 5: table 62's words in all three copies.
  set.udListTableEntries[62] = {0x4104, 9, 99};
  grid()->setRow(63);
  window->button("cmdCopy")->click();
  grid()->setRow(6);
  window->button("cmdPaste")->click();
  EXPECT_EQ(set.udListTableEntries[5], (model::OperationTableEntry{0x4104, 9, 99}));
  EXPECT_EQ(context.viewerTables().udViewTableEntries[5], set.udListTableEntries[5]);
  EXPECT_EQ(context.driveModel().tables.udTableEntries[5], set.udListTableEntries[5]);
  EXPECT_EQ(cell(5, 6), QStringLiteral("1"));
  // Copy 3, change 3 through the apply step (as the entry editor's offline
  // result does), Paste on 4: the changed words.
  grid()->setRow(4);
  window->button("cmdCopy")->click();
  set.hTableNo = 3;
  set.hReg = static_cast<std::int16_t>(0x8005);
  set.hParam0 = 2;
  set.wParam1 = -5;
  set.boRedraw = true;
  window->model().applyStep();
  EXPECT_FALSE(set.boRedraw);
  EXPECT_EQ(grid()->Row(), 4);
  grid()->setRow(5);
  window->button("cmdPaste")->click();
  EXPECT_EQ(set.udListTableEntries[4], (model::OperationTableEntry{-32763, 2, -5}));
  EXPECT_NE(context.driveModel().tables.udDecodedTable[4].boInPosition, 0);
}

TEST_F(TableWindowOffline, GridKeysRunTheCommands) {
  open();
  window->button("cmdNew")->click();
  grid()->setFocus();
  grid()->setRow(1);
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(set.wCopyTableNo, 0);
  grid()->setRow(3);
  QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(set.wCopyTableNo, 2) << "Ctrl+Shift+C copies too";
  grid()->setRow(11);
  QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(set.udListTableEntries[10], set.udListTableEntries[2]);
  grid()->setRow(2);
  QTest::keyClick(grid(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(set.udListTableEntries[1], (model::OperationTableEntry{16, 0, 0}));
  QTest::keyClick(grid(), Qt::Key_V);
  EXPECT_EQ(set.hTableNo, 1) << "V alone pastes nothing";
  EXPECT_EQ(set.udListTableEntries[1], (model::OperationTableEntry{16, 0, 0}));
}

}  // namespace
}  // namespace tev::tables::testing
