/*
 * Three functions read one style code: the first lays out buttons and picture, the second turns a
 * pressed button into a result, the third decides what Escape does. They share no state, so a
 * caller passes the same code to each for one box.
 */
#include "tool/shell/windows/model/msg_box_model.h"

namespace tev::windows {
namespace {

constexpr std::int32_t kSetOkCancel = 1;
constexpr std::int32_t kSetYesNoCancel = 3;
constexpr std::int32_t kSetYesNo = 4;

constexpr std::int32_t kResultOk = 1;
constexpr std::int32_t kResultCancel = 2;
constexpr std::int32_t kResultYes = 6;
constexpr std::int32_t kResultNo = 7;

MsgIcon iconOf(std::int32_t bits) {
  switch (bits) {
    case 16: return MsgIcon::Error;
    case 32: return MsgIcon::Question;
    case 48: return MsgIcon::Warning;
    case 64: return MsgIcon::Information;
    default: return MsgIcon::None;
  }
}

}  // namespace

MsgBoxLayout msgBoxLayout(std::int32_t buttons) {
  MsgBoxLayout layout;
  layout.buttonSet = buttons & 0xF;
  layout.iconBits = buttons & 0x70;
  layout.icon = iconOf(layout.iconBits);
  // A pair reuses the Yes and No controls even for OK and Cancel. Code 33 gives set 1 and picture
  // bits 32, so the Yes control carries text 1151 and the No control text 1150.
  if (layout.buttonSet == kSetOkCancel || layout.buttonSet == kSetYesNo) {
    const bool okCancel = layout.buttonSet == kSetOkCancel;
    layout.okVisible = false;
    layout.yesVisible = true;
    layout.noVisible = true;
    layout.yesTextId = okCancel ? 1151 : 1160;
    layout.noTextId = okCancel ? 1150 : 1161;
  } else if (layout.buttonSet == kSetYesNoCancel) {
    layout.okVisible = false;
    layout.yesVisible = true;
    layout.noVisible = true;
    layout.cancelVisible = true;
    layout.yesTextId = 1160;
    layout.noTextId = 1161;
    layout.cancelTextId = 1150;
  }
  return layout;
}

std::int32_t msgBoxResult(std::int32_t buttons, MsgButton pressed) {
  const std::int32_t set = buttons & 0xF;
  // In set 1 the Yes and No controls stand for OK and Cancel, so the set decides the result:
  // MsgButton::No gives 2 under set 1 but 7 under set 4.
  const bool yesNo = set == kSetYesNo || set == kSetYesNoCancel;
  switch (pressed) {
    case MsgButton::Ok: return kResultOk;
    case MsgButton::Yes: return yesNo ? kResultYes : kResultOk;
    case MsgButton::No: return yesNo ? kResultNo : kResultCancel;
    case MsgButton::Cancel: return kResultCancel;
  }
  return kResultOk;
}

bool msgBoxEscapeCancels(std::int32_t buttons) {
  const std::int32_t set = buttons & 0xF;
  return set == kSetOkCancel || set == kSetYesNoCancel;
}

}  // namespace tev::windows
