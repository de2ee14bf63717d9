#pragma once
// Page 3 of frmSetParam, the servo gains, on frame fParam(3): the frames
// fSrv(0..4) with the rows' name boxes txtSrvName, value boxes txtSrvData,
// "-" and "+" buttons cmdSrvMs and cmdSrvPs, the slider slSrvData(1), the
// limiter cmdLimitter and the Regist buttons cmdRegist(3) and (0); the
// window's timSrvRedraw drives the re-read. A thin view over ServoPageModel.

#include <QObject>

#include "tool/params/editor_view.h"
#include "tool/params/servo_page_model.h"
#include "tool/ui/window_builder.h"

class QLineEdit;
class QPushButton;
class QSlider;

namespace tev::params {

class SetParamWindow;

class ServoPage : public QObject, public EditorPage, private ServoPageView {
  Q_OBJECT
 public:
  ServoPage(SetParamWindow& window, QWidget* frame);

  ServoPageModel& model() { return model_; }
  QLineEdit* nameBox(int row) const;
  QLineEdit* valueBox(int row) const;
  QPushButton* minusButton(int row) const;
  QPushButton* plusButton(int row) const;
  QSlider* slider() const;
  QPushButton* limiterButton() const;
  QWidget* frame(int k) const;

  void load() override { model_.load(); }
  void show() override { model_.vShowServoPage(); }
  void redraw() override { model_.vShowServoPage(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool setLoaded() const override;
  void showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) override;
  // Sizes the name boxes for their names.
  void fitNames();
  void setRowText(std::int32_t row, const std::string& data) override;
  void setSlider(std::int32_t value) override;
  void setSliderRange(std::int32_t lo, std::int32_t hi) override;
  void applyEnables(const ServoEnables& enables) override;
  void startRedraw() override;
  void enableLimiter(bool enable) override;
  void pump() override;

  SetParamWindow& window_;
  QWidget* body_;
  ui::ControlMap controls_;
  ServoPageModel model_;
};

}  // namespace tev::params
