#pragma once
// frmOscilloFile, the FILE & PRINT dialog (caption not localised): load,
// save with the plot window's picture beside the file, the picture alone,
// print, and a drop of condition files (file_print_model.h). Modeless over
// the plot window; closed by its button or when an acquisition starts.
//
// The picture is the plot window as it draws itself (QWidget::grab), taken
// while the dialog is hidden; it is written as a Windows bitmap through the
// atomic-write helper or printed on one page, fitted and centred. The file
// and printer dialogs go through the file chooser (tool/ui/file_chooser.h).

#include <QPrinter>

#include "tool/scope/file_print_model.h"
#include "tool/scope/scope_dialog_host.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QImage;
class QPaintDevice;

namespace tev::scope {

// Where a picture of size `picture` lies on a page whose printable area is
// `page`: the full width when it is relatively wider than the page, else the
// full height, with its aspect ratio kept, centred.
QRect fitCentred(const QSize& picture, const QRect& page);
// Paints `picture` on `device` (a printer: one page) as fitCentred places it
// on the device's whole area. False when the device cannot be painted on.
bool printPicture(QPaintDevice& device, const QImage& picture);

class FilePrintDialog : public windows::CommonDialog, private OscilloFileView {
  Q_OBJECT
 public:
  FilePrintDialog(const ScopeDialogEnv& env, QWidget* owner);

  OscilloFileModel& model() { return model_; }
  QPrinter& printer() { return printer_; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  std::string chooseOpenFile(const std::string& folder, std::string_view filter, const std::string& proposed) override;
  std::string chooseSaveFile(const std::string& folder, std::string_view filter, const std::string& proposed) override;
  bool choosePrinter() override;
  std::int32_t showMessage(const std::string& text, std::int32_t buttons) override;
  std::int32_t wCapturePlot(const std::filesystem::path& path, bool toFile) override;

  ScopeDialogEnv env_;
  OscilloFileModel model_;
  QPrinter printer_;
};

}  // namespace tev::scope
