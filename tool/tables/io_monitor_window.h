#pragma once
// The PLC I/O monitor frmMonIO: the drive's physical input and output bits as
// rows of number, logic, name and lamp (io_monitor_model.h), window 3 of the
// display menu group, on the monitor-window base (START/STOP, running lamp,
// closing flag, record decimation, unload order; tool/ui/monitor_window.h).
//
// Its first activation lays the rows out empty and reads the I/O settings
// (assignments and logic of both sides) under the progress window; while that
// read runs every control is disabled and a close is refused (the progress
// window gets the focus). Then it fills the block lists, selects their first
// lines, lays out the rows and reads a snapshot of monitors 310-313. START
// streams 310-313; a drawn record gives the four words and repaints only the
// lamps that changed. A block choice re-lays the rows and, while stopped,
// reads a snapshot; while running the next record repaints.
//
// For a drive with the CC-Link interface, cmdCC opens the CC-Link monitor
// frmMonCC; while the stream runs its refresh timer is on and its Close button
// disabled (ui::CoupledTimerWindow), and closing this window closes it. A stop
// refused at close is handed to the program's stop keeper.

#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/tables/io_monitor_model.h"
#include "tool/tables/program_io_monitor_link.h"
#include "tool/ui/monitor_window.h"
#include "tool/ui/window_opener.h"

class QComboBox;
class QLabel;

namespace tev::shell {
class ProgramContext;
}  // namespace tev::shell

namespace tev::tables {

class IoMonitorWindow : public ui::MonitorWindow {
  Q_OBJECT
 public:
  static constexpr std::int32_t kCaptionText = 5200;
  static constexpr std::int32_t kProgressCaption = shell::kTextCommunicating;

  // `opener` is the main window's catalog, which makes frmMonCC (without it
  // cmdCC stays disabled).
  IoMonitorWindow(shell::ProgramContext& context, ui::WindowOpener opener, QWidget* owner = nullptr);
  ~IoMonitorWindow() override;

  void pressAction() override;

  // The state flags.
  bool loading() const { return boLoading_; }
  bool refilling() const { return boRefilling_; }
  // The lamp states and words as last drawn.
  const IoLampModel& lamps() const { return lamps_; }
  // The rows as last laid out.
  const IoRowLooks& rows(IoSide side) const { return side == IoSide::In ? inRows_ : outRows_; }
  // How many lamp pictures were painted, and snapshots read, since the window was made.
  int lampPaints() const { return lampPaints_; }
  int snapshots() const { return snapshots_; }

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;
  std::int32_t startStream() override;
  std::int32_t stopStream() override;
  void keepRefusedStop() override;
  void stopEndedStream(const std::string& job) override;
  void drawRecord(const ui::DriveAnswer& answer) override;
  void actionChanged() override;
  bool event(QEvent* event) override;

 private:
  void vReadIoSettings();
  void vFillBlockLists();
  void vLayoutIoRows();
  void layoutSide(IoSide side);
  void vReadIoSnapshot();
  void vUpdateLamps();
  void paintChanges(const std::vector<IoLampChange>& changes);
  void paintLamp(IoSide side, std::int32_t row);
  void vEnableMonitorButtons();
  void blockChosen();
  void openCCLink();
  // The CC-Link monitor's coupling after a START (true) or a STOP (false).
  void coupleCCLink(bool running);
  // The activation step while loading: the progress window gets the focus.
  void focusLoading();
  std::optional<std::int32_t> firstBlock(IoSide side) const;
  QComboBox* list(IoSide side) const;
  QLabel* label(const char* name, std::int32_t index) const;

  shell::ProgramContext& context_;
  ui::WindowOpener opener_;
  ProgramIoMonitorLink link_;
  shell::ProgressSession progress_;
  IoLampModel lamps_;
  IoRowLooks inRows_{};
  IoRowLooks outRows_{};
  bool boLoading_ = false;
  bool boRefilling_ = false;
  int lampPaints_ = 0;
  int snapshots_ = 0;
};

}  // namespace tev::tables
