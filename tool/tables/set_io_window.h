#pragma once
// frmSetIO, the I/O assignment window: a thin view over IoAssignEditor (the
// working copies, lists, rows and edits, io_assign_editor.h) and IoTransfer
// (the refresh and the writes to the drive, io_transfer.h). Two pages lie on
// top of each other: the physical page fPhys (the logical target and the
// negative logic of 16 physical bits) and the logical page fLogi (the initial
// value of 16 logical input bits), chosen by the page list cmbType; cmbIO
// picks the direction and cmbBlock the block pair. With a port open Apply
// writes the page to the drive; without one the window opens, saves and takes
// dropped I/O files (set_io_files.h).

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "tool/services/model/model_types.h"
#include "tool/shell/common/progress_session.h"
#include "tool/tables/io_assign_editor.h"
#include "tool/tables/io_transfer.h"
#include "tool/tables/program_io_transfer_link.h"
#include "tool/tables/set_io_files.h"
#include "tool/ui/tool_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tev::shell {
class ProgramContext;
}  // namespace tev::shell
namespace tev::ui {
class RichTextBox;
}

namespace tev::tables {

class SetIoWindow : public ui::ToolWindow, public ui::UnsavedChangesWindow, private IoTransferPort {
  Q_OBJECT
 public:
  SetIoWindow(shell::ProgramContext& context, QWidget* owner = nullptr);
  ~SetIoWindow() override;

  shell::ProgramContext& context() { return context_; }
  IoAssignEditor& editor() { return editor_; }
  IoTransfer& transfer() { return transfer_; }
  bool boBusy() const { return transfer_.boBusy(); }
  IoFiles& files() { return *files_; }
  const std::string& ioFileName() const { return files_->fileName(); }
  // Offline, the opened file's copies hold edits not yet saved: the close
  // asks first (message kMsgSaveChangedIo: save, discard or stay open).
  bool unsavedChanges() const override;

  QPushButton* button(const char* name) const;
  QComboBox* combo(const char* name, int index = -1) const;
  QCheckBox* check(const char* name, int index) const;
  QLineEdit* box(const char* name, int index) const;
  ui::RichTextBox* textView() const { return txtView_.get(); }
  shell::ProgressView* progress() const { return progress_.view(); }

 protected:
  void firstActivate() override;
  bool queryUnload() override;
  bool event(QEvent* event) override;

 private:
  // IoTransferPort.
  IoTransferLink& link() override { return link_; }
  bool clearDriveWindows() override;
  void setPointer(std::int16_t pointer) override;
  shell::ProgressSession& progressSession() override { return progress_; }
  void enableControls(bool enable) override;
  void refreshed() override;
  void writeFailed(const std::string& report) override;
  bool askReadAgain(const std::string& failedReads) override;
  void post(std::function<void()> step) override;
  shell::JobRegistry::Job holdDrive(const std::string& what) override;
  shell::JobRegistry::Job beginJob() override;
  void refreshCutOff() override;

  // The lists and pages.
  void pageChanged();
  void directionChanged();
  void blockChanged();
  void fillBlockList();
  void fillPage();
  void fillPhysicalRow(int row, const PhysicalRow& content);
  void targetChanged(int row);
  void negativeClicked(int row);
  void initialClicked(int row);
  static void fillList(QComboBox* list, const std::vector<ListEntry>& entries);
  static std::int32_t selectedValue(QComboBox* list);

  shell::ProgramContext& context_;
  // The progress window's caption is given once it shows.
  shell::ProgressSession progress_;
  ProgramIoTransferLink link_;
  IoAssignEditor editor_;
  IoTransfer transfer_;
  bool online_ = false;
  bool boUpdating_ = false;
  std::unique_ptr<ui::RichTextBox> txtView_;
  std::unique_ptr<IoFiles> files_;
};

}  // namespace tev::tables
