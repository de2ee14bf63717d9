#pragma once
// The two progress windows.
//
// MainStatusWindow (frmMainStatus): the progress window of a long operation,
// a caption by text id and a bar with a fractional value. Its owner sets the
// maximum and the caption, sets boGet, shows it without modality, advances the
// bar and at the end clears boGet and unloads it; while boGet is set the
// window refuses to close.
//
// ViewStatusWindow (frmViewStatus): the write-progress window. The writer
// shows the step under way in lblDownload, advances pgDownload and logs lines
// into txtDownload; it calls MarkFailed() for every step that did not end OK
// and EnableOK() at the end, which closes the window, or, after a failure,
// shows its OK button for the user. The drive-data file reader uses it as its
// load report (ViewStatusLoadReport).

#include <QPointer>
#include <QString>
#include <cstdint>

#include "tool/services/datafile/data_file_env.h"
#include "tool/shell/windows/model/progress_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tev::windows {

// A progress bar with a fractional value, kept in hundredths.
class FractionBar {
 public:
  explicit FractionBar(QProgressBar* bar) : bar_(bar) {}
  void setMax(double max);
  void setValue(double value);
  double max() const { return max_; }
  double value() const { return value_; }
  QProgressBar* widget() const { return bar_; }

 private:
  QProgressBar* bar_;
  double max_ = 100.0;
  double value_ = 0.0;
};

class MainStatusWindow : public CommonDialog {
  Q_OBJECT
 public:
  explicit MainStatusWindow(QWidget* owner);

  // The caption becomes the text of `id` (the English text while the
  // language is simplified or traditional Chinese).
  void SetCaption(std::int16_t id);
  FractionBar& pgConnect() { return bar_; }
  bool boGet() const { return state_.boGet; }
  void setBoGet(bool get) { state_.boGet = get; }

 protected:
  bool queryUnload() override { return state_.canUnload(); }

 private:
  MainStatusState state_;
  FractionBar bar_;
};

class ViewStatusWindow : public CommonDialog {
  Q_OBJECT
 public:
  // The window deletes itself when it closes unless `deleteOnClose` is off.
  explicit ViewStatusWindow(QWidget* owner, bool deleteOnClose = true);

  QLabel* lblDownload() const;
  QPlainTextEdit* txtDownload() const;
  QPushButton* cmdOK() const;
  FractionBar& pgDownload() { return bar_; }

  // The caption of a write: the English text 1115 whatever the language.
  void setWriteCaption();
  // Adds a line to the log.
  void appendLog(const QString& line);

  void MarkFailed() { model_.MarkFailed(); }
  // The writer is done: the normal pointer on every window, then the window
  // closes, or after a failed step shows its OK button.
  void EnableOK();
  // The load report of the file reader: `label` over `report`, the window
  // enlarged with OK shown, the normal pointer back.
  void showReport(const QString& label, const QString& report);

  const ViewStatusModel& model() const { return model_; }

 protected:
  bool queryUnload() override { return model_.canUnload(); }

 private:
  void showOk();

  ViewStatusModel model_;
  FractionBar bar_;
};

// The windows of the drive-data file reader for a window that loads a file
// (`owner`, the parameter editor): the load report in frmViewStatus over it,
// the question of another drive family in the program's message box (Yes and
// No) over it, and pending window messages let run between the lines.
class ViewStatusLoadReport : public datafile::DataFileUi {
 public:
  explicit ViewStatusLoadReport(QWidget* owner) : owner_(owner) {}

  void pumpMessages() override;
  bool askYesNo(const std::string& message) override;

  void showLoadStatus() override;
  void showLoadRemarks(const std::string& label, const std::string& report) override;
  void closeLoadStatus() override;

  // The report window while it is open.
  ViewStatusWindow* window() const { return window_; }

 private:
  QWidget* owner_;
  QPointer<ViewStatusWindow> window_;
};

}  // namespace tev::windows
