// The I/O assignment window in offline work on the offscreen platform: the
// window before a file is open, Open, Save and drops of I/O files (the
// writer and the reader as a pair), a refused file, a failed save, cancelled
// dialogs, and the duplicate check on the physical page. Screenshots of both
// pages go to screenshots/ of the build folder.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <iterator>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/offline_program.h"
#include "tests/tool/tables/close_question_steps.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/definition_files.h"
#include "tool/tables/set_io_window.h"

namespace tev::tables::testing {
namespace {

const std::filesystem::path kSampleData = TEV_SAMPLE_DATA_DIR;

constexpr std::int32_t kMsgLoadFailed = 6;
constexpr std::int32_t kMsgSaveFailed = 7;
constexpr std::int32_t kMsgOverwrite = 8;
constexpr std::int32_t kMsgSaved = 9;

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class IoWindowOffline : public ::testing::Test {
 protected:
  shell::ProgramContext context;
  shell::testing::ScriptedChooser chooser;
  std::shared_ptr<shell::testing::AnsweringMessages> messages = std::make_shared<shell::testing::AnsweringMessages>();
  tev::testing::TempDir dir;
  QPointer<SetIoWindow> window;

  static void SetUpTestSuite() { shell::testing::ensureApplication("tables_window_tests"); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(shell::testing::startOfflineProgram(context, kSampleData, messages, &chooser));
    const model::DefinitionSource source = model::definitionSource(0, services::kLanguageEnglish);
    ASSERT_EQ(model::wLoadLioInCsv(context.driveModel(), source), 0);
    ASSERT_EQ(model::wLoadLioOutCsv(context.driveModel(), source), 0);
  }
  void TearDown() override {
    delete window.data();
    shell::testing::stopOfflineProgram();
  }

  model::IoModel& io() { return context.driveModel().io; }

  void open() {
    window = new SetIoWindow(context, nullptr);
    window->show();
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activation);
  }

  // An I/O file of a J6 drive (12 inputs, 6 outputs): input bit k on logical
  // bit (k + shift) of blocks 0-1, output bit k on logical output bit k, input
  // bits 1 and 7 and output bit 2 of negative logic (logic flag 0), logical
  // inputs 0-2 and 1-4 with initial value 1. The shared tables are emptied
  // after the write.
  std::filesystem::path writeIoFile(const std::string& name, int shift = 0) {
    model::IoModel& m = io();
    m.hInBitCount = 12;
    m.hOutBitCount = 6;
    for (int k = 0; k < 12; ++k) {
      model::IoAssign& r = m.udIoAssignIn.at(k / 8, k % 8);
      const int l = (k + shift) % 16;
      r = {};
      r.boAssign = model::kFlagOn;
      r.hLBlock = static_cast<std::int16_t>(l / 8);
      r.hLBit = static_cast<std::int16_t>(l % 8);
      r.boLogic = model::flagOf(k != 1 && k != 7);
    }
    for (int k = 0; k < 6; ++k) {
      model::IoAssign& r = m.udIoAssignOut.at(0, k);
      r = {};
      r.boAssign = model::kFlagOn;
      r.hLBit = static_cast<std::int16_t>(k);
      r.boLogic = model::flagOf(k != 2);
    }
    const model::IoMapWords init = model::ioMapWords(
        [](std::int32_t block, std::int32_t bit) { return (block == 0 && bit == 2) || (block == 1 && bit == 4); });
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::DataFileWriter writer({context.driveModel(), context.viewerTables(), context.drive, drive, ui, clock});
    writer.vWriteBackupHeader(buffer);
    writer.vWriteBackupDate(buffer);
    writer.vWriteIoSection(buffer, 12, 6, m.udIoAssignIn, m.udIoAssignOut, init.map1, init.map2);
    const std::filesystem::path path = dir.path() / name;
    EXPECT_EQ(datafile::wSaveBackupText(buffer, path), 0);
    emptyTables();
    return path;
  }
  void emptyTables() {
    io().udIoAssignIn = {};
    io().udIoAssignOut = {};
    io().hInBitCount = 0;
    io().hOutBitCount = 0;
    io().wIoInitMap1 = io().wIoInitMap2 = 0;
  }
  // The file read into the shared tables by the data-files reader.
  void readBack(const std::filesystem::path& path) {
    emptyTables();
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::DataFileReader reader({context.driveModel(), context.viewerTables(), context.drive, drive, ui, clock});
    ASSERT_EQ(reader.wLoadBackupText(datafile::kLoadLive, buffer, path), 0) << reader.failure();
  }

  bool drop(const std::vector<std::filesystem::path>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f.string())));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a file list is taken as a copy";
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
    return event.isAccepted();
  }
  void load(const std::filesystem::path& path) {
    chooser.answers = {path.string()};
    window->button("cmdLoad")->click();
  }
  QComboBox* combo(const char* name, int index = -1) { return window->combo(name, index); }
  void shoot(const std::string& name) { tev::testing::saveScreenshot(*window, name); }
};

TEST_F(IoWindowOffline, BeforeAFileOnlyLoadAndCloseWork) {
  open();
  EXPECT_FALSE(window->button("cmdApply")->isVisible());
  EXPECT_TRUE(window->button("cmdLoad")->isVisible());
  EXPECT_TRUE(window->button("cmdSave")->isVisible());
  EXPECT_TRUE(window->button("cmdLoad")->isEnabled());
  EXPECT_TRUE(window->button("cmdClose")->isEnabled());
  EXPECT_FALSE(window->button("cmdSave")->isEnabled());
  EXPECT_FALSE(combo("cmbType")->isEnabled());
  EXPECT_EQ(combo("cmbType")->count(), 0) << "no page until a file is open";
  EXPECT_TRUE(window->acceptDrops());
  // A cancelled open changes nothing and says nothing.
  window->button("cmdLoad")->click();
  ASSERT_EQ(chooser.offers.size(), 1u);
  EXPECT_NE(chooser.offers[0].folder.find("PARAM"), std::string::npos);
  EXPECT_NE(chooser.offers[0].filter.find(".wha"), std::string::npos);
  EXPECT_FALSE(window->button("cmdSave")->isEnabled());
  EXPECT_TRUE(messages->asked.empty());
}

TEST_F(IoWindowOffline, OpenEditAndSaveGiveTheEditedTablesBack) {
  const auto source = writeIoFile("drive.ioc");
  open();
  load(source);
  EXPECT_TRUE(messages->asked.empty());
  EXPECT_EQ(window->ioFileName(), source.string());
  EXPECT_TRUE(window->button("cmdSave")->isEnabled());
  ASSERT_EQ(combo("cmbType")->count(), 2);
  EXPECT_EQ(combo("cmbBlock")->count(), 1);
  EXPECT_EQ(combo("cmbBlock")->itemText(0), QStringLiteral("Block0-1"));
  EXPECT_TRUE(window->combo("cmbPName", 11)->isVisible());
  EXPECT_FALSE(window->combo("cmbPName", 12)->isVisible());
  EXPECT_EQ(window->combo("cmbPName", 9)->currentText(), QStringLiteral("1-1 Table select 1"));
  EXPECT_TRUE(window->check("chkPNaga", 1)->isChecked()) << "logic flag 0: negative logic";
  EXPECT_FALSE(window->check("chkPNaga", 0)->isChecked());
  ASSERT_NO_FATAL_FAILURE(shoot("io_window_physical.png"));

  // Edits: input bit 0 not assigned, input bit 3 of negative logic; output bit 5 on 0-7.
  window->combo("cmbPName", 0)->setCurrentIndex(0);
  window->check("chkPNaga", 3)->click();
  combo("cmbIO")->setCurrentIndex(1);
  EXPECT_EQ(combo("cmbBlock")->itemText(0), QStringLiteral("Block0"));
  EXPECT_FALSE(window->combo("cmbPName", 6)->isVisible());
  EXPECT_FALSE(window->box("txtPBlock", 1)->isVisible());
  QComboBox* out5 = window->combo("cmbPName", 5);
  out5->setCurrentIndex(out5->findText(QStringLiteral("0-7"), Qt::MatchStartsWith));
  ASSERT_EQ(window->editor().udEditAssignOut.at(0, 5).hLBit, 7);

  // The logical page: the file's initial values, and one changed.
  combo("cmbType")->setCurrentIndex(1);
  EXPECT_FALSE(combo("cmbIO")->isEnabled());
  EXPECT_EQ(combo("cmbIO")->currentText(), QStringLiteral("IN"));
  EXPECT_TRUE(window->check("chkInit", 2)->isChecked());
  EXPECT_TRUE(window->check("chkInit", 12)->isChecked());
  EXPECT_FALSE(window->check("chkInit", 3)->isChecked());
  window->check("chkInit", 3)->click();
  // Block 2 of the sample names holds unnamed bits: their boxes are off.
  combo("cmbBlock")->setCurrentIndex(combo("cmbBlock")->count() - 1);
  ASSERT_NO_FATAL_FAILURE(shoot("io_window_logical.png"));
  combo("cmbBlock")->setCurrentIndex(0);
  ASSERT_NO_FATAL_FAILURE(shoot("io_window_logical_block0.png"));

  // Saved under a name without an extension: ".ioc" is added.
  chooser.answers = {(dir.path() / "io").string()};
  window->button("cmdSave")->click();
  ASSERT_EQ(chooser.offers.size(), 2u);
  EXPECT_EQ(chooser.offers[1].proposed, source.string()) << "the name last opened";
  const auto saved = dir.path() / "io.ioc";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(messages->saw(kMsgSaved));
  EXPECT_EQ(window->ioFileName(), saved.string());

  const IoAssignEditor& e = window->editor();
  const auto assignIn = e.udEditAssignIn;
  const auto assignOut = e.udEditAssignOut;
  const model::IoMapWords init = e.initialWords();
  readBack(saved);
  EXPECT_EQ(io().hInBitCount, 12);
  EXPECT_EQ(io().hOutBitCount, 6);
  for (int k = 0; k < 12; ++k) {
    const model::IoAssign& a = io().udIoAssignIn.at(k / 8, k % 8);
    const model::IoAssign& b = assignIn.at(k / 8, k % 8);
    EXPECT_EQ(a.boAssign, b.boAssign) << "input " << k;
    EXPECT_EQ(a.hLBlock, b.hLBlock) << "input " << k;
    EXPECT_EQ(a.hLBit, b.hLBit) << "input " << k;
    EXPECT_EQ(a.boLogic, b.boLogic) << "input " << k;
  }
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(io().udIoAssignOut.at(0, k).hLBit, assignOut.at(0, k).hLBit) << "output " << k;
    EXPECT_EQ(io().udIoAssignOut.at(0, k).boLogic, assignOut.at(0, k).boLogic) << "output " << k;
  }
  EXPECT_EQ(io().udIoAssignIn.at(0, 0).boAssign, model::kFlagOff);
  EXPECT_EQ(io().udIoAssignIn.at(0, 3).boLogic, model::kFlagOff);
  EXPECT_EQ(io().udIoAssignOut.at(0, 5).hLBit, 7);
  EXPECT_EQ(io().wIoInitMap1, init.map1);
  EXPECT_EQ(io().wIoInitMap2, init.map2);
  EXPECT_TRUE(model::ioMapHasBit(io().wIoInitMap1, io().wIoInitMap2, 0, 3)) << "the changed initial value";
  EXPECT_TRUE(model::ioMapHasBit(io().wIoInitMap1, io().wIoInitMap2, 1, 4));
}

// Offline, the window asks before it closes while the opened file's
// assignment has edits not yet saved: Yes saves them (a cancelled save keeps
// the window), No drops them, Cancel keeps the window with its edits. The
// user unticks a negative-logic box and presses Close (or the close box).
TEST_F(IoWindowOffline, CloseAsksWhileEditsAreNotSaved) {
  const auto source = writeIoFile("drive.ioc");
  const std::filesystem::path saved = dir.path() / "saved.ioc";
  for (const CloseQuestionRow& row : closeQuestionRows()) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove(saved);
    open();
    load(source);
    QCheckBox* box = window->check("chkPNaga", 1);
    ASSERT_TRUE(box->isChecked());
    if (row.change) {
      QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
      ASSERT_FALSE(box->isChecked());
    }
    EXPECT_EQ(window->unsavedChanges(), row.change);
    ASSERT_NO_FATAL_FAILURE(closeAsTheRowSays(window.data(), row, kMsgSaveChangedIo, saved, *messages, chooser));
    EXPECT_EQ(std::filesystem::exists(saved), row.written);
    if (window && !window->closing()) {
      EXPECT_FALSE(box->isChecked()) << "the edit is still shown";
      EXPECT_TRUE(window->unsavedChanges());
    }
    if (row.written) {
      readBack(saved);
      EXPECT_EQ(io().udIoAssignIn.at(0, 1).boLogic, model::kFlagOn) << "the edit is in the file";
    }
    delete window.data();
  }
}

TEST_F(IoWindowOffline, SaveNamesOverwriteAndFailures) {
  const auto source = writeIoFile("drive.ioc");
  open();
  load(source);
  // A name ending in ".IOC" is used as typed.
  const auto typed = dir.path() / "IO.IOC";
  chooser.answers = {typed.string()};
  window->button("cmdSave")->click();
  ASSERT_TRUE(std::filesystem::exists(typed));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "IO.IOC.ioc"));
  const std::string before = readBytes(typed);

  // No to the overwrite question keeps the old file.
  window->combo("cmbPName", 0)->setCurrentIndex(0);
  messages->asked.clear();
  messages->answers = {services::kIdNo};
  chooser.answers = {typed.string()};
  window->button("cmdSave")->click();
  EXPECT_TRUE(messages->saw(kMsgOverwrite));
  EXPECT_FALSE(messages->saw(kMsgSaved));
  EXPECT_EQ(readBytes(typed), before);

  // A write that fails (at its rename) keeps the old file and says so.
  messages->asked.clear();
  {
    const atomicfile::ScopedFault fault(
        [](atomicfile::Stage stage, const std::filesystem::path&) { return stage != atomicfile::Stage::Rename; });
    chooser.answers = {typed.string()};
    window->button("cmdSave")->click();
  }
  EXPECT_TRUE(messages->saw(kMsgSaveFailed));
  EXPECT_FALSE(messages->saw(kMsgSaved));
  EXPECT_EQ(readBytes(typed), before);
  EXPECT_EQ(window->ioFileName(), typed.string()) << "the name of the last good save";

  // A cancelled save dialog says nothing and writes nothing.
  messages->asked.clear();
  chooser.answers = {""};
  window->button("cmdSave")->click();
  EXPECT_TRUE(messages->asked.empty());
  EXPECT_EQ(readBytes(typed), before);
}

TEST_F(IoWindowOffline, AFileCutShortChangesNothing) {
  const auto good = writeIoFile("good.ioc", 1);
  // The same file cut inside an assignment line.
  std::string bytes = readBytes(writeIoFile("cut.ioc"));
  const std::string marker = std::string("(\0B\0i\0t\0 \0O\0U\0T\0", 16);
  const std::size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  bytes.resize(at + marker.size() + 400);
  const auto cut = dir.path() / "cut.ioc";
  std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes;

  open();
  load(cut);
  EXPECT_TRUE(messages->saw(kMsgLoadFailed));
  EXPECT_FALSE(window->button("cmdSave")->isEnabled()) << "cmdSave as it was";
  EXPECT_EQ(io().hInBitCount, 0) << "the shared tables as they were";
  EXPECT_EQ(io().udIoAssignIn.at(0, 0).boAssign, model::kFlagOff);

  messages->asked.clear();
  load(good);
  ASSERT_TRUE(messages->asked.empty());
  const model::IoAssign held = io().udIoAssignIn.at(0, 0);
  EXPECT_EQ(held.hLBit, 1);
  load(cut);
  EXPECT_TRUE(messages->saw(kMsgLoadFailed));
  EXPECT_TRUE(window->button("cmdSave")->isEnabled()) << "cmdSave as it was";
  EXPECT_EQ(io().udIoAssignIn.at(0, 0).hLBit, 1);
  EXPECT_EQ(io().hInBitCount, 12);
  EXPECT_EQ(window->ioFileName(), good.string());
}

TEST_F(IoWindowOffline, DropsOpenTheFirstIoOrBackupFile) {
  const auto ioc = writeIoFile("dropped.ioc");
  const auto text = dir.path() / "notes.txt";
  std::ofstream(text) << "text";
  open();
  EXPECT_FALSE(drop({text}));
  EXPECT_FALSE(window->button("cmdSave")->isEnabled());
  EXPECT_TRUE(messages->asked.empty());
  EXPECT_TRUE(drop({text, ioc}));
  EXPECT_EQ(window->ioFileName(), ioc.string());
  EXPECT_EQ(io().hInBitCount, 12);
  EXPECT_TRUE(window->button("cmdSave")->isEnabled());
}

TEST_F(IoWindowOffline, ADuplicateTargetIsRefusedAndTheRowRestored) {
  open();
  load(writeIoFile("drive.ioc"));
  QComboBox* row0 = window->combo("cmbPName", 0);
  const QString before = row0->currentText();
  // Logical input 1-3 is held by physical input 11.
  row0->setCurrentIndex(row0->findText(QStringLiteral("1-3"), Qt::MatchStartsWith));
  EXPECT_TRUE(messages->saw(17));
  EXPECT_EQ(row0->currentText(), before);
  EXPECT_EQ(window->editor().udEditAssignIn.at(0, 0).hLBit, 0);
  // The not-assigned entry, then the negative-logic box: the copy keeps its logic.
  row0->setCurrentIndex(0);
  window->check("chkPNaga", 0)->click();
  EXPECT_EQ(window->editor().udEditAssignIn.at(0, 0).boLogic, model::kFlagOn);
  EXPECT_FALSE(window->check("chkPNaga", 0)->isChecked());
  EXPECT_EQ(row0->toolTip(), row0->currentText());
}

}  // namespace
}  // namespace tev::tables::testing
