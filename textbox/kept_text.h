#pragma once
// The text of the text area exactly as the host gave it (CR LF, lone CR and
// lone LF line ends included), kept beside the editor's document, which knows
// only one kind of line break (a block separator).
//
// The document form of the text has one U+2029 for every line end; other
// characters map one to one (the two characters the document would also take
// as block separators, U+FDD0 and U+FDD1, are shown as U+FFFD). The kept text
// records where each line end is and how long it is, so that a position in
// the document maps to a position in the text in logarithmic time.
//
// set() tells the editor what to change: the whole document, or only a tail
// to append when the old text is a prefix of the new one. applyEdit() takes a
// change the user made in the document and carries it into the text; line
// ends the user makes are CR LF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::lumokit {

// The block separator of the editor's document.
inline constexpr char16_t kBlockSeparator = u'\u2029';

class KeptText {
 public:
  struct Update {
    bool append = false;        // true: add `documentText` at the end; false: replace everything
    std::u16string documentText;  // in document form
  };

  const std::u16string& text() const { return text_; }
  // Length of the document form (without the document's own final separator).
  std::size_t documentLength() const { return text_.size() - crlfCount_; }
  std::size_t lineEndCount() const { return ends_.size(); }

  // Takes `text` as the whole new text.
  Update set(std::u16string text);

  // The user's edit of the document: at `position`, `removed` document
  // characters were replaced by `added` (document form, as the document holds
  // it). Positions and counts beyond the end are clipped.
  void applyEdit(std::size_t position, std::size_t removed, std::u16string_view added);

  // The offset in the text of a document position (clipped to the end).
  std::size_t textOffset(std::size_t documentPosition) const;
  // The document form of the whole text.
  std::u16string documentForm() const;

 private:
  struct LineEnd {
    std::size_t documentPosition;  // of its separator in the document
    std::size_t textOffset;        // of its first character in the text
    std::uint8_t length;           // 1 (CR, LF or U+2029) or 2 (CR LF)
  };

  // Appends the document form of text_[from, end) and records its line ends;
  // the document holds `documentStart` characters before it.
  void scan(std::size_t from, std::size_t documentStart, std::u16string* documentText);
  // First line end at or after `documentPosition`.
  std::size_t firstEndFrom(std::size_t documentPosition) const;
  // Where a lone CR ends right before a lone LF at text offset `offset`,
  // both become CR LF, so that the text reads as the lines the document has.
  void separateAt(std::size_t offset);

  std::u16string text_;
  std::vector<LineEnd> ends_;  // in text order
  std::size_t crlfCount_ = 0;
};

}  // namespace tev::lumokit
