#pragma once
// The terminal's reference lists: the parameter list frmTermParam, the
// monitor list frmTermMon, the command list frmTermCom, and frmTermParamEx,
// the parameter list as a list view with the columns "No", "Prompt" and
// "Subject" (it feeds wLastParamNo but preselects nothing). Each lists its
// entries (a row keeps its number, and every action finds its entry through
// it), shows the chosen entry's information and remembers the choice in the
// settings (wLastParamNo, wLastMonNo, wLastComNo), which the next load
// preselects. The parameter and monitor lists read the chosen entry's value on
// a double-click or Enter without Shift, Ctrl or Alt: a standard number from
// the drive (a failed read shows "=error", never a value), an extended
// monitor by its formula. They grow with the window (reference_lists.h).
// What the lists do lives in ReferenceListModel (reference_list_model.h),
// their drive in ProgramReferenceListLink; the windows show and forward.
//
// One window of each name: singleWindow (terminal_install.h) brings a
// loaded one to the front instead of making another.

#include <QWidget>
#include <memory>
#include <vector>

#include "tool/terminal/program_reference_list_link.h"
#include "tool/terminal/reference_list_model.h"
#include "tool/terminal/reference_lists.h"
#include "tool/ui/report_view.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/tool_window.h"

class QListWidget;
class QLineEdit;

namespace tev::shell {
class ProgramContext;
}

namespace tev::terminal {

class ReferenceListWindow final : public ui::ToolWindow {
  Q_OBJECT
 public:
  ReferenceListWindow(shell::ProgramContext& context, ReferenceKind kind, QWidget* owner = nullptr);
  ~ReferenceListWindow() override;

  ReferenceKind kind() const { return kind_; }
  // The list box; null in the list view.
  QListWidget* list() const { return list_; }
  // The list view; null in the list boxes.
  ui::ReportView* view() const { return view_; }
  // The number of the selected row, or nothing.
  std::optional<std::int32_t> selectedNumber() const;
  // Shows the information of the selected row (Click).
  void showInfo();
  // Reads the selected row's value into the result box (DblClick, Enter).
  void showValue();
  QString memoText() const;
  // The layout at load, in twips.
  const ReferenceLayout& loadLayout() const { return atLoad_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fill();
  void place(const ReferenceLayout& layout);

  ProgramReferenceListLink link_;
  ReferenceListModel model_;
  ReferenceKind kind_;
  QListWidget* list_ = nullptr;
  ui::ReportView* view_ = nullptr;
  std::unique_ptr<ui::RichTextBox> memo_;
  ReferenceLayout atLoad_;
};

class CommandListWindow final : public ui::ToolWindow {
  Q_OBJECT
 public:
  explicit CommandListWindow(shell::ProgramContext& context, QWidget* owner = nullptr);
  ~CommandListWindow() override;

  QListWidget* list() const { return list_; }
  QString memoText() const;

 private:
  void showMemo();

  ProgramReferenceListLink link_;
  ReferenceListModel model_;
  QListWidget* list_ = nullptr;
  std::unique_ptr<ui::RichTextBox> memo_;
};

}  // namespace tev::terminal
