#pragma once
// The terminal's command history: at most ten different commands, newest
// first, with the position the Up and Down keys have reached, and the
// entries of the entry field's drop-down list (emptied by the commands that
// stay out of the history, rebuilt by the next one that enters it). Kept from
// one run to the next in the family's history file of exactly ten lines.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tev::terminal {

inline constexpr std::int32_t kHistorySlots = 10;

class TermHistory {
 public:
  // Entries, newest first (csHistory slots 0 .. count-1).
  const std::vector<std::string>& entries() const { return entries_; }
  std::int32_t wHistoryCount() const { return static_cast<std::int32_t>(entries_.size()); }
  std::int32_t wHistoryPos() const { return pos_; }
  void resetPos() { pos_ = 0; }
  // What the drop-down list shows, newest first.
  const std::vector<std::string>& dropDown() const { return dropDown_; }

  // vUpdateHistory: `h` goes to the top; an equal entry moves there instead
  // of appearing twice; the eleventh drops the oldest. The list is rebuilt.
  void update(const std::string& h);
  // vClearHistory: no entries, position 0, empty list.
  void clear();
  // The list emptied, the entries kept.
  void emptyDropDown() { dropDown_.clear(); }
  // Entries in file order; empty ones are skipped, at most ten kept. The list
  // is rebuilt.
  void load(const std::vector<std::string>& lines);
  // The ten slots, empty ones as empty texts.
  std::vector<std::string> fileSlots() const;

  // A key's move. `select` is the list entry to select (none: select
  // nothing); `clearEntry` asks for the selection removed and the entry emptied.
  struct KeyMove {
    std::optional<std::int32_t> select;
    bool clearEntry = false;
  };
  // Up and Down (key codes 38 and 40); nothing for an empty history.
  KeyMove up();
  KeyMove down();

 private:
  std::vector<std::string> entries_;
  std::vector<std::string> dropDown_;
  std::int32_t pos_ = 0;
};

// The history file's lines: the ten lines of `path`, read in the ANSI code
// page it is written in, or nothing when the file is missing or ends before
// its tenth line.
std::vector<std::string> readHistoryFile(const std::filesystem::path& path);
// The bytes of a history file: the ten slots, each line ending CR LF, in the
// ANSI code page (a character it cannot hold, or holds only as another one,
// is written as "?"), so that every line reads back as written or with "?".
std::string historyFileBytes(const std::vector<std::string>& slots);
// Writes the file atomically: a failed write keeps the old file.
bool writeHistoryFile(const std::filesystem::path& path, const std::vector<std::string>& slots);
// TERM.HIS in the data folder of `family`.
std::filesystem::path historyFilePath(std::int32_t family);

}  // namespace tev::terminal
