#pragma once
// The base of the monitor windows (axis, alarm, parameter and I/O monitors):
// a tool window with a START/STOP button and a running lamp whose stream the
// main window's StopAction stops.
//
// What the base does:
//   - `cmdAction`, the START/STOP button, captioned text 5511 while stopped
//     and 5512 while running; pressAction() is its click (cmdAction_Click):
//     startStream() while stopped, stopStream() while running; a result other
//     than 0 leaves the state as it was, without a message;
//   - actionRunning() is `boAction`, the flag StopAction reads;
//   - `picAction`, the running lamp: "Green" of the signal pictures while
//     running, else "Black" (lamp_pictures.h);
//   - closing(), `boClosing`: set first at unload; from then on the handlers,
//     the records and RedrawData of the window return at once (the window's
//     own handlers check it too);
//   - the realtime records (RecvCycle): ignored while closing and for another
//     command than streamCommand(); a stream the link ended (final -1: its
//     drive stopped sending, or the link failed) leaves a running window
//     stopped at once (caption, lamp, actionChanged), hands the stream's stop
//     to the program (stopEndedStream, which sends it without waiting: the
//     drive may hold its answer for the link's whole busy bound), and the
//     window says that its stream stopped by itself and what to do, unless
//     the link failed (the main window tells that, naming the window by its
//     caption, jobName()); otherwise a record is drawn (drawRecord) only while running and
//     when recordDrawn(count): count 0 or 10 and above, counts 1 to 9 are
//     dropped (records that arrive after a stop are stale);
//   - the unload order: boClosing, the stop when running (a refused stop is
//     handed to keepRefusedStop(), which gives the stream to the program's stop
//     keeper; when a failed link closes the window, a running or starting
//     stream goes to stopEndedStream(jobName()) instead, so that the main window
//     names it), the window's own file (saveOwnFile), then the base tool window
//     stores the rectangle, frees the menu slot and calls SetFocusForms;
//   - the first activation runs the window's firstActivate() (its one-time
//     setup, e.g. a drive read) and only then UnlockMenu.
//
// The control table must hold the CommandButton "cmdAction" and the
// PictureBox "picAction".

#include <cstdint>
#include <string>

#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

class QLabel;
class QPushButton;

namespace tev::ui {

class MonitorWindow : public ToolWindow, public ActionWindow {
  Q_OBJECT
 public:
  static constexpr std::int32_t kTextStart = 5511;
  static constexpr std::int32_t kTextStop = 5512;
  // "%1 stopped by itself: the drive's records stopped coming. ..."
  static constexpr std::int32_t kMsgStreamEnded = 185;
  // The command code of realtime records (0x1000).
  static constexpr std::int32_t kRealtimeCommand = 0x1000;

  // `options.unlockAfterFirstActivate` is set by the base.
  MonitorWindow(services::AppSettings& settings, const WindowLayout& layout, ToolWindowOptions options,
                QWidget* owner = nullptr);

  // The record decimation of realtime monitors: a record at count 0 or 10 and
  // above is drawn, 1 to 9 are not.
  static constexpr bool recordDrawn(std::int32_t wCount) { return wCount == 0 || wCount >= 10; }

  // boAction.
  bool actionRunning() const override { return boAction_; }
  // cmdAction_Click; does nothing while the window closes.
  void pressAction() override;
  // boClosing.
  bool closing() const { return boClosing_; }

  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const DriveAnswer& answer) override;

 protected:
  // Starts the window's stream; 0 when it runs.
  virtual std::int32_t startStream() = 0;
  // Stops it; 0 when it stopped.
  virtual std::int32_t stopStream() = 0;
  // The stop at unload was refused: the stream must be stopped by someone
  // else (the program's stop keeper, tool/shell/link/stop_keeper.h).
  virtual void keepRefusedStop() = 0;
  // The link ended the window's running stream (final -1): its stop goes to
  // the program, which sends it without the window waiting and names `job`
  // when a failed link cuts it off. The default sends it as STOP does.
  virtual void stopEndedStream(const std::string& job) {
    (void)job;
    (void)stopStream();
  }
  // A record to draw (realtime command, drawn count, window not closing).
  virtual void drawRecord(const DriveAnswer&) {}
  // The command code of the window's stream records.
  virtual std::int32_t streamCommand() const { return kRealtimeCommand; }
  // Saves the window's own file at unload (after the stop).
  virtual void saveOwnFile() {}
  // The window started or stopped (after the caption and lamp were shown).
  virtual void actionChanged() {}

  // Sets boClosing, stops a running stream, saves the own file. A subclass
  // that overrides it calls it first.
  void unloading() override;

  // Shows the button's caption and the running lamp for the current state.
  void showAction();

 private:
  void clickAction();

  QPushButton* cmdAction_ = nullptr;
  QLabel* picAction_ = nullptr;
  bool boAction_ = false;
  bool boClosing_ = false;
  // START is under way, and its stream ended before it returned.
  bool boStarting_ = false;
  bool boEndedInStart_ = false;
};

}  // namespace tev::ui
