#pragma once
// frmOscEasy ("Easy OSC"), the oscilloscope test window: a rubber-band line
// drawn with the mouse on a white picture and the mouse coordinates listed
// beside it (osc_test_model.h). Sizable, not localised, in no menu group; the
// main window's oscilloscope button opens it while Esc, left Ctrl and Shift
// are held.

#include <QWidget>

#include "tool/scope/osc_test_model.h"
#include "tool/ui/tool_window.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::scope {

// The white drawing area picOscWindow: paints the model's line and hands its
// mouse events to the window.
class OscTestPicture : public QWidget {
  Q_OBJECT
 public:
  OscTestPicture(OscTestModel& model, QWidget* parent);

 signals:
  void listingChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  OscTestModel& model_;
};

class OscTestWindow : public ui::ToolWindow {
  Q_OBJECT
 public:
  explicit OscTestWindow(shell::ProgramContext& context, QWidget* owner = nullptr);

  OscTestModel& model() { return model_; }
  OscTestPicture* picture() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showListing();

  OscTestModel model_;
  OscTestPicture* picture_ = nullptr;
};

}  // namespace tev::scope
