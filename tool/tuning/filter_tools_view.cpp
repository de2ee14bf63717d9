/*
 * Passes the filter tools' requests on to message boxes and a dialog over the hosting window, and
 * inserts log text directly into the text box's document.
 */
#include "tool/tuning/filter_tools_view.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTextCursor>

#include "tool/services/qt/message_box.h"
#include "tool/tuning/servo_config_dialog.h"

namespace tev::tuning {

void WindowFilterToolsView::plainMessage(const std::string& text) {
  QMessageBox::information(window_, QApplication::applicationName(), QString::fromStdString(text), QMessageBox::Ok);
}

std::int32_t WindowFilterToolsView::showMessage(const std::string& text, std::int32_t buttons,
                                                const std::string& title) {
  return services::wShowMessage(QString::fromStdString(text), buttons, QString::fromStdString(title), window_);
}

void WindowFilterToolsView::appendLog(const std::string& text) {
  // log_ is a QPointer, so it becomes null when Qt destroys the box; text that arrives afterwards
  // is dropped.
  if (!log_) return;
  // The box breaks lines at LF: each CR LF of the log is one line break.
  QTextCursor end(log_->document());
  // This cursor is separate from the box's own, so a selection the user has made is not
  // overwritten by the insertion.
  end.movePosition(QTextCursor::End);
  QString lines = QString::fromStdString(text);
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  end.insertText(lines);
  // Moving the box's own cursor scrolls the newest text into view.
  log_->moveCursor(QTextCursor::End);
}

std::int32_t WindowFilterToolsView::showServoConfig() { return tuning::showServoConfig(window_, wCorp_); }

std::string userDecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace tev::tuning
