#pragma once
// frmMsgBox, the program's message box: every message and question of the
// program, with the Windows style codes for its buttons and picture and the
// Windows result codes (msg_box_model.h). It has no close box, handles no
// keys of its own (Esc does not close it) and ends only through a button.
//
// MsgBoxPresenter is the one instance that serves wShowMessage: it keeps the
// public variables Title, Buttons, Message and Result between calls and shows
// a new window, modal over the owner, for each message.

#include <QString>
#include <cstdint>

#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/model/msg_box_model.h"
#include "tool/shell/windows/qt/common_dialog.h"

namespace tev::windows {

class MsgBoxWindow : public CommonDialog {
  Q_OBJECT
 public:
  MsgBoxWindow(const QString& title, std::int32_t buttons, const QString& message, QWidget* owner);

  // The pressed button's result code (0 before any press).
  std::int32_t pressedResult() const { return result_; }

 protected:
  // Only a button ends it.
  bool queryUnload() override { return result_ != 0; }

 private:
  void press(MsgButton button);

  std::int32_t buttons_;
  std::int32_t result_ = 0;
};

class MsgBoxPresenter : public services::MessageBoxPresenter {
 public:
  QString Title;
  std::int32_t Buttons = 0;
  QString Message;
  std::int32_t Result = 0;  // not cleared before a call

  std::int32_t present(const services::MessageBoxRequest& request) override;
};

}  // namespace tev::windows
