#pragma once
// The program's message box by its style code: which buttons it shows with
// which captions, which picture, and the result of each button. The codes are
// the Windows message-box codes: the button set in bits 0-3 (0 OK, 1 OK and
// Cancel, 3 Yes, No and Cancel, 4 Yes and No; any other set shows OK alone),
// the picture in bits 4-6 (16 error, 32 question, 48 warning, 64 information;
// any other value none); results 1 OK, 2 Cancel, 6 Yes, 7 No. Set 3 asks
// before something that may be kept, dropped or not done at all (a window
// with changes not yet saved, before it closes).

#include <cstdint>

namespace tev::windows {

enum class MsgIcon { None, Error, Question, Warning, Information };
enum class MsgButton { Ok, Yes, No, Cancel };

struct MsgBoxLayout {
  std::int32_t buttonSet = 0;  // Buttons AND 0xF
  std::int32_t iconBits = 0;   // Buttons AND 0x70
  bool okVisible = true;       // cmdOK, caption "OK", in the middle
  bool yesVisible = false;     // cmdYes, the left button of a pair
  bool noVisible = false;      // cmdNo, the right button of a pair
  bool cancelVisible = false;  // cmdCancel, the right one of three; Yes and No move left
  std::int32_t yesTextId = 0;  // caption text ids of the pair (0 when hidden)
  std::int32_t noTextId = 0;
  std::int32_t cancelTextId = 0;
  MsgIcon icon = MsgIcon::None;
};

MsgBoxLayout msgBoxLayout(std::int32_t buttons);
// The result of a button press under the style `buttons`.
std::int32_t msgBoxResult(std::int32_t buttons, MsgButton pressed);
// Whether Escape presses Cancel: in the sets that have a Cancel button (1 OK
// and Cancel, 3 Yes, No and Cancel). In the other sets Escape does nothing.
bool msgBoxEscapeCancels(std::int32_t buttons);

}  // namespace tev::windows
