#pragma once
// The window of the transfer frame (transfer_frame.h) that the backup,
// parameter, table and I/O transfer windows share: the read-only text view
// txtView, the frames fDriver (cmdDownload, cmdUpload) and fFile (cmdOpen,
// cmdSave), cmdClose; vSetButtons; the first activation (message 1 as the
// text while no port is open); the activation rules; the refused unload while
// an upload or download runs; the resize rule; and the file dialogs in the
// family's PARAM folder with messages 6 to 9 under the window's caption.
//
// A window of the family gives its control table (which must hold the five
// buttons and the two frames) and where its text view lies, and overrides
// upload() and the progress checks. UI thread only.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tool/maintenance/transfer_frame.h"
#include "tool/shell/files/data_file_kit.h"
#include "tool/ui/tool_window.h"

class QPushButton;

namespace tev::windows {
class ViewStatusLoadReport;
}
namespace tev::ui {
class RichTextBox;
}

namespace tev::maintenance {

// Messages of the frame.
inline constexpr std::int32_t kMsgPortClosed = 1;
using shell::kMsgLoadFailed;
using shell::kMsgOverwrite;
using shell::kMsgSaved;
using shell::kMsgSaveFailed;

// Where the text view lies, in twips.
struct TextViewPlace {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class TransferWindow : public ui::ToolWindow, public TransferButtons, public ActivationHost {
  Q_OBJECT
 public:
  TransferWindow(shell::ProgramContext& context, const ui::WindowLayout& layout, ui::ToolWindowOptions options,
                 TextViewPlace textPlace, QWidget* owner);
  ~TransferWindow() override;

  shell::ProgramContext& context() const { return context_; }
  TransferFrame& frame() { return frame_; }
  const TransferFrame& frame() const { return frame_; }
  ui::RichTextBox* textView() const { return txtView_.get(); }
  QPushButton* button(TransferButton which) const;
  // The text view's text.
  QString viewText() const;
  void setViewText(const QString& text);

  void vSetButtons(bool enable);

  // TransferButtons.
  void enableButton(TransferButton which, bool enabled) override;
  bool textEmpty() const override;

  // ActivationHost: without a download run of its own the write-progress
  // window is never shown and no progress window is.
  bool writeProgressShown() const override { return false; }
  void focusWriteProgress() override {}
  bool progressShown() const override { return false; }
  void focusProgress() override {}

  // The rules of every activation (also run by the window's activation).
  void activated();

 protected:
  // The Open dialog with `preset` as its file name: the chosen path, or ""
  // when cancelled.
  std::string chooseOpen(std::int32_t filterTextId, const std::string& preset);
  // The Save dialog, `extension` appended as the frame says, and the
  // overwrite question: the path to write, or "" when cancelled or No.
  std::string chooseSave(std::int32_t filterTextId, std::string_view extension);
  // Shows message `id` with OK under the window's caption, `extra` on a line
  // of its own below it.
  void tell(std::int32_t id, const std::string& extra = {});
  // The data files' view of the program (reader and writers).
  datafile::DataFileContext fileContext() { return kit_.fileContext(); }
  bool portOpen() const;

  void firstActivate() override;
  bool queryUnload() override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();

  shell::ProgramContext& context_;
  TransferFrame frame_{*this};
  std::unique_ptr<ui::RichTextBox> txtView_;
  std::unique_ptr<windows::ViewStatusLoadReport> report_;
  shell::DataFileKit kit_;
  FrameMeasure measure_;
  int textTop_ = 0;
};

}  // namespace tev::maintenance
