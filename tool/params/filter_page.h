#pragma once
// Page 4 of frmSetParam, the filters, on frame fParam(4): the frames
// fFilter(0..5) with the enable boxes chkFilter, the rows' txtName, txtData,
// slData (the two Q sliders hidden), cmdFilMs and cmdFilPs, the display
// buttons cmdDisp(0..6), the presets optFilter(0..3) in fFilter(6..9) with
// their captions lblFilter, and cmdRegist(4). A thin view over
// FilterPageModel; the display buttons open the filter response plot.

#include <QObject>
#include <functional>

#include "tool/params/editor_view.h"
#include "tool/params/filter_page_model.h"
#include "tool/ui/window_builder.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace tev::params {

class SetParamWindow;

class FilterPage : public QObject, public EditorPage, private FilterPageView {
  Q_OBJECT
 public:
  FilterPage(SetParamWindow& window, QWidget* frame);

  FilterPageModel& model() { return model_; }
  QLineEdit* nameBox(int row) const;
  QLineEdit* valueBox(int row) const;
  QSlider* slider(int row) const;
  QPushButton* minusButton(int row) const;
  QPushButton* plusButton(int row) const;
  QCheckBox* enableBox(int k) const;
  QPushButton* displayButton(int k) const;
  QRadioButton* presetButton(int k) const;
  QWidget* frame(int k) const;

  // How the plot is shown (tests replace the modal window).
  using PlotOpener = std::function<void(QWidget* owner, const FilterInputs& inputs)>;
  void setPlotOpener(PlotOpener opener) { opener_ = std::move(opener); }

  void load() override { model_.load(); }
  void show() override { model_.vRedrawFilterPage(true); }
  void redraw() override { model_.vRedrawFilterPage(true); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) override;
  void setRowText(std::int32_t row, const std::string& data) override;
  void setSlider(std::int32_t row, std::int32_t value) override;
  void setSliderSteps(std::int32_t row, const SliderSteps& steps) override;
  void selectPreset(std::int32_t preset) override;
  void applyEnables(const FilterEnables& enables) override;
  void openPlot(const FilterInputs& inputs) override;
  bool raisePlot() override;

  SetParamWindow& window_;
  QWidget* body_;
  ui::ControlMap controls_;
  FilterPageModel model_;
  PlotOpener opener_;
};

}  // namespace tev::params
