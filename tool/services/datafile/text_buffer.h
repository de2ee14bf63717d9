#pragma once
// The text buffer the drive data file writers append to and the reader hands
// its display text to. In the program it is a text box control of the calling
// window (usually hidden); tests and tools use a plain string.

#include <string>
#include <string_view>

namespace tev::datafile {

class TextBuffer {
 public:
  virtual ~TextBuffer() = default;
  virtual std::u16string text() const = 0;
  virtual void setText(std::u16string_view text) = 0;
};

// A buffer that is only a string.
class StringTextBuffer final : public TextBuffer {
 public:
  StringTextBuffer() = default;
  explicit StringTextBuffer(std::u16string text) : text_(std::move(text)) {}
  std::u16string text() const override { return text_; }
  void setText(std::u16string_view text) override { text_.assign(text); }

 private:
  std::u16string text_;
};

// Appends a block to the buffer's text (read, join, set: the control offers no
// append of its own).
inline void appendText(TextBuffer& buffer, std::u16string_view block) {
  std::u16string text = buffer.text();
  text.append(block);
  buffer.setText(text);
}

}  // namespace tev::datafile
