#pragma once
// The filter panel's widget (filter_panel.h): the frame frmFilterSim
// ("Filter simulator") with the labels and boxes txtPrm(0) .. txtPrm(7), the
// hidden txtPrm(8) of #98, the four check boxes cbFilter(0..3), "Auto"
// (cbServoRigidAuto) with lbServoRigid and txtServoRigid, and cmdUpdate.
// The full frequency-response window places it; the window keeps the model
// and wires cmdUpdate (onUpdate).

#include <QWidget>
#include <functional>

#include "tool/tuning/filter_panel.h"
#include "tool/ui/window_builder.h"

namespace tev::tuning {

class FilterPanelView : public QWidget {
  Q_OBJECT
 public:
  explicit FilterPanelView(FilterPanel& panel, QWidget* parent = nullptr);
  ~FilterPanelView() override;

  FilterPanel& panel() { return panel_; }
  const ui::ControlMap& controls() const { return controls_; }
  // The frame fmAll of the panel (disabled while the parameters are read).
  QWidget* frame() const;

  // Shows the model's boxes and check boxes.
  void refresh();
  // The click of cmdUpdate.
  std::function<void()> onUpdate;

 private:
  FilterPanel& panel_;
  ui::ControlMap controls_;
  bool boUpdating_ = false;
};

}  // namespace tev::tuning
