#pragma once
// What the plot window and the oscilloscope's other windows ask of each other:
// the plot window offers ScopePlotForm to the acquisition panel and the
// dialogs; the panel offers ScopePlotPanel to the plot window; ScopeDialogs
// loads, shows and unloads the panel and the dialogs for the plot window.
// The windows implement them; tests put small stand-ins in their place.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tool/scope/plot_info_panel.h"
#include "tool/scope/sample_carrier.h"
#include "tool/scope/scope_windows.h"

namespace tev::scope {

// The plot window frmOscilloB, as the panel and the dialogs call it.
class ScopePlotForm : public ScopePlotWindow, public PlotInfoPanel {
 public:
  using PlotInfoPanel::DispInfo;
  // Enable rules of the cursor and action buttons.
  virtual void ChangeEnable() = 0;
  // Series colours and visibility of channel hCh (0-4).
  virtual void DispGraph(std::int32_t hCh) = 0;
  // Empties channel wNo (0-4) in the private frame and in the shown frame.
  virtual void vClearPrivateSource(std::int32_t wNo) = 0;
  // The cursor channel list anew, the cursor lines, the cursor readouts.
  virtual void MakeCursorChB() = 0;
  virtual void DrawCursor() = 0;
  virtual void DispInfoCursor() = 0;
  // Loads a condition file with its data into the plot; a file that is
  // refused is told with message 6 and the reason, and the plot, the
  // settings and the memo stay as they were.
  virtual void vLoadOscWav(const std::filesystem::path& csName) = 0;
  // The sample carrier the panel feeds; null while the window is not loaded.
  virtual const cOscillo* evGraph() const = 0;
  // Set while the window is locked: the panel's timers then do nothing.
  virtual bool boUnload() const = 0;
  // The memo box, which the file dialog writes into a condition file.
  virtual std::string txtComment() const = 0;

 protected:
  ~ScopePlotForm() = default;
};

// The acquisition panel frmOscilloC, as the plot window calls it.
class ScopePlotPanel : public ScopeAcqPanel {
 public:
  // Locks the panel's controls, then asks the plot window for ChangeEnable.
  virtual void LockWindow() = 0;
  // While no acquisition runs, selects POSITION `position` of channel `index`
  // and returns true; in every case then stores the selected POSITION and
  // redraws the plot.
  virtual bool boSetCmbPos(std::int32_t index, std::int32_t position) = 0;
  // Presses the START/STOP button cmdAction.
  virtual void pressAction() = 0;

 protected:
  ~ScopePlotPanel() = default;
};

// The scope dialogs the plot window opens or closes.
enum class ScopeDialog {
  File,     // frmOscilloFile: file and print, modeless
  Measure,  // frmOscilloMea: measurement, modal
  Easy,     // frmOscilloEasy: preset picker, modal
  Wave,     // frmOscilloWave: channel and MATH settings
  Channel,  // frmOscilloCh: digital channel settings
};

class ScopeDialogs {
 public:
  virtual ~ScopeDialogs() = default;
  // Loads the panel beside `plot` and shows it modeless; the loaded panel, or
  // null when there is none.
  virtual ScopePlotPanel* showPanel(ScopePlotForm& plot) = 0;
  // The loaded panel, or null.
  virtual ScopePlotPanel* panel() = 0;
  virtual void unloadPanel() = 0;
  // The dialog exists in this build; until it does its button stays disabled.
  virtual bool available(ScopeDialog dialog) const = 0;
  // Loaded and visible.
  virtual bool visible(ScopeDialog dialog) const = 0;
  // Shows the dialog owned by `plot`: modeless or modal as the dialog is.
  virtual void show(ScopeDialog dialog, ScopePlotForm& plot) = 0;
  virtual void unload(ScopeDialog dialog) = 0;
};

// No panel and no dialog: a plot window alone.
class NoScopeDialogs : public ScopeDialogs {
 public:
  ScopePlotPanel* showPanel(ScopePlotForm&) override { return nullptr; }
  ScopePlotPanel* panel() override { return nullptr; }
  void unloadPanel() override {}
  bool available(ScopeDialog) const override { return false; }
  bool visible(ScopeDialog) const override { return false; }
  void show(ScopeDialog, ScopePlotForm&) override {}
  void unload(ScopeDialog) override {}
};

}  // namespace tev::scope
