#pragma once
// frmSetTable, the operation table list window: a thin view over
// TableListModel (table_list_model.h) on the program's TableSet
// (table_set.h), which outlives it, and its drive ProgramEntryLink
// (program_entry_link.h). The grid lstTable over the records
// RsTable shows the window copy, one row per table; the button column at the
// right (cmdClose, cmdEdit, cmdCopy, cmdPaste, cmdDel, cmdNew, cmdLoad,
// cmdSave) and the motor frame fMotor (ABS/INC) stay at the right edge when
// the window grows; the window cannot be made smaller than at load.
// The table files, New and drops are in table_files.h.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/datafile/text_buffer.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/windows/hook/sub_class_event.h"
#include "tool/tables/program_entry_link.h"
#include "tool/tables/table_list_model.h"
#include "tool/ui/grid/record_grid_model.h"
#include "tool/ui/tool_window.h"

class QPushButton;
class QRadioButton;

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class RecordGrid;
}

namespace tev::tables {

class TableFiles;
class TableSet;

// Texts of the window.
inline constexpr std::int32_t kTextCaption = kTextTableWindow;
inline constexpr std::array<std::int32_t, 6> kHeaderTextIds = {4102, 4103, 4171, 4104, 4105, 4106};

class SetTableWindow : public ui::ToolWindow, public ui::UnsavedChangesWindow, private TableListView {
  Q_OBJECT
 public:
  SetTableWindow(shell::ProgramContext& context, TableSet& set, QWidget* owner = nullptr);
  ~SetTableWindow() override;

  shell::ProgramContext& context() { return context_; }
  TableSet& tableSet() { return set_; }
  TableListModel& model() { return model_; }
  bool unsavedChanges() const override { return model_.unsavedChanges(); }
  TableFiles& files() { return *files_; }
  ui::RecordGrid* grid() const;
  ui::RecordGridModel& records() { return *records_; }
  QPushButton* button(const char* name) const;
  QRadioButton* motorOption(int index) const;
  datafile::TextBuffer& textBuffer() { return txtTable_; }
  // The progress window while it is shown.
  shell::ProgressView* progress() const { return progress_.view(); }

  // The table number of the grid's current row, or -1 without one.
  std::int32_t currentTableNo() const override;

  // The hook's wheel: +1 away from the user scrolls up a row, -1 down.
  void WheelPlus();
  void WheelMinus();

  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

  // TableListView, public for the file commands.
  void progressStart(std::int32_t captionId, bool boGet) override;
  void progressSet(std::int32_t value) override;
  std::int32_t progressValue() const override;
  void progressEnd() override;
  bool progressShown() const override;
  void changeMousePointer(std::int16_t pointer) override;
  void pumpMessages() override;

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  void unloading() override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ui::DriveReceiver& receiver() override { return *this; }
  void stopAction() override;
  void focusProgress() override;
  void focusWindow() override;
  void showRows(const std::vector<TableRowTexts>& rows) override;
  void selectRow(std::int32_t row) override;
  void enableControls(bool enable, bool rowsEnabled) override;
  void showNew(bool shown) override;
  void focusGrid() override;
  void showWriteFailed(std::int32_t id) override;
  void openEntryEditor() override;
  bool windowClosing() const override { return closing(); }
  shell::JobRegistry::Job beginJob() override;
  void whenLinkFailureKnown(std::function<void(bool failed)> then) override;
  void showReadStopped(const std::string& text) override;

  void buildGrid();
  void writeHeaders();
  void layoutControls();
  void motorClicked(int index);
  // The grid's keys: Ctrl+C, Ctrl+V and Delete (any other modifier too).
  bool gridKey(int key, Qt::KeyboardModifiers modifiers);

  shell::ProgramContext& context_;
  TableSet& set_;
  ProgramEntryLink link_;
  TableListModel model_;
  std::unique_ptr<ui::RecordGridModel> records_;
  std::unique_ptr<TableFiles> files_;
  shell::ProgressSession progress_;
  datafile::StringTextBuffer txtTable_;
  windows::cSubClassEvent hook_;
  // The entry editor while it is open: a forced close closes it too.
  QPointer<QWidget> editor_;
  bool boRefilling_ = false;
  int wMinWidth_ = 0;
  int wMinHeight_ = 0;
  int wButtonMargin_ = 0;
  int wGridHeightMargin_ = 0;
};

}  // namespace tev::tables
