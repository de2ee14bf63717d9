#include "tool/shell/windows/qt/msg_box_window.h"

#include <QLabel>
#include <QPushButton>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

constexpr ui::ControlSpec kControls[] = {
    {.name = "picError", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picQues", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picWarn", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picInfo", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "lblMsg", .kind = ControlKind::Label, .left = 660, .top = 240, .width = 3375, .height = 375},
    {.name = "cmdYes", .kind = ControlKind::CommandButton, .left = 840, .top = 720, .width = 1215, .height = 435},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 1440, .top = 720, .width = 1215, .height = 435,
     .caption = "OK"},
    {.name = "cmdNo", .kind = ControlKind::CommandButton, .left = 2100, .top = 720, .width = 1215, .height = 435},
};
constexpr ui::WindowSpec kSpec = {.name = "frmMsgBox", .width = 4170, .height = 1245, .controls = kControls};

const char* pictureName(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error: return "picError";
    case MsgIcon::Question: return "picQues";
    case MsgIcon::Warning: return "picWarn";
    case MsgIcon::Information: return "picInfo";
    case MsgIcon::None: break;
  }
  return nullptr;
}

}  // namespace

MsgBoxWindow::MsgBoxWindow(const QString& title, std::int32_t buttons, const QString& message, QWidget* owner)
    : CommonDialog(kSpec, owner, {.localize = false}), buttons_(buttons) {
  const MsgBoxLayout layout = msgBoxLayout(buttons);
  auto* ok = controls().get<QPushButton>("cmdOK");
  auto* yes = controls().get<QPushButton>("cmdYes");
  auto* no = controls().get<QPushButton>("cmdNo");
  ok->setVisible(layout.okVisible);
  yes->setVisible(layout.yesVisible);
  no->setVisible(layout.noVisible);
  if (layout.yesVisible) yes->setText(services::mnemonicCaption(services::csGetLangText(layout.yesTextId)));
  if (layout.noVisible) no->setText(services::mnemonicCaption(services::csGetLangText(layout.noTextId)));
  if (const char* name = pictureName(layout.icon)) {
    auto* picture = controls().get<QLabel>(name);
    picture->setPixmap(messagePicture(layout.icon, ui::twipsSize(480, 480)));
    picture->setVisible(true);
  }
  auto* label = controls().get<QLabel>("lblMsg");
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(message);
  setWindowTitle(title);
  connect(ok, &QPushButton::clicked, this, [this] { press(MsgButton::Ok); });
  connect(yes, &QPushButton::clicked, this, [this] { press(MsgButton::Yes); });
  connect(no, &QPushButton::clicked, this, [this] { press(MsgButton::No); });
  (layout.okVisible ? ok : yes)->setFocus();
}

void MsgBoxWindow::press(MsgButton button) {
  result_ = msgBoxResult(buttons_, button);
  accept();
}

std::int32_t MsgBoxPresenter::present(const services::MessageBoxRequest& request) {
  Title = request.title;
  Buttons = request.buttons;
  Message = request.message;
  MsgBoxWindow window(Title, Buttons, Message, request.owner);
  window.exec();
  if (window.pressedResult() != 0) Result = window.pressedResult();
  return Result;
}

}  // namespace tev::windows
