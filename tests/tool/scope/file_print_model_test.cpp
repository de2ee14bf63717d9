// The FILE & PRINT dialog's names: the extensions added, and the bitmap's
// base beside a condition file, whose file name alone is lower-cased; and the
// message of a condition file that cannot be saved.

#include "tool/scope/file_print_model.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "platform/atomicfile/atomic_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/services/text_tables_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/monitor_list.h"
#include "tool/services/model/value_tables.h"

namespace tev::scope {
namespace {

struct NameCase {
  const char* name;
  const char* chosen;
  const char* cnd;
  const char* bmpBase;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ConditionFileAndBitmapBase) {
  const NameCase& c = GetParam();
  const std::string cnd = withCndExtension(c.chosen);
  EXPECT_EQ(cnd, c.cnd);
  EXPECT_EQ(bitmapBaseOf(cnd), c.bmpBase);
  EXPECT_EQ(withBmpExtension(bitmapBaseOf(cnd)), std::string(c.bmpBase) + ".bmp");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNames,
    ::testing::Values(NameCase{"Plain", "/data/PARAM/test", "/data/PARAM/test.cnd", "/data/PARAM/test"},
                      NameCase{"UpperExtension", "/data/PARAM/Test.CND", "/data/PARAM/Test.CND", "/data/PARAM/test"},
                      NameCase{"FolderWithCapitals", "/Data/My Runs/Run1", "/Data/My Runs/Run1.cnd",
                               "/Data/My Runs/run1"},
                      NameCase{"OtherExtension", "/d/run.txt", "/d/run.txt.cnd", "/d/run.txt"},
                      NameCase{"NoFolder", "ABC.cnd", "ABC.cnd", "abc"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(FileNames, BitmapExtensionInAnyCaseIsKept) {
  EXPECT_EQ(withBmpExtension("/d/Pic.BMP"), "/d/Pic.BMP");
  EXPECT_EQ(withBmpExtension("/d/pic"), "/d/pic.bmp");
}

// The dialog's file dialogs and messages, answered and recorded by the test;
// its picture of the plot window is a file of two bytes.
class RecordingFileView : public OscilloFileView {
 public:
  std::string saveAnswer;
  std::vector<std::string> messages;

  std::string chooseOpenFile(const std::string&, std::string_view, const std::string&) override { return {}; }
  std::string chooseSaveFile(const std::string&, std::string_view, const std::string&) override {
    return saveAnswer;
  }
  bool choosePrinter() override { return false; }
  std::int32_t showMessage(const std::string& text, std::int32_t) override {
    messages.push_back(text);
    return kFileIdYes;
  }
  std::int32_t wCapturePlot(const std::filesystem::path& path, bool) override {
    tev::testing::writeFixture(path, "BM");
    return 0;
  }
};

class CondFileSave : public services::TextTablesTest {
 protected:
  void SetUp() override {
    TextTablesTest::SetUp();
    services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
    ASSERT_EQ(services::wLoadMsgCsv(texts.msg), -1);
    ASSERT_EQ(services::wLoadLangCsv(texts.lang), -1);
    scope->vDefaultScopeChannels();
    scope->vDefaultScopeTrigger();
  }
  OscilloFileModel model() {
    return OscilloFileModel(*scope, view,
                            {.plot = [] { return static_cast<ScopePlotForm*>(nullptr); },
                             .condContext = [this] { return CondFileContext{.monitors = monitors}; },
                             .paramFolder = [this] { return folder.path().string(); }});
  }

  tev::testing::TempDir folder;
  std::unique_ptr<Oscillo> scope = std::make_unique<Oscillo>();
  model::ValueTables values;
  model::MonitorList monitors{values};
  RecordingFileView view;
};

// A condition file that cannot be written names the file and the system's
// reason under message 7, in the UI language: a full disk, a read-only file
// system. The failures are injected (the tests may run as the superuser,
// whom no permission stops).
TEST_F(CondFileSave, AFailedSaveNamesTheFileAndTheSystemsReason) {
  struct Case {
    const char* name;
    std::int32_t language;
    atomicfile::Stage stage;
    int error;
    std::string reason;  // %1 for the file
  };
  const Case cases[] = {
      {"disk full", 1, atomicfile::Stage::Write, ENOSPC,
       "The file \"%1\" could not be written (No space left on device)."},
      {"read-only file system", 1, atomicfile::Stage::CreateTemp, EROFS,
       "The file \"%1\" could not be written (Read-only file system)."},
      {"disk full, Japanese", 0, atomicfile::Stage::Rename, ENOSPC,
       "ファイル「%1」を書き込めませんでした (No space left on device)。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.wLanguage = c.language;
    const std::filesystem::path file = folder.path() / "run.cnd";
    view.messages.clear();
    view.saveAnswer = (folder.path() / "run").string();
    OscilloFileModel dialog = model();
    {
      // The picture beside the file is written; the file is not.
      atomicfile::ScopedFault fault(
          [&](atomicfile::Stage s, const std::filesystem::path& target) { return target != file || s != c.stage; },
          c.error);
      dialog.cmdSaveClick();
    }
    std::string reason = c.reason;
    reason.replace(reason.find("%1"), 2, file.string());
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages.back(), services::csGetMsgText(kMsgSaveFailed) + "\n" + reason);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(dialog.csLastCnd(), "");
  }
}

}  // namespace
}  // namespace tev::scope
