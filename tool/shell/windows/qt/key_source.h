#pragma once
// The program's key-state source (model/key_state.h): watches the key events
// of the whole application. A key is down from its press to its release;
// Ctrl and Shift count as down only while the platform also reports the
// modifier held, so that a key let go outside the program does not stay down.
// The left Ctrl key is told from the right one by its native key code where
// the platform gives one.

#include <QObject>
#include <array>

#include "tool/shell/windows/model/key_state.h"

namespace tev::windows {

class QtKeySource : public QObject, public KeySource {
  Q_OBJECT
 public:
  QtKeySource();
  ~QtKeySource() override;

  KeyState query(Key key) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Tracked {
    bool down = false;
    bool pressedSince = false;
  };
  std::array<Tracked, 3> keys_{};
};



}  // namespace tev::windows
