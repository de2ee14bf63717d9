#pragma once
// What the condition files ask of the oscilloscope's windows: the plot window
// and the acquisition panel implement these, tests record the calls. Each
// answers whether it is loaded and visible now; a window that is not loaded is
// handed over as a null pointer.

namespace tev::scope {

class ScopePlotWindow {
 public:
  // Loaded and shown on the screen.
  virtual bool boLoadedAndVisible() const = 0;
  // Lays the chart out anew and restarts the plot pipeline.
  virtual void ResetGraph() = 0;
  // Replays the shown frame with the current settings.
  virtual void RedrawGraph() = 0;
  // Information panel, cursors and markers drawn anew.
  virtual void DispInfo() = 0;
  // The cursor controls set from the cursor settings.
  virtual void vDisCursor() = 0;

 protected:
  ~ScopePlotWindow() = default;
};

class ScopeAcqPanel {
 public:
  // Loaded and shown on the screen.
  virtual bool boLoadedAndVisible() const = 0;
  // Channel buttons, trigger source, POSITION and TIME/DIV from the live settings.
  virtual void WaveSet() = 0;
  // The panel's enable rules.
  virtual void ChangeEnable() = 0;
  // Capture fields of the trigger record and the plot pipeline's settings.
  virtual void SetParam() = 0;
  // Gains and bases of the five channels.
  virtual void SetUnit() = 0;

 protected:
  ~ScopeAcqPanel() = default;
};

}  // namespace tev::scope
