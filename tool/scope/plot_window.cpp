/*
 * Shows the oscilloscope's plot window and passes what the user does in it to a PlotWindowModel.
 * Control flows one way: clicks, memo edits and mouse events go to the model, and the model's
 * state comes back through showState, which copies texts, markers, cursor lines and enables into
 * the widgets. The controls are built from the kControls table and are afterwards looked up by
 * name and index, so both must match its rows. Positions in the table and most of those from the
 * model are in twips, while cursor positions are pixels of the chart's plot area. The constructor
 * sets up chart, geometry, pictures and signals before it loads the model; `showing_` keeps a
 * refresh from being taken for a memo edit.
 */
#include "tool/scope/plot_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "tool/services/config/window_rect.h"
#include "tool/services/qt/message_box.h"
#include "tool/ui/chart/chart_view.h"
#include "tool/ui/cut_text_tip.h"
#include "tool/ui/twips.h"

namespace tev::scope {

namespace {

using ui::ControlKind;
using ui::ControlRow;

// Everything over the white picture picGraph lies 20 twips further right and
// down than its place inside it.
constexpr std::int32_t kIn = 20;
// This is both the height of a text row and the step from one channel row to the next in the
// information block, so those rows touch without a gap. A taller box there would cover the row
// below it.
constexpr std::int32_t kRowHeight = 240;
constexpr std::int32_t kInfoLabel = 5340 + kIn;
constexpr std::int32_t kInfoUnit = 6300 + kIn;
constexpr std::int32_t kInfoOffset = 7260 + kIn;
// Columns start at 5360, 6320 and 7280, so 900 wide boxes leave gaps of 60. The 1860 wide boxes
// (time, source, level, position) span the last two columns: 6320 + 1860 and 7280 + 900 both end
// at 8180.
constexpr std::int32_t kInfoBoxWidth = 900;
constexpr std::int32_t kLegendTop = 5040 + kIn;
// Legend boxes are 270 high, which leaves 30 twips between rows.
constexpr std::int32_t kLegendStep = 300;
constexpr std::int32_t kChartLeft = 360 + kIn;
constexpr std::int32_t kChartTop = 420 + kIn;
// As laid out, the chart ends at 380 + 4515 = 4895 across, left of the information block at 5360,
// and at 440 + 4515 = 4955 down, above the first legend row at 5060. A larger value has to respect
// both limits.
constexpr std::int32_t kChartSize = 4515;

// An index of -1 marks a control that stands alone; 0 and up number the members of a control array
// that share one name.
constexpr ControlRow label(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                            std::int32_t width, std::string_view caption) {
  return {.name = name, .kind = ControlKind::Label, .left = left, .top = top, .width = width, .height = kRowHeight,
          .index = index, .caption = caption};
}
constexpr ControlRow box(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height = kRowHeight) {
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = width, .height = height,
          .index = index};
}
// Pictures start hidden because most are marks that appear only once the model gives them a place.
// The white background and the legend swatches pass true.
constexpr ControlRow pic(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height, bool visible = false) {
  return {.name = name, .kind = ControlKind::PictureBox, .left = left, .top = top, .width = width, .height = height,
          .index = index, .visible = visible};
}
// The command buttons share one row at 7440, below the memo box, which ends at 6720 + 615 = 7335.
constexpr ControlRow button(std::string_view name, std::int32_t left, std::string_view caption) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = left, .top = 7440, .width = 1455, .height = 375,
          .caption = caption};
}
// Row 0 is CH1 and row 4 is MATH: infoRow(4) = 1160 + 4 x 240 = 2120, so the block ends at 2360,
// above the trigger heading at 2480.
constexpr std::int32_t infoRow(std::int32_t i) { return 1140 + kIn + kRowHeight * i; }
// The last row, legendRow(4) = 5060 + 4 x 300 = 6260, ends at 6530 with its 270 high box, still
// inside the white picture, whose lower edge is at 6635.
constexpr std::int32_t legendRow(std::int32_t i) { return kLegendTop + kLegendStep * i; }

// Cursor controls, between 5340 and 8235 across and 3600 and 4900 down.
constexpr std::int32_t kCursorRow0 = 3600 + kIn;
constexpr std::int32_t kCursorRow1 = 3930 + kIn;
constexpr std::int32_t kCursorRow2 = 4290 + kIn;
// On this row txtHz occupies the same place as lblCursorCH and cmbCh, so only one of the two
// groups can be shown at a time.
constexpr std::int32_t kCursorRow3 = 4620 + kIn;

// clang-format off
constexpr ControlRow kControls[] = {
    pic("picGraph", -1, kIn, kIn, 8400, 6615, true),
    {.name = "Chart", .kind = ControlKind::Chart, .left = kChartLeft, .top = kChartTop, .width = kChartSize,
     .height = kChartSize},
    pic("picHoz", 0, 105 + kIn, 0, 240, 225), pic("picHoz", 1, 105 + kIn, 0, 240, 225),
    pic("picHoz", 2, 105 + kIn, 0, 240, 225), pic("picHoz", 3, 105 + kIn, 0, 240, 225),
    pic("picHoz", 4, 105 + kIn, 0, 240, 225),
    pic("picOff", 0, 120 + kIn, 0, 255, 135), pic("picOff", 1, 120 + kIn, 0, 255, 135),
    pic("picOff", 2, 120 + kIn, 0, 255, 135), pic("picOff", 3, 120 + kIn, 0, 255, 135),
    pic("picOff", 4, 120 + kIn, 0, 255, 135),
    pic("picTrigger", -1, 120 + kIn, 0, 240, 225),
    pic("picTrigBar", -1, kChartLeft, kChartTop, 15, kChartSize),
    pic("picT", 0, kChartLeft, kChartTop - 240, 225, 225), pic("picT", 1, kChartLeft, kChartTop - 240, 225, 225),
    pic("picV", 0, kChartLeft + kChartSize + 15, kChartTop, 225, 225),
    pic("picV", 1, kChartLeft + kChartSize + 15, kChartTop, 225, 225),

    {.name = "lblDate", .kind = ControlKind::Label, .left = 5340 + kIn, .top = 120 + kIn, .width = 2895,
     .height = 255},
    label("lblTime", -1, kInfoLabel, 480 + kIn, 900, "TIME"),
    box("txtTime", -1, kInfoUnit, 480 + kIn, 1860),
    label("lblUnitDiv", -1, kInfoUnit, 900 + kIn, kInfoBoxWidth, "UNIT/DIV"),
    label("lblOffset", -1, kInfoOffset, 900 + kIn, kInfoBoxWidth, "Offset"),
    label("lblCH", 0, kInfoLabel, infoRow(0), 900, "CH1"), box("txtUnit", 0, kInfoUnit, infoRow(0), kInfoBoxWidth),
    box("txtOffset", 0, kInfoOffset, infoRow(0), kInfoBoxWidth),
    label("lblCH", 1, kInfoLabel, infoRow(1), 900, "CH2"), box("txtUnit", 1, kInfoUnit, infoRow(1), kInfoBoxWidth),
    box("txtOffset", 1, kInfoOffset, infoRow(1), kInfoBoxWidth),
    label("lblCH", 2, kInfoLabel, infoRow(2), 900, "CH3"), box("txtUnit", 2, kInfoUnit, infoRow(2), kInfoBoxWidth),
    box("txtOffset", 2, kInfoOffset, infoRow(2), kInfoBoxWidth),
    label("lblCH", 3, kInfoLabel, infoRow(3), 900, "CH4"), box("txtUnit", 3, kInfoUnit, infoRow(3), kInfoBoxWidth),
    box("txtOffset", 3, kInfoOffset, infoRow(3), kInfoBoxWidth),
    label("lblCH", 4, kInfoLabel, infoRow(4), 900, "MATH"), box("txtUnit", 4, kInfoUnit, infoRow(4), kInfoBoxWidth),
    box("txtOffset", 4, kInfoOffset, infoRow(4), kInfoBoxWidth),
    label("lblTrigger", 0, kInfoLabel, 2460 + kIn, 960, "TRIGGER"),
    label("lblTrigger", 1, kInfoLabel, 2700 + kIn, 960, "SOURCE"),
    box("txtSource", -1, kInfoUnit, 2700 + kIn, 1860),
    label("lblTrigger", 2, kInfoLabel, 2940 + kIn, 960, "LEVEL"),
    box("txtLevel", -1, kInfoUnit, 2940 + kIn, 1860),
    label("lblTrigger", 3, kInfoLabel, 3180 + kIn, 960, "POSITION"),
    box("txtPosi", -1, kInfoUnit, 3180 + kIn, 1860),

    {.name = "cmdCurrsor", .kind = ControlKind::CommandButton, .left = kInfoLabel, .top = kCursorRow0, .width = 900,
     .height = 300, .caption = "cursor"},
    {.name = "optType", .kind = ControlKind::OptionButton, .left = 6300 + kIn, .top = kCursorRow0, .width = 900,
     .height = 300, .index = 0, .caption = "Time", .visible = false},
    {.name = "optType", .kind = ControlKind::OptionButton, .left = 7260 + kIn, .top = kCursorRow0, .width = 975,
     .height = 300, .index = 1, .caption = "Value", .visible = false},
    {.name = "tgbCursor", .kind = ControlKind::ToggleButton, .left = kInfoLabel, .top = kCursorRow1, .width = 780,
     .height = 300, .index = 0, .caption = "T1", .visible = false},
    {.name = "tgbCursor", .kind = ControlKind::ToggleButton, .left = 6180 + kIn, .top = kCursorRow1, .width = 780,
     .height = 300, .index = 1, .caption = "T2", .visible = false},
    {.name = "tgbCursor", .kind = ControlKind::ToggleButton, .left = 7020 + kIn, .top = kCursorRow1, .width = 1215,
     .height = 300, .index = 2, .caption = "T1&&T2", .visible = false},
    {.name = "lblCursor", .kind = ControlKind::Label, .left = kInfoLabel, .top = kCursorRow2, .width = 360,
     .height = kRowHeight, .index = 0, .caption = "V1", .visible = false},
    {.name = "txtCursor", .kind = ControlKind::TextBox, .left = 5700 + kIn, .top = kCursorRow2, .width = 1080,
     .height = 270, .index = 0, .visible = false},
    {.name = "lblCursor", .kind = ControlKind::Label, .left = 6840 + kIn, .top = kCursorRow2, .width = 360,
     .height = kRowHeight, .index = 1, .caption = "V2", .visible = false},
    {.name = "txtCursor", .kind = ControlKind::TextBox, .left = 7200 + kIn, .top = kCursorRow2, .width = 1035,
     .height = 270, .index = 1, .visible = false},
    {.name = "lblCursor", .kind = ControlKind::Label, .left = kInfoLabel, .top = kCursorRow3, .width = 360,
     .height = kRowHeight, .index = 2, .caption = "dV", .visible = false},
    {.name = "txtCursor", .kind = ControlKind::TextBox, .left = 5700 + kIn, .top = kCursorRow3, .width = 1080,
     .height = 270, .index = 2, .visible = false},
    {.name = "txtHz", .kind = ControlKind::TextBox, .left = 6840 + kIn, .top = kCursorRow3, .width = 1395,
     .height = 270, .visible = false},
    {.name = "lblCursorCH", .kind = ControlKind::Label, .left = 6840 + kIn, .top = kCursorRow3, .width = 360,
     .height = kRowHeight, .caption = "at", .visible = false},
    {.name = "cmbCh", .kind = ControlKind::ComboBox, .left = 7200 + kIn, .top = kCursorRow3 - 15, .width = 1035,
     .height = 300, .visible = false},

    pic("picExp", 0, 120 + kIn, legendRow(0) + 45, 300, 180, true),
    pic("picExp", 1, 120 + kIn, legendRow(1) + 45, 300, 180, true),
    pic("picExp", 2, 120 + kIn, legendRow(2) + 45, 300, 180, true),
    pic("picExp", 3, 120 + kIn, legendRow(3) + 45, 300, 180, true),
    pic("picExp", 4, 120 + kIn, legendRow(4) + 45, 300, 180, true),
    box("txtName", 0, 480 + kIn, legendRow(0), 2280, 270), box("txtName", 1, 480 + kIn, legendRow(1), 2280, 270),
    box("txtName", 2, 480 + kIn, legendRow(2), 2280, 270), box("txtName", 3, 480 + kIn, legendRow(3), 2280, 270),
    box("txtName", 4, 480 + kIn, legendRow(4), 2280, 270),
    box("txtCursor1", 0, 2820 + kIn, legendRow(0), 1260, 270), box("txtCursor2", 0, 4140 + kIn, legendRow(0), 1260, 270),
    box("txtCursor3", 0, 5460 + kIn, legendRow(0), 1260, 270),
    box("txtCursor1", 1, 2820 + kIn, legendRow(1), 1260, 270), box("txtCursor2", 1, 4140 + kIn, legendRow(1), 1260, 270),
    box("txtCursor3", 1, 5460 + kIn, legendRow(1), 1260, 270),
    box("txtCursor1", 2, 2820 + kIn, legendRow(2), 1260, 270), box("txtCursor2", 2, 4140 + kIn, legendRow(2), 1260, 270),
    box("txtCursor3", 2, 5460 + kIn, legendRow(2), 1260, 270),
    box("txtCursor1", 3, 2820 + kIn, legendRow(3), 1260, 270), box("txtCursor2", 3, 4140 + kIn, legendRow(3), 1260, 270),
    box("txtCursor3", 3, 5460 + kIn, legendRow(3), 1260, 270),
    box("txtCursor1", 4, 2820 + kIn, legendRow(4), 1260, 270), box("txtCursor2", 4, 4140 + kIn, legendRow(4), 1260, 270),
    box("txtCursor3", 4, 5460 + kIn, legendRow(4), 1260, 270),

    label("lblMemo", -1, 60, 6900, 1200, "MEMO"),
    {.name = "txtComment", .kind = ControlKind::MultiLineText, .left = 1320, .top = 6720, .width = 7155,
     .height = 615},
    button("cbFilePrint", 120, "File && Print"),
    button("cbMeasure", 1680, "Measure"),
    button("cbCalibration", 3240, "Calibration"),
    button("cbEasySetting", 4800, "Easy Setups"),
    button("cbClose", 6960, "Close"),
};
// clang-format on

constexpr ui::WindowLayout kLayout = {
    .name = "frmOscilloB", .titleTextId = kPlotCaptionId, .width = 8490, .height = 7890, .controls = kControls};

// Legend colours: CH1 red, CH2 blue, CH3 yellow, CH4 green, MATH magenta.
const std::array<QColor, kScopeChannels> kLegendColors = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 255, 0),
                                                          QColor(0, 255, 0), QColor(255, 0, 255)};
// With a lightness of 64, below the limit of 150 in markerPixmap, this colour gets its "T" written
// in white.
const QColor kTriggerLineColor(64, 64, 64);
const QColor kCursorColor(0, 0, 0);

ui::ToolWindowOptions plotOptions() {
  ui::ToolWindowOptions options;
  options.placementSlot = static_cast<std::int32_t>(services::WindowSlot::OscilloB);
  options.group = ui::MenuGroup::Dsp;
  return options;
}

// The model receives these parts and not the ProgramContext itself. driveModel() is called once,
// while the window is being constructed.
PlotWindowContext plotContext(shell::ProgramContext& context) {
  return PlotWindowContext{context.connection, context.menuSlots, context.settings, context.drive,
                           context.driveModel()};
}

// The model's strings are taken as UTF-8, which is also what toStdString returns on the way back
// from the memo box.
QString text(const std::string& s) { return QString::fromStdString(s); }
// A button caption: "&" shows as itself, not as a mnemonic mark.
QString caption(const std::string& s) { return text(s).replace(QLatin1Char('&'), QLatin1String("&&")); }

// Writes only a text that differs, since QLineEdit::setText moves the text cursor to the end and
// drops the selection. Without the test each refresh would undo a selection the user made for
// copying.
void setText(QLineEdit* box, const std::string& s) {
  const QString t = text(s);
  if (box->text() != t) box->setText(t);
}

// Rounds to the nearest pixel and does not truncate, so a twip value just below a pixel boundary
// is not drawn one pixel short.
int px(double twips) { return static_cast<int>(std::lround(twips / ui::kTwipsPerPixel)); }

// A marker pointing right at its middle row, with the channel's number.
QPixmap markerPixmap(QColor color, const QString& tag, QSize size) {
  // The body ends 6 pixels before the right edge and the tip lies in the last column at row h / 2.
  // For a 16 by 15 picture the tip is at (15, 7), the middle of rows 0 to 14. The window's
  // geometry allows for this row when it sets chartTop.
  QPixmap pixmap(size);
  // A new QPixmap has undefined content, so it must be cleared before drawing; the corners beside
  // the tip then stay transparent and show the chart.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int w = size.width();
  const int h = size.height();
  QPainterPath path;
  path.moveTo(0, 0);
  path.lineTo(w - 6, 0);
  path.lineTo(w - 1, h / 2);
  path.lineTo(w - 6, h - 1);
  path.lineTo(0, h - 1);
  path.closeSubpath();
  painter.fillPath(path, color);
  painter.setPen(Qt::black);
  painter.drawPath(path);
  QFont font = painter.font();
  // The font follows the marker's height, 11 pixels for a 15 pixel marker. Qt needs a size above
  // 0, so a marker must be more than 4 pixels high.
  font.setPixelSize(h - 4);
  painter.setFont(font);
  painter.setPen(color.lightness() > 150 ? Qt::black : Qt::white);
  // The tag is centred in the body only; the 5 columns left out belong to the tip.
  painter.drawText(QRect(0, 0, w - 5, h), Qt::AlignCenter, tag);
  return pixmap;
}

// A small triangle pointing along `direction` (down for the time tags, left
// for the value tags), filled with `color`.
QPixmap tagPixmap(QColor color, QSize size, bool down) {
  // The tip lies at half of (w - 1) or (h - 1), the centre of the outermost pixels: a tag 15 wide
  // has its tip in column 7. showCursorLines relies on this when it centres a tag with width / 2.
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QPainterPath path;
  const int w = size.width();
  const int h = size.height();
  if (down) {
    path.moveTo(0, 0);
    path.lineTo(w - 1, 0);
    path.lineTo((w - 1) / 2.0, h - 1);
  } else {
    path.moveTo(w - 1, 0);
    path.lineTo(w - 1, h - 1);
    path.lineTo(0, (h - 1) / 2.0);
  }
  path.closeSubpath();
  painter.fillPath(path, color);
  return pixmap;
}

}  // namespace

OscilloPlotWindow::OscilloPlotWindow(shell::ProgramContext& context, Oscillo& scope, ScopeDialogs& dialogs,
                                     QWidget* owner)
    : ui::ToolWindow(context.settings, kLayout, plotOptions(), owner), context_(context) {
  // The model reports back through this window. While make_unique runs, model_ is still null,
  // which is why showState returns at once in that case.
  PlotWindowView& sink = *this;
  model_ = std::make_unique<PlotWindowModel>(scope, plotContext(context), dialogs, sink);
  ui::chart::ChartView* view = chart();
  // The cursor lines are placed by pixel, so the plot area gets exactly kCursorPixels each way and
  // a cursor position needs no scaling. This must come before plotArea() is read for the geometry
  // below.
  view->setPlotAreaSize(QSize(kCursorPixels, kCursorPixels));
  view->setDivisions(10, 10);
  view->setXAxis(kScopeXAxis);
  view->setYAxis(kScopeYAxis);
  // The view draws from the model's data set without owning it, so the destructor has to detach it
  // before model_ goes away.
  view->attach(model_->chart());
  const std::array<ui::chart::LineOrientation, 4> orientation = {
      ui::chart::LineOrientation::Vertical, ui::chart::LineOrientation::Vertical,
      ui::chart::LineOrientation::Horizontal, ui::chart::LineOrientation::Horizontal};
  // The order is two vertical time lines, then two horizontal value lines. showCursorLines fills
  // its arrays in the same order, so both places must change together.
  for (std::size_t k = 0; k < cursorLines_.size(); ++k) {
    cursorLines_[k] = view->addOverlay(ui::chart::OverlayLine{.orientation = orientation[k],
                                                              .place = ui::chart::LinePlace::Pixel,
                                                              .color = kCursorColor,
                                                              .shown = false});
  }

  // The chart's geometry in the window's twips: the markers point at the
  // division lines of its plot area.
  const QRect plot = view->plotArea().translated(view->geometry().topLeft());
  PlotGeometry geometry;
  geometry.chartLeft = ui::pixelsToTwips(plot.left());
  // A marker is placed by its top edge but points with its middle row. Moving the origin up 7
  // pixels puts row 7 of a 15 pixel high marker on the division line.
  geometry.chartTop = ui::pixelsToTwips(plot.top()) - 7 * geometry.twipsPerPixel;
  // The rounding comes after the conversion to twips, which keeps fractions of a pixel. For
  // example, 301 pixels at 15 twips per pixel give 451.5 per division, stored as 452, where whole
  // pixels first would give 450.
  geometry.divisionWidth = static_cast<std::int32_t>(std::lround(ui::kTwipsPerPixel * plot.width() / 10.0));
  geometry.divisionHeight = static_cast<std::int32_t>(std::lround(ui::kTwipsPerPixel * plot.height() / 10.0));
  model_->setGeometry(geometry);

  // Pictures and connections come before Load, so a refresh or signal that Load causes meets
  // finished controls. The geometry has to be known by then as well, because the markers are
  // placed with it.
  drawPictures();
  connectControls();
  model_->Load();
  hook_.Initialize(this);
}

// The window may have been closed before, in which case unloading() has already run. loaded()
// keeps Unload from running on a model that is not loaded; Terminate has no such test here, so
// hook_ must accept being ended twice. The view is detached last, while model_ still exists:
// members are destroyed after this body but before the base class.
OscilloPlotWindow::~OscilloPlotWindow() {
  hook_.Terminate();
  if (model_->loaded()) model_->Unload();
  chart()->detach();
}

ui::chart::ChartView* OscilloPlotWindow::chart() const { return controls().get<ui::chart::ChartView>("Chart"); }

QLabel* OscilloPlotWindow::picture(const char* name, int index) const { return controls().get<QLabel>(name, index); }

void OscilloPlotWindow::drawPictures() {
  const ui::ControlMap& c = controls();
  auto* graph = picture("picGraph");
  // A plain QLabel does not paint its background; with this flag set it fills itself with the
  // palette's Window colour, set to white below.
  graph->setAutoFillBackground(true);
  QPalette white = graph->palette();
  white.setColor(QPalette::Window, Qt::white);
  graph->setPalette(white);
  // The picture covers the area of the chart, the texts and the legend, so it must lie beneath its
  // sibling controls or it would hide them.
  graph->lower();
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    const int index = static_cast<int>(i);
    QLabel* hoz = picture("picHoz", index);
    hoz->setPixmap(markerPixmap(kLegendColors[i], i < 4 ? QString::number(i + 1) : QStringLiteral("M"), hoz->size()));
    hoz->setCursor(Qt::SizeVerCursor);
    // QLabel has no signals for mouse presses and moves, so dragging a channel marker works only
    // through eventFilter.
    hoz->installEventFilter(this);
    QLabel* off = picture("picOff", index);
    off->setPixmap(tagPixmap(kLegendColors[i], off->size(), true));
    QLabel* swatch = picture("picExp", index);
    QPixmap fill(swatch->size());
    fill.fill(kLegendColors[i]);
    swatch->setPixmap(fill);
  }
  QLabel* trigger = picture("picTrigger");
  trigger->setPixmap(markerPixmap(kTriggerLineColor, QStringLiteral("T"), trigger->size()));
  QLabel* bar = picture("picTrigBar");
  // The bar must be one pixel wide whatever its layout width converts to, and it is resized before
  // the dash picture is made from its height.
  bar->resize(1, bar->height());
  QPixmap dashes(1, bar->height());
  dashes.fill(Qt::transparent);
  {
    QPainter painter(&dashes);
    painter.setPen(kTriggerLineColor);
    // Each dash covers 3 pixels and is followed by 3 clear ones: rows 0 to 2 are drawn, 3 to 5
    // stay transparent, and the next dash starts at row 6.
    for (int y = 0; y < dashes.height(); y += 6) painter.drawLine(0, y, 0, y + 2);
  }
  bar->setPixmap(dashes);
  // The bar stands over the plot area; without this attribute it would take mouse events meant for
  // the chart and interrupt a cursor drag.
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (int k = 0; k < 2; ++k) {
    picture("picT", k)->setPixmap(tagPixmap(kCursorColor, picture("picT", k)->size(), true));
    picture("picV", k)->setPixmap(tagPixmap(kCursorColor, picture("picV", k)->size(), false));
  }
  // The marks lie over the chart.
  for (const char* name : {"picHoz", "picOff"}) {
    for (QWidget* w : c.array(name)) w->raise();
  }
  // The order of the raise calls decides what covers what: the trigger marker comes above the
  // channel markers, and the bar above both.
  trigger->raise();
  bar->raise();

  for (const char* name : {"txtTime", "txtSource", "txtLevel", "txtPosi", "txtHz"}) {
    c.get<QLineEdit>(name)->setReadOnly(true);
  }
  for (const char* name : {"txtUnit", "txtOffset", "txtName", "txtCursor", "txtCursor1", "txtCursor2", "txtCursor3"}) {
    for (QWidget* w : c.array(name)) {
      // The cast is unchecked. It holds because these names belong to TextBox rows in kControls,
      // which are looked up as QLineEdit throughout; a name of another kind must not be added to
      // the list.
      auto* edit = static_cast<QLineEdit*>(w);
      edit->setReadOnly(true);
      // Wrapping the name in a string_view compares characters, where two `const char*` would
      // compare addresses. Only channel names keep the default alignment; the other boxes are
      // aligned right.
      if (std::string_view(name) != "txtName") edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  c.get<QLabel>("lblDate")->setAlignment(Qt::AlignCenter);
}

// Each connection has the window as its context object, so Qt drops it when the window is
// destroyed and no lambda runs with a dangling `this`.
void OscilloPlotWindow::connectControls() {
  const ui::ControlMap& c = controls();
  connect(c.get<QPushButton>("cbClose"), &QPushButton::clicked, this, [this] { model_->cbCloseClick(); });
  connect(c.get<QPushButton>("cbFilePrint"), &QPushButton::clicked, this, [this] { model_->cbFilePrintClick(); });
  connect(c.get<QPushButton>("cbMeasure"), &QPushButton::clicked, this, [this] { model_->cbMeasureClick(); });
  connect(c.get<QPushButton>("cbEasySetting"), &QPushButton::clicked, this,
          [this] { model_->cbEasySettingClick(); });
  connect(c.get<QPushButton>("cbCalibration"), &QPushButton::clicked, this,
          [this] { model_->cbCalibrationClick(); });
  connect(c.get<QPushButton>("cmdCurrsor"), &QPushButton::clicked, this, [this] { model_->cmdCurrsorClick(); });
  for (int i = 0; i < 2; ++i) {
    // Chosen by the user: a click on the option already chosen changes nothing.
    connect(c.get<QRadioButton>("optType", i), &QRadioButton::toggled, this, [this, i](bool chosen) {
      // A change of choice emits toggled twice, once with false from the option switched off and
      // once with true from the new one. Only the second goes to the model.
      if (chosen) model_->optTypeClick(i);
    });
  }
  for (int i = 0; i < 3; ++i) {
    // clicked comes from the user and is not emitted by setChecked, so showing the model's toggle
    // state cannot call tgbCursorClick again.
    connect(c.get<QPushButton>("tgbCursor", i), &QPushButton::clicked, this,
            [this, i] { model_->tgbCursorClick(i); });
  }
  // activated is emitted only when the user picks an entry, also the one already shown; refilling
  // the list or setting the index in code does not raise it.
  connect(c.get<QComboBox>("cmbCh"), &QComboBox::activated, this, [this](int entry) { model_->cmbChSelect(entry); });
  auto* memo = c.get<QPlainTextEdit>("txtComment");
  connect(memo, &QPlainTextEdit::textChanged, this,
          [this, memo] {
            // textChanged is also emitted by setPlainText, so without the flag the text that
            // showState writes would come back to the model as an edit.
            if (!showing_) model_->setTxtComment(memo->toPlainText().toStdString());
          });
  ui::chart::ChartView* view = chart();
  connect(view, &ui::chart::ChartView::mousePressed, this, [this](const ui::chart::ChartMouse& e) { chartMouse(e); });
  connect(view, &ui::chart::ChartView::mouseMoved, this, [this](const ui::chart::ChartMouse& e) { chartMouse(e); });
  connect(view, &ui::chart::ChartView::mouseReleased, this,
          [this](const ui::chart::ChartMouse& e) { chartMouse(e); });
}

void OscilloPlotWindow::chartMouse(const ui::chart::ChartMouse& event) {
  // Press, move and release all arrive here and are passed on alike, so the model sees just the
  // button and the position. The position is in pixels of the plot area, the unit of the cursor
  // lines.
  model_->vChartMouse(event.button, event.plot.x(), event.plot.y());
}

// Turns a drag on a channel marker into three model calls and consumes those events by returning
// true. Everything else goes to the base class. The position is taken relative to the window
// because the marker itself moves during the drag; a position inside the marker would shift with
// every step. The helper `y` casts without a check, so it may be called only for mouse events.
bool OscilloPlotWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* marker = qobject_cast<QLabel*>(watched);
  if (marker && marker->objectName() == QLatin1String("picHoz")) {
    const int index = ui::controlIndex(marker);
    // Y in twips of the window.
    const auto y = [](QEvent* e) { return static_cast<QMouseEvent*>(e)->scenePosition().y() * ui::kTwipsPerPixel; };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        model_->markerMouseDown(index, y(event));
        return true;
      case QEvent::MouseMove:
        model_->markerMouseMove(index, y(event));
        return true;
      case QEvent::MouseButtonRelease:
        model_->markerMouseUp(index);
        return true;
      default:
        break;
    }
  }
  return ui::ToolWindow::eventFilter(watched, event);
}

void OscilloPlotWindow::firstActivate() { model_->Activate(); }

void OscilloPlotWindow::unloading() {
  hook_.Terminate();
  model_->Unload();
}

bool OscilloPlotWindow::formVisible() const { return isVisible(); }

std::int32_t OscilloPlotWindow::showMessage(const std::string& message, std::int32_t buttons,
                                            const std::string& title) {
  return services::wShowMessage(text(message), buttons, text(title), this);
}

void OscilloPlotWindow::unloadForm() { close(); }

// Brings the whole window in line with the model, and can be repeated at will because each part
// writes complete state, not changes.
void OscilloPlotWindow::showState() {
  if (!model_) return;
  // A plain flag, not a counter: if showState were entered again from inside itself, the inner
  // call would clear it and the outer one would finish unprotected.
  showing_ = true;
  showInfo();
  showMarkers();
  showCursorControls();
  showCursorLines();
  showEnables();
  auto* memo = controls().get<QPlainTextEdit>("txtComment");
  // The text is replaced only when it differs, since setPlainText resets the text cursor and the
  // undo history. A refresh during typing therefore leaves the memo box alone.
  if (memo->toPlainText().toStdString() != model_->txtComment()) memo->setPlainText(text(model_->txtComment()));
  showing_ = false;
}

void OscilloPlotWindow::showInfo() {
  const ui::ControlMap& c = controls();
  const PlotInfoTexts& info = model_->info();
  c.get<QLabel>("lblDate")->setText(text(info.lblDate));
  setText(c.get<QLineEdit>("txtTime"), info.txtTime);
  for (int i = 0; i < static_cast<int>(kScopeChannels); ++i) {
    const auto n = static_cast<std::size_t>(i);
    ui::showName(*c.get<QLineEdit>("txtName", i), text(info.txtName[n]));
    setText(c.get<QLineEdit>("txtUnit", i), info.txtUnit[n]);
    setText(c.get<QLineEdit>("txtOffset", i), info.txtOffset[n]);
    // A channel's row disappears as a unit, label and both boxes, while its legend name stays. The
    // texts are written even when the row is hidden, so they are current when it appears.
    for (const char* name : {"lblCH", "txtUnit", "txtOffset"}) c.find(name, i)->setVisible(info.rowVisible[n]);
  }
  for (QWidget* w : c.array("lblTrigger")) w->setVisible(info.triggerVisible);
  for (const char* name : {"txtSource", "txtLevel", "txtPosi"}) c.find(name)->setVisible(info.triggerVisible);
  setText(c.get<QLineEdit>("txtSource"), info.txtSource);
  setText(c.get<QLineEdit>("txtLevel"), info.txtLevel);
  setText(c.get<QLineEdit>("txtPosi"), info.txtPosi);
}

// An empty optional means hidden. Channel and trigger marks move only vertically and keep the x
// from the layout, while the trigger bar moves only horizontally and keeps its y. A hidden mark
// stays at its last place.
void OscilloPlotWindow::showMarkers() {
  const PlotMarkers& m = model_->markers();
  const auto place = [](QLabel* pic, const std::optional<std::int32_t>& top) {
    if (top) pic->move(pic->x(), px(*top));
    pic->setVisible(top.has_value());
  };
  for (int i = 0; i < static_cast<int>(kScopeChannels); ++i) {
    place(picture("picHoz", i), m.hozTop[static_cast<std::size_t>(i)]);
    place(picture("picOff", i), m.offTop[static_cast<std::size_t>(i)]);
  }
  place(picture("picTrigger"), m.triggerTop);
  QLabel* bar = picture("picTrigBar");
  if (m.trigBarLeft) bar->move(px(*m.trigBarLeft), bar->y());
  bar->setVisible(m.trigBarLeft.has_value());
}

void OscilloPlotWindow::showCursorControls() {
  const ui::ControlMap& c = controls();
  const CursorControls& s = model_->cursorControls();
  for (int i = 0; i < 2; ++i) {
    auto* option = c.get<QRadioButton>("optType", i);
    // Without the block, setChecked would call optTypeClick as if the user had chosen. Checking
    // one option also makes Qt uncheck its exclusive neighbour, which is not blocked at that
    // moment; its toggled(false) is ignored by the test in connectControls.
    const QSignalBlocker block(option);
    // Option 0 is time and option 1 is value. With valueChosen true, i = 0 gives false == true, so
    // unchecked, and i = 1 gives true == true, so checked.
    option->setChecked((i == 1) == s.valueChosen);
    option->setVisible(s.controlsVisible);
  }
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::size_t>(i);
    auto* toggle = c.get<QPushButton>("tgbCursor", i);
    const QSignalBlocker block(toggle);
    toggle->setText(caption(s.toggleCaption[n]));
    toggle->setChecked(s.toggleDown[n]);
    toggle->setVisible(s.controlsVisible);
    c.get<QLabel>("lblCursor", i)->setText(text(s.lblCursor[n]));
    c.find("lblCursor", i)->setVisible(s.controlsVisible);
    setText(c.get<QLineEdit>("txtCursor", i), s.txtCursor[n]);
    c.find("txtCursor", i)->setVisible(s.controlsVisible);
  }
  setText(c.get<QLineEdit>("txtHz"), s.txtHz);
  c.find("txtHz")->setVisible(s.hzVisible);
  c.find("lblCursorCH")->setVisible(s.cmbVisible);
  auto* combo = c.get<QComboBox>("cmbCh");
  {
    const QSignalBlocker block(combo);
    // The list is rebuilt only when its size, a name or a channel number differs, so an ordinary
    // refresh does not disturb a list the user has open. The size is compared first, which also
    // keeps the loop from reading past the end of s.cmbCh.
    bool same = combo->count() == static_cast<int>(s.cmbCh.size());
    for (int e = 0; same && e < combo->count(); ++e) {
      same = combo->itemText(e) == text(s.cmbCh[static_cast<std::size_t>(e)].first) &&
             combo->itemData(e).toInt() == s.cmbCh[static_cast<std::size_t>(e)].second;
    }
    if (!same) {
      combo->clear();
      for (const auto& [name, ch] : s.cmbCh) combo->addItem(text(name), ch);
    }
    // This must follow the filling, because clear() drops the selection and the first addItem
    // selects entry 0. An index of -1 leaves nothing selected.
    combo->setCurrentIndex(s.cmbChSelected);
  }
  combo->setVisible(s.cmbVisible);
  const char* rows[] = {"txtCursor1", "txtCursor2", "txtCursor3"};
  for (std::size_t k = 0; k < 3; ++k) {
    for (int i = 0; i < static_cast<int>(kScopeChannels); ++i) {
      auto* box = c.get<QLineEdit>(rows[k], i);
      // The first index picks the box column (txtCursor1 to txtCursor3) and the second the
      // channel, so txtRows[2][4] goes into txtCursor3 of the MATH row.
      setText(box, s.txtRows[k][static_cast<std::size_t>(i)]);
      box->setVisible(s.rowsVisible);
    }
  }
}

// The same two numbers serve both cursor types: cursor1 is an x for the first time line and a y
// for the first value line, counted from the plot area's top left corner. Which pair is visible
// depends on timeShown and valueShown.
void OscilloPlotWindow::showCursorLines() {
  ui::chart::ChartView* view = chart();
  const CursorDrawing d = model_->cursorDrawing();
  const QRect plot = view->plotArea().translated(view->geometry().topLeft());
  const std::array<bool, 4> shown = {d.timeShown, d.timeShown, d.valueShown, d.valueShown};
  const std::array<std::int32_t, 4> position = {d.cursor1, d.cursor2, d.cursor1, d.cursor2};
  for (std::size_t k = 0; k < 4; ++k) {
    const ui::chart::OverlayLine& line = view->overlay(cursorLines_[k]);
    // Position and visibility are compared separately, so a refresh that changes neither asks the
    // view for nothing.
    if (line.position != position[k]) view->moveOverlay(cursorLines_[k], position[k]);
    if (line.shown != shown[k]) view->showOverlay(cursorLines_[k], shown[k]);
  }
  // The tags: above the chart for the time lines, right of it for the value
  // lines, each centred on its line.
  for (int k = 0; k < 2; ++k) {
    const std::int32_t c = k == 0 ? d.cursor1 : d.cursor2;
    QLabel* t = picture("picT", k);
    // With plot.left() = 50, cursor 100 and a tag 15 wide, x is 50 + 100 - 7 = 143, so the tip in
    // column 7 stands at 150, right on the line. The last - 1 leaves one clear pixel row between
    // tag and plot.
    t->move(plot.left() + c - t->width() / 2, plot.top() - t->height() - 1);
    t->setVisible(d.timeShown);
    QLabel* v = picture("picV", k);
    // QRect::right() is the last column inside the plot, so + 3 leaves two clear columns before
    // the tag.
    v->move(plot.right() + 3, plot.top() + c - v->height() / 2);
    v->setVisible(d.valueShown);
  }
}

// cbClose and cmdCurrsor are not touched here, so no state of the model disables them through this
// refresh. The two option buttons, the three toggles, cmbCh and txtHz share one flag.
void OscilloPlotWindow::showEnables() {
  const ui::ControlMap& c = controls();
  const PlotEnables& e = model_->enables();
  c.find("cbFilePrint")->setEnabled(e.cbFilePrint);
  c.find("cbCalibration")->setEnabled(e.cbCalibration);
  c.find("cbMeasure")->setEnabled(e.cbMeasure);
  c.find("cbEasySetting")->setEnabled(e.cbEasySetting);
  for (const char* name : {"optType", "tgbCursor"}) {
    for (QWidget* w : c.array(name)) w->setEnabled(e.cursorControls);
  }
  c.find("cmbCh")->setEnabled(e.cursorControls);
  c.find("txtHz")->setEnabled(e.cursorControls);
}

}  // namespace tev::scope
