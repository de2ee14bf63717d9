#pragma once
// frmSvWez, the servo tuning wizard: a tool window of the Tools group made
// from its control table (wizard_layout.h) that shows its model
// (wizard_model.h): the four pages in fmSvTop with the bottom row, the bound
// value boxes, the two timers, the progress windows of its reads and of the
// EEPROM write. It keeps boSvWezOpen set from its load to its close, refuses
// to close while the frequency-response or oscilloscope window is shown, and
// is the frequency-response window's FftParamWizard. UI thread only.

#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

#include "tool/shell/common/write_log.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tuning/filter_tools.h"
#include "tool/tuning/wizard_model.h"
#include "tool/ui/tool_window.h"
#include "tool/ui/window_opener.h"

class QLineEdit;

namespace tev::shell {
class ProgramContext;
}

namespace tev::tuning {

class ProgramFilterBusy;
class ProgramWizardLink;

// The two timers as QTimers: started, each fires every interval until stopped.
class QtWizardTimers final : public WizardTimers {
 public:
  explicit QtWizardTimers(std::function<void(WizardTimer)> fired);
  void start(WizardTimer timer) override;
  void stop(WizardTimer timer) override;
  bool running(WizardTimer timer) const override;

 private:
  std::array<std::unique_ptr<QTimer>, kWizardTimers> timers_;
};

class WizardWindow : public ui::ToolWindow, public FftParamWizard, private WizardView {
  Q_OBJECT
 public:
  // The operation-table entry editor shown modal over `owner` for a table,
  // the register choices open to change: true when it changed the entry.
  using EntryEditor = std::function<bool(std::int32_t table, QWidget* owner)>;

  // `opener` opens the frequency-response windows and the oscilloscope by
  // name, `editEntry` the entry editor. Without them those buttons do
  // nothing (the editor's stay disabled).
  explicit WizardWindow(shell::ProgramContext& context, QWidget* owner = nullptr, ui::WindowOpener opener = {},
                        EntryEditor editEntry = {});
  ~WizardWindow() override;

  WizardModel& model() { return *model_; }
  const WizardTimers& timers() const { return *timers_; }
  // The value box of a bound row.
  QLineEdit* box(int row) const;
  // The write-progress window of the last EEPROM write (kept after it closed).
  windows::ViewStatusWindow* writeWindow() const { return write_.window(); }

  // FftParamWizard.
  bool wizardVisible() const override { return isVisible(); }
  void setBoUpdateFFT_Param() override { model_->boUpdateFFT_Param = true; }

  // The upload's records.
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;
  bool event(QEvent* event) override;

 private:
  // WizardView.
  void stateChanged() override;
  std::int32_t showMessage(std::int32_t id, std::int32_t buttons) override;
  void showText(const std::string& text) override;
  shell::JobRegistry::Job holdDrive(std::int32_t workTextId, std::function<void()> interrupt) override;
  void plainMessage(std::string_view text) override;
  bool windowShown(std::string_view name) const override;
  bool wizardShown() const override { return isVisible(); }
  void stopAction() override;
  void afterLinkEvents(std::function<void()> step) override;
  bool closeWindow() override { return close(); }
  bool useFullFrequencyWindow() const override;
  void showWindow(std::string_view name) override;
  void takeDisplaySlot() override;
  bool editTableEntry(std::int32_t table) override;
  void writeStart(std::int32_t max) override;
  void writeLabel(const std::string& text) override;
  void writeValue(std::int32_t value) override;
  void writeFailed() override;
  void writeEnd() override;

  void connectControls();
  void fillLabels();
  void fillTableLists();
  void paintAdvice();

  shell::ProgramContext& context_;
  ui::WindowOpener opener_;
  EntryEditor editEntry_;
  std::unique_ptr<QtWizardTimers> timers_;
  std::unique_ptr<ProgramWizardLink> link_;
  std::unique_ptr<ProgramFilterBusy> busy_;
  std::unique_ptr<WizardModel> model_;
  shell::WriteLog write_{this};
  bool showing_ = false;
};

}  // namespace tev::tuning
