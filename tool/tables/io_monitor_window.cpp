/*
 * Shows the drive's inputs and outputs as two panels of 16 rows with lamps. The first activation
 * reads the I/O settings from the drive, fills the block lists, lays out the rows and takes one
 * snapshot of the words. After that the lamps follow either single snapshots, when a block is
 * chosen, or the records of a running stream. Both ways end in IoLampModel::update, and only rows
 * whose state changed are painted. Reads can let events run, so closing() is tested after them,
 * and boLoading_ and boRefilling_ hold off user actions meanwhile.
 */
#include "tool/tables/io_monitor_window.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <utility>

#include "tool/services/config/window_rect.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::tables {
namespace {

using ui::ControlKind;

constexpr char kCCLinkWindow[] = "frmMonCC";
// A lamp picture is 195 twips square.
constexpr int kLampSize = 13;

struct SideNames {
  const char* panel;
  const char* number;
  const char* logic;
  const char* lamp;
  const char* name;
};
// The input panel is element 1 of picIN and is therefore named with its index; the output panel
// has none. The names must match the control table below.
constexpr SideNames kIn = {"picIN(1)", "lblIN", "lblLIN", "picTIN", "lblTIN"};
constexpr SideNames kOut = {"picOUT", "lblOUT", "lblLOUT", "picTOUT", "lblTOUT"};
constexpr const SideNames& names(IoSide side) { return side == IoSide::In ? kIn : kOut; }

// Must equal the number of controls listed by hand in makeControls. The rows are written from this
// index on, so a ninth fixed control without a change here would be overwritten by the first row.
// The total is 8 + 2 * 64 = 136.
constexpr std::size_t kFixedControls = 8;
constexpr std::size_t kRowControls = 4 * kIoRows;
constexpr std::size_t kControlCount = kFixedControls + 2 * kRowControls;

// The four controls of row k within its side's panel: number, logic, lamp, name.
constexpr void addRow(std::array<ui::ControlRow, kControlCount>& c, std::size_t& i, const SideNames& side,
                      std::int32_t k) {
  // Rows 8-15 form the right column: row 10 gets the offset 3600 and the top 60 + 300 * 2 = 660.
  const std::int32_t column = k < 8 ? 0 : 3600;
  const std::int32_t top = 60 + 300 * (k % 8);
  c[i++] = {.name = side.number, .left = 60 + column, .top = top, .width = 400, .height = 240, .index = k,
            .container = side.panel};
  c[i++] = {.name = side.logic, .left = 480 + column, .top = top, .width = 225, .height = 240, .index = k,
            .container = side.panel, .caption = "P"};
  c[i++] = {.name = side.lamp, .kind = ControlKind::PictureBox, .left = 780 + column, .top = top, .width = 195,
            .height = 195, .index = k, .container = side.panel};
  c[i++] = {.name = side.name, .left = 1020 + column, .top = top, .width = 2595, .height = 255, .index = k,
            .container = side.panel};
}

constexpr std::array<ui::ControlRow, kControlCount> makeControls() {
  std::array<ui::ControlRow, kControlCount> c{{
      {.name = "cmbIN", .kind = ControlKind::ComboBox, .left = 60, .top = 60, .width = 3315, .height = 300},
      {.name = "picIN", .kind = ControlKind::PictureBox, .left = 60, .top = 360, .width = 7275, .height = 2535,
       .index = 1},
      {.name = "cmbOUT", .kind = ControlKind::ComboBox, .left = 60, .top = 3000, .width = 3315, .height = 300},
      {.name = "picOUT", .kind = ControlKind::PictureBox, .left = 60, .top = 3300, .width = 7275, .height = 2535},
      {.name = "picAction", .kind = ControlKind::PictureBox, .left = 8580, .top = 60, .width = 255, .height = 255},
      {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 7440, .top = 420, .width = 1455,
       .height = 375, .textId = 1152},
      {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = 7440, .top = 900, .width = 1455,
       .height = 375, .textId = ui::MonitorWindow::kTextStart},
      {.name = "cmdCC", .kind = ControlKind::CommandButton, .left = 7440, .top = 1380, .width = 1455,
       .height = 375, .caption = "CC-Link"},
  }};
  std::size_t i = kFixedControls;
  for (std::int32_t k = 0; k < kIoRows; ++k) addRow(c, i, kIn, k);
  for (std::int32_t k = 0; k < kIoRows; ++k) addRow(c, i, kOut, k);
  return c;
}

constexpr auto kControls = makeControls();
constexpr ui::WindowLayout kLayout = {
    .name = "frmMonIO", .titleTextId = IoMonitorWindow::kCaptionText, .width = 8985, .height = 5925,
    .controls = kControls};

}  // namespace

IoMonitorWindow::IoMonitorWindow(shell::ProgramContext& context, ui::WindowOpener opener, QWidget* owner)
    : ui::MonitorWindow(context.settings, kLayout,
                        ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::IOMon),
                                              .group = ui::MenuGroup::Dsp},
                        owner),
      context_(context),
      opener_(std::move(opener)),
      link_(context, *this),
      progress_(context.commonWindows, this) {
  setObjectName(QStringLiteral("frmMonIO"));
  // CustomizeWindowHint makes Qt take the title bar buttons from the hints given, so the close
  // button has to be asked for explicitly.
  setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                 Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
  for (IoSide side : {IoSide::In, IoSide::Out}) {
    const SideNames& n = names(side);
    for (std::int32_t k = 0; k < kIoRows; ++k) {
      for (const char* boxed : {n.number, n.logic}) {
        QLabel* l = label(boxed, k);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAlignment(Qt::AlignCenter);
      }
      QLabel* lamp = label(n.lamp, k);
      lamp->setAutoFillBackground(true);
      lamp->setBackgroundRole(QPalette::Button);
      // The dark picture matches the lamp model's initial state, all off. As only changes are
      // painted later, the two must agree from the start.
      lamp->setPixmap(ui::lampPicture(ui::LampImage::Hide, kLampSize));
    }
  }
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(controls().get<QPushButton>("cmdCC"), &QPushButton::clicked, this, [this] { openCCLink(); });
  for (IoSide side : {IoSide::In, IoSide::Out}) {
    // Qt emits `activated` only for a choice by the user, so the setCurrentIndex calls during a
    // refill do not come through here.
    connect(list(side), &QComboBox::activated, this, [this](int) { blockChosen(); });
  }
  vEnableMonitorButtons();
}

IoMonitorWindow::~IoMonitorWindow() = default;

QLabel* IoMonitorWindow::label(const char* name, std::int32_t index) const {
  return controls().get<QLabel>(name, index);
}

QComboBox* IoMonitorWindow::list(IoSide side) const {
  return controls().get<QComboBox>(side == IoSide::In ? "cmbIN" : "cmbOUT");
}

// An empty or unselected list gives no value, which hides the side's rows and keeps its lamps out
// of the update.
std::optional<std::int32_t> IoMonitorWindow::firstBlock(IoSide side) const {
  QComboBox* box = list(side);
  if (box->currentIndex() < 0) return std::nullopt;
  return box->currentData().toInt();
}

void IoMonitorWindow::firstActivate() {
  // No block is selected until vFillBlockLists has run, so this hides all rows while the read is
  // under way.
  vLayoutIoRows();
  vUpdateLamps();
  vReadIoSettings();
}

bool IoMonitorWindow::event(QEvent* e) {
  const bool handled = ui::MonitorWindow::event(e);
  // If the user comes back to this window during the initial read, the focus goes on to the
  // progress window.
  if (e->type() == QEvent::WindowActivate && firstActivationDone() && boLoading_) focusLoading();
  return handled;
}

void IoMonitorWindow::focusLoading() {
  // The read clears boLoading itself when it ends, so the flag is kept here
  // even without a visible progress window.
  if (progress_.shown()) progress_.focus();
}

void IoMonitorWindow::vReadIoSettings() {
  // Set before anything lets events run, because queryUnload relies on it to refuse an ordinary
  // close during the read.
  boLoading_ = true;
  services::vEnableFormCtrls(this, false);
  model::IoModel& io = context_.driveModel().io;
  (void)progress_.show(kProgressCaption, io.hInBitCount + io.hOutBitCount + 2);
  ui::MenuHost* host = ui::menuHost();
  if (host) host->ChangeMousePointer(ui::kPointerHourglass);
  // A forced close (the link failed, Stop) may come while the reads let
  // events run: the rest is then skipped.
  link_.readIoSettings(
      [this] {
        progress_.step();
        // A wait with events running: a window closed in it outlives it.
        const services::EventPumpScope waiting;
        QApplication::processEvents();
      },
      [this] { return closing(); });
  // Flag, progress window and pointer are put back before the closing test, so that a forced close
  // does not leave the hourglass behind.
  boLoading_ = false;
  progress_.close();
  if (host) host->ChangeMousePointer(ui::kPointerDefault);
  if (closing()) return;
  activateWindow();
  // Keeps blockChosen and pressAction from starting another exchange while the lists are rebuilt
  // and the first snapshot is read. The early returns below leave it set, as the window is then
  // closing.
  boRefilling_ = true;
  vFillBlockLists();
  vEnableMonitorButtons();
  for (IoSide side : {IoSide::In, IoSide::Out}) {
    if (list(side)->count() > 0) list(side)->setCurrentIndex(0);
  }
  vLayoutIoRows();
  // Needs the selection and the layout made above, since the lamps are worked out for the selected
  // blocks.
  vReadIoSnapshot();
  if (closing()) return;
  services::vEnableFormCtrls(this, true);
  if (closing()) return;
  // Enabling every control also enabled the greyed rows and cmdCC: their
  // states are put back.
  vLayoutIoRows();
  vEnableMonitorButtons();
  boRefilling_ = false;
}

void IoMonitorWindow::vFillBlockLists() {
  const model::IoModel& io = context_.driveModel().io;
  for (IoSide side : {IoSide::In, IoSide::Out}) {
    QComboBox* box = list(side);
    box->clear();
    for (const IoBlockLine& line : ioBlockLines(side, side == IoSide::In ? io.hInBitCount : io.hOutBitCount)) {
      // The first block number travels as item data; firstBlock reads it back from there, not from
      // the text.
      box->addItem(services::uiText(line.text), line.firstBlock);
    }
  }
}

void IoMonitorWindow::vLayoutIoRows() {
  layoutSide(IoSide::In);
  layoutSide(IoSide::Out);
}

void IoMonitorWindow::layoutSide(IoSide side) {
  const model::IoModel& io = context_.driveModel().io;
  const bool in = side == IoSide::In;
  const std::optional<std::int32_t> first = firstBlock(side);
  IoRowLooks& rows = in ? inRows_ : outRows_;
  // Works from the drive model's tables, not from the assignment window's copies, so edits not yet
  // stored there do not show.
  rows = ioRowLooks(first, in ? io.hInBitCount : io.hOutBitCount, in ? io.udIoAssignIn : io.udIoAssignOut);
  if (!first) lamps_.clear(side);
  const SideNames& n = names(side);
  for (std::int32_t k = 0; k < kIoRows; ++k) {
    const IoRowLook& row = rows[static_cast<std::size_t>(k)];
    QLabel* number = label(n.number, k);
    QLabel* logic = label(n.logic, k);
    QLabel* name = label(n.name, k);
    number->setText(services::uiText(row.number));
    logic->setText(services::uiText(row.logic));
    name->setText(services::uiText(row.name));
    for (QLabel* l : {number, logic, name}) {
      l->setVisible(row.shown);
      l->setEnabled(row.enabled);
    }
    // The lamp has a visibility of its own: an unassigned bit shows its number but no lamp.
    label(n.lamp, k)->setVisible(row.lampShown);
  }
}

void IoMonitorWindow::vReadIoSnapshot() {
  // Single reads are for the time without a stream; while the action runs, drawRecord delivers the
  // words instead. vUpdateLamps has the opposite condition.
  if (actionRunning()) return;
  ++snapshots_;
  const std::optional<std::array<std::uint32_t, 4>> words = link_.readWords([this] { return closing(); });
  // When no words come back, the stored words and the lamps stay as they were.
  if (!words) return;
  lamps_.words = *words;
  paintChanges(lamps_.update(firstBlock(IoSide::In), firstBlock(IoSide::Out)));
}

void IoMonitorWindow::vUpdateLamps() {
  if (!actionRunning()) return;
  paintChanges(lamps_.update(firstBlock(IoSide::In), firstBlock(IoSide::Out)));
}

void IoMonitorWindow::paintChanges(const std::vector<IoLampChange>& changes) {
  for (const IoLampChange& c : changes) paintLamp(c.side, c.row);
}

void IoMonitorWindow::paintLamp(IoSide side, std::int32_t row) {
  ++lampPaints_;
  label(names(side).lamp, row)
      ->setPixmap(ui::lampPicture(lamps_.lit(side, row) ? ui::LampImage::Green : ui::LampImage::Hide, kLampSize));
}

void IoMonitorWindow::drawRecord(const ui::DriveAnswer& answer) {
  // The answer carries the words in the order inputs low, inputs high, outputs low, outputs high.
  // The conversion keeps the bit pattern: -1 becomes 0xFFFFFFFF, all 32 bits set.
  lamps_.setWords(static_cast<std::uint32_t>(answer.wD1), static_cast<std::uint32_t>(answer.wD2),
                  static_cast<std::uint32_t>(answer.wD3), static_cast<std::uint32_t>(answer.wD4));
  // The words are stored in any case, but painted only while the action runs.
  vUpdateLamps();
}

void IoMonitorWindow::blockChosen() {
  if (closing() || boRefilling_) return;
  vLayoutIoRows();
  // While a stream runs this returns at once, and the next record brings the lamps in line with
  // the new block.
  vReadIoSnapshot();
}

void IoMonitorWindow::pressAction() {
  // During a refill the first snapshot may still be under way, so a press is dropped, not queued.
  if (boRefilling_) return;
  ui::MonitorWindow::pressAction();
}

std::int32_t IoMonitorWindow::startStream() { return link_.startStream(); }

std::int32_t IoMonitorWindow::stopStream() { return link_.stopStream(); }

void IoMonitorWindow::keepRefusedStop() { link_.keepRefusedStop(); }

void IoMonitorWindow::stopEndedStream(const std::string& job) { link_.stopEndedStream(job); }

void IoMonitorWindow::actionChanged() {
  // Done even when the window is closing, so that the other window gets its timer stopped and its
  // close button back. Only this window's own buttons are left alone then.
  coupleCCLink(actionRunning());
  if (!closing()) vEnableMonitorButtons();
}

void IoMonitorWindow::coupleCCLink(bool running) {
  if (context_.drive.wDriveInterface != 1 || !ui::WindowList::instance().isShown(kCCLinkWindow)) return;
  // The window is known only by name, so the cast checks that it offers the timer interface;
  // otherwise nothing is coupled.
  auto* cc = dynamic_cast<ui::CoupledTimerWindow*>(ui::WindowList::instance().find(kCCLinkWindow));
  if (!cc) return;
  cc->setRefreshTimer(running);
  // While the stream runs the other window cannot be closed by its close control; stopping the
  // stream releases it.
  cc->setCloseEnabled(!running);
}

void IoMonitorWindow::vEnableMonitorButtons() {
  // The lists stay usable during a stream, so another block can be watched without stopping it.
  for (IoSide side : {IoSide::In, IoSide::Out}) list(side)->setEnabled(true);
  controls().get<QPushButton>("cmdClose")->setEnabled(true);
  controls().get<QPushButton>("cmdAction")->setEnabled(true);
  auto* cc = controls().get<QPushButton>("cmdCC");
  // Opening is barred while the action runs, as coupleCCLink reaches only a window already shown
  // when the action changes.
  cc->setEnabled(!actionRunning() && opener_.canOpen(kCCLinkWindow));
  cc->setVisible(context_.drive.wDriveInterface == 1);
  showAction();
}

void IoMonitorWindow::openCCLink() {
  if (context_.drive.wDriveInterface != 1 || closing()) return;
  QWidget* cc = ui::WindowList::instance().find(kCCLinkWindow);
  // An existing window is reused, so a second press raises it and does not create another.
  if (!cc && opener_.canOpen(kCCLinkWindow)) cc = opener_.create(kCCLinkWindow, this);
  if (!cc) return;
  cc->show();
  cc->raise();
  cc->activateWindow();
}

bool IoMonitorWindow::queryUnload() {
  // Outside the initial read every close is accepted; during it only a forced one, which the read
  // notices through closing().
  if (!boLoading_ || closeForced()) return true;
  // The initial read cannot be interrupted: its progress window gets the focus.
  focusLoading();
  return false;
}

void IoMonitorWindow::unloading() {
  ui::MonitorWindow::unloading();
  // A visible CC-Link window is closed along with this one; a hidden one is left as it is.
  if (QWidget* cc = ui::WindowList::instance().find(kCCLinkWindow); cc && cc->isVisible()) {
    ui::forceCloseWindow(cc);
  }
}

}  // namespace tev::tables
