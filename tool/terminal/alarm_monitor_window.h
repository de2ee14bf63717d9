#pragma once
// The alarm monitor frmMonAlarm, window 5 of the display menu group, on the
// monitor-window base (START/STOP, running lamp, closing flag, unload order;
// tool/ui/monitor_window.h). Its behaviour is AlarmMonitorModel's, its drive
// ProgramAlarmMonitorLink (the link wrappers on the channel in use); the
// window shows the rows in lstErr (the alarm code as item data), the selected
// alarm's definition in the detail boxes, and saves the list as a text file.
//
// Its uploads are not realtime streams: every record is handled (no
// decimation). A stop refused at close is handed to the program's stop keeper.

#include <QTimer>
#include <cstdint>
#include <string>

#include "tool/terminal/alarm_monitor_model.h"
#include "tool/terminal/program_alarm_monitor_link.h"
#include "tool/ui/monitor_window.h"

class QComboBox;
class QListWidget;

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class AlarmMonitorWindow : public ui::MonitorWindow, private AlarmMonitorView {
  Q_OBJECT
 public:
  // The caption (and the list file's first line, the title of its messages):
  // the text that names the window on its menu button.
  static constexpr std::int32_t kCaptionText = 1225;
  static constexpr std::int32_t kFilterText = 6303;
  static constexpr std::int32_t kTimerMs = 1000;

  explicit AlarmMonitorWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  const AlarmMonitorModel& model() const { return model_; }
  // Whether the 1000 ms timer runs, and one tick of it (tests).
  bool timerActive() const { return timer_.isActive(); }
  void tick();

  // The Save button's work with the name the chooser gave.
  void saveTo(std::string name);
  // The detail pane for the selected row (the list's click).
  void showDetails();

  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

 protected:
  void firstActivate() override;
  void unloading() override;
  std::int32_t startStream() override { return model_.start(); }
  std::int32_t stopStream() override { return model_.stop(); }
  void keepRefusedStop() override;
  void actionChanged() override;

 private:
  // AlarmMonitorView.
  void rowsCleared() override;
  void rowAdded(const AlarmRow& row) override;
  void setTimer(bool on) override;
  void showClearFailed(std::int32_t id) override;
  shell::JobRegistry::Job holdDrive() override;

  void save();
  void fitModeList();
  void clearDetails();
  std::int32_t channel() const;
  std::string caption() const;

  shell::ProgramContext& context_;
  ProgramAlarmMonitorLink link_;
  AlarmMonitorModel model_;
  QTimer timer_;
  QComboBox* cmbMode_ = nullptr;
  QListWidget* lstErr_ = nullptr;
};

}  // namespace tev::terminal
