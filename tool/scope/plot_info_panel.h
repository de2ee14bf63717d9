#pragma once
// What the plot pipeline asks of the plot window's information panel: the
// window implements it, tests record the calls.

namespace tev::scope {

class PlotInfoPanel {
 public:
  // Information panel, cursors and markers drawn anew.
  virtual void DispInfo() = 0;
  // POSITION, offset and trigger marks drawn anew.
  virtual void DrawHoz() = 0;

 protected:
  ~PlotInfoPanel() = default;
};

}  // namespace tev::scope
