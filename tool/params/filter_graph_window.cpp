/*
 * Lays out the plot window and connects it to a FilterGraph, which holds the data and the bounds.
 * The constructor attaches the two chart views to the graph's data sets and registers the window
 * as the axes sink; from then on a plot calls back into setChartAxes. A click on an axis button
 * goes to the graph, and the window refreshes the bound boxes only if a bound moved. The inputs
 * have to be set before the first activation, since the caption and the curves are made from them
 * there.
 */
#include "tool/params/filter_graph_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/ui/chart/chart_view.h"

namespace tev::params {
namespace {

using ui::ControlKind;

// Placed on a grid of 15 twips (one pixel at 96 dpi): a column of bound boxes
// and their buttons left of the charts, the frequency bounds under the phase
// chart, at its two ends.
constexpr std::int32_t kBoxLeft = 120;
// A box ends at 120 + 720 = 840, so "+" at 870 leaves a gap of 30 twips; "+" ends at 1170, which
// leaves the same gap before "-" at 1200.
constexpr std::int32_t kBoxWidth = 720;
constexpr std::int32_t kPlusLeft = 870;
constexpr std::int32_t kMinusLeft = 1200;
constexpr std::int32_t kButtonWidth = 300;
constexpr std::int32_t kRowHeight = 315;
constexpr std::int32_t kChartLeft = 1620;
constexpr std::int32_t kChartWidth = 6600;
constexpr std::int32_t kChartHeight = 2700;
constexpr std::int32_t kGainTop = 420;
constexpr std::int32_t kPhaseTop = 3570;
constexpr std::int32_t kFreqTop = 6360;

constexpr ui::ControlRow box(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top) {
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = kBoxWidth,
          .height = kRowHeight, .index = index};
}
constexpr ui::ControlRow step(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                               std::string_view caption) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = left, .top = top, .width = kButtonWidth,
          .height = kRowHeight, .index = index, .caption = caption};
}

// Sets the lower bound's row flush with the chart's bottom edge: 420 + 2700 - 315 = 2805, and
// likewise 5955 for the phase chart.
constexpr std::int32_t kGainBottomRow = kGainTop + kChartHeight - kRowHeight;
constexpr std::int32_t kPhaseBottomRow = kPhaseTop + kChartHeight - kRowHeight;
// Lines the box up with the charts' right edge: 1620 + 6600 - 720 = 7500.
constexpr std::int32_t kFreqMaxLeft = kChartLeft + kChartWidth - kBoxWidth;

// Name and index are the keys by which the code below finds a control, and the index of cGraph is
// the chart number, so a change here has to be made there too.
constexpr ui::ControlRow kControls[] = {
    {.name = "lblGainUnit", .kind = ControlKind::Label, .left = kBoxLeft, .top = 120, .width = kBoxWidth,
     .height = 255, .caption = "dB"},
    {.name = "Label1", .kind = ControlKind::Label, .left = kChartLeft, .top = 120, .width = 3000, .height = 255,
     .textId = 4712},
    {.name = "cGraph", .kind = ControlKind::Chart, .left = kChartLeft, .top = kGainTop, .width = kChartWidth,
     .height = kChartHeight, .index = 0},
    box("txtY2", 0, kBoxLeft, kGainTop),
    step("cmdY2", 0, kPlusLeft, kGainTop, "+"),
    step("cmdY2", 1, kMinusLeft, kGainTop, "-"),
    box("txtY1", 0, kBoxLeft, kGainBottomRow),
    step("cmdY1", 0, kPlusLeft, kGainBottomRow, "+"),
    step("cmdY1", 1, kMinusLeft, kGainBottomRow, "-"),

    {.name = "lblPhaseUnit", .kind = ControlKind::Label, .left = kBoxLeft, .top = 3270, .width = kBoxWidth,
     .height = 255, .caption = "deg"},
    {.name = "Label2", .kind = ControlKind::Label, .left = kChartLeft, .top = 3270, .width = 3000, .height = 255,
     .textId = 4713},
    {.name = "cGraph", .kind = ControlKind::Chart, .left = kChartLeft, .top = kPhaseTop, .width = kChartWidth,
     .height = kChartHeight, .index = 1},
    box("txtY2", 1, kBoxLeft, kPhaseTop),
    step("cmdY2", 2, kPlusLeft, kPhaseTop, "+"),
    step("cmdY2", 3, kMinusLeft, kPhaseTop, "-"),
    box("txtY1", 1, kBoxLeft, kPhaseBottomRow),
    step("cmdY1", 2, kPlusLeft, kPhaseBottomRow, "+"),
    step("cmdY1", 3, kMinusLeft, kPhaseBottomRow, "-"),

    box("txtX1", 1, kChartLeft, kFreqTop),
    step("cmdX1", 2, kChartLeft + 750, kFreqTop, "+"),
    step("cmdX1", 3, kChartLeft + 1080, kFreqTop, "-"),
    {.name = "lblFreqUnit", .kind = ControlKind::Label, .left = kChartLeft + kChartWidth / 2 - 300,
     .top = kFreqTop + 30, .width = 600, .height = 255, .caption = "Hz"},
    step("cmdX2", 3, kFreqMaxLeft - 660, kFreqTop, "+"),
    step("cmdX2", 2, kFreqMaxLeft - 330, kFreqTop, "-"),
    box("txtX2", 1, kFreqMaxLeft, kFreqTop),

    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = kChartLeft + kChartWidth - 1500, .top = 6810,
     .width = 1500, .height = 375, .textId = 1152},
};

// FilterPage::raisePlot looks for an open window by this name.
constexpr ui::WindowLayout kLayout = {
    .name = "frmSetParamGraph", .width = kChartLeft + kChartWidth + 120, .height = 7320, .controls = kControls};

// Grid lines: every 20 dB on the gain axis, every 45 degrees on the phase axis.
constexpr double kGainGridStep = 20.0;
constexpr double kPhaseGridStep = 45.0;

}  // namespace

FilterGraphWindow::FilterGraphWindow(QWidget* owner) : CommonDialog(kLayout, owner) {
  const ui::ControlMap& c = controls();
  for (const char* name : {"txtX1", "txtX2", "txtY1", "txtY2"}) {
    for (QWidget* member : c.array(name)) {
      auto* text = static_cast<QLineEdit*>(member);
      text->setReadOnly(true);
      text->setAlignment(Qt::AlignRight);
    }
  }
  for (const char* name : {"lblGainUnit", "lblPhaseUnit"}) c.get<QLabel>(name)->setAlignment(Qt::AlignRight);
  c.get<QLabel>("lblFreqUnit")->setAlignment(Qt::AlignHCenter);
  for (const AxisButtonControl& control : filterAxisSteps().controls()) {
    auto* button = c.get<QPushButton>(control.name, control.index);
    // A focused auto-default button would take the Enter key; without the setting Enter stays with
    // cmdClose.
    button->setAutoDefault(false);
    const AxisButton which = control.button;
    connect(button, &QPushButton::clicked, this, [this, which] { pressAxisButton(which); });
  }
  auto* close = c.get<QPushButton>("cmdClose");
  close->setDefault(true);
  close->setFocus();
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  for (int chart : {kGainChart, kPhaseChart}) {
    ui::chart::ChartView* view = chartView(chart);
    view->attach(graph_.chart(chart));
    // Called directly because the sink is not registered yet; the still empty charts thus get the
    // axes of the default bounds.
    setChartAxes(chart, graph_.xAxis(), graph_.yAxis(chart));
  }
  graph_.setAxesSink(this);
  showAxisRanges();
}

// The views are child widgets, deleted by the base class after graph_ is already gone, so they
// have to let go of its data sets here.
FilterGraphWindow::~FilterGraphWindow() {
  graph_.setAxesSink(nullptr);
  for (int chart : {kGainChart, kPhaseChart}) chartView(chart)->detach();
}

ui::chart::ChartView* FilterGraphWindow::chartView(int chart) const {
  return controls().get<ui::chart::ChartView>("cGraph", chart);
}

QString FilterGraphWindow::captionText(std::int32_t hMode, std::int32_t wLanguage) {
  // The same sum as FilterGraph::captionTextId: an hMode of 3 gives text 4708.
  const std::int32_t id = kFilterCaptionBase + hMode;
  return services::uiText(FilterGraph::captionInEnglish(wLanguage)
                              ? services::csGetLangTextIn(services::kLanguageEnglish, id)
                              : services::csGetLangTextIn(wLanguage, id));
}

void FilterGraphWindow::firstActivate() {
  // Tested here although the graph tests it too, so that a later call does not set the title
  // again.
  if (!graph_.boGraphPending()) return;
  // The caption is set before the charts are drawn, as the window computes,
  // captions and plots in one go.
  setWindowTitle(captionText(graph_.inputs().hMode, services::currentLanguage()));
  graph_.firstActivate();
}

void FilterGraphWindow::setChartAxes(int chart, const ui::chart::AxisScale& x, const ui::chart::AxisScale& y) {
  ui::chart::ChartView* view = chartView(chart);
  const double gridStep = chart == kGainChart ? kGainGridStep : kPhaseGridStep;
  // The full gain range gives 80 / 20 = 4 divisions and the full phase range 270 / 45 = 6. The
  // lower limit of 1 covers a range of less than half a grid step, which would round to 0.
  const int divisions = std::max(1, static_cast<int>(std::lround(std::abs(y.max - y.min) / gridStep)));
  view->setDivisions(1, divisions);
  view->setXAxis(x);
  view->setYAxis(y);
}

void FilterGraphWindow::pressAxisButton(AxisButton button) {
  // By then the graph has plotted both charts again through the sink, so only the texts are left
  // to update.
  if (graph_.pressAxisButton(button)) showAxisRanges();
}

void FilterGraphWindow::showAxisRanges() {
  const ui::ControlMap& c = controls();
  const AxisRangeTexts& texts = graph_.rangeTexts();
  const auto show = [&c](const char* name, std::int32_t index, const std::string& text) {
    c.get<QLineEdit>(name, index)->setText(QString::fromStdString(text));
  };
  // The Y boxes use index 0 for gain and 1 for phase; the X boxes exist only with index 1.
  show("txtX1", 1, texts.freqMin);
  show("txtX2", 1, texts.freqMax);
  show("txtY1", 0, texts.gainMin);
  show("txtY2", 0, texts.gainMax);
  show("txtY1", 1, texts.phaseMin);
  show("txtY2", 1, texts.phaseMax);
}

void showFilterGraph(QWidget* owner, const FilterInputs& inputs) {
  FilterGraphWindow window(owner);
  // The first activation happens inside exec, so the inputs must be in place before it.
  window.inputs() = inputs;
  window.exec();
}

}  // namespace tev::params
