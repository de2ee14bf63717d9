#pragma once
// The question a window with changes not yet saved asks before it closes, the
// same in every window that edits offline (the operation tables, the I/O
// assignment, the parameter editor's pages): the window's message ("Save the
// changed ...?") with Yes (save, then close), No (close without saving) and
// Cancel (stay open, changes kept), the question mark, the program's title.
//
// The rule is here twice over: for a window (the question shown over it by
// the program's message box), and for a model without widgets that asks
// through its own view (`ask` shows message `messageId` in style
// kCloseQuestionStyle and returns the box's result code). A save that is
// cancelled (its file dialog) or fails keeps the window open with its
// changes: nothing is lost by answering Yes.
//
// A forced close (the program closes the window) asks nothing; the windows
// call this only for the user's own close.

#include <cstdint>
#include <functional>

class QWidget;

namespace tev::shell {

// Yes, No and Cancel with the question mark (message-box codes).
inline constexpr std::int32_t kCloseQuestionStyle = 3 + 32;

enum class CloseAnswer { Save, Discard, Stay };

// The answer of the box's result code: 6 (Yes) saves, 7 (No) discards, any
// other (2, Cancel) stays.
constexpr CloseAnswer closeAnswerOf(std::int32_t result) {
  if (result == 6) return CloseAnswer::Save;
  if (result == 7) return CloseAnswer::Discard;
  return CloseAnswer::Stay;
}

// The close of a window with `unsaved` changes: true when it may close.
// Without changes nothing is asked. With them `ask` asks message `messageId`;
// Save closes only when `save` returned true.
inline bool closeWithUnsavedChanges(bool unsaved, std::int32_t messageId,
                                    const std::function<std::int32_t(std::int32_t, std::int32_t)>& ask,
                                    const std::function<bool()>& save) {
  if (!unsaved) return true;
  switch (closeAnswerOf(ask(messageId, kCloseQuestionStyle))) {
    case CloseAnswer::Save: return save();
    case CloseAnswer::Discard: return true;
    case CloseAnswer::Stay: break;
  }
  return false;
}

// The same over `window`: the question is shown by the program's message box
// (services::wShowMessage) over it.
bool closeWithUnsavedChanges(QWidget& window, bool unsaved, std::int32_t messageId, const std::function<bool()>& save);

}  // namespace tev::shell
