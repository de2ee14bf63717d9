/*
 * Keeps the terminal's past commands, newest first, and reads and writes them as a file of
 * kHistorySlots lines. entries_ is the history itself, dropDown_ the list on show, and pos_ the
 * 1-based place the arrow keys have reached, with 0 for none. update() keeps entries free of
 * repeats, and fileSlots() gives the padded form that historyFileBytes writes.
 */
#include "tool/terminal/term_history.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/atomicfile/atomic_file.h"
#include "platform/codepage/code_page.h"
#include "tool/services/text/app_paths.h"

namespace tev::terminal {

void TermHistory::update(const std::string& h) {
  // Removed before the size test, so repeating a command in a full history moves it to the front
  // without pushing out the oldest.
  if (auto same = std::find(entries_.begin(), entries_.end(), h); same != entries_.end()) entries_.erase(same);
  if (static_cast<std::int32_t>(entries_.size()) == kHistorySlots) entries_.pop_back();
  entries_.insert(entries_.begin(), h);
  dropDown_ = entries_;
}

void TermHistory::clear() {
  entries_.clear();
  dropDown_.clear();
  pos_ = 0;
}

void TermHistory::load(const std::vector<std::string>& lines) {
  entries_.clear();
  for (const std::string& line : lines) {
    // Empty lines are the file's padding for unused slots, so they become no entry.
    if (line.empty() || static_cast<std::int32_t>(entries_.size()) == kHistorySlots) continue;
    entries_.push_back(line);
  }
  dropDown_ = entries_;
}

std::vector<std::string> TermHistory::fileSlots() const {
  std::vector<std::string> out = entries_;
  out.resize(kHistorySlots);
  return out;
}

TermHistory::KeyMove TermHistory::up() {
  if (entries_.empty()) return {};
  // From 0 the first press gives position 1, list index 0, the newest; further presses stop at
  // wHistoryCount().
  pos_ = pos_ == 0 ? 1 : std::min(pos_ + 1, wHistoryCount());
  if (dropDown_.empty()) return {};
  return {pos_ - 1, false};
}

TermHistory::KeyMove TermHistory::down() {
  if (entries_.empty() || pos_ == 0) return {};
  if (pos_ >= 2) {
    --pos_;
    return {pos_ - 1, false};
  }
  // Stepping down from the newest entry leaves the list and asks for an empty entry field.
  pos_ = 0;
  return {std::nullopt, true};
}

std::vector<std::string> readHistoryFile(const std::filesystem::path& path) {
  // Read in the code page it is written in: guessing the encoding takes
  // half-width katakana for UTF-8 or EUC.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return {};
  const codepage::Utf8Result decoded = codepage::decodeToUtf8(codepage::ansiCodePage(), bytes.str());
  if (!decoded.ok) return {};
  const std::string& text = decoded.text;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size() && static_cast<std::int32_t>(lines.size()) < kHistorySlots) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // A file with too few lines is refused whole; unused slots must be present as empty lines.
  if (static_cast<std::int32_t>(lines.size()) < kHistorySlots) return {};
  return lines;
}

std::string historyFileBytes(const std::vector<std::string>& slots) {
  std::string text;
  for (std::int32_t i = 0; i < kHistorySlots; ++i) {
    // Missing slots become empty lines and surplus ones are left out, so the reader finds its full
    // count.
    if (i < static_cast<std::int32_t>(slots.size())) text += slots[static_cast<std::size_t>(i)];
    text += "\r\n";
  }
  return codepage::encodeExactFromUtf8(codepage::ansiCodePage(), text).bytes;
}

bool writeHistoryFile(const std::filesystem::path& path, const std::vector<std::string>& slots) {
  return atomicfile::writeFile(path, historyFileBytes(slots)).ok;
}

std::filesystem::path historyFilePath(std::int32_t family) {
  return std::filesystem::path(services::dataPath(family, "\\DAT\\")) / "TERM.HIS";
}

}  // namespace tev::terminal
