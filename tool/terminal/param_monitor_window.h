#pragma once
// The parameter monitor frmMonParam: four sources, each a parameter or a
// standard monitor, streamed live by START and shown raw in their display
// formats; window 2 of the display menu group, on the monitor-window base
// (START/STOP, running lamp, closing flag, record decimation, unload order;
// tool/ui/monitor_window.h).
//
// The choices come from M_PARAM.DAT of the family's data folder at load and
// go back into it at unload (param_monitor_sources.h); a failed save is
// ignored. The source lists are filled at the first activation, after status
// word 1 was read (hidden entries only while the drive has them open).
// Digits typed into a list select the first entry whose number begins with
// them; the typed number starts anew when the list gets the focus. The two
// list buttons open the parameter and monitor reference lists. Its behaviour
// is ParamMonitorModel's, its drive ProgramMonitorLink (the link wrappers on
// the channel in use); the window fills the lists and shows the values.

#include <QWidget>
#include <array>
#include <filesystem>

#include "tool/terminal/param_monitor_model.h"
#include "tool/terminal/program_monitor_link.h"
#include "tool/ui/monitor_window.h"

class QComboBox;
class QLineEdit;

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class ParamMonitorWindow : public ui::MonitorWindow {
  Q_OBJECT
 public:
  explicit ParamMonitorWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  // wSourceNo(0..4).
  const SourceNumbers& sources() const { return model_.sources(); }
  // wSourceFormat(0..3), as taken at the last START.
  const std::array<std::int32_t, 4>& formats() const { return model_.formats(); }
  QComboBox* sourceList(int i) const { return lists_[static_cast<std::size_t>(i)]; }
  QLineEdit* valueBox(int i) const { return boxes_[static_cast<std::size_t>(i)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void firstActivate() override;
  std::int32_t startStream() override;
  std::int32_t stopStream() override;
  void keepRefusedStop() override;
  void stopEndedStream(const std::string& job) override;
  void drawRecord(const ui::DriveAnswer& answer) override;
  void saveOwnFile() override;
  void actionChanged() override;

 private:
  void chooseSource(int i);
  void typeDigit(int i, char digit);
  void openList(const char* name);
  std::filesystem::path folder() const;

  shell::ProgramContext& context_;
  ProgramMonitorLink link_;
  ParamMonitorModel model_;
  std::array<QComboBox*, 4> lists_{};
  std::array<QLineEdit*, 4> boxes_{};
};

}  // namespace tev::terminal
