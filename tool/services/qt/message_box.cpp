#include "tool/services/qt/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <utility>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"

namespace tev::services {
namespace {

// A plain Qt message box with the same codes, for programs without the shell's.
class StandInPresenter : public MessageBoxPresenter {
 public:
  std::int32_t present(const MessageBoxRequest& request) override {
    QMessageBox box(iconOf(request.buttons), request.title, request.message, QMessageBox::NoButton, request.owner);
    box.setTextFormat(Qt::PlainText);
    // The code splits by mask: 52 is 48 + 4, so these bits give 4 (Yes and No) and iconOf's mask
    // gives 48 (warning). An unlisted button value gets a single OK.
    std::int32_t kind = request.buttons & 0x0F;
    if (kind == kMbOkCancel) {
      addButton(box, 1151, QMessageBox::AcceptRole, kIdOk);
      addButton(box, 1150, QMessageBox::RejectRole, kIdCancel);
    } else if (kind == kMbYesNo || kind == kMbYesNoCancel) {
      addButton(box, 1160, QMessageBox::YesRole, kIdYes);
      addButton(box, 1161, QMessageBox::NoRole, kIdNo);
      if (kind == kMbYesNoCancel) addButton(box, 1150, QMessageBox::RejectRole, kIdCancel);
    } else {
      addButton(box, 1151, QMessageBox::AcceptRole, kIdOk);
    }
    box.exec();
    QAbstractButton* pressed = box.clickedButton();
    if (pressed) return pressed->property("tevResult").toInt();
    // No button was recorded, so the answer is the one that declines: Cancel where the box has it,
    // No for Yes and No, and OK when that is the sole choice.
    if (kind == kMbOkCancel || kind == kMbYesNoCancel) return kIdCancel;
    return kind == kMbYesNo ? kIdNo : kIdOk;
  }

 private:
  static QMessageBox::Icon iconOf(std::int32_t buttons) {
    switch (buttons & 0x70) {
      case kMbIconError: return QMessageBox::Critical;
      case kMbIconQuestion: return QMessageBox::Question;
      case kMbIconWarning: return QMessageBox::Warning;
      case kMbIconInformation: return QMessageBox::Information;
      default: return QMessageBox::NoIcon;
    }
  }
  static void addButton(QMessageBox& box, int textId, QMessageBox::ButtonRole role, std::int32_t result) {
    QString text = uiText(csGetLangText(textId));
    // A missing text must not leave a blank button: OK gets its English name, others their result
    // code, such as "6" for Yes.
    if (text.isEmpty()) text = result == kIdOk ? QStringLiteral("OK") : QString::number(result);
    QPushButton* button = box.addButton(text, role);
    button->setProperty("tevResult", result);
  }
};

std::shared_ptr<MessageBoxPresenter>& presenterSlot() {
  static std::shared_ptr<MessageBoxPresenter> presenter;
  return presenter;
}

}  // namespace

void setMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter) {
  presenterSlot() = std::move(presenter);
}

std::int32_t wShowMessage(const QString& message, std::int32_t buttons, const QString& title, QWidget* owner) {
  MessageBoxRequest request;
  request.title = title.isEmpty() ? uiText(csGetLangText(kTextProgramTitle)) : title;
  request.buttons = buttons;
  request.message = message;
  request.owner = owner;
  // This copy keeps the presenter alive while its box is open, even if the slot is given another
  // one meanwhile.
  std::shared_ptr<MessageBoxPresenter> presenter = presenterSlot();
  if (!presenter) presenter = std::make_shared<StandInPresenter>();
  std::int32_t result = presenter->present(request);
  // The owner is used again after the box closes, so it must outlive the call.
  if (owner && owner->isVisible()) {
    owner->activateWindow();
    owner->setFocus();
  }
  return result;
}

}  // namespace tev::services
