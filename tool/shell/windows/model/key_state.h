#pragma once
// The key-state source: whether Esc, the left Ctrl key or Shift is down now,
// and whether it was pressed since the previous query of that key. The
// program's source watches the keyboard events of the application
// (qt/key_source.h) and is kept in the program context (keySource); tests set
// a scripted one there.
//
// The main window's key chords use it: a click on the drive-type button
// while Esc, left Ctrl and Shift are all down toggles the hidden listing
// button (drvTypeChord).

#include <functional>
#include <memory>

namespace tev::windows {

enum class Key { Escape, LeftControl, Shift };

struct KeyState {
  bool down = false;          // down at the query
  bool pressedSince = false;  // pressed since the previous query of this key
  // Down now or pressed since the previous query: how the tuning windows'
  // key chords count a key.
  bool pressed() const { return down || pressedSince; }
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Each query of a key ends its "pressed since" period.
  virtual KeyState query(Key key) = 0;
};

// A source without a keyboard: every key reads as up.
class NoKeys : public KeySource {
 public:
  KeyState query(Key) override { return {}; }
};

// The chord on the drive-type button: Esc is queried first, together with a
// first query of left Ctrl and Shift; then pending window messages run
// (`pumpMessages`); then left Ctrl and Shift are queried again. The chord
// counts when Esc and both second queries report the key down.
bool drvTypeChord(KeySource& keys, const std::function<void()>& pumpMessages);

}  // namespace tev::windows
