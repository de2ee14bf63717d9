/*
 * Builds the CC-Link monitor window from a compile-time control table and shows the state that its
 * model decodes. The first activation and each timer tick call vReadCCLinkStatus, which lets the
 * model read the drive and draws when the model took a result. The timer is only configured in the
 * constructor; setRefreshTimer starts and stops it. Because the window may begin to close while a
 * read waits, closing is checked both before a read and after it. The lamp table kCCLamps drives
 * both the layout and the drawing, so the two stay in step.
 */
#include "tool/terminal/cc_link_monitor_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <array>

#include "tool/services/config/window_rect.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;

// A lamp picture is 195 twips square.
constexpr int kCcLinkMonitorWindowLampSize = 13;
constexpr std::int32_t kLampLeft = 120;
constexpr std::int32_t kLabelLeft = 360;

// Picture and label of a lamp share the group, the index and the row top; the index with the
// control name is what draw() later uses to find the picture.
constexpr ui::ControlRow lampPicture(const CCLampRow& lamp) {
  return {.name = lamp.group == CCLamps::Status ? "picSts" : "picErr", .kind = ControlKind::PictureBox,
          .left = kLampLeft, .top = lamp.rowTop, .width = 195, .height = 195, .index = lamp.index,
          .container = lamp.group == CCLamps::Status ? "fSts" : "fErr"};
}
constexpr ui::ControlRow lampLabel(const CCLampRow& lamp) {
  return {.name = lamp.group == CCLamps::Status ? "lblSts" : "lblErr", .kind = ControlKind::Label,
          .left = kLabelLeft, .top = lamp.rowTop, .width = 3015, .height = 255, .textId = lamp.textId,
          .index = lamp.index, .container = lamp.group == CCLamps::Status ? "fSts" : "fErr"};
}

// Three label and box pairs, two frames and the close button: 3 x 2 + 2 + 1 = 9. It must equal the
// number of rows listed in makeControls, since the lamp rows start at this position: a smaller
// value would overwrite the last fixed row, a larger one would leave an empty row between.
constexpr std::size_t kFixedControls = 9;
constexpr std::array<ui::ControlRow, kFixedControls + 2 * kCCLamps.size()> makeControls() {
  std::array<ui::ControlRow, kFixedControls + 2 * kCCLamps.size()> c{{
      {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 120, .width = 3300, .height = 255,
       .textId = 4901, .index = 0},
      {.name = "txtData", .kind = ControlKind::TextBox, .left = 3540, .top = 60, .width = 855, .height = 330,
       .index = 0},
      {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 420, .width = 3300, .height = 255,
       .textId = 4902, .index = 1},
      {.name = "txtData", .kind = ControlKind::TextBox, .left = 3540, .top = 360, .width = 855, .height = 330,
       .index = 1},
      {.name = "Label1", .kind = ControlKind::Label, .left = 120, .top = 720, .width = 3300, .height = 255,
       .textId = 4903, .index = 2},
      {.name = "txtData", .kind = ControlKind::TextBox, .left = 3540, .top = 660, .width = 855, .height = 315,
       .index = 2},
      {.name = "fSts", .kind = ControlKind::Frame, .left = 60, .top = 1080, .width = 3435, .height = 2355,
       .textId = 4904},
      {.name = "fErr", .kind = ControlKind::Frame, .left = 3600, .top = 1080, .width = 3435, .height = 2355,
       .textId = 4905},
      {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 5580, .top = 120, .width = 1455,
       .height = 375, .textId = 1152},
  }};
  std::size_t i = kFixedControls;
  // Each lamp fills two places, which is why the array size adds twice the lamp count.
  for (const CCLampRow& lamp : kCCLamps) {
    c[i++] = lampPicture(lamp);
    c[i++] = lampLabel(lamp);
  }
  return c;
}

constexpr auto kCcLinkMonitorWindowControls = makeControls();

constexpr ui::WindowLayout kCcLinkMonitorWindowLayout = {.name = "frmMonCC", .titleTextId = CCLinkMonitorWindow::kCaptionText,
                                  .width = 7140, .height = 3615, .controls = kCcLinkMonitorWindowControls};

}  // namespace

CCLinkMonitorWindow::CCLinkMonitorWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kCcLinkMonitorWindowLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::CCLinkMon),
                                           .unlocksMenu = true},
                     owner),
      link_(context, *this),
      model_(link_, [this] { return closing(); }) {
  setObjectName(QStringLiteral("frmMonCC"));
  // With the customize hint Qt gives only the title bar parts that are asked for, so the close
  // button has to be named explicitly while minimize and maximize are taken out.
  setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                 Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  for (std::int32_t i = 0; i < 3; ++i) {
    auto* box = controls().get<QLineEdit>("txtData", i);
    box->setReadOnly(true);
    // Read-only alone would still let the box take the keyboard focus.
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette face = box->palette();
    // The button colour as background makes the boxes look like display fields and not like
    // inputs.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    box->setPalette(face);
  }
  timCC_.setInterval(kTimerMs);
  timCC_.setSingleShot(false);
  connect(&timCC_, &QTimer::timeout, this, [this] { tick(); });
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  // Shows the model's initial state, so boxes and lamps have defined contents before the first
  // read.
  draw();
}

void CCLinkMonitorWindow::setRefreshTimer(bool on) {
  // A request to start during closing stops the timer instead, so no new ticks are set up for a
  // window that is going away. Starting a running timer begins its interval again.
  if (on && !closing()) {
    timCC_.start();
  } else {
    timCC_.stop();
  }
}

void CCLinkMonitorWindow::setCloseEnabled(bool enabled) {
  controls().get<QPushButton>("cmdClose")->setEnabled(enabled);
}

void CCLinkMonitorWindow::firstActivate() {
  if (closing()) return;
  vReadCCLinkStatus();
}

void CCLinkMonitorWindow::tick() {
  if (closing()) return;
  // No input while the read waits.
  setEnabled(false);
  vReadCCLinkStatus();
  // When closing began during the read, the window is left disabled and takes no more input.
  if (closing()) return;
  setEnabled(true);
}

void CCLinkMonitorWindow::vReadCCLinkStatus() {
  // False means only that the window is closing. A failed drive read still returns true, so the
  // no-data state is drawn and old values do not stay on the screen.
  if (model_.read()) draw();
}

// Rewrites all three boxes and every lamp each time, without comparing them with the previous
// state.
void CCLinkMonitorWindow::draw() {
  controls().get<QLineEdit>("txtData", 0)->setText(QString::fromStdString(shown().station));
  controls().get<QLineEdit>("txtData", 1)->setText(QString::fromStdString(shown().stations));
  controls().get<QLineEdit>("txtData", 2)->setText(QString::fromStdString(shown().baud));
  for (const CCLampRow& lamp : kCCLamps) {
    const bool status = lamp.group == CCLamps::Status;
    // The group decides the colour of a lit lamp, green for status and red for errors; an unlit
    // lamp of either group gets the same Hide picture.
    const ui::LampImage lit = status ? ui::LampImage::Green : ui::LampImage::Red;
    controls()
        .get<QLabel>(status ? "picSts" : "picErr", lamp.index)
        ->setPixmap(ui::lampPicture(shown().lit(lamp) ? lit : ui::LampImage::Hide, kCcLinkMonitorWindowLampSize));
  }
}

}  // namespace tev::terminal
