#pragma once
// frmOscilloB, the oscilloscope's plot window: the chart of 10 by 10
// divisions with its POSITION markers, offset, trigger and cursor marks, the
// information panel, the legend with the cursor readouts, the memo and the
// action buttons. A thin view over PlotWindowModel (plot_window_model.h),
// which holds every rule; this class builds the widgets from its control
// table, shows the model's state and hands the controls' events to it.
//
// A display-group window (window slot 6): it loads the acquisition panel
// beside it through ScopeDialogs and unloads it again when it closes. The
// main window's RedrawMotorStatus reaches CheckMode through
// ui::ModeCheckWindow.

#include <array>
#include <memory>

#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"
#include "tool/scope/plot_window_model.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/hook/sub_class_event.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

class QLabel;

namespace tev::ui::chart {
class ChartView;
struct ChartMouse;
}  // namespace tev::ui::chart

namespace tev::scope {

class OscilloPlotWindow : public ui::ToolWindow, public ui::ModeCheckWindow, private PlotWindowView {
  Q_OBJECT
 public:
  // `scope` and `dialogs` outlive the window; the window loads at once (and
  // shows the panel through `dialogs`).
  OscilloPlotWindow(shell::ProgramContext& context, Oscillo& scope, ScopeDialogs& dialogs, QWidget* owner = nullptr);
  ~OscilloPlotWindow() override;

  PlotWindowModel& model() { return *model_; }
  // The plot window as the panel and the dialogs see it.
  ScopePlotForm& form() { return *model_; }
  ui::chart::ChartView* chart() const;
  // Overlay ids of the cursor lines T1, T2, V1, V2.
  const std::array<int, 4>& cursorOverlays() const { return cursorLines_; }

  void CheckMode() override { model_->CheckMode(); }

 protected:
  void firstActivate() override;
  void unloading() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showState() override;
  bool formVisible() const override;
  std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) override;
  void unloadForm() override;

  void connectControls();
  void drawPictures();
  void showInfo();
  void showMarkers();
  void showCursorControls();
  void showCursorLines();
  void showEnables();
  void chartMouse(const ui::chart::ChartMouse& event);
  QLabel* picture(const char* name, int index = -1) const;

  shell::ProgramContext& context_;
  std::unique_ptr<PlotWindowModel> model_;
  windows::cSubClassEvent hook_;
  std::array<int, 4> cursorLines_{};
  bool showing_ = false;
};

}  // namespace tev::scope
