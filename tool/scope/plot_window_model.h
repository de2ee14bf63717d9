#pragma once
// The plot window frmOscilloB without widgets: its load, first activation and
// unload, the close button, the enable rules and the cycle-time lock, the
// automatic scale (Calibration), the POSITION marker drag, the chart's mouse
// for the cursors, the loading of a condition file with its data, and the
// information panel, markers and cursors it shows. It owns the plot pipeline
// and the chart data set the window's chart draws.
//
// The window (plot_window.h) builds the widgets, shows this model's state
// after each change (PlotWindowView::showState) and passes the controls'
// events in. The acquisition panel and the dialogs are reached through
// ScopeDialogs. UI thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_cursors.h"
#include "tool/scope/plot_info.h"
#include "tool/scope/plot_pipeline.h"
#include "tool/scope/plot_window_links.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/drive_model.h"
#include "tool/shell/state/shell_globals.h"
#include "tool/ui/chart/chart_data.h"

namespace tev::scope {

// What the window reads of the program's state.
struct PlotWindowContext {
  const shell::ConnectionState& connection;  // boPortOpen, boChActive
  const shell::MenuSlots& menuSlots;         // boSvWezOpen
  const services::AppSettings& settings;     // wCommT0, wLanguage
  const services::DriveGlobals& drive;       // family, drive kind value, base strings
  const model::DriveModel& model;            // source labels, extended monitors
};

// What the model asks of its window.
class PlotWindowView {
 public:
  // Shows the model's state in the widgets.
  virtual void showState() = 0;
  // The window is loaded and visible.
  virtual bool formVisible() const = 0;
  // The program's message box owned by the window; an empty title shows the
  // program's title. The result code.
  virtual std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) = 0;
  // Unloads the window (the close button).
  virtual void unloadForm() = 0;

 protected:
  ~PlotWindowView() = default;
};

// Enabled flags of the controls the enable rules set.
struct PlotEnables {
  bool cbFilePrint = false;
  bool cbCalibration = false;
  bool cbMeasure = false;
  bool cbEasySetting = false;
  bool cursorControls = true;  // optType, tgbCursor, cmbCh and txtHz
};

// Caption text of the window and the messages it shows.
inline constexpr std::int32_t kPlotCaptionId = 5001;
inline constexpr std::int32_t kMsgCycleLock = 18;
inline constexpr std::int32_t kMsgFileUnreadable = 6;
// The communication cycle the oscilloscope works with, in ms.
inline constexpr std::int32_t kScopeCycleMs = 10;

class PlotWindowModel final : public ScopePlotForm {
 public:
  PlotWindowModel(Oscillo& scope, const PlotWindowContext& context, ScopeDialogs& dialogs, PlotWindowView& view);
  ~PlotWindowModel();
  PlotWindowModel(const PlotWindowModel&) = delete;
  PlotWindowModel& operator=(const PlotWindowModel&) = delete;

  // The data set the window's chart draws.
  ui::chart::ChartData& chart() { return chart_; }
  Oscillo& scope() { return scope_; }
  PlotPipeline& pipeline() { return pipeline_; }
  PlotCursors& cursors() { return cursors_; }

  // Where the chart lies; the window sets it from its chart before Load.
  void setGeometry(const PlotGeometry& geometry) { geometry_ = geometry; }
  const PlotGeometry& geometry() const { return geometry_; }
  // How the date of the last refresh is read (tests give a fixed one).
  void setClock(std::function<std::string()> clock) { clock_ = std::move(clock); }

  // The window's life.
  void Load();
  // The window's activation; only the first one does something.
  void Activate();
  void Unload();
  bool loaded() const { return loaded_; }
  bool boFF_AdjustmentB() const { return boFF_AdjustmentB_ != 0; }

  // Buttons.
  void cbCloseClick();
  void cbFilePrintClick();
  void cbMeasureClick();
  void cbEasySettingClick();
  void cbCalibrationClick() { vAutoScale(); }

  // The POSITION marker drag; Y in twips of the window.
  void markerMouseDown(std::int32_t index, double y);
  void markerMouseMove(std::int32_t index, double y);
  void markerMouseUp(std::int32_t index);
  bool dragging() const { return drag_.active; }

  // The chart's press, move and release: button mask, position in plot pixels.
  void vChartMouse(std::int32_t button, double plotX, double plotY);
  // The cursor controls' events.
  void cmdCurrsorClick();
  void optTypeClick(std::int32_t index);
  void tgbCursorClick(std::int32_t index);
  void cmbChSelect(std::int32_t entry);

  void CheckMode();
  void vLockPlotWindow();
  void vAutoScale();
  // Largest |value| of CH1-CH4 and MATH over the acquisition slots filled.
  std::array<double, kScopeChannels> vGetChannelPeaks() const;
  void vLoadAdjustPreset();
  void vSetCursorOn(bool on);
  void vShowCursorControls(bool on);

  // What the window shows.
  const PlotInfoTexts& info() const { return info_; }
  const PlotMarkers& markers() const { return markers_; }
  const CursorControls& cursorControls() const { return cursors_.controls(); }
  CursorDrawing cursorDrawing() const { return cursors_.DrawCursor(); }
  const PlotEnables& enables() const { return enables_; }
  void setTxtComment(std::string text) { comment_ = std::move(text); }
  std::string txtComment() const override { return comment_; }

  // ScopePlotWindow, PlotInfoPanel and ScopePlotForm.
  bool boLoadedAndVisible() const override;
  void ResetGraph() override;
  void RedrawGraph() override;
  void DispInfo() override;
  void vDisCursor() override;
  void DrawHoz() override;
  void ChangeEnable() override;
  void DispGraph(std::int32_t hCh) override;
  void vClearPrivateSource(std::int32_t wNo) override;
  void MakeCursorChB() override;
  void DrawCursor() override;
  void DispInfoCursor() override;
  void vLoadOscWav(const std::filesystem::path& csName) override;
  const cOscillo* evGraph() const override { return evGraph_.get(); }
  bool boUnload() const override { return boUnload_ != 0; }
  std::int32_t wMathCalc(const MathOperands& daData, double& dVal) const { return pipeline_.wMathCalc(daData, dVal); }

  // The condition files' view of the program and of the loaded windows.
  CondFileContext condContext();

 private:
  struct Drag {
    bool active = false;
    std::int32_t index = -1;
    double pressY = 0.0;
    std::int32_t pressTop = 0;
    std::int32_t top = 0;
  };

  std::string sourceLabel(std::int32_t source) const;

  Oscillo& scope_;
  PlotWindowContext context_;
  ScopeDialogs& dialogs_;
  PlotWindowView& view_;
  ui::chart::ChartData chart_;
  PlotPipeline pipeline_;
  PlotCursors cursors_;
  std::unique_ptr<cOscillo> evGraph_;
  PlotGeometry geometry_;
  std::function<std::string()> clock_;
  PlotInfoTexts info_;
  PlotMarkers markers_;
  PlotEnables enables_;
  std::string comment_;
  Drag drag_;
  std::uint8_t boFF_AdjustmentB_ = 0;
  std::uint8_t boUnload_ = 0;
  bool loaded_ = false;
};

}  // namespace tev::scope
