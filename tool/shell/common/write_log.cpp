/*
 * Drives one progress window through a write: start() opens it, label(), step() and set() show how
 * far the write is, log() and logLine() add text, and failed() followed by end() settles how it
 * finishes. The window is held by a QPointer, which turns null by itself when the window is
 * destroyed. Before start() and after that point the other calls therefore do nothing, and
 * labelText() gives an empty string, so a writer need not check whether the user has closed it.
 */
#include "tool/shell/common/write_log.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "tool/services/qt/localize.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::shell {

void WriteLog::start(double maximum, bool keepWhenClosed) {
  if (keepWhenClosed && window_) {
    // The window an earlier write kept goes; it is destroyed once nothing
    // may still hold it (it may be the active window).
    window_->hide();
    window_->deleteLater();
  }
  // Without keepWhenClosed an earlier window that still exists is left alone; only the pointer
  // moves on to the new one.
  window_ = new windows::ViewStatusWindow(owner_, !keepWhenClosed);
  window_->pgDownload().setMax(maximum);
  window_->pgDownload().setValue(0);
  window_->show();
  window_->setWriteCaption();
}

void WriteLog::label(const std::string& text) { label(services::uiText(text)); }

void WriteLog::label(const QString& text) {
  if (window_) window_->lblDownload()->setText(text);
}

QString WriteLog::labelText() const { return window_ ? window_->lblDownload()->text() : QString(); }

void WriteLog::step() {
  // Goes on from the value the bar holds, so after set(5) one step asks for 6.
  if (window_) window_->pgDownload().setValue(window_->pgDownload().value() + 1);
}

void WriteLog::set(double value) {
  if (window_) window_->pgDownload().setValue(value);
}

void WriteLog::log(const std::string& text) {
  if (!window_) return;
  QString shown = services::uiText(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QPlainTextEdit* log = window_->txtDownload();
  // textCursor() gives a copy: the text goes in at the end wherever the user has clicked, and the
  // widget's own cursor follows only with setTextCursor().
  QTextCursor cursor = log->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(shown);
  log->setTextCursor(cursor);
}

void WriteLog::logLine(const std::string& line) {
  if (!window_) return;
  QString shown = services::uiText(line);
  // Only one closing break is dropped: "a\r\n" is appended as "a".
  if (shown.endsWith(QStringLiteral("\r\n"))) shown.chop(2);
  window_->appendLog(shown);
}

void WriteLog::failed() {
  if (window_) window_->MarkFailed();
}

void WriteLog::end() {
  if (window_) window_->EnableOK();
}

bool WriteLog::shown() const { return window_ && window_->isVisible(); }

void WriteLog::focus() {
  if (!window_) return;
  window_->raise();
  window_->activateWindow();
}

}  // namespace tev::shell
