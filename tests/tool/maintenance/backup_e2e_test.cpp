// The backup window through the main window against the drive simulator:
// the upload of a whole drive (its text and viewer tables, the protected
// parameters, the mode closed again), Save and Open of the .wha file and the
// round trip, every failure that ends an upload with the text and viewer
// tables unchanged, the activation rule that starts an upload, and the
// window opened with the port closed.
#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <QPointer>
#include <fstream>
#include <functional>
#include <tuple>

#include "platform/atomicfile/atomic_file.h"
#include "tests/drivesim/drive_set.h"
#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/text_file.h"
#include "tool/ui/menu_host.h"

namespace tev::maintenance::testing {
namespace {

// The drive's configuration the tests recognise.
void distinctDrive(drivesim::SimDrive& d) {
  drivesim::DriveState& s = d.state();
  s.params.find(121)->value = 77;  // a protected parameter
  s.params.find(3)->value = s.params.find(3)->definition.min;
  s.tables.loadSample();
  s.tables.entries[40] = {0x0011, 5, 1234};
  s.io.initMap1 = 0x81000003u;
  s.io.logicIn = {1u << 24, 0};
  s.io.active[{1, 1, 1, 2}] = {true, 3, 4};
}

// The viewer tables hold every parameter value and every table the drive holds.
void expectTheDrivesData(const datafile::ViewerTables& v, drivesim::SimDrive& d) {
  for (const drivesim::ParamEntry& e : d.state().params.entries()) {
    if (e.definition.no >= model::kValueSlots) continue;
    EXPECT_EQ(v.udViewParamValues[static_cast<std::size_t>(e.definition.no)].wValue, e.value) << e.definition.no;
  }
  for (int n = 0; n < drivesim::TableState::kCount; ++n) {
    const drivesim::TableEntry& e = d.state().tables.entries[static_cast<std::size_t>(n)];
    EXPECT_EQ(v.udViewTableEntries[static_cast<std::size_t>(n)], (model::OperationTableEntry{e.reg, e.param0, e.param1}))
        << "table " << n;
  }
}

std::size_t at(const std::string& text, const std::string& part) {
  const std::size_t p = text.find(part);
  EXPECT_NE(p, std::string::npos) << part;
  return p;
}

TEST_F(BackupTest, UploadSaveOpenAndTheRoundTrip) {
  connectDrive(distinctDrive);
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->viewText(), QString());
  EXPECT_FALSE(w->button(TransferButton::Download)->isEnabled());
  EXPECT_FALSE(w->button(TransferButton::Save)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());

  const int since = mark();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_EQ(w->upload().barValue(), 212) << "the bar is full at the final table record";
  EXPECT_EQ(w->upload().barMaximum(), 212);
  EXPECT_EQ(w->progress(), nullptr) << "the progress window has closed";

  // The text in its order, with the drive's values.
  const std::string t = text(*w);
  std::size_t last = 0;
  for (const char* part : {"-- Tev09", "{Parameter Data}", "{Operation Table Data}", "{Physical I/O Information}",
                           "{Logical I/O Initial}", "(Bit IN)}", "(Bit OUT)}", "Logic Setting (Bit IN)}",
                           "Logic Setting (Bit OUT)}"}) {
    const std::size_t p = at(t, part);
    EXPECT_GE(p, last) << part << " comes in order";
    last = p;
  }
  EXPECT_NE(t.find("#121=          77"), std::string::npos) << "the protected parameter is in the backup";

  // The viewer tables hold the drive's data and mark all of it.
  const datafile::ViewerTables& v = context.viewerTables();
  sim([&](drivesim::SimDrive& d) {
    expectTheDrivesData(v, d);
    EXPECT_FALSE(d.state().params.protectedOpen) << "the mode is closed again";
    return 0;
  });
  EXPECT_EQ(v.udViewParamValues[121].wValue, 77);
  EXPECT_EQ(v.udViewParamValues[121].boViewer, 0);
  EXPECT_EQ(v.io.hInBitCount, 12);
  EXPECT_EQ(v.io.hOutBitCount, 6);
  EXPECT_EQ(v.io.udIoAssignIn.at(1, 2).hLBlock, 3);
  EXPECT_EQ(v.io.udIoAssignIn.at(1, 2).hLBit, 4);
  EXPECT_NE(v.io.udIoAssignIn.at(0, 0).boLogic, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(v.io.wIoMap1), 0x81000003u);
  EXPECT_TRUE(v.ioLoaded.all());
  EXPECT_TRUE(std::all_of(v.boViewTableLoaded.begin(), v.boViewTableLoaded.end(), [](auto m) { return m != 0; }));
  EXPECT_EQ(sentSince(since, kSecretParam).size(), 2u) << "opened for the upload and closed after it";
  EXPECT_TRUE(w->button(TransferButton::Download)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Save)->isEnabled());
  shoot(*w, "maintenance_backup_uploaded.png");

  // Save: the extension, the overwrite question, a read-only file.
  const std::filesystem::path dir = files.path();
  const struct {
    const char* chosen;
    const char* written;
  } names[] = {{"backup", "backup.wha"}, {"BACKUP2.WHA", "BACKUP2.WHA"}, {"backup.txt", "backup.txt.wha"}};
  for (const auto& n : names) {
    asked.asked.clear();
    chooser.answers = {(dir / n.chosen).string()};
    w->button(TransferButton::Save)->click();
    EXPECT_TRUE(std::filesystem::exists(dir / n.written)) << n.chosen;
    EXPECT_EQ(asked.ids(), std::vector<int>{9}) << n.chosen;
  }
  EXPECT_EQ(chooser.offers.back().folder, services::dataPath(0, "\\PARAM\\"));
  const auto sizeOf = [](const std::filesystem::path& p) { return std::filesystem::file_size(p); };
  {
    std::ofstream(dir / "old.wha") << "old";
    asked.asked.clear();
    asked.answers = {services::kIdNo};
    chooser.answers = {(dir / "old").string()};
    w->button(TransferButton::Save)->click();
    EXPECT_EQ(asked.ids(), std::vector<int>{8});
    EXPECT_EQ(sizeOf(dir / "old.wha"), 3u) << "No keeps the file";
    std::filesystem::permissions(dir / "old.wha", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    asked.asked.clear();
    chooser.answers = {(dir / "old.wha").string()};
    w->button(TransferButton::Save)->click();
    EXPECT_EQ(asked.ids(), (std::vector<int>{8, 7})) << "Yes, then the write is refused";
    EXPECT_EQ(sizeOf(dir / "old.wha"), 3u) << "the old file is kept";
    EXPECT_EQ(w->frame().csLastFile, (dir / "backup.txt.wha").string());
  }

  // Open the saved file again: the same text and the same viewer tables.
  const std::string uploaded = text(*w);
  const ViewerImage image = ViewerImage::of(context.viewerTables());
  asked.asked.clear();
  chooser.answers = {(dir / "backup.wha").string()};
  w->button(TransferButton::Open)->click();
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(text(*w), uploaded) << "the opened file's lines as they are, the empty ones too";
  const ViewerImage reopened = ViewerImage::of(context.viewerTables());
  EXPECT_EQ(reopened.values, image.values);
  EXPECT_EQ(reopened.tables, image.tables);
  EXPECT_EQ(reopened.io, image.io);
  EXPECT_EQ(reopened.ioLoaded, image.ioLoaded);
  EXPECT_EQ(std::count(reopened.tableMarks.begin(), reopened.tableMarks.end(), 0), 1) << "only entry 64 unmarked";

  // A parameter file opened after an upload leaves nothing of the upload marked.
  {
    datafile::OfflineDrive offline;
    datafile::DataFileUi quiet;
    datafile::SystemClock clock;
    datafile::DataFileContext files{context.driveModel(), context.viewerTables(), context.drive, offline, quiet, clock};
    datafile::StringTextBuffer prm;
    datafile::DataFileWriter(files).vWriteViewerFile(prm, datafile::DataFileKind::Param);
    ASSERT_EQ(datafile::wSaveBackupText(prm, dir / "only.prm"), 0);
  }
  asked.asked.clear();
  chooser.answers = {(dir / "only.prm").string()};
  w->button(TransferButton::Open)->click();
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(context.viewerTables().ioLoaded, datafile::IoLoaded{});
  EXPECT_TRUE(std::all_of(v.boViewTableLoaded.begin(), v.boViewTableLoaded.end(), [](auto m) { return m == 0; }));
  EXPECT_EQ(v.udViewParamValues[3].boViewer, 0) << "a parameter the file lists";
  EXPECT_NE(v.udViewParamValues[428].boViewer, 0) << "a number no file lists";
}

// Each failure ends the upload with a message saying what could not be read;
// the text and the viewer tables stay as the last good upload left them, the
// protected mode is closed, and the next upload works.
TEST_F(BackupTest, FailuresKeepTheTextAndViewerTables) {
  connectDrive(distinctDrive);
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  const std::string good = text(*w);
  const ViewerImage image = ViewerImage::of(context.viewerTables());
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(121)->value = 1;  // what a failed upload must not show
    d.state().tables.entries[40].param1 = 9;
    return 0;
  });
  const struct {
    const char* name;
    std::function<void(drivesim::SimDrive&, bool)> fault;  // on, then off again
    const char* says;
  } cases[] = {
      {"a refused mode opening", [](drivesim::SimDrive& d, bool on) { d.state().params.refusals.secretParam = on; },
       "protected parameters"},
      {"a failing read of input bit 9",
       [](drivesim::SimDrive& d, bool on) {
         if (on) {
           d.state().io.failAssignRead = std::make_tuple(1, 1, 1, 1);
         } else {
           d.state().io.failAssignRead.reset();
         }
       },
       "input bit 9"},
      {"a failing initial-word read", [](drivesim::SimDrive& d, bool on) { d.state().io.failInitRead = on; },
       "initial values"},
      {"an error answer to the table list",
       [](drivesim::SimDrive& d, bool on) { d.faults().streams[0x1202].refuse = on; }, "operation table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asked.asked.clear();
    sim([&](drivesim::SimDrive& d) {
      c.fault(d, true);
      return 0;
    });
    ASSERT_TRUE(upload(*w));
    sim([&](drivesim::SimDrive& d) {
      c.fault(d, false);
      EXPECT_FALSE(d.state().params.protectedOpen) << "the mode is closed again";
      return 0;
    });
    ASSERT_EQ(asked.asked.size(), 1u);
    EXPECT_NE(asked.asked[0].message.find(c.says), std::string::npos) << asked.asked[0].message;
    EXPECT_EQ(asked.asked[0].title, w->windowTitle().toStdString());
    EXPECT_EQ(text(*w), good);
    EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == image);
    EXPECT_FALSE(w->frame().boUploading);
    EXPECT_EQ(w->progress(), nullptr);
    EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
    EXPECT_TRUE(w->button(TransferButton::Close)->isEnabled());
  }

  // In Japanese the message and what it names are Japanese, with no English
  // word in them.
  context.settings.wLanguage = services::kLanguageJapanese;
  asked.asked.clear();
  sim([](drivesim::SimDrive& d) {
    d.state().io.failAssignRead = std::make_tuple(1, 1, 1, 1);
    return 0;
  });
  ASSERT_TRUE(upload(*w));
  sim([](drivesim::SimDrive& d) {
    d.state().io.failAssignRead.reset();
    return 0;
  });
  context.settings.wLanguage = services::kLanguageEnglish;
  ASSERT_EQ(asked.asked.size(), 1u);
  const std::string& japanese = asked.asked[0].message;
  EXPECT_EQ(japanese.rfind("アップロードを中止しました: ドライバから入力ビット9 (ブロック1、ビット1)の割付を", 0), 0u)
      << japanese;
  // No English word in it: no two Latin letters in a row.
  const auto latin = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  EXPECT_EQ(std::adjacent_find(japanese.begin(), japanese.end(),
                               [&latin](char a, char b) { return latin(a) && latin(b); }),
            japanese.end())
      << japanese;
  EXPECT_EQ(text(*w), good);

  // A bad record part-way through the parameter list fails the channel.
  asked.asked.clear();
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[0x1200].badSumAt = 20;
    return 0;
  });
  w->button(TransferButton::Upload)->click();
  ASSERT_TRUE(waitFor([w] { return !w->upload().boUploading(); }, 60000));
  sim([](drivesim::SimDrive& d) {
    d.faults().streams[0x1200].badSumAt = -1;
    return 0;
  });
  ASSERT_FALSE(asked.asked.empty());
  EXPECT_NE(asked.asked[0].message.find("parameter list"), std::string::npos) << asked.asked[0].message;
  EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == image);
  EXPECT_EQ(text(*w), good);
  // The main window's re-initialisation, then the window works again.
  ASSERT_TRUE(waitFor([this] { return context.connection.boReinitNeeded; }, 10000));
  window->controls().get<QPushButton>("cmdInit")->click();
  ASSERT_FALSE(context.connection.boReinitNeeded);
  QPointer<BackupWindow> again = w;
  if (!again || !again->isVisible()) again = openBackup();
  ASSERT_TRUE(again);
  asked.asked.clear();
  ASSERT_TRUE(upload(*again));
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(context.viewerTables().udViewParamValues[121].wValue, 1) << "this upload's data";
}

// A drive whose table list also sends entry 64: the bar stops at its maximum
// and the entry is kept.
// The drive's parameter list is cut after its 40th record by a fault of the
// line or the drive: stray bytes on the line, a stream that stalls while the
// drive still answers, a drive that falls silent in the stall. The main
// window's Stop is pressed then, while the upload still waits for the list.
// The upload ends within its bound with its report (the list was cut off;
// nothing of it kept or shown), its window's buttons come back, and Stop is
// carried out: nothing waits on an upload that cannot end.
struct CutUpload {
  const char* name;
  std::function<void(drivesim::StreamFault&)> fault;  // set before the upload
  bool muteInTheCut;                                   // then the drive falls silent
};

class BackupCutUpload : public BackupTest, public ::testing::WithParamInterface<CutUpload> {};

TEST_P(BackupCutUpload, EndsWithItsReportAndStopIsCarriedOut) {
  const CutUpload& c = GetParam();
  connectDrive(distinctDrive);
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  // Stop closes the window once the upload has ended.
  const QPointer<BackupWindow> open = w;
  ASSERT_TRUE(upload(*w));
  const std::string good = text(*w);
  asked.asked.clear();
  sim([&](drivesim::SimDrive& d) {
    c.fault(d.faults().streams[kComParamList]);
    return 0;
  });
  w->button(TransferButton::Upload)->click();
  // The bar's I/O share is 20; 40 records of the list follow it.
  ASSERT_TRUE(waitFor([&] { return w->upload().barValue() >= 60 || !w->upload().boUploading(); }, 30000));
  if (c.muteInTheCut) sim([](drivesim::SimDrive& d) { return (d.mute(), 0); });
  window->findChild<QPushButton*>("cmdChOpe")->click();  // Stop, while the upload waits
  ASSERT_TRUE(uploaded(*w)) << "the upload ends";
  ASSERT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop was carried out";
  EXPECT_FALSE(context.jobs.running());
  EXPECT_FALSE(context.jobs.actionWaiting());
  // The report, in the backup window's message or, once Stop has closed
  // the window, the main window's.
  ASSERT_TRUE(waitFor([&] { return !asked.asked.empty(); }, 10000)) << "the upload's report";
  EXPECT_NE(asked.asked[0].message.find(services::csGetLangText(kTextParamListCut)), std::string::npos)
      << asked.asked[0].message;
  if (open) {
    EXPECT_EQ(text(*w), good) << "nothing of the cut read is shown";
    EXPECT_EQ(w->progress(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BackupCutUpload,
    ::testing::Values(CutUpload{"StrayBytes", [](drivesim::StreamFault& f) { f.strayAfter = 40; }, false},
                      CutUpload{"TheStreamStalls", [](drivesim::StreamFault& f) { f.stallAfter = 40; }, false},
                      CutUpload{"TheDriveFallsSilent", [](drivesim::StreamFault& f) { f.stallAfter = 40; }, true}),
    [](const ::testing::TestParamInfo<CutUpload>& info) { return info.param.name; });

// A drive ends each list (the connection's parameter list, parameter
// information and monitor list, the backup's parameter list and operation
// tables) with its last item's record, or with an end record of its own after
// it (all zeros: no parameter, table 0): either way the lists come whole, the
// connection takes every parameter and monitor, and the backup every value
// and every table as the drive holds it, table 0 included, without a word.
class BackupEnding : public BackupTest, public ::testing::WithParamInterface<drivesim::StreamEnding> {};

TEST_P(BackupEnding, EveryListComesWholeFromADriveOfEitherEnding) {
  const drivesim::StreamEnding ending = GetParam();
  connectDrive([ending](drivesim::SimDrive& d) {
    distinctDrive(d);
    d.state().tables.entries[0] = {0x0011, 7, 4321};
    d.faults().streamEnding = ending;
  });
  const model::DriveModel& model = context.driveModel();
  const auto [params, monitors, lastNo, lastMax] = sim([](drivesim::SimDrive& d) {
    const auto& entries = d.state().params.entries();
    return std::tuple(static_cast<std::int32_t>(entries.size()), static_cast<std::int32_t>(drivesim::monitorRows().size()),
                      entries.back().definition.no, entries.back().definition.max);
  });
  EXPECT_EQ(model.params.wDriveParamCount, params) << "the connection took every parameter";
  EXPECT_EQ(model.monitors.wDriveMonitorCount, monitors) << "and every monitor";
  const model::ParamDef* last = model.params.findParam(lastNo);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->wMax, lastMax) << "the last one's information";

  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  const datafile::ViewerTables& v = context.viewerTables();
  sim([&](drivesim::SimDrive& d) { return (expectTheDrivesData(v, d), 0); });
  EXPECT_EQ(v.udViewTableEntries[0].wParam1, 4321);
}

INSTANTIATE_TEST_SUITE_P(Endings, BackupEnding,
                         ::testing::Values(drivesim::StreamEnding::Apart, drivesim::StreamEnding::WithLastItem),
                         [](const ::testing::TestParamInfo<drivesim::StreamEnding>& info) {
                           return info.param == drivesim::StreamEnding::Apart ? "AnEndRecordOfItsOwn"
                                                                                : "TheLastItemEndsIt";
                         });

TEST_F(BackupTest, TableListWithEntry64StaysWithinTheBar) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().tables.streamEntry64 = true;
    d.state().tables.entry64 = {0x0011, 1, 2};
  });
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_EQ(w->upload().barValue(), w->upload().barMaximum());
  EXPECT_EQ(context.viewerTables().udViewTableEntries[64], (model::OperationTableEntry{0x11, 1, 2}));
}

// A drive that reports a register count below 0 (bit counts 9 and 9,
// register counts -384 and 0): the count is taken as 0, so the bar's maximum
// is the bits and the fixed share, and the backup completes with the drive's
// data.
TEST_F(BackupTest, ANegativeRegisterCountIsTakenAsNoRegisters) {
  connectDrive([](drivesim::SimDrive& d) {
    drivesim::IoState& io = d.state().io;
    io.inBits = 9;
    io.outBits = 9;
    io.inRegs = -384;
    io.outRegs = 0;
    for (int dir : {0, 1}) {
      for (int n = 0; n < 9; ++n) io.active[{dir, 1, n / 8, n % 8}] = {true, n / 8, n % 8};
    }
    io.active[{1, 1, 1, 0}] = {true, 1, 5};
  });
  EXPECT_EQ(context.driveModel().io.hInRegCount, 0);
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_EQ(w->upload().barMaximum(), 9 + 9 + 194);
  EXPECT_EQ(w->upload().barValue(), w->upload().barMaximum());
  const datafile::ViewerTables& v = context.viewerTables();
  EXPECT_EQ(v.io.hInBitCount, 9);
  EXPECT_EQ(v.io.hOutBitCount, 9);
  EXPECT_EQ(v.io.hInRegCount, 0);
  EXPECT_EQ(v.io.hOutRegCount, 0);
  EXPECT_EQ(v.io.udIoAssignIn.at(1, 0).hLBit, 5) << "the ninth input bit was read";
  EXPECT_TRUE(w->button(TransferButton::Save)->isEnabled());
}

// Activating the window while a download is marked without its write-progress
// window starts an upload; the window does not unload while it runs.
TEST_F(BackupTest, ActivationAfterALostDownloadStartsAnUpload) {
  connectDrive();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  w->frame().boDownloading = true;
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(w, &activate);
  EXPECT_FALSE(w->frame().boDownloading);
  EXPECT_TRUE(w->upload().boUploading());
  EXPECT_TRUE(w->frame().boUploading);
  EXPECT_NE(w->progress(), nullptr);
  EXPECT_FALSE(w->button(TransferButton::Close)->isEnabled());
  w->close();
  EXPECT_TRUE(w->isVisible()) << "unload is refused while uploading";
  ASSERT_TRUE(waitFor([w] { return !w->upload().boUploading(); }, 60000));
  EXPECT_FALSE(w->viewText().isEmpty());
  QPointer<BackupWindow> closing = w;
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_TRUE(window->findChild<QWidget*>("cmdMntBackup")->isEnabled());
}

// A multi-drop line whose drive on CH3 has an alarm: Start meets it (the
// connection's error window, answered OK, then restricted operation, which
// Stop ends), and the port stays open without a connection, Init off. The
// backup window's Upload sends nothing, and its report says that there is
// no connection to the drive and what to do, not that a link was lost (nor
// to press Init), in English and in Japanese.
struct NoConnectionRow {
  const char* name;
  std::int32_t language;
  const char* said;     // the report's note
  const char* lost;     // what it must not say: the lost link's note
};

const NoConnectionRow kNoConnectionRows[] = {
    {"English", services::kLanguageEnglish,
     "There is no connection to the drive: press Start in the main window to connect, then upload again.",
     "The link to the drive was lost"},
    {"Japanese", services::kLanguageJapanese,
     "ドライバと接続していません。メインウィンドウの開始(S)を押して接続してから、もう一度アップロードしてください。",
     "ドライバとの通信が切断されました"},
};

std::ostream& operator<<(std::ostream& out, const NoConnectionRow& row) { return out << row.name; }

class BackupWithoutConnection : public BackupTest, public ::testing::WithParamInterface<NoConnectionRow> {};

TEST_P(BackupWithoutConnection, AnUploadSaysThereIsNoConnection) {
  const NoConnectionRow& row = GetParam();
  context.settings.wLanguage = row.language;
  context.settings.wConnectMode = 0;
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    l.addDrive(3, drivesim::DrivePreset::of(drivesim::Family::J6));
    l.withDrive(3, [](drivesim::SimDrive& d) { d.raiseAlarm(16, 1); });
  });
  startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  const std::vector<shell::ChannelEntry>& channels = window->model().view().channels;
  const auto ch3 = std::find_if(channels.begin(), channels.end(),
                                [](const shell::ChannelEntry& e) { return e.text.rfind("CH3:", 0) == 0; });
  ASSERT_NE(ch3, channels.end());
  window->model().cmbChClick(static_cast<std::int32_t>(ch3 - channels.begin()));
  const ConnectOutcome start = pressConnect(30000);
  ASSERT_TRUE(start.ended);
  ASSERT_EQ(start.state, shell::ConnectionSequence::State::Restricted) << "the drive's alarm fails the start";
  window->model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !window->model().sequence().active() && !context.connection.boChActive; }));
  ASSERT_TRUE(context.connection.boPortOpen);
  ASSERT_FALSE(context.connection.boReinitNeeded) << "Init is off";

  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  asked.asked.clear();
  const auto requests = [this] {
    return line->withDrive(0, [](drivesim::SimDrive& d) { return d.stats().requests; }) +
           line->withDrive(3, [](drivesim::SimDrive& d) { return d.stats().requests; });
  };
  const int before = requests();
  ASSERT_TRUE(upload(*w));
  EXPECT_EQ(requests(), before) << "nothing went out";
  ASSERT_EQ(asked.asked.size(), 1u) << "one report";
  const std::string& report = asked.asked[0].message;
  EXPECT_NE(report.find(row.said), std::string::npos) << report;
  EXPECT_EQ(report.find(row.lost), std::string::npos) << report;
  std::string accelerator;
  EXPECT_EQ(report.find(services::csSplitAccel(services::csGetLangText(1134), accelerator)), std::string::npos)
      << "Init does not help: " << report;
}

INSTANTIATE_TEST_SUITE_P(Languages, BackupWithoutConnection, ::testing::ValuesIn(kNoConnectionRows),
                         [](const ::testing::TestParamInfo<NoConnectionRow>& info) { return std::string(info.param.name); });

// The window made directly with the port closed (the main window's button
// then opens the offline viewer): message 1 as its text, and files opened.
TEST_F(BackupTest, OpenWithThePortClosed) {
  startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  context.drive.wDriveFamily = 0;
  auto* w = new BackupWindow(context, window.get());
  w->show();
  w->runFirstActivation();
  EXPECT_EQ(w->viewText().toStdString(), services::csGetMsgText(1));
  EXPECT_FALSE(w->button(TransferButton::Download)->isEnabled());
  EXPECT_FALSE(w->button(TransferButton::Upload)->isEnabled());

  const std::filesystem::path dir = files.path();
  auto writeFile = [&](const std::string& name, const std::string& utf8) {
    std::ofstream(dir / name, std::ios::binary) << utf8;
    return (dir / name).string();
  };
  const std::string good = writeFile("good.wha",
                                     "-- Tev09 series --\r\nTevJ6\r\n{Operation Table Data}\r\n"
                                     "5                       | 0011         0000         00000000    \r\n");
  const std::string other = writeFile("other.wha", "-- Tev09 series --\r\nTevL6\r\n{Parameter Data}\r\n");
  const std::string bad = writeFile("bad.wha",
                                    "-- Tev09 series --\r\nTevJ6\r\n{Operation Table Data}\r\n"
                                    "5                       | 0011         0000         00000000    \r\n"
                                    "{Parameter Data}\r\n"
                                    "x                       | # 37=        12G4          DATA_HEX4         #037  x\r\n");
  const ViewerImage before = ViewerImage::of(context.viewerTables());
  const struct {
    const char* name;
    std::string file;
    std::deque<std::int32_t> answers;
    std::vector<int> messages;
  } refused[] = {
      {"No to the other family: the answer, no read failure", other, {services::kIdNo}, {29}},
      {"a value the reader refuses", bad, {}, {6}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    asked.asked.clear();
    asked.answers = c.answers;
    chooser.answers = {c.file};
    w->button(TransferButton::Open)->click();
    EXPECT_EQ(asked.ids(), c.messages);
    EXPECT_EQ(w->viewText().toStdString(), services::csGetMsgText(1));
    EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == before);
    EXPECT_EQ(w->frame().csLastFile, "");
  }
  asked.asked.clear();
  chooser.answers = {good};
  w->button(TransferButton::Open)->click();
  EXPECT_TRUE(asked.asked.empty());
  EXPECT_NE(w->viewText().indexOf(QStringLiteral("0011")), -1);
  EXPECT_EQ(context.viewerTables().udViewTableEntries[5].hReg, 0x11);
  EXPECT_EQ(w->frame().csLastFile, good);
  for (TransferButton b : {TransferButton::Download, TransferButton::Upload, TransferButton::Save}) {
    EXPECT_FALSE(w->button(b)->isEnabled());
  }
  EXPECT_TRUE(w->button(TransferButton::Open)->isEnabled());
  shoot(*w, "maintenance_backup_offline.png");
  w->close();
}

}  // namespace
}  // namespace tev::maintenance::testing
