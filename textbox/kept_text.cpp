/*
 * Keeps the host's text with its original line ends beside a document form in which each line end
 * is one block separator. ends_ lists the line ends in ascending order with their position in both
 * forms, which lets textOffset() translate a document position into a text offset. set() loads or
 * extends the text, and applyEdit() carries an editor change back into it; both must keep text_,
 * ends_ and crlfCount_ in step.
 */
#include "textbox/kept_text.h"

#include <algorithm>
#include <cstring>

namespace tev::lumokit {
namespace {

// The characters the document would take as block separators if they came
// in as they are; they are not line ends of the host's text.
bool isFrameMark(char16_t c) { return c == u'\uFDD0' || c == u'\uFDD1'; }

// The document form of a part of the text that starts and ends on line-end
// boundaries.
std::u16string toDocumentForm(std::u16string_view text) {
  // Has to map characters just as scan() does, because applyEdit() compares the result with what
  // the editor holds.
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.push_back(kBlockSeparator);
    } else if (c == u'\n' || c == kBlockSeparator) {
      out.push_back(kBlockSeparator);
    } else {
      out.push_back(isFrameMark(c) ? u'\uFFFD' : c);
    }
  }
  return out;
}

}  // namespace

KeptText::Update KeptText::set(std::u16string text) {
  Update update;
  const std::size_t old = text_.size();
  // Only equality matters here: compare the bytes.
  if (old > 0 && text.size() >= old && std::memcmp(text.data(), text_.data(), old * sizeof(char16_t)) == 0) {
    update.append = true;
    // Taken while text_ and crlfCount_ still describe the old text.
    const std::size_t documentStart = documentLength();
    std::size_t from = old;
    // A CR at the old end and an LF at the start of the tail are one line end.
    if (text_.back() == u'\r' && text.size() > old && text[old] == u'\n') {
      // Example: "ab\r" grows to "ab\r\ncd". The recorded end becomes two characters long,
      // scanning starts at 4, and only "cd" is handed on, as the document already has the
      // separator.
      ends_.back().length = 2;
      ++crlfCount_;
      ++from;
    }
    text_ = std::move(text);
    scan(from, documentStart, &update.documentText);
    return update;
  }
  text_ = std::move(text);
  ends_.clear();
  crlfCount_ = 0;
  scan(0, 0, &update.documentText);
  return update;
}

void KeptText::scan(std::size_t from, std::size_t documentStart, std::u16string* documentText) {
  documentText->reserve(documentText->size() + (text_.size() - from));
  std::size_t position = documentStart;
  // For CR LF the text index moves by two and the document position by one: "a\r\nb" records the
  // end {1, 1, 2}.
  for (std::size_t i = from; i < text_.size(); ++i, ++position) {
    const char16_t c = text_[i];
    if (c == u'\r' || c == u'\n' || c == kBlockSeparator) {
      const bool crlf = c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n';
      ends_.push_back({position, i, static_cast<std::uint8_t>(crlf ? 2 : 1)});
      if (crlf) {
        ++crlfCount_;
        ++i;
      }
      documentText->push_back(kBlockSeparator);
    } else {
      documentText->push_back(isFrameMark(c) ? u'\uFFFD' : c);
    }
  }
}

// Index of the first line end at or after the position, or ends_.size() when there is none. The
// binary search relies on ends_ being sorted.
std::size_t KeptText::firstEndFrom(std::size_t documentPosition) const {
  const auto it = std::lower_bound(ends_.begin(), ends_.end(), documentPosition,
                                   [](const LineEnd& e, std::size_t p) { return e.documentPosition < p; });
  return static_cast<std::size_t>(it - ends_.begin());
}

std::size_t KeptText::textOffset(std::size_t documentPosition) const {
  documentPosition = std::min(documentPosition, documentLength());
  const std::size_t k = firstEndFrom(documentPosition);
  // With no line end before it, a position is the same in both forms.
  if (k == 0) return documentPosition;
  const LineEnd& e = ends_[k - 1];
  // In "a\r\nb" document position 2 follows the end {1, 1, 2}: 1 + 2 + (2 - 1 - 1) = 3, the offset
  // of "b".
  return e.textOffset + e.length + (documentPosition - e.documentPosition - 1);
}

std::u16string KeptText::documentForm() const { return toDocumentForm(text_); }

void KeptText::applyEdit(std::size_t position, std::size_t removed, std::u16string_view added) {
  const std::size_t length = documentLength();
  position = std::min(position, length);
  removed = std::min(removed, length - position);

  // Editors report a reformatted stretch as removed and added again: keep
  // what did not change, so that its line ends stay as they were.
  const std::size_t oldStart = textOffset(position);
  const std::u16string before = toDocumentForm(std::u16string_view(text_).substr(oldStart, textOffset(position + removed) - oldStart));
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < added.size() && before[prefix] == added[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The bounds keep the suffix from overlapping the prefix: for "aa" changed to "a" the prefix
  // takes 1 and nothing is left for the suffix.
  while (suffix < before.size() - prefix && suffix < added.size() - prefix &&
         before[before.size() - 1 - suffix] == added[added.size() - 1 - suffix]) {
    ++suffix;
  }
  if (prefix == before.size() && prefix == added.size()) return;

  const std::size_t docA = position + prefix;
  const std::size_t docB = position + removed - suffix;
  // Both offsets are worked out before text_ or ends_ change.
  const std::size_t textA = textOffset(docA);
  const std::size_t textB = textOffset(docB);
  const std::u16string_view middle = added.substr(prefix, added.size() - prefix - suffix);

  std::u16string replacement;
  std::vector<LineEnd> newEnds;
  replacement.reserve(middle.size());
  for (std::size_t j = 0; j < middle.size(); ++j) {
    if (middle[j] == kBlockSeparator) {
      // Line ends added by an edit are stored as CR LF, whatever the rest of the text uses.
      newEnds.push_back({docA + j, textA + replacement.size(), 2});
      replacement += u"\r\n";
    } else {
      replacement.push_back(middle[j]);
    }
  }

  // The line ends from first up to, but not including, last lie in the replaced stretch and are
  // dropped.
  const std::size_t first = firstEndFrom(docA);
  const std::size_t last = firstEndFrom(docB);
  for (std::size_t i = first; i < last; ++i) {
    if (ends_[i].length == 2) --crlfCount_;
  }
  crlfCount_ += newEnds.size();
  // Signed, since an edit can shrink the text. Inserting a single separator moves later ends by 1
  // in the document and by 2 in the text.
  const auto docDelta = static_cast<std::ptrdiff_t>(middle.size()) - static_cast<std::ptrdiff_t>(docB - docA);
  const auto textDelta = static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(textB - textA);
  for (std::size_t i = last; i < ends_.size(); ++i) {
    ends_[i].documentPosition = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(ends_[i].documentPosition) + docDelta);
    ends_[i].textOffset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(ends_[i].textOffset) + textDelta);
  }
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(first), ends_.begin() + static_cast<std::ptrdiff_t>(last));
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(first), newEnds.begin(), newEnds.end());
  text_.replace(textA, textB - textA, replacement);

  // The later offset goes first, as a CR inserted at textA would shift it.
  separateAt(textA + replacement.size());
  separateAt(textA);
}

void KeptText::separateAt(std::size_t offset) {
  // Example: deleting "b" from "a\rb\nc" brings a lone CR and a lone LF together, which would read
  // as one line end. The result becomes "a\r\r\nc", still two.
  if (offset == 0 || offset >= text_.size() || text_[offset - 1] != u'\r' || text_[offset] != u'\n') return;
  // The LF at `offset` is a line end of its own: make it CR LF.
  const auto it = std::lower_bound(ends_.begin(), ends_.end(), offset,
                                   [](const LineEnd& e, std::size_t o) { return e.textOffset < o; });
  // No line end starts at this LF when it is the second half of a CR LF, which is left as it is.
  if (it == ends_.end() || it->textOffset != offset) return;
  text_.insert(offset, 1, u'\r');
  it->length = 2;
  ++crlfCount_;
  // Only text offsets move; in the document the line end is still one character.
  for (auto next = it + 1; next != ends_.end(); ++next) ++next->textOffset;
}

}  // namespace tev::lumokit
