#pragma once
// frmOscilloC, the oscilloscope's settings panel: VERTICAL (channel buttons,
// POSITION lists, WAVE SETTING), HORIZONTAL (TIME/DIV, GRAPH REFRESH) and
// TRIGGER (mode, edge, source, level or DIGITAL NO, position, the lamp), with
// START/STOP at its foot. A thin view over the session's panel model and
// acquisition controller: it builds the widgets from its control table,
// shows the model's state and hands the controls' events in. It receives the
// streams' records, is pressed by StopAction and reached by the operation
// window's LoggerStop by its name.

#include <QPixmap>

#include "tool/scope/plot_window_links.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

namespace tev::scope {

class ScopeSession;

// The picture of a channel button: the channel's name on its trace colour
// when on, on grey when off (the wave setting dialog uses them too).
QPixmap channelPicture(std::int32_t channel, bool on);
// The edge pictures "Rize" and "Fall".
QPixmap edgePicture(bool rise);

class ScopePanelWindow final : public ui::ToolWindow,
                               public ScopePlotPanel,
                               public ui::ActionWindow,
                               public ui::LoggerStopWindow {
  Q_OBJECT
 public:
  // Loads at once: the settings files are read and the controls filled.
  ScopePanelWindow(ScopeSession& session, QWidget* owner = nullptr);
  ~ScopePanelWindow() override;

  // The model's state into the widgets.
  void showControls();
  ScopeSession& session() { return session_; }

  // ScopePlotPanel.
  bool boLoadedAndVisible() const override { return isVisible(); }
  void WaveSet() override;
  void ChangeEnable() override;
  void SetParam() override;
  void SetUnit() override;
  void LockWindow() override;
  bool boSetCmbPos(std::int32_t index, std::int32_t position) override;
  void pressAction() override;
  // ui::ActionWindow.
  bool actionRunning() const override;
  // ui::LoggerStopWindow.
  void LoggerStop(bool boMode) override;

  // The receiver of the streams' records.
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

 protected:
  void unloading() override;

 private:
  void fillLists();
  void connectControls();
  template <class F>
  void act(F step);

  ScopeSession& session_;
  bool showing_ = false;
  bool unloaded_ = false;
};

}  // namespace tev::scope
