#pragma once
// Page 5 of frmSetParam, the monitor outputs, on frame fParam(5): the option
// buttons optMon(0..4) with the summary boxes txtMon1(0..4) and txtMon2(0..2),
// the detail frames fMon(0..2) with their caption labels lblMon, the source
// choices cmbMonDetail1, cmbMonDetail2 and cmbMonDetail3(0, 1), the scale
// boxes txtMonDetail1 and 2 with their sliders slMonDetail1 and 2, the scale
// labels lblMonDetail1(0..2) and lblMonDetail2(0..5), and cmdRegist(5). A thin
// view over MonitorPageModel.

#include <QObject>

#include "tool/params/editor_view.h"
#include "tool/params/monitor_page_model.h"
#include "tool/ui/window_builder.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace tev::params {

class SetParamWindow;

class MonitorPage : public QObject, public EditorPage, private MonitorPageView {
  Q_OBJECT
 public:
  MonitorPage(SetParamWindow& window, QWidget* frame);

  MonitorPageModel& model() { return model_; }
  const ui::ControlMap& controls() const { return controls_; }
  QRadioButton* option(int i) const;
  QLineEdit* summary(int box) const;
  QLineEdit* scaleSummary(int box) const;
  QWidget* detailFrame(int k) const;
  QLabel* frameCaption(int k) const;
  QComboBox* analog1Source() const;
  QComboBox* analogSource() const;
  QComboBox* digitalSource() const;
  QComboBox* digitalBit() const;
  QLineEdit* scaleBox(int which) const;
  QSlider* slider(int which) const;
  QLabel* scaleLabel(int which, int j) const;

  void load() override;
  void show() override { model_.vShowMonitorSummary(); }
  void shown() override { model_.vShowMonitorDetail(model_.output()); }
  void redraw() override;

 private:
  void setSummary(std::int32_t box, const std::string& text, bool tip) override;
  void setScaleSummary(std::int32_t box, const std::string& text) override;
  void showDetailFrame(std::int32_t frame, const std::string& caption) override;
  void selectAnalog1Source(std::int32_t number) override;
  void fillSources(std::int32_t combo, const model::ListRows& rows) override;
  void selectBit(std::int32_t bit) override;
  void setScaleBox(std::int32_t which, const std::string& text, const std::string& tip) override;
  void setScaleBoxText(std::int32_t which, const std::string& text) override;
  void setSlider(std::int32_t which, std::int32_t value) override;
  void setScaleLabels(std::int32_t which, const std::vector<std::string>& labels) override;

  void connectControls();

  SetParamWindow& window_;
  QWidget* body_;
  ui::ControlMap controls_;
  MonitorPageModel model_;
};

std::unique_ptr<EditorPage> makeMonitorPage(SetParamWindow& window, QWidget* frame);

}  // namespace tev::params
