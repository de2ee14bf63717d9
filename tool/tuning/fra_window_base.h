#pragma once
// What both frequency-response windows (frmFFT, the plain one, and frmFRA,
// the full one) share: the tool window in slot 24 ("FFT") of the display
// group, the Bode plot with its widget, the measurement with START/STOP and
// the amplitude boxes txtData(0..1), the CSV save command cmdFile, cmdClose,
// StopAction's hook (ActionWindow), and the close that stops a running
// sweep. The measurement receives the sweep's stream while the window is
// shown. UI thread only.

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "tool/tuning/bode_plot.h"
#include "tool/tuning/bode_plot_view.h"
#include "tool/tuning/fra_file_commands.h"
#include "tool/tuning/fra_measurement.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/tool_window.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::tuning {

// Texts of the shared controls.
inline constexpr std::int32_t kTextClose = 1152;
inline constexpr std::int32_t kTextAmp1Hz = 5504;
inline constexpr std::int32_t kTextAmp1kHz = 5505;
inline constexpr std::int32_t kTextSaveCsv = 5509;

class FraWindowBase : public ui::ToolWindow, public ui::ActionWindow, protected FraView, protected FraFileUi {
  Q_OBJECT
 public:
  ~FraWindowBase() override;

  FraMeasurement& measurement() { return *measurement_; }
  BodePlot& plot() { return plot_; }
  BodePlotView& plotView() { return *plotView_; }
  shell::ProgramContext& context() { return context_; }

  // ActionWindow: StopAction presses START/STOP of a running sweep.
  bool actionRunning() const override { return measurement_->actionRunning(); }
  void pressAction() override { measurement_->cmdAction_Click(); }

  // The commands.
  void cmdFileClick();
  void cmdCloseClick() { close(); }
  // Whether the first activation has run (boFirstActivate cleared).
  bool boFirstActivate() const { return !firstActivationDone(); }

  // The window's caption as the title of its messages.
  std::string caption() const { return windowTitle().toStdString(); }

 protected:
  FraWindowBase(shell::ProgramContext& context, const ui::WindowLayout& layout, ui::ToolWindowOptions options,
                FraForm form, QWidget* owner);

  // Finishes the construction once the derived window's controls exist.
  void setUpMeasurement();
  // The folder the file dialogs start in (services::dialogFolder).
  std::string parameterFolder() const;
  // Shows the measurement's caption, enables and box texts.
  virtual void showState();
  // An enable of the measurement's table, for a control the base does not know.
  virtual void applyEnable(std::string_view control, bool enabled);
  void applyMeasurementEnables();
  void drawBothInFull();

  void firstActivate() override;
  void unloading() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // FraView.
  std::int32_t showMessage(const std::string& text, std::int32_t buttons, const std::string& title) override;
  void appendLog(const std::string&) override {}
  void stateChanged() override;
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) override;

  // FraFileUi.
  std::string chooseSave(const std::string& folder, const std::string& filter) override;
  std::string chooseOpen(const std::string& folder, const std::string& filter) override;
  std::int32_t showMessage(const std::string& text, std::int32_t buttons) override;
  bool fileExists(const std::string& path) override;
  void saveWindowBitmap(const std::string& path) override;

  shell::ProgramContext& context_;
  BodePlot plot_;
  BodePlotView* plotView_ = nullptr;
  std::unique_ptr<FraMeasurement> measurement_;
  bool showing_ = false;
  // The measurement's state whose enables were applied last.
  int enableKey_ = -1;
};

}  // namespace tev::tuning
