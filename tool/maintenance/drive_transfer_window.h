#pragma once
// The transfer windows that talk to the drive (backup, parameters, tables,
// I/O): Upload reads their part of the drive (TransferScope) into the viewer
// tables and shows it as text; Download writes the viewer tables' part back;
// Save writes the text as a file of the window's kind; Open loads such a
// file into the text and the viewer tables. The upload's steps are
// BackupUpload's (backup_upload.h), the download's RestoreRun's
// (restore_run.h); this window is their port to its widgets and the main
// window, ProgramTransferLink their drive.

#include <QPointer>
#include <memory>

#include "tool/maintenance/backup_upload.h"
#include "tool/maintenance/program_transfer_link.h"
#include "tool/maintenance/restore_run.h"
#include "tool/maintenance/transfer_window.h"
#include "tool/shell/common/progress_session.h"
#include "tool/shell/common/write_log.h"

namespace tev::windows {
class ViewStatusWindow;
}

namespace tev::maintenance {

// What makes one transfer window differ from the others.
struct TransferKind {
  TransferScope scope = TransferScope::Whole;
  std::int32_t filterTextId = 0;  // the file dialogs' filter
  const char* extension = "";     // appended to a saved name
  bool uploadAtFirstActivation = false;
  bool cancelSetsButtons = true;  // a cancelled file dialog runs vSetButtons(True)
  bool openPresetsLastFile = true;
};

// The buttons' table the transfer windows share, the text view at `textTop`.
ui::WindowLayout transferLayout(const char* name, std::int32_t titleTextId);
inline constexpr std::int32_t kTransferWidth = 6615;
inline constexpr std::int32_t kTransferHeight = 3975;

class DriveTransferWindow : public TransferWindow, private UploadPort, private RestorePort {
  Q_OBJECT
 public:
  DriveTransferWindow(shell::ProgramContext& context, const ui::WindowLayout& layout, std::int32_t slot,
                      TextViewPlace textPlace, TransferKind kind, QWidget* owner);
  ~DriveTransferWindow() override;

  const BackupUpload& upload() const { return upload_; }
  // The upload's progress window while it is shown.
  shell::ProgressView* progress() const { return progress_.view(); }

  // The restore run while one exists (the last one after it ended).
  const RestoreRun* restore() const { return restore_.get(); }
  // The restore's write-progress window while it is open.
  windows::ViewStatusWindow* writeProgress() const;

  // The buttons.
  void downloadCommand();
  void uploadCommand();
  void openCommand();
  void saveCommand();

  // Drive answers of the lists.
  void RecvCycle(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wCount, std::int16_t hFinal,
                 const ui::DriveAnswer& answer) override;
  void RecvError(std::int32_t hCh, std::int32_t hKeyCode, std::int32_t wComNo, std::int16_t hTop,
                 std::int16_t hMainCode, std::int16_t hSubCode, const std::string& strPrompt) override;

  // ActivationHost.
  bool progressShown() const override;
  void focusProgress() override;
  bool writeProgressShown() const override;
  void focusWriteProgress() override;
  void startUpload() override { uploadCommand(); }

 protected:
  void firstActivate() override;
  void unloading() override;

 private:
  // UploadPort.
  UploadLink& uploadLink() override { return link_; }
  void stopAction() override;
  bool clearDriveWindows() override;
  void setPointer(std::int16_t pointer) override;
  shell::ProgressSession& progressSession() override { return progress_; }
  // The upload holds the drive work while it runs (it opens the protected
  // parameters for the list): Stop and the close wait for its end.
  void setUploading(bool uploading) override;
  void setButtons(bool enable) override { vSetButtons(enable); }
  void uploaded() override;
  void uploadFailed(const std::string& what, const std::string& note, bool checkDrive) override;
  void uploadStoppedAt(const std::string& step, const std::string& why, const std::string& note,
                       bool checkDrive) override;
  void uploadNotSent(const std::string& note) override;
  // The failed upload's report, its note joined (the note alone when the
  // text is empty), told to the user.
  void tellUploadFailure(std::string text, const std::string& note);
  void post(std::function<void()> step) override;
  void afterLinkEvents(std::function<void()> step) override;

  // RestorePort (the calls both ports share are above).
  RestoreLink& restoreLink() override { return link_; }
  bool askOtherFamily() override;
  void progressShow(std::int32_t maximum) override;
  void setLabel(const std::string& label) override;
  void step() override;
  void log(const std::string& line) override;
  void markFailed() override;
  void enableOK() override;
  void setDownloading(bool on) override { frame().boDownloading = on; }
  shell::JobRegistry::Job holdDrive() override;

  TransferKind kind_;
  // The upload's progress window, the restore's write-progress window.
  shell::ProgressSession progress_;
  shell::WriteLog write_;
  ProgramTransferLink link_;
  BackupUpload upload_;
  std::string openName_;  // the name the Open dialog last held
  std::unique_ptr<RestoreRun> restore_;
  shell::JobRegistry::Job uploadHold_;
};

}  // namespace tev::maintenance
