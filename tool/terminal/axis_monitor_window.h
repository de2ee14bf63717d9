#pragma once
// The axis monitor frmMonAxis: the drive's three status words as lamps and
// numbers, window 4 of the display menu group, on the monitor-window base
// (START/STOP, running lamp, closing flag, record decimation, unload order;
// tool/ui/monitor_window.h). Its behaviour is AxisMonitorModel's, its drive
// ProgramMonitorLink (the link wrappers on the channel in use); the window
// draws the numbers and paints the lamps the model reports changed.
//
// Its first activation reads the three words (GetStatusRegAll) into its own
// copies, draws them and then unlocks the main menu. START runs the realtime
// stream of drive values 320, 321, 322 and 320; a drawn record takes its first
// three values as the copies. RedrawData, called by the status readers after
// every read and by the terminal, first takes the program's stored words
// while no stream runs (while one runs, its records rule) and draws. A lamp
// is repainted only when its state changes; the number boxes are rewritten at
// every draw. A stop refused at close is handed to the program's stop keeper.

#include <QWidget>

#include "tool/terminal/axis_monitor_model.h"
#include "tool/terminal/program_monitor_link.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/monitor_window.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class AxisMonitorWindow : public ui::MonitorWindow, public ui::StatusWindow {
  Q_OBJECT
 public:
  explicit AxisMonitorWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  void RedrawData() override;

  // wReg1Copy .. wReg3Copy.
  const StatusWords& copies() const { return model_.words(); }
  // Whether lamp `index` of word 1 or 2 is lit as last drawn.
  bool lampLit(std::int32_t word, std::int32_t index) const { return model_.lampLit(word, index); }
  // How many lamp pictures were painted since the window was made.
  int lampPaints() const { return lampPaints_; }
  // How many times the window drew its fields.
  int draws() const { return draws_; }

 protected:
  void firstActivate() override;
  std::int32_t startStream() override;
  std::int32_t stopStream() override;
  void keepRefusedStop() override;
  void stopEndedStream(const std::string& job) override;
  void drawRecord(const ui::DriveAnswer& answer) override;

 private:
  void draw();
  void paintLamp(const FieldControl& lamp, bool lit);

  ProgramMonitorLink link_;
  AxisMonitorModel model_;
  int lampPaints_ = 0;
  int draws_ = 0;
};

}  // namespace tev::terminal
