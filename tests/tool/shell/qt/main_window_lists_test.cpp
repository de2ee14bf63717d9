// The main window's port and channel lists, and where the window comes back on
// the screen: the chosen COM port over the options dialog's reload, the width of
// the multi-drop channel list, and the window's frame saved and restored.
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <ostream>
#include <string>

#include "platform/settings/store.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/qt/qt_shell_fixture.h"
#include "tool/services/qt/window_place.h"
#include "tool/shell/windows/qt/options_dialog.h"

namespace tev::shell::testing {
namespace {

// Pseudo-terminals mapped as COM1, COM2 and COM3 in the settings store, as a
// user maps his serial devices.
class MappedPorts {
 public:
  MappedPorts() {
    settings::Store user(settings::userFile());
    user.load();
    for (int n = 1; n <= 3; ++n) {
      int master = -1;
      int slave = -1;
      char name[256] = {};
      if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) continue;
      fds_.push_back(master);
      fds_.push_back(slave);
      user.setString("Ports", "COM" + std::to_string(n), name);
    }
    saved_ = fds_.size() == 6 && user.save();
  }
  ~MappedPorts() {
    for (int fd : fds_) ::close(fd);
  }
  bool ready() const { return saved_; }

 private:
  std::vector<int> fds_;
  bool saved_ = false;
};

class MainWindowLists : public QtShellTest {
 protected:
  void TearDown() override {
    ui::unregisterWindow("frmConfigOptions");
    services::setFrameMarginsSource({});
    QtShellTest::TearDown();
  }
  // The options dialog itself, which switches the connection mode and presses OK.
  void registerOptionsDialogThatChangesTheMode() {
    ui::registerWindow("frmConfigOptions", [this](QWidget* owner) -> QWidget* {
      auto dialog = new windows::ConfigOptionsDialog(*context.shellAccess, owner);
      QTimer::singleShot(0, dialog, [dialog] {
        const ui::ControlMap& c = dialog->controls();
        const int other = c.get<QRadioButton>("optConnect", 0)->isChecked() ? 1 : 0;
        c.get<QRadioButton>("optConnect", other)->click();
        c.get<QPushButton>("cmdOK")->click();
      });
      return dialog;
    });
  }
  static int indexOfPort(const QComboBox* ports, const QString& number) {
    for (int i = 0; i < ports->count(); ++i) {
      if (ports->itemText(i) == number) return i;
    }
    return -1;
  }
};

// How port 3 came to be the chosen one before the options dialog opens.
enum class Chosen { WhilePortClosed, OpenWithoutADrive, OpenWithADrive };

struct PortCase {
  const char* name;
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
  Chosen how;
  bool portOpenAfter;
};

class ChosenPortOverOptions : public MainWindowLists, public ::testing::WithParamInterface<PortCase> {};

TEST_P(ChosenPortOverOptions, StaysChosenAfterOK) {
  const PortCase& c = GetParam();
  MappedPorts mapped;
  ASSERT_TRUE(mapped.ready());
  registerOptionsDialogThatChangesTheMode();
  MainWindow::Setup setup;
  setup.control = amp;
  setup.model = options();
  setup.model.ports = nullptr;  // the machine's list with the mappings above
  window = std::make_unique<MainWindow>(context, std::move(setup));
  ASSERT_TRUE(window->Load());
  window->show();
  window->runActivation();
  MainWindow& w = *window;
  auto ports = w.controls().get<QComboBox>("cmbPort");
  const int three = indexOfPort(ports, "3");
  ASSERT_GE(three, 0);
  ASSERT_EQ(indexOfPort(ports, "1"), 0);

  // A drive that answers alone on the line and as channel 1 of a multi-drop line.
  if (c.how == Chosen::OpenWithADrive) line.drives = {{0, "TEV-J6-0100-STD1-S-A"}, {1, "TEV-J6-0100-STD1-S-A"}};
  w.model().cmbPortClick(three);
  if (c.how != Chosen::WhilePortClosed) w.model().optPortOnClick();
  ASSERT_EQ(ports->currentText(), "3");
  ASSERT_EQ(context.connection.boPortOpen, c.portOpenAfter);

  ASSERT_TRUE(w.toolAction("Option")->isEnabled());
  w.toolAction("Option")->trigger();
  EXPECT_FALSE(w.model().boFirstActivate()) << "the window was reloaded";
  EXPECT_EQ(ports->currentText(), "3");
  EXPECT_EQ(w.model().view().portIndex, indexOfPort(ports, "3"));
  EXPECT_NE(w.model().view().portToolTip.find("(COM3)"), std::string::npos) << w.model().view().portToolTip;
  EXPECT_EQ(context.connection.boPortOpen, c.portOpenAfter);
  if (c.portOpenAfter) {
    EXPECT_EQ(context.settings.wComPort, 3);
  } else {
    // Opening the port now opens the chosen one.
    amp->clearCalls();
    w.model().optPortOnClick();
    const auto opens = amp->callsOf(amp::kOpenPort);
    ASSERT_FALSE(opens.empty());
    ASSERT_FALSE(opens.back().inputs.empty());
    EXPECT_EQ(opens.back().inputs[0], 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChosenPortOverOptions,
                         ::testing::Values(PortCase{"ChosenWhileThePortIsClosed", Chosen::WhilePortClosed, false},
                                           PortCase{"OpenedButNoDriveAnswered", Chosen::OpenWithoutADrive, false},
                                           PortCase{"OpenWithADrive", Chosen::OpenWithADrive, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowLists, AMultiDropChannelListShowsItsLongestEntryWhole) {
  context.settings.wConnectMode = 0;
  MainWindow& w = startWindow();
  // A J6 at CH1, an L6 at CH4 and, at CH9, a drive with a base string of the
  // full 23 characters.
  line.drives = {{2, "TEV-J6-0100-STD1-S-A"}, {5, "TEV-L6-0400-PDP1-P-A"}, {10, "TEV-N6-0400-STD3-M-A-00"}};
  w.model().cmbPortClick(0);
  w.model().optPortOnClick();
  ASSERT_TRUE(context.connection.boPortOpen);
  auto channels = w.controls().get<QComboBox>("cmbCh");
  ASSERT_EQ(channels->count(), 3);
  EXPECT_EQ(channels->currentText(), "CH1:TEV-J6-0100-STD1-S-A");
  EXPECT_EQ(channels->itemText(2), "CH9:TEV-N6-0400-STD3-M-A-00");
  // The size the style needs to show the widest entry in full.
  channels->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  EXPECT_GE(channels->width(), channels->sizeHint().width());
  for (int i = 0; i < channels->count(); ++i) {
    EXPECT_GT(channels->width() - channels->fontMetrics().horizontalAdvance(channels->itemText(i)), 20)
        << channels->itemText(i).toStdString() << ": room for the arrow and the frame";
  }
  // The connected drive's label takes the list's place with the same text.
  EXPECT_EQ(w.controls().find("lblDriver2")->width(), channels->width());
  // Nothing overlaps: the start button beside the list, all inside the frame,
  // the frames side by side inside the window.
  const QWidget* start = w.controls().find("cmdChOpe");
  EXPECT_GT(start->geometry().left(), channels->geometry().right());
  const QWidget* frame = w.controls().find("fCh");
  EXPECT_LE(start->geometry().right(), frame->width());
  EXPECT_GT(frame->geometry().left(), w.controls().find("fPort")->geometry().right());
  EXPECT_LT(frame->geometry().right(), w.controls().find("fMode")->geometry().left());
  EXPECT_LT(frame->geometry().right(), w.controls().find("cmdInit")->geometry().left());
  EXPECT_LE(w.controls().find("fMode")->geometry().right(), w.width());
  tev::testing::saveScreenshot(w, "frmMain-multidrop.png");
}

// The main window saved and started again, with a window manager's frame (a
// border of one pixel and a title bar of 20) around it: it comes back where
// its frame was, and at Top 0 its title bar is on the screen.
TEST_F(MainWindowLists, TheMainWindowComesBackWhereItsFrameWas) {
  static constexpr services::FrameMargins kFrame{1, 20, 1, 1};
  services::setFrameMarginsSource([](const QWidget&) { return std::optional<services::FrameMargins>(kFrame); });
  const auto frameOf = [](const QWidget& w) { return w.geometry().adjusted(-1, -20, 1, 1); };
  const auto slot = [this] { return context.settings.udWindowRects[0]; };
  const int bottom = QGuiApplication::primaryScreen()->geometry().bottom() + 1;
  // The first start: the window manager put it touching the bottom edge (far
  // enough left for the whole window to lie on the screen).
  {
    MainWindow& w = startWindow();
    w.setGeometry(QRect(QPoint(30, bottom - 1 - w.height()), w.size()));
    ASSERT_EQ(frameOf(w).bottom() + 1, bottom);
    EXPECT_TRUE(w.close());
  }
  const services::WindowRect first = slot();
  EXPECT_EQ(first.left, 29 * 15) << "saved as its frame";
  EXPECT_EQ(first.top + first.height, bottom * 15);
  // The second start: Top 0 puts the frame, title bar and all, at the top.
  {
    window.reset();
    MainWindow& w = startWindow();
    EXPECT_EQ(frameOf(w).topLeft(), QPoint(29, 0));
    w.move(w.pos() + QPoint(0, 40));  // the user moves it down a little
    EXPECT_TRUE(w.close());
  }
  const services::WindowRect kept = slot();
  EXPECT_EQ(kept.left, 29 * 15);
  EXPECT_EQ(kept.top, 40 * 15);
  // Further starts bring it back exactly there: no creeping.
  for (int start = 3; start <= 4; ++start) {
    window.reset();
    MainWindow& w = startWindow();
    EXPECT_EQ(frameOf(w).topLeft(), QPoint(29, 40)) << "start " << start;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(slot(), kept) << "start " << start;
  }
}

// A saved place whose own bottom edge lies on the screen but that is lower
// than the window (saved by a smaller window, or on a taller screen) keeps
// the main window wholly on the screen: its bottom edge on the screen's.
TEST_F(MainWindowLists, TheMainWindowSavedLowStaysWhollyOnTheScreen) {
  static constexpr services::FrameMargins kFrame{1, 20, 1, 1};
  services::setFrameMarginsSource([](const QWidget&) { return std::optional<services::FrameMargins>(kFrame); });
  const auto frameOf = [](const QWidget& w) { return w.geometry().adjusted(-1, -20, 1, 1); };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int bottom = screen.bottom() + 1;
  struct Row {
    const char* name;
    services::WindowRect stored;
  };
  const Row rows[] = {
      {"low and short", {120 * 15, (bottom - 90) * 15, 300 * 15, 80 * 15}},
      {"low, right and short", {(screen.right() - 60) * 15, (bottom - 90) * 15, 300 * 15, 80 * 15}},
  };
  for (const Row& r : rows) {
    context.settings.udWindowRects[0] = r.stored;
    window.reset();
    MainWindow& w = startWindow();
    const QRect frame = frameOf(w);
    EXPECT_TRUE(screen.contains(frame)) << r.name << ": frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height();
    EXPECT_EQ(frame.bottom() + 1, bottom) << r.name << ": moved up by as little as it takes";
  }
}

// Every window with a slot goes through the same helpers: a tool window shown
// before the window manager has framed it is placed once its frame is known,
// and closing saves the frame it was given.
TEST_F(MainWindowLists, AToolWindowComesBackWhereItsFrameWas) {
  static constexpr services::FrameMargins kFrame{1, 20, 1, 1};
  services::setFrameMarginsSource([](const QWidget& w) -> std::optional<services::FrameMargins> {
    if (!services::platformFrameMargins(w)) return std::nullopt;  // not on the screen yet
    return kFrame;
  });
  const auto frameOf = [](const QWidget& w) { return w.geometry().adjusted(-1, -20, 1, 1); };
  services::WindowRect& slot = context.settings.udWindowRects[1];
  slot = {200 * 15, 150 * 15, 202 * 15, 121 * 15};
  const services::WindowRect saved = slot;
  for (int open = 1; open <= 3; ++open) {
    ui::ToolWindow w(context.settings, ui::WindowLayout{.name = "frmTerm", .width = 3000, .height = 1500, .title = "frmTerm"},
                     {.placementSlot = 1, .deleteOnClose = false});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(waitFor([&] { return frameOf(w).topLeft() == QPoint(200, 150); }))
        << "open " << open << ": frame at " << frameOf(w).x() << "," << frameOf(w).y();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(slot, saved) << "open " << open;
  }
}

}  // namespace
}  // namespace tev::shell::testing
