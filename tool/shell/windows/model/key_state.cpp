/*
 * Tests a three-key chord, taking Esc before pending messages are handled and the other two keys
 * after.
 */
#include "tool/shell/windows/model/key_state.h"

namespace tev::windows {
bool drvTypeChord(KeySource& keys, const std::function<void()>& pumpMessages) {
  const bool escape = keys.query(Key::Escape).down;
  // The answer is dropped; the call only ends the key's pressed-since period.
  keys.query(Key::LeftControl);
  keys.query(Key::Shift);
  if (pumpMessages) pumpMessages();
  const bool control = keys.query(Key::LeftControl).down;
  const bool shift = keys.query(Key::Shift).down;
  return escape && control && shift;
}

}  // namespace tev::windows
