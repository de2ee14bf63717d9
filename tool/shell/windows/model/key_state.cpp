#include "tool/shell/windows/model/key_state.h"

namespace tev::windows {
namespace {

class NoKeys : public KeySource {
 public:
  KeyState query(Key) override { return {}; }
};

std::shared_ptr<KeySource>& installed() {
  static std::shared_ptr<KeySource> source;
  return source;
}

}  // namespace

KeySource& keySource() {
  std::shared_ptr<KeySource>& source = installed();
  if (!source) source = std::make_shared<NoKeys>();
  return *source;
}

void setKeySource(std::shared_ptr<KeySource> source) { installed() = std::move(source); }

bool drvTypeChord(KeySource& keys, const std::function<void()>& pumpMessages) {
  const bool escape = keys.query(Key::Escape).down;
  keys.query(Key::LeftControl);
  keys.query(Key::Shift);
  if (pumpMessages) pumpMessages();
  const bool control = keys.query(Key::LeftControl).down;
  const bool shift = keys.query(Key::Shift).down;
  return escape && control && shift;
}

}  // namespace tev::windows
