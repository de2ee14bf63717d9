#pragma once
// frmFRA, the full frequency-response window: the Bode plot and the
// measurement with its servo check, deflection question and test
// position-loop frequency; the command column with the measurement's frame
// frmMeasurement(0) (online) or the parameter-file frame frmMeasurement(1)
// (offline) at one place; the filter simulator (the filter panel, the View
// switches, the test-frequency controls); and the log area. The layout is
// chosen once, at load, by whether the port is open. tbSetting widens the
// window to the filter simulator, or with Esc, left Ctrl and Shift held to
// the log area. Files dropped on the window load a parameter file and a
// frequency-response CSV file. Every close request succeeds: a running sweep
// is stopped first. While the servo tuning wizard is visible the window
// leaves the main menu locked and hands the focus back to the wizard at its
// close. UI thread only.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/text_buffer.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/tuning/filter_panel.h"
#include "tool/tuning/filter_panel_view.h"
#include "tool/tuning/filter_tools.h"
#include "tool/tuning/filter_tools_view.h"
#include "tool/tuning/fra_window_base.h"
#include "tool/tuning/fra_window_rules.h"

class QPlainTextEdit;

namespace tev::shell {
class LinkDataFileDrive;
}
namespace tev::windows {
class ViewStatusLoadReport;
}

namespace tev::tuning {

class ProgramFilterLink;
class ProgramFilterBusy;

// Texts of the window's own controls.
inline constexpr std::int32_t kTextParamLoad = 1502;
inline constexpr std::int32_t kTextParamSave = 1503;
inline constexpr std::int32_t kTextCsvLoad = 5010;
inline constexpr std::int32_t kTextAutoFilter = 1500;
inline constexpr std::int32_t kTextFilterRegist = 3123;
inline constexpr std::int32_t kTextSetting = 1518;
inline constexpr std::int32_t kTextParamSaveFilter = 6008;
inline constexpr std::int32_t kTextParamOpenFilter = 6009;
// The servo tuning wizard's window name.
inline constexpr std::string_view kWizardWindow = "frmSvWez";

class FraWindow : public FraWindowBase {
  Q_OBJECT
 public:
  explicit FraWindow(shell::ProgramContext& context, QWidget* owner = nullptr);
  ~FraWindow() override;

  FilterPanel& panel() { return *panel_; }
  FilterTools& tools() { return *tools_; }
  FilterPanelView& panelView() { return *panelView_; }
  windows::ViewStatusLoadReport& loadReport() { return *report_; }
  // The layout chosen at load: true online (port open).
  bool online() const { return online_; }
  // The width after the load, which releasing tbSetting restores (twips).
  std::int32_t wNormalWidth = 0;
  // The window's width now, in twips.
  std::int32_t widthTwips() const;
  // The log box txtFilterMsg.
  QPlainTextEdit* log() const;

  void vSetFraLayout(bool boOnline);
  void tbSettingToggled(bool pressed);
  // Files dropped on the window.
  void dropFiles(const std::vector<std::string>& files);
  void cmdLoadClick();
  void cmdParamLoadClick();
  void cmdParamSaveClick();
  // Loads a parameter or backup file into the live value table: true on success.
  bool vLoadParamFile(const std::string& path);

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showState() override;
  void applyEnable(std::string_view control, bool enabled) override;

  // FraView.
  void appendLog(const std::string& text) override;
  bool wizardVisible() const override;
  void setWizardEnabled(bool enabled) override;

 private:
  class ToolsView;
  void connectControls();
  void showToolEnables();
  void setWidthTwips(std::int32_t twips);
  // Moves `members` (placed in window pixels) into a region of their own
  // from `left` to `right` (twips), which shows only while the window's width
  // holds all of it.
  void makeRegion(const char* name, std::int32_t left, std::int32_t right, std::initializer_list<QWidget*> members);
  QWidget* wizard() const;
  datafile::DataFileContext fileContext();
  // Message `message` with the window's caption (or the program's) as title,
  // and `reason`, when given, on a line under it.
  void tell(std::int32_t message, bool programTitle = false, const std::string& reason = {});
  void afterCsvLoaded();

  bool online_ = false;
  bool enablesForced_ = false;
  // A close asked for while a job of the window wrote.
  bool closeAfterWork_ = false;
  std::unique_ptr<ProgramFilterLink> filterLink_;
  std::unique_ptr<ProgramFilterBusy> busy_;
  std::unique_ptr<FilterPanel> panel_;
  FilterPanelView* panelView_ = nullptr;
  // The filter simulator's and the log area's regions.
  std::vector<QWidget*> regions_;
  std::unique_ptr<ToolsView> toolsView_;
  std::unique_ptr<BoundFilterLibrary> library_;
  windows::NoKeys noKeys_;
  std::unique_ptr<FilterTools> tools_;
  std::unique_ptr<shell::LinkDataFileDrive> drive_;
  std::unique_ptr<windows::ViewStatusLoadReport> report_;
  datafile::SystemClock clock_;
  // txtView: the hidden text buffer between a parameter file and the value table.
  datafile::StringTextBuffer txtView_;
};

}  // namespace tev::tuning
