#pragma once
// What the oscilloscope's settings panel and its acquisition controller call
// in the plot window (frmOscilloB). The plot window implements it; tests
// record the calls. Every call but ChangeEnable is made only while
// boLoadedAndVisible() holds.

#include <cstdint>

#include "tool/scope/sample_carrier.h"

namespace tev::scope {

class PanelPlotView {
 public:
  // Loaded and shown on the screen.
  virtual bool boLoadedAndVisible() const = 0;
  // Set while the plot window unloads, and while its mode check has locked it:
  // the panel's timers wait.
  virtual bool boUnload() const = 0;
  virtual void ResetGraph() = 0;
  virtual void RedrawGraph() = 0;
  virtual void DispInfo() = 0;
  // The traces of channel hCh (0-4) in its colour.
  virtual void DispGraph(std::int32_t hCh) = 0;
  // The cursor channel list from the shown channels.
  virtual void MakeCursorChB() = 0;
  // The plot window's own enable rules.
  virtual void ChangeEnable() = 0;
  // The sample carrier (cOscillo) whose SetDataEvent feeds the plot.
  virtual const cOscillo& evGraph() const = 0;

 protected:
  ~PanelPlotView() = default;
};

}  // namespace tev::scope
