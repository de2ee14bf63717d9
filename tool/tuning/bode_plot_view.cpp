/*
 * Builds the plot's window from constant control tables and links it to the model in both
 * directions. Button, check box and mouse signals call into the BodePlot; the model answers
 * through the axes sink and onCursorChanged, and the charts draw from the data sets attached to
 * them. What the model does not announce to the view, such as changed limit texts, is fetched by
 * refresh. The plot is held by reference and has a single sink and callback, so it must outlive
 * the view and serve one view at a time.
 */
#include "tool/tuning/bode_plot_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "tool/ui/chart/chart_view.h"

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Twips, on a grid of 15 (one pixel at 96 dpi): a column of limit boxes and
// their buttons left of the charts, the frequency limits under the phase
// chart at its two ends; the full form adds a column with the cursor and the
// View switches.
constexpr std::int32_t kBoxLeft = 60;
constexpr std::int32_t kBoxWidth = 600;
constexpr std::int32_t kPlusLeft = 690;
constexpr std::int32_t kMinusLeft = 990;
constexpr std::int32_t kButtonWidth = 285;
constexpr std::int32_t kRowHeight = 315;
constexpr std::int32_t kChartLeft = 1320;
constexpr std::int32_t kChartWidth = 5520;
constexpr std::int32_t kChartHeight = 2760;
constexpr std::int32_t kMagTop = 360;
constexpr std::int32_t kPhaseTop = 3480;
constexpr std::int32_t kFreqTop = kPhaseTop + kChartHeight + 60;
constexpr std::int32_t kPlotWidth = 6900;
// This is 6300 + 315 + 60 = 6675 twips, or 445 pixels; the full form is wider (9300 against 6900)
// but no taller.
constexpr std::int32_t kPlotHeight = kFreqTop + kRowHeight + 60;
constexpr std::int32_t kColumnLeft = 6960;
constexpr std::int32_t kColumnWidth = 2295;
constexpr std::int32_t kFullWidth = kColumnLeft + kColumnWidth + 45;

// The bottom rows end level with their chart: 360 + 2760 - 315 = 2805 here, and 2805 + 315 is the
// chart's lower edge at 3120.
constexpr std::int32_t kMagBottomRow = kMagTop + kChartHeight - kRowHeight;
constexpr std::int32_t kPhaseBottomRow = kPhaseTop + kChartHeight - kRowHeight;
constexpr std::int32_t kFreqMaxLeft = kChartLeft + kChartWidth - kBoxWidth;

constexpr ControlRow box(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top) {
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = kBoxWidth,
          .height = kRowHeight, .index = index};
}
constexpr ControlRow step(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                           std::string_view caption) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = left, .top = top, .width = kButtonWidth,
          .height = kRowHeight, .index = index, .caption = caption};
}
constexpr ControlRow unit(std::int32_t index, std::int32_t left, std::int32_t top, std::string_view caption) {
  return {.name = "lblLabel", .kind = ControlKind::Label, .left = left, .top = top, .width = kBoxWidth,
          .height = 255, .index = index, .caption = caption};
}

// One list serves both forms, so that their common controls stay identical. The code finds
// controls by name and index: Y boxes use 0 for magnitude and 1 for phase, Y buttons 0 and 1 for
// magnitude and 2 and 3 for phase, plus first; on the X buttons minus comes first. Names and
// indices have to agree with bodeAxisSteps().controls(), through which the constructor and
// setAxisButtonsEnabled look the buttons up.
#define TEV_BODE_PLOT_CONTROLS                                                                                     \
  {.name = "Label1", .kind = ControlKind::Label, .left = kChartLeft, .top = 60, .width = 3000, .height = 255,      \
   .textId = 5501},                                                                                                \
      {.name = "cGraph", .kind = ControlKind::Chart, .left = kChartLeft, .top = kMagTop, .width = kChartWidth,     \
       .height = kChartHeight, .index = 0},                                                                        \
      box("txtY2", 0, kBoxLeft, kMagTop), step("cmdY2", 0, kPlusLeft, kMagTop, "+"),                              \
      step("cmdY2", 1, kMinusLeft, kMagTop, "-"), unit(4, kBoxLeft, kMagTop + kChartHeight / 2 - 120, "dB"),      \
      box("txtY1", 0, kBoxLeft, kMagBottomRow), step("cmdY1", 0, kPlusLeft, kMagBottomRow, "+"),                  \
      step("cmdY1", 1, kMinusLeft, kMagBottomRow, "-"),                                                            \
      {.name = "Label2", .kind = ControlKind::Label, .left = kChartLeft, .top = 3180, .width = 3000,               \
       .height = 255, .textId = 5502},                                                                             \
      {.name = "cGraph", .kind = ControlKind::Chart, .left = kChartLeft, .top = kPhaseTop, .width = kChartWidth,   \
       .height = kChartHeight, .index = 1},                                                                        \
      box("txtY2", 1, kBoxLeft, kPhaseTop), step("cmdY2", 2, kPlusLeft, kPhaseTop, "+"),                          \
      step("cmdY2", 3, kMinusLeft, kPhaseTop, "-"),                                                                \
      unit(1, kBoxLeft, kPhaseTop + kChartHeight / 2 - 120, "deg"), box("txtY1", 1, kBoxLeft, kPhaseBottomRow),   \
      step("cmdY1", 2, kPlusLeft, kPhaseBottomRow, "+"), step("cmdY1", 3, kMinusLeft, kPhaseBottomRow, "-"),      \
      box("txtX1", 1, kChartLeft, kFreqTop), step("cmdX1", 2, kChartLeft + kBoxWidth + 30, kFreqTop, "-"),        \
      step("cmdX1", 3, kChartLeft + kBoxWidth + 30 + kButtonWidth, kFreqTop, "+"),                                \
      unit(0, kChartLeft + kChartWidth / 2 - kBoxWidth / 2, kFreqTop + 30, "Hz"),                                 \
      step("cmdX2", 2, kFreqMaxLeft - 30 - 2 * kButtonWidth, kFreqTop, "-"),                                      \
      step("cmdX2", 3, kFreqMaxLeft - 30 - kButtonWidth, kFreqTop, "+"), box("txtX2", 1, kFreqMaxLeft, kFreqTop)

constexpr ControlRow kPlainControls[] = {TEV_BODE_PLOT_CONTROLS};

// The check boxes in fraView are placed relative to the frame. Their index is the series number
// handed to cbWaveEnableClick, so a reordered row has to keep its index.
constexpr ControlRow kFullControls[] = {
    TEV_BODE_PLOT_CONTROLS,
    {.name = "chkCursor", .kind = ControlKind::CheckBox, .left = kColumnLeft, .top = kMagTop, .width = 1500,
     .height = 255, .caption = "Cursor"},
    {.name = "txtCursolView", .kind = ControlKind::MultiLineText, .left = kColumnLeft, .top = kMagTop + 300,
     .width = kColumnWidth, .height = 960, .visible = false},
    {.name = "fraView", .kind = ControlKind::Frame, .left = kColumnLeft, .top = kMagTop + 1380,
     .width = kColumnWidth, .height = 1140, .caption = "View"},
    {.name = "cbWaveEnable", .kind = ControlKind::CheckBox, .left = 120, .top = 270, .width = 2000, .height = 255,
     .index = 0, .container = "fraView", .caption = "Measurement"},
    {.name = "cbWaveEnable", .kind = ControlKind::CheckBox, .left = 120, .top = 540, .width = 2000, .height = 255,
     .index = 1, .container = "fraView", .caption = "Simulation"},
    {.name = "cbWaveEnable", .kind = ControlKind::CheckBox, .left = 120, .top = 810, .width = 2000, .height = 255,
     .index = 2, .container = "fraView", .caption = "Original Forecast"},
};
#undef TEV_BODE_PLOT_CONTROLS

constexpr ui::WindowLayout kPlainLayout = {
    .name = "BodePlot", .width = kPlotWidth, .height = kPlotHeight, .controls = kPlainControls};
constexpr ui::WindowLayout kFullLayout = {
    .name = "BodePlot", .width = kFullWidth, .height = kPlotHeight, .controls = kFullControls};

// Grid: every 20 dB on the magnitude axis, every 45 degrees on the phase axis.
constexpr double kMagGridStep = 20.0;
constexpr double kPhaseGridStep = 45.0;

}  // namespace

// Runs in a fixed order: the controls are built first, the overlay ids are stored before refresh
// moves the bars by them, and the model is hooked up only when charts and overlays can take its
// calls.
BodePlotView::BodePlotView(BodePlot& plot, QWidget* parent)
    : QWidget(parent), plot_(plot), controls_(ui::buildWindow(*this, plot.form() == BodeForm::Full ? kFullLayout : kPlainLayout)) {
  for (const char* name : {"txtX1", "txtX2", "txtY1", "txtY2"}) {
    for (QWidget* member : controls_.array(name)) {
      // The cast is unchecked and relies on these names being TextBox rows in the tables.
      auto* text = static_cast<QLineEdit*>(member);
      text->setReadOnly(true);
      text->setAlignment(Qt::AlignRight);
    }
  }
  for (const AxisButtonControl& control : bodeAxisSteps().controls()) {
    auto* button = controls_.get<QPushButton>(control.name, control.index);
    button->setAutoDefault(false);
    // Copied by value for the lambda, which outlives the loop variable.
    const AxisButton which = control.button;
    connect(button, &QPushButton::clicked, this, [this, which] {
      plot_.pressAxisButton(which);
      // The view does not listen to onDispAxisText, so the new limit texts are fetched here after
      // the press.
      refresh();
    });
  }
  for (int chart : {kMagChart, kPhaseChart}) {
    ui::chart::ChartView* view = chartView(chart);
    view->attach(plot_.chart(chart));
    // The sink is not set yet, so the first axes are handed over directly; without this the charts
    // would get none from the plot until its next full drawing.
    setChartAxes(chart, plot_.xAxis(), plot_.yAxis(chart));
  }
  if (plot_.form() == BodeForm::Full) {
    for (int chart : {kMagChart, kPhaseChart}) {
      ui::chart::ChartView* view = chartView(chart);
      ui::chart::OverlayLine bar;
      bar.orientation = ui::chart::LineOrientation::Vertical;
      bar.place = ui::chart::LinePlace::Pixel;
      // The overlay's position counts from the plot area while cursorX counts from the chart's
      // left edge, so this is where a cursorX of 0 lies.
      bar.position = -view->plotArea().left();
      bar.color = QColor::fromRgb(kCursorColor);
      bar.shown = false;
      cursorOverlays_[static_cast<std::size_t>(chart)] = view->addOverlay(bar);
      // Press, move and release share one handler; chartMouse itself drops events without the left
      // or middle button bit.
      connect(view, &ui::chart::ChartView::mousePressed, this, &BodePlotView::mouse);
      connect(view, &ui::chart::ChartView::mouseMoved, this, &BodePlotView::mouse);
      connect(view, &ui::chart::ChartView::mouseReleased, this, &BodePlotView::mouse);
    }
    auto* cursor = controls_.get<QCheckBox>("chkCursor");
    // The clicked signal, unlike toggled, is not emitted by setChecked, so refresh can set the box
    // without calling back into the model.
    connect(cursor, &QCheckBox::clicked, this, [this](bool ticked) {
      plot_.chkCursorClick(ticked);
      showCursor();
    });
    for (QWidget* member : controls_.array("cbWaveEnable")) {
      auto* box = static_cast<QCheckBox*>(member);
      const int index = ui::controlIndex(box);
      connect(box, &QCheckBox::clicked, this, [this, index](bool ticked) { plot_.cbWaveEnableClick(index, ticked); });
    }
    controls_.get<QPlainTextEdit>("txtCursolView")->setReadOnly(true);
  }
  plot_.setAxesSink(this);
  plot_.onCursorChanged = [this] { showCursor(); };
  refresh();
}

// Unhooks the model first, because the sink and the callback hold this view's address and the plot
// lives on. The charts are detached while they still exist: the base class deletes the child
// widgets after this body.
BodePlotView::~BodePlotView() {
  plot_.setAxesSink(nullptr);
  plot_.onCursorChanged = nullptr;
  for (int chart : {kMagChart, kPhaseChart}) chartView(chart)->detach();
}

ui::chart::ChartView* BodePlotView::chartView(int chart) const {
  return controls_.get<ui::chart::ChartView>("cGraph", chart);
}

void BodePlotView::refresh() {
  showTexts();
  if (plot_.form() == BodeForm::Full) {
    for (QWidget* member : controls_.array("cbWaveEnable")) {
      auto* box = static_cast<QCheckBox*>(member);
      box->setChecked(plot_.cbWaveEnable[static_cast<std::size_t>(ui::controlIndex(box))]);
    }
    controls_.get<QCheckBox>("chkCursor")->setChecked(plot_.chkCursor());
    showCursor();
  }
}

void BodePlotView::setAxisButtonsEnabled(bool enabled) {
  for (const AxisButtonControl& control : bodeAxisSteps().controls()) {
    controls_.get<QPushButton>(control.name, control.index)->setEnabled(enabled);
  }
}

void BodePlotView::setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) {
  ui::chart::ChartView* view = chartView(chart);
  const double gridStep = chart == kMagChart ? kMagGridStep : kPhaseGridStep;
  // One division per grid step of the span: -80 to 80 dB gives 160 / 20 = 8, and a phase range of
  // 90 degrees gives 90 / 45 = 2. The lower bound of 1 keeps a narrow span from yielding zero
  // divisions.
  const int divisions = std::max(1, static_cast<int>(std::lround(std::abs(y.max - y.min) / gridStep)));
  view->setDivisions(1, divisions);
  view->setXAxis(x);
  view->setYAxis(y);
}

void BodePlotView::mouse(const ui::chart::ChartMouse& event) {
  // The magnitude chart's width serves both charts, which works because both rows use kChartLeft
  // and kChartWidth; with different widths the frequency read over the phase chart would be off.
  plot_.chartMouse(event.button, event.chart.x(), chartView(kMagChart)->width());
}

void BodePlotView::showTexts() {
  const AxisRangeTexts& texts = plot_.rangeTexts();
  const auto show = [this](const char* name, std::int32_t index, const std::string& text) {
    controls_.get<QLineEdit>(name, index)->setText(QString::fromStdString(text));
  };
  show("txtX1", 1, texts.freqMin);
  show("txtX2", 1, texts.freqMax);
  show("txtY1", 0, texts.gainMin);
  show("txtY2", 0, texts.gainMax);
  show("txtY1", 1, texts.phaseMin);
  show("txtY2", 1, texts.phaseMax);
}

void BodePlotView::showCursor() {
  // The plain form has neither the overlays, whose ids stay -1, nor the readout box.
  if (plot_.form() != BodeForm::Full) return;
  for (int chart : {kMagChart, kPhaseChart}) {
    ui::chart::ChartView* view = chartView(chart);
    const int id = cursorOverlay(chart);
    // With a plot area that starts at 40, a cursorX of 100 puts the bar at 60.
    view->moveOverlay(id, plot_.cursorX() - view->plotArea().left());
    view->showOverlay(id, plot_.cursorBarsShown());
  }
  auto* readout = controls_.get<QPlainTextEdit>("txtCursolView");
  readout->setVisible(plot_.readoutShown());
  QString text = QString::fromStdString(plot_.readout());
  // toPlainText returns bare line feeds, so without this the comparison below would differ for
  // every readout with a line break and set the text again each time.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (readout->toPlainText() != text) readout->setPlainText(text);
}

}  // namespace tev::tuning
