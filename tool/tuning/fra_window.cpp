/*
 * Builds and runs the full frequency-response window, which has charts at the left, then a command
 * column, a filter panel and a log area, the last two hidden while the window is too narrow for
 * them. The constructor makes the parameter link, panel, panel view and filter tools in that
 * order, because later ones are built from earlier ones, and then connects the controls. Clicks go
 * to the measurement or the tools, and callbacks bring changes back to the buttons and boxes. A
 * loaded CSV, picked or dropped, takes one redraw path, and a close waits for a running
 * registration unless forced.
 */
#include "tool/tuning/fra_window.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "tool/services/config/window_rect.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/window_place.h"
#include "tool/shell/link/link_data_file_drive.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tuning/fra_csv.h"
#include "tool/tuning/program_filter_link.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The regions of the design (twips): charts 0 - 6900, the command column
// 6960 - 9135, the filter simulator 9150 - 12150, the log area 12180 - 14595.
constexpr std::int32_t kColumn = 7080;
constexpr std::int32_t kFraColumnWidth = 2055;
// The filter panel's frame is 3000 wide: it starts left of 9360 so that its
// boxes end within the width 12150 that shows it.
constexpr std::int32_t kSimLeft = 9150;
constexpr std::int32_t kLogLeft = 12180;
constexpr std::int32_t kFraPlotWidth = 6900;
// The two frames frmMeasurement(0) and (1) at one place.
constexpr std::int32_t kFrameLeft = 6960;
constexpr std::int32_t kFrameTop = 600;

// The controls of each frame (placed by the table in window twips; the
// window moves them into their frame).
struct FrameMember {
  std::string_view name;
  // Name and index together pick the control, with -1 for one that has no index; frame is the
  // index of the frmMeasurement that takes it in.
  int index;
  int frame;
};
constexpr FrameMember kFrameMembers[] = {
    {"lblData", 0, 0}, {"txtData", 0, 0}, {"lblData", 1, 0},      {"txtData", 1, 0},
    {"cmdAction", -1, 0}, {"cmdFile", -1, 0}, {"cmdParamLoad", -1, 1}, {"cmdParamSave", -1, 1},
};

constexpr ControlRow button(std::string_view name, std::int32_t top, std::int32_t textId) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = kColumn, .top = top, .width = kFraColumnWidth,
          .height = 390, .textId = textId};
}

constexpr ControlRow kFraWindowControls[] = {
    button("cmdClose", 120, kTextClose),
    {.name = "frmMeasurement", .kind = ControlKind::Frame, .left = kFrameLeft, .top = kFrameTop, .width = 2295, .height = 2280,
     .index = 0},
    {.name = "lblData", .kind = ControlKind::Label, .left = kFrameLeft + 120, .top = kFrameTop, .width = kFraColumnWidth,
     .height = 255, .textId = kTextAmp1Hz, .index = 0},
    {.name = "txtData", .kind = ControlKind::TextBox, .left = kFrameLeft + 120, .top = kFrameTop + 270, .width = 1200,
     .height = 315, .index = 0},
    {.name = "lblData", .kind = ControlKind::Label, .left = kFrameLeft + 120, .top = kFrameTop + 660, .width = kFraColumnWidth,
     .height = 255, .textId = kTextAmp1kHz, .index = 1},
    {.name = "txtData", .kind = ControlKind::TextBox, .left = kFrameLeft + 120, .top = kFrameTop + 930, .width = 1200,
     .height = 315, .index = 1},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = kFrameLeft + 120, .top = kFrameTop + 1380,
     .width = kFraColumnWidth, .height = 450, .textId = kTextStart},
    {.name = "cmdFile", .kind = ControlKind::CommandButton, .left = kFrameLeft + 120, .top = kFrameTop + 1890,
     .width = kFraColumnWidth, .height = 390, .textId = kTextSaveCsv},
    {.name = "frmMeasurement", .kind = ControlKind::Frame, .left = kFrameLeft, .top = kFrameTop, .width = 2295, .height = 2280,
     .index = 1},
    {.name = "cmdParamLoad", .kind = ControlKind::CommandButton, .left = kFrameLeft + 120, .top = kFrameTop + 120,
     .width = kFraColumnWidth, .height = 390, .textId = kTextParamLoad},
    {.name = "cmdParamSave", .kind = ControlKind::CommandButton, .left = kFrameLeft + 120, .top = kFrameTop + 600,
     .width = kFraColumnWidth, .height = 390, .textId = kTextParamSave},
    button("cmdLoad", 2940, kTextCsvLoad),
    button("cmdAutoFilter", 3420, kTextAutoFilter),
    button("cmdFilterRegist", 3900, kTextFilterRegist),
    {.name = "tbSetting", .kind = ControlKind::ToggleButton, .left = kColumn, .top = 4380, .width = kFraColumnWidth,
     .height = 390, .textId = kTextSetting},
    // The test frequency of the position loop, below the filter panel.
    {.name = "cbPosFreq1", .kind = ControlKind::CheckBox, .left = kSimLeft + 60, .top = 6180, .width = 1500,
     .height = 285, .caption = "#8 PosFreq"},
    {.name = "txtPosFreq1", .kind = ControlKind::TextBox, .left = kSimLeft + 1620, .top = 6165, .width = 900,
     .height = 300},
    {.name = "lbPosFreq1Up", .kind = ControlKind::Label, .left = kSimLeft + 60, .top = 6525, .width = 2600,
     .height = 255, .caption = "It changes while testing. "},
    // The log area.
    {.name = "cmdLogClr", .kind = ControlKind::CommandButton, .left = kLogLeft, .top = 120, .width = 780,
     .height = 390, .caption = "Clear"},
    {.name = "CommandButton1", .kind = ControlKind::CommandButton, .left = kLogLeft + 810, .top = 120, .width = 780,
     .height = 390, .caption = "Raw"},
    {.name = "CommandButton2", .kind = ControlKind::CommandButton, .left = kLogLeft + 1620, .top = 120,
     .width = 795, .height = 390, .caption = "Deflect"},
    {.name = "txtFilterMsg", .kind = ControlKind::MultiLineText, .left = kLogLeft, .top = 600, .width = 2415,
     .height = 5895},
};

constexpr ui::WindowLayout kFraWindowLayout = {.name = "frmFRA",
                                  .width = kFraDesignWidth,
                                  .height = kFraDesignHeight,
                                  .controls = kFraWindowControls,
                                  .title = "FFT"};

ui::ToolWindowOptions fraOptions() {
  ui::ToolWindowOptions options;
  // The same slot unloading() saves the window's rectangle under; the two must agree for the
  // window to come back where it was closed.
  options.placementSlot = static_cast<std::int32_t>(services::WindowSlot::FFT);
  // The window holds the display slot, but unlocks the menu and hands the
  // focus back itself: the wizard, while visible, keeps both.
  options.group = ui::MenuGroup::None;
  return options;
}

// "name(index)" split into its name and index (-1 without one).
std::pair<std::string_view, int> controlName(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return {text, -1};
  // "txtData(1)" gives txtData and 1, "cmdLoad" gives cmdLoad and -1: std::stoi reads the digits
  // and stops at the closing bracket. With no number after the opening one it throws. The name is
  // a view into the caller's text, so that text must outlive the result.
  return {text.substr(0, open), std::stoi(std::string(text.substr(open + 1)))};
}

}  // namespace

// The filter tools' window side with the window's own hook for their changes.
class FraWindow::ToolsView : public FilterToolsView {
 public:
  ToolsView(QWidget* window, QPlainTextEdit* log, std::int32_t wCorp, std::function<void()> changed)
      : inner_(window, log, wCorp), changed_(std::move(changed)) {}
  void plainMessage(const std::string& text) override { inner_.plainMessage(text); }
  std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) override {
    return inner_.showMessage(text, buttons, title);
  }
  void appendLog(const std::string& text) override { inner_.appendLog(text); }
  std::int32_t showServoConfig() override { return inner_.showServoConfig(); }
  void stateChanged() override { changed_(); }
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId) override { return hold_(workTextId); }
  // Set by the window right after construction; calling holdDrive() while it is empty throws
  // std::bad_function_call.
  std::function<shell::JobRegistry::Job(std::int32_t)> hold_;

 private:
  WindowFilterToolsView inner_;
  std::function<void()> changed_;
};

FraWindow::FraWindow(shell::ProgramContext& context, QWidget* owner)
    : FraWindowBase(context, kFraWindowLayout, fraOptions(), FraForm::Full, owner) {
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  const ui::ControlMap& c = controls();
  // The plot's cursor column goes to the command column and its View frame
  // to the filter simulator; the plot keeps the charts.
  const ui::ControlMap& p = plotView_->controls();
  // setParent() hides a widget and puts it at the new parent's origin, so the move and the show
  // have to follow it.
  const auto place = [this](QWidget* w, std::int32_t left, std::int32_t top) {
    w->setParent(this);
    w->move(ui::twipsToPixels(left), ui::twipsToPixels(top));
    w->show();
  };
  place(p.find("chkCursor"), kColumn, 4920);
  place(p.find("txtCursolView"), 6990, 5220);
  // place() has just shown this box, so it is hidden again here and not before.
  p.find("txtCursolView")->hide();
  place(p.find("fraView"), kSimLeft, 4980);
  plotView_->resize(ui::twipsToPixels(kFraPlotWidth), plotView_->height());

  // The filter panel and its tools.
  filterLink_ = std::make_unique<ProgramFilterLink>(context);
  busy_ = std::make_unique<ProgramFilterBusy>(context, this, this);
  panel_ = std::make_unique<FilterPanel>(context.driveModel().values, *filterLink_, *busy_);
  panelView_ = new FilterPanelView(*panel_, this);
  panelView_->move(ui::twipsToPixels(kSimLeft), ui::twipsToPixels(60));
  panelView_->show();
  // The callback reaches panelView_ through showToolEnables(), so the panel view has to exist by
  // the time the tools report a change.
  toolsView_ = std::make_unique<ToolsView>(this, c.get<QPlainTextEdit>("txtFilterMsg"), context.settings.wCorp,
                                           [this] { showToolEnables(); });
  toolsView_->hold_ = [this](std::int32_t workTextId) { return holdDrive(workTextId, {}); };
  library_ = std::make_unique<BoundFilterLibrary>();
  windows::KeySource& keys = context.keySource ? *context.keySource : static_cast<windows::KeySource&>(noKeys_);
  tools_ = std::make_unique<FilterTools>(*panel_, measurement_->data(), plot_, *library_, keys, *toolsView_);
  tools_->decimalSeparator = userDecimalSeparator();
  tools_->caption = caption();
  tools_->onRegistered = [this] {
    enableKey_ = -1;
    showState();
  };
  panel_->onChanged = [this] {
    panelView_->refresh();
    // While offline the two controls are hidden after the refresh, in this order, so they end
    // hidden whatever refresh() did with them. online_ comes from the last vSetFraLayout() call.
    if (!online_) {
      for (const char* name : {"lbServoRigid", "txtServoRigid"}) panelView_->controls().find(name)->hide();
    }
  };
  drive_ = std::make_unique<shell::LinkDataFileDrive>(context);
  report_ = std::make_unique<windows::ViewStatusLoadReport>(this);

  // The filter simulator and the log area lie right of the normal width: a
  // narrower window shows none of a region rather than the cut edge of its
  // controls.
  makeRegion("simulatorRegion", kSimLeft, kFraSettingWidth,
             {panelView_, p.find("fraView"), c.find("cbPosFreq1"), c.find("txtPosFreq1"), c.find("lbPosFreq1Up")});
  makeRegion("logRegion", kLogLeft, kFraLogWidth,
             {c.find("cmdLogClr"), c.find("CommandButton1"), c.find("CommandButton2"), c.find("txtFilterMsg")});

  connectControls();
  // The load: state, buffer and texts (the base), the filter state read again
  // before its next use, the layout, the width and the drops.
  panel_->boReadFilterParam = 1;
  panel_->boParamFileLoaded = false;
  setUpMeasurement();
  vSetFraLayout(context.connection.boPortOpen);
  setWidthTwips(kFraNormalWidth);
  // Read back from the window and not copied from the constant, so it carries the rounding to
  // whole pixels; tbSettingToggled() returns to this width.
  wNormalWidth = widthTwips();
  setAcceptDrops(true);
  installEventFilter(this);
  // Buttons and tool flags are switched off together. showToolEnables() copies the flags to the
  // buttons, so a flag left on would enable its button at the next change. cmdParamSave has no
  // flag here and waits for vLoadParamFile().
  for (const char* name : {"cmdFilterRegist", "cmdAutoFilter", "cmdParamSave"}) c.find(name)->setEnabled(false);
  panelView_->controls().find("cmdUpdate")->setEnabled(false);
  tools_->cmdAutoFilterEnabled = false;
  tools_->cmdUpdateEnabled = false;
  tools_->cmdFilterRegistEnabled = false;
  for (const FrameMember& m : kFrameMembers) {
    QWidget* member = c.find(m.name, m.index);
    QWidget* frame = c.find("frmMeasurement", m.frame);
    // The offset is taken while both still share the window as parent, because setParent() resets
    // the position. In twips, cmdFile at top 600 + 1890 = 2490 less the frame's 600 lands at 1890
    // inside it. Showing or hiding a frame then takes its members along.
    const QPoint at = member->pos() - frame->pos();
    member->setParent(frame);
    member->move(at);
    member->show();
  }
  for (int i = 0; i < 2; ++i) {
    auto* frame = c.get<QGroupBox>("frmMeasurement", i);
    frame->setFlat(true);
    frame->setTitle(QString());
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
  }
}

FraWindow::~FraWindow() {
  // The panel's widget goes before the panel it shows.
  delete panelView_;
  panelView_ = nullptr;
  // The callback uses panelView_, which is null from here on, so a change raised while the
  // remaining members are destroyed must not reach it.
  if (panel_) panel_->onChanged = nullptr;
}

void FraWindow::connectControls() {
  const ui::ControlMap& c = controls();
  const auto onClick = [this, &c](const char* name, std::function<void()> fn) {
    connect(c.get<QPushButton>(name), &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
  };
  onClick("cmdLoad", [this] { cmdLoadClick(); });
  onClick("cmdParamLoad", [this] { cmdParamLoadClick(); });
  onClick("cmdParamSave", [this] { cmdParamSaveClick(); });
  onClick("cmdAutoFilter", [this] { tools_->cmdAutoFilterClick(); });
  onClick("cmdFilterRegist", [this] {
    // Looked up at each registration, since the wizard may have opened or closed since the last
    // one; the cast gives null when there is none or the window found is of another type.
    tools_->wizard = dynamic_cast<FftParamWizard*>(wizard());
    tools_->vRegistFilter();
    // A close asked for while the registration wrote comes now.
    if (closeAfterWork_ && !closing()) close();
  });
  onClick("cmdLogClr", [this] { log()->clear(); });
  onClick("CommandButton1", [this] { tools_->vCalcRawWave(); });
  onClick("CommandButton2", [this] { measurement_->deflectionTest(); });
  connect(c.get<QPushButton>("tbSetting"), &QPushButton::toggled, this, [this](bool on) { tbSettingToggled(on); });
  panelView_->onUpdate = [this] { tools_->cmdUpdateClick(); };
  connect(c.get<QCheckBox>("cbPosFreq1"), &QCheckBox::toggled, this, [this](bool on) { measurement_->cbPosFreq1 = on; });
  // textEdited comes from typing and not from setText(), so a frequency the program writes into
  // the box doesn't return here as the user's input.
  connect(c.get<QLineEdit>("txtPosFreq1"), &QLineEdit::textEdited, this,
          [this](const QString& text) { measurement_->txtPosFreq1 = text.toStdString(); });
  // An auto-default button in a dialog is pressed by Enter, so Enter typed in a number box could
  // start an action. The search is recursive and takes in the buttons of the filter panel, but
  // reaches just those that exist now.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
}

QPlainTextEdit* FraWindow::log() const { return controls().get<QPlainTextEdit>("txtFilterMsg"); }

std::int32_t FraWindow::widthTwips() const { return ui::pixelsToTwips(width()); }

void FraWindow::setWidthTwips(std::int32_t twips) {
  setFixedSize(ui::twipsToPixels(twips), height());
  // right() is the last pixel inside, left + width - 1. A region at 600 that is 200 wide has
  // right() 799 and shows from a window width of 800.
  for (QWidget* region : regions_) region->setVisible(region->geometry().right() < width());
}

void FraWindow::makeRegion(const char* name, std::int32_t left, std::int32_t right,
                           std::initializer_list<QWidget*> members) {
  auto* region = new QWidget(this);
  region->setObjectName(QString::fromLatin1(name));
  // The width is the difference of the two converted edges, not the conversion of their
  // difference, so the right edge lands on the same pixel as another control placed there.
  region->setGeometry(ui::twipsToPixels(left), 0, ui::twipsToPixels(right) - ui::twipsToPixels(left),
                      ui::twipsToPixels(kFraDesignHeight));
  for (QWidget* member : members) {
    // A new parent hides a widget: the member keeps what the layout chose.
    const bool shown = !member->isHidden();
    const QPoint at = member->pos() - region->pos();
    member->setParent(region);
    member->move(at);
    // A member's blank margin past the region's edge goes.
    if (at.x() + member->width() > region->width()) {
      const int width = region->width() - at.x();
      // Example: a member at 150 that is 80 wide in a region of 200 is cut to 50. Its minimum has
      // to come down as well, since a minimum of 80 would win over the resize.
      member->setMinimumWidth(std::min(member->minimumWidth(), width));
      member->setMaximumWidth(width);
      member->resize(width, member->height());
    }
    member->setVisible(shown);
  }
  regions_.push_back(region);
}

void FraWindow::vSetFraLayout(bool boOnline) {
  online_ = boOnline;
  for (const FraLayoutRow& row : fraLayoutTable()) {
    const auto [name, index] = controlName(row.control);
    // The window's own controls are asked first, then the panel's, then the plot's, so a name
    // found in two of them means the first. A row that names none of them is skipped.
    QWidget* w = controls().find(name, index);
    if (!w) w = panelView_->controls().find(name, index);
    if (!w) w = plotView_->controls().find(name, index);
    if (!w) continue;
    // isHidden() and not isVisible(): until the window itself is shown, isVisible() is false for
    // its children, whatever the layout chose for them. A second call sees the state the first one
    // left.
    const bool designed = !w->isHidden();
    w->setVisible(layoutShows(row, boOnline, designed));
  }
  if (!boOnline) {
    controls().find("cmdLoad")->setEnabled(true);
    controls().find("cmdParamLoad")->setEnabled(true);
  }
}

void FraWindow::tbSettingToggled(bool pressed) {
  if (!pressed) {
    setWidthTwips(wNormalWidth);
    return;
  }
  // The filter values are read again when due, but not over a proposal or
  // simulation that waits in the boxes for its registration: the reading
  // would put the drive's values back, and the registration would then write
  // those instead of the curve on the charts.
  if (panel_->boReadFilterParam && !tools_->cmdFilterRegistEnabled) panel_->vReadFilterParams();
  windows::KeySource& keys = context_.keySource ? *context_.keySource : static_cast<windows::KeySource&>(noKeys_);
  setWidthTwips(settingWidth(keys, [] { services::pumpEvents(); }));
}

QWidget* FraWindow::wizard() const { return ui::WindowList::instance().find(kWizardWindow); }

bool FraWindow::wizardVisible() const { return ui::WindowList::instance().isShown(kWizardWindow); }

void FraWindow::setWizardEnabled(bool enabled) {
  if (QWidget* w = wizard()) w->setEnabled(enabled);
}

void FraWindow::appendLog(const std::string& text) { toolsView_->appendLog(text); }

void FraWindow::showState() {
  FraWindowBase::showState();
  // Guards the time before the panel view is made and after the destructor has set it to null.
  if (!measurement_ || !panelView_) return;
  panelView_->setEnabled(measurement_->filterSimEnabled());
  const ui::ControlMap& c = controls();
  // The test frequency is locked while an action runs, so the user can't change it in the middle
  // of a measurement.
  c.find("cbPosFreq1")->setEnabled(!measurement_->actionRunning());
  c.find("txtPosFreq1")->setEnabled(!measurement_->actionRunning());
}

void FraWindow::applyEnable(std::string_view control, bool enabled) {
  // Changes that come from the window are mirrored into the tools' flags, the opposite way of
  // showToolEnables(); without that, its next run would put the older state back on the buttons.
  // Names outside the four are ignored here.
  if (!tools_) return;
  if (control == "cmdAutoFilter") tools_->cmdAutoFilterEnabled = enabled;
  if (control == "cmdFilterRegist") tools_->cmdFilterRegistEnabled = enabled;
  if (control == "cmdFile") tools_->cmdFileEnabled = enabled;
  if (control == "cmdUpdate") {
    tools_->cmdUpdateEnabled = enabled;
    panelView_->controls().find("cmdUpdate")->setEnabled(enabled);
  }
}

void FraWindow::showToolEnables() {
  const ui::ControlMap& c = controls();
  c.find("cmdAutoFilter")->setEnabled(tools_->cmdAutoFilterEnabled);
  c.find("cmdFilterRegist")->setEnabled(tools_->cmdFilterRegistEnabled);
  panelView_->controls().find("cmdUpdate")->setEnabled(tools_->cmdUpdateEnabled);
}

void FraWindow::firstActivate() {
  FraWindowBase::firstActivate();
  if (wizardVisible()) return;
  if (ui::MenuHost* host = ui::menuHost()) host->UnlockMenu(this);
}

bool FraWindow::queryUnload() {
  // A registration ends its writes before the window goes: the close comes
  // again once it has ended. A forced close (after a lost link) cuts it off.
  if (closeForced() || !tools_->registration().running()) return FraWindowBase::queryUnload();
  // The handler of cmdFilterRegist sees this flag once vRegistFilter() returns and calls close(),
  // which asks this function anew; with no registration running, the base then decides.
  closeAfterWork_ = true;
  return false;
}

void FraWindow::unloading() {
  // After a forced close a registration may still be running, so it is cut off before anything
  // else is torn down.
  tools_->cutOff();
  FraWindowBase::unloading();
  services::vSaveWindowRect(this, context_.settings.udWindowRects, static_cast<std::int32_t>(services::WindowSlot::FFT));
  ui::WindowList::instance().remove(this);
  if (ui::MenuHost* host = ui::menuHost()) {
    host->releaseSlot(ui::MenuGroup::Dsp);
    if (QWidget* w = wizardVisible() ? wizard() : nullptr) {
      w->activateWindow();
      w->setFocus();
    } else {
      host->SetFocusForms(this);
    }
  }
  plot_.vClearSimWave();
}

datafile::DataFileContext FraWindow::fileContext() {
  return {context_.driveModel(), context_.viewerTables(), context_.drive, *drive_, *report_, clock_};
}

void FraWindow::tell(std::int32_t message, bool programTitle, const std::string& reason) {
  std::string text = services::csGetMsgText(message);
  if (!reason.empty()) text += "\n" + reason;
  services::wShowMessage(services::uiText(text), services::kMbOk, programTitle ? QString() : windowTitle(), this);
}

void FraWindow::afterCsvLoaded() {
  drawBothInFull();
  // The simulated curve belongs to the former points, so it goes before vCalcRawWave() works with
  // the newly loaded ones.
  plot_.vClearSimWave();
  tools_->vCalcRawWave();
}

void FraWindow::cmdLoadClick() {
  if (!fraOpenCommand(measurement_->data(), *this, parameterFolder())) return;
  afterCsvLoaded();
}

void FraWindow::dropFiles(const std::vector<std::string>& files) {
  const DropPlan plan = classifyDrop(files);
  if (plan.refused) {
    tell(kMsgBadDrop, plan.programTitle);
    return;
  }
  // One drop can carry both kinds of file. The parameter file goes first so that the
  // vCalcRawWave() after the CSV runs with the new values, and its failure doesn't stop the CSV
  // from being read.
  if (!plan.paramFile.empty()) vLoadParamFile(plan.paramFile);
  if (plan.csvFile.empty()) return;
  // A file read while a sweep runs would mix its points with the sweep's.
  if (measurement_->boAction()) return;
  std::string why;
  if (!boLoadFraCsv(measurement_->data(), plan.csvFile, &why)) {
    // The reason tells the user what to change; the points and the charts
    // stay as they were.
    tell(kMsgReadFailed, false, why);
    return;
  }
  afterCsvLoaded();
}

void FraWindow::cmdParamLoadClick() {
  const std::string path =
      ui::fileChooser().openFile(this, parameterFolder(), services::csGetLangText(kTextParamOpenFilter), "");
  if (path.empty()) return;
  vLoadParamFile(path);
}

bool FraWindow::vLoadParamFile(const std::string& path) {
  datafile::DataFileReader reader(fileContext());
  // wLoadBackupText() returns 0 for success. On failure the panel's flag, the boxes and the save
  // button are left untouched.
  if (reader.wLoadBackupText(datafile::kLoadChecked, txtView_, std::filesystem::path(path)) != 0) {
    tell(kMsgReadFailed, false, reader.failure());
    return false;
  }
  panel_->boParamFileLoaded = true;
  controls().find("cmdParamSave")->setEnabled(true);
  panel_->vParamTableToText();
  tools_->vCalcRawWave();
  return true;
}

void FraWindow::cmdParamSaveClick() {
  const std::string chosen =
      ui::fileChooser().saveFile(this, parameterFolder(), services::csGetLangText(kTextParamSaveFilter), "");
  if (chosen.empty()) return;
  // "axis" becomes "axis.prm" and "axis.txt" becomes "axis.txt.prm"; a name that already ends in
  // .prm stays as it is.
  const std::string path = lowerTail4(chosen) == ".prm" ? chosen : chosen + ".prm";
  // Asked here because the extension may have been added after the dialog, which then never
  // checked the final name.
  if (fileExists(path) &&
      showMessage(services::csGetMsgText(kMsgOverwrite), kButtonsYesNo) != kAnswerYes) {
    return;
  }
  // The writer takes its values from the table, so edits in the boxes have to be put there first;
  // the call at the end copies the table back, so the boxes show what the table holds.
  panel_->vTextToParamTable();
  // vLoadParamFile() uses the same text, and the writer calls below add to it one after another,
  // so what an earlier command left has to go first.
  txtView_.setText(std::u16string());
  datafile::DataFileWriter writer(fileContext());
  writer.vWriteBackupHeader(txtView_);
  writer.vWriteBackupDate(txtView_);
  if (context_.drive.wDriveFamily == -1) {
    writer.vWriteFilterParamSection(txtView_);
  } else {
    writer.vWriteParamSection(txtView_);
  }
  const bool written = datafile::wSaveBackupText(txtView_, std::filesystem::path(path)) == 0;
  tell(written ? kMsgWritten : kMsgWriteFailed);
  panel_->vParamTableToText();
}

bool FraWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves both
        // cases.
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
          // Copy, so that the program the files are dragged from keeps them; a move would let it
          // remove its originals.
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        // True ends the handling here, so the base's filter and the window's own handlers don't
        // see the event.
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> files = ui::droppedFiles(*drop);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        dropFiles(files);
        return true;
      }
      default: break;
    }
  }
  return FraWindowBase::eventFilter(watched, event);
}

}  // namespace tev::tuning
