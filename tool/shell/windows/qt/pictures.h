#pragma once
// The pictures of the common windows, drawn by the program: the title
// picture, the two brand pictures and the neutral program picture, the lamp
// of the options dialog, and the message pictures (the platform style's
// icons).

#include <QPixmap>
#include <QSize>

#include "tool/shell/windows/model/msg_box_model.h"

namespace tev::windows {

QPixmap titlePicture(QSize size);
// Brand 0 or 1.
QPixmap brandPicture(int brand, QSize size);
QPixmap neutralPicture(QSize size);
// The lamp "Green" (on) or "Hide" (off: transparent).
QPixmap lampPicture(bool on, QSize size);
// The message picture of an icon (null for MsgIcon::None).
QPixmap messagePicture(MsgIcon icon, QSize size);

}  // namespace tev::windows
