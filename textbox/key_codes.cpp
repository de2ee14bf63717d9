/*
 * Turns a Qt key event into the virtual-key code a host sees. A key flagged as number pad is tried
 * against the pad's own codes first; other keys, and pad keys without such a code, are matched as
 * a letter or digit and then looked up in a table. The first match wins, so the order of these
 * steps decides the result.
 */
#include "textbox/key_codes.h"

namespace tev::lumokit {
namespace {

// One row of the table below. Several Qt keys may share a code, as Key_Semicolon and Key_Colon
// both give 186, but a Qt key listed twice would only use its first row.
struct KeyCode {
  int key;
  std::int32_t code;
};

// Keys whose code is not their letter or digit. Punctuation takes the code
// of its key on a US layout, shifted or not.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},       {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},      {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},        {Qt::Key_AltGr, 18},      {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},        {Qt::Key_Home, 36},       {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},      {Qt::Key_Down, 40},       {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},     {Qt::Key_Meta, 91},       {Qt::Key_Menu, 93},         {Qt::Key_F1, 112},
    {Qt::Key_F2, 113},        {Qt::Key_F3, 114},        {Qt::Key_F4, 115},          {Qt::Key_F5, 116},
    {Qt::Key_F6, 117},        {Qt::Key_F7, 118},        {Qt::Key_F8, 119},          {Qt::Key_F9, 120},
    {Qt::Key_F10, 121},       {Qt::Key_F11, 122},       {Qt::Key_F12, 123},         {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},     {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},   {Qt::Key_Greater, 190},     {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},  {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},  {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},         {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},       {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56},     {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48}, {Qt::Key_Kanji, 25},      {Qt::Key_Muhenkan, 29},     {Qt::Key_Henkan, 28},
    {Qt::Key_Hiragana_Katakana, 242}, {Qt::Key_Zenkaku_Hankaku, 243}, {Qt::Key_Eisu_toggle, 240},
};

// Keys of the number pad.
std::int32_t keypadCode(int key) {
  // Relies on Qt's digit keys being consecutive: Key_5 gives 96 + 5 = 101, while 5 on the main row
  // gives 53.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period: return 110;
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return -1;
  }
}

}  // namespace

std::int32_t virtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers().testFlag(Qt::KeypadModifier)) {
    // Must come before the range test below, which would also take pad digits. Enter on the pad
    // gets -1 here and goes on to the table, giving 13.
    if (const std::int32_t code = keypadCode(key); code >= 0) return code;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    // Qt numbers these keys by their ASCII values, which are also the virtual-key codes: Key_A is
    // 65.
    return static_cast<std::int32_t>(key);
  }
  for (const auto& k : kKeys) {
    if (k.key == key) return k.code;
  }
  return 0;
}

}  // namespace tev::lumokit
