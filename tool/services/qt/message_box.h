#pragma once
// The call of the program's message box. The box itself belongs to the shell,
// which installs it as the presenter at start-up; until then (and in programs
// that have none) a plain Qt message box stands in.
//
// Codes are the Windows message-box codes: buttons in the low four bits (0 OK,
// 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No), the icon in bits 4 to
// 6 (16 error, 32 question, 48 warning, 64 information); results 1 OK, 2
// Cancel, 6 Yes, 7 No.

#include <QString>
#include <cstdint>
#include <memory>

class QWidget;

namespace tev::services {

inline constexpr std::int32_t kMbOk = 0;
inline constexpr std::int32_t kMbOkCancel = 1;
inline constexpr std::int32_t kMbYesNoCancel = 3;
inline constexpr std::int32_t kMbYesNo = 4;
inline constexpr std::int32_t kMbIconError = 16;
inline constexpr std::int32_t kMbIconQuestion = 32;
inline constexpr std::int32_t kMbIconWarning = 48;
inline constexpr std::int32_t kMbIconInformation = 64;
inline constexpr std::int32_t kIdOk = 1;
inline constexpr std::int32_t kIdCancel = 2;
inline constexpr std::int32_t kIdYes = 6;
inline constexpr std::int32_t kIdNo = 7;

struct MessageBoxRequest {
  QString title;        // never empty: text 9904 when the caller gave none
  std::int32_t buttons = kMbOk;
  QString message;
  QWidget* owner = nullptr;
};

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  // Shows the box modally over the owner and returns the result code.
  virtual std::int32_t present(const MessageBoxRequest& request) = 0;
};

// Installs the presenter (an empty pointer restores the stand-in).
void setMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter);

// Shows the message; an empty title shows text 9904, the program title. When the
// owner is visible afterwards, it gets the focus again.
std::int32_t wShowMessage(const QString& message, std::int32_t buttons, const QString& title, QWidget* owner);

}  // namespace tev::services
