// The version window opened from the main window while it is connected to the
// simulated drive through the real link control: every identity line the
// connection sequence read is in its drive box, and the window is rendered
// into the screenshots folder.

#include <QPushButton>
#include <filesystem>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/shell/windows/window_probe.h"
#include "platform/codepage/utf.h"
#include "tool/services/datafile/text_columns.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/windows/qt/about_window.h"
#include "tool/shell/windows/qt/shell_windows.h"

namespace tev::shell::testing {
namespace {

class VersionWindowE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    const windows::ShellAccessSource access = [this]() -> windows::ShellAccess& { return *context.shellAccess; };
    for (const windows::WindowFactoryEntry& entry : windows::commonWindowFactories(access)) {
      if (entry.name == "frmAbout") ui::registerWindow(entry.name, entry.make);
    }
  }
  void TearDown() override {
    ui::unregisterWindow("frmAbout");
    SimulatorTest::TearDown();
  }

  // What the version window shows: its drive box's text, and its picture
  // saved as `shot`.png.
  std::string openVersionWindow(MainWindow& w, const std::string& shot) {
    std::string text;
    windows::whenModal([&](QWidget* modal) {
      auto* about = qobject_cast<windows::AboutWindow*>(modal);
      if (!about) return;
      text = about->driveText().toStdString();
      tev::testing::saveScreenshot(*about, shot + ".png");
      windows::childOf<QPushButton>(about, "cmdOK")->click();
    });
    auto* button = w.controls().get<QPushButton>("cmdMntVersion");
    EXPECT_TRUE(button->isEnabled());
    button->click();
    return text;
  }
};

// The text with its line ends as the text box shows them (LF).
std::string withoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A line of the drive header, as the data file writers lay it out.
std::string keyRow(std::u16string_view key, const std::string& value) {
  std::u16string row;
  datafile::vAddKeyRow(row, key, codepage::toUtf16(value));
  return withoutCr(codepage::toUtf8(row));
}

std::string cellLine(const std::string& value) {
  std::u16string line;
  datafile::vAddCellLine(line, codepage::toUtf16(value));
  return withoutCr(codepage::toUtf8(line));
}

TEST_F(VersionWindowE2E, ConnectedItShowsEveryIdentityLineTheSequenceRead) {
  startLine([](drivesim::SimLine& l) {
    l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
    l.withDrive(0, [](drivesim::SimDrive& d) {
      drivesim::Identity& id = d.state().identity;
      id.driveId = "TJ6-0400A";
      id.version = "V2.10";
      id.romSum = "3C5A";
      id.serialNumber() = "SN20240415001";
    });
  });
  const std::string base = line->withDrive(0, [](drivesim::SimDrive& d) { return d.state().identity.baseString; });
  const std::string adjust = line->withDrive(0, [](drivesim::SimDrive& d) { return d.state().identity.adjustString; });
  ASSERT_FALSE(base.empty());
  MainWindow& w = startWindow();
  openPort();
  ASSERT_TRUE(context.connection.boPortOpen);
  w.model().cmdChOpeClick();
  ASSERT_TRUE(waitFor([&] { return !w.model().sequence().active(); }, 15000));
  ASSERT_EQ(w.model().sequence().state(), ConnectionSequence::State::Connected);

  EXPECT_EQ(context.drive.csDriveName, base) << "the main window names the drive by its base string";
  EXPECT_EQ(w.controls().get<QLabel>("lblDriver")->text().toStdString(), base);

  const std::string text = withoutCr(openVersionWindow(w, "frmAbout_connected"));
  for (const std::string& expected :
       {std::string("-- Tev09 series --\n"), std::string("\nTevJ6\n"), cellLine("[ROM version]"),
        keyRow(u"ID", "TJ6-0400A"), keyRow(u"Ver", "V2.10"), keyRow(u"RomSum", "3C5A"),
        keyRow(u"SerialNo", "SN20240415001"), cellLine("[MotorType]"), cellLine(base), cellLine(adjust)}) {
    EXPECT_NE(text.find(expected), std::string::npos) << "missing line: " << expected << "\nin:\n" << text;
  }
  EXPECT_TRUE(std::filesystem::exists(tev::testing::screenshotPath("frmAbout_connected.png")));
}

}  // namespace
}  // namespace tev::shell::testing
