#pragma once
// The command terminal without its widgets: the send of a typed line (its
// tests in their fixed order, the dispatch by term_commands.h), the answers
// of the link, the history with its keys, Re-send and Clear, the count of
// awaited answers and the close deferred while a line is being handed to the
// link. The window (term_window.h) implements TermHost over its controls and
// the main window; ProgramTermLink (program_term_link.h) is its TermLink.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tool/terminal/term_history.h"

namespace tev::terminal {

// What the core asks of its window and of the program.
struct TermCommand;

class TermHost {
 public:
  virtual ~TermHost() = default;
  // The entry field.
  virtual std::string entryText() = 0;
  virtual void setEntryText(const std::string& text) = 0;
  // The entry field, Send and Re-send enabled or not; `focus` gives the
  // entry field the focus.
  virtual void setEntryEnabled(bool enabled, bool focus) = 0;
  // The drop-down list shows `entries`, newest first.
  virtual void showDropDown(const std::vector<std::string>& entries) = 0;
  // Selects list entry `index` (its command goes into the entry field).
  virtual void selectDropDown(std::int32_t index) = 0;
  // Appends one line and CR LF to the result pane and scrolls to its end.
  virtual void appendResult(const std::string& line) = 0;
  // Redraws the open status displays from the stored words (RefreshStatus).
  virtual void refreshStatus() = 0;
  // Shows the status register window, or hides it when it is shown.
  virtual void toggleStatusWindow() = 0;
  // Clears the restricted state and lets the main window apply its menus.
  virtual void liftRestriction() = 0;
  // The calculator's block for `expr` (as typed, after the "!").
  virtual std::string calculate(std::string_view expr) = 0;
  // The extended monitor's value line.
  virtual std::string extMonitorLine(std::int32_t number) = 0;
  virtual void stopAction() = 0;
  virtual void redrawMotorStatus() = 0;
  // The hourglass pointer while a reset word waits out the drive's restart.
  virtual void setBusyPointer(bool busy) = 0;
  // The close asked during a send: the window unloads now.
  virtual void unloadNow() = 0;
};

// The drive link of the terminal.
class TermLink {
 public:
  virtual ~TermLink() = default;
  // Hands `cmd` to the link without waiting: the link's result code.
  virtual std::int32_t execText(const std::string& cmd) = 0;
  // The answer text of (ch, key).
  virtual std::string answerText(std::int32_t ch, std::int32_t key) = 0;
};

// The entry field holds one command line, so that what is echoed, sent and
// kept in the history is one line. An edit (typing, a paste, a drop) leaves
// `text` with the cursor at byte `cursor`: the line breaks that end the
// inserted text (right before the cursor) are dropped, so a line copied with
// its line end is taken as the line; a line break anywhere else refuses the
// edit whole (nullopt) and the field keeps what it held.
struct OneLine {
  std::string text;
  std::size_t cursor = 0;
};
std::optional<OneLine> oneLineEntry(std::string_view text, std::size_t cursor);
// The lines of a text refused for its line breaks (a last line break ends
// the last line).
std::int32_t lineCount(std::string_view text);
// The note of a text of several lines that was refused: nothing of it went
// to the entry, the history or the drive.
inline constexpr std::int32_t kTextLinesRefused = 7900;

// The text the link gives for an answer it cannot read.
inline constexpr std::string_view kReceiveErrorText = "Recieve Error!!";

class TermCore {
 public:
  TermCore(TermHost& host, TermLink& link) : host_(host), link_(link) {}

  // Load: the history from `lines` (readHistoryFile), no answer awaited.
  void load(const std::vector<std::string>& lines);

  // Send (algorithm of cmdSend, Enter and Re-send).
  void send();
  void resend();
  // A text of several lines refused by the entry field: one note, nothing
  // echoed, stored or sent.
  void refuseLines(std::string_view text);
  // Clear: history and position; the window empties its pane.
  void clearHistory();
  // One answer of the link for (ch, key), whatever its kind.
  void answer(std::int32_t ch, std::int32_t key);
  // Up (38) and Down (40) from the entry field or the result pane.
  void keyUp();
  void keyDown();
  // Whether the window may unload now; false defers the close until the
  // running send has ended.
  bool requestUnload();

  const TermHistory& history() const { return history_; }
  std::int32_t wPendingReplies() const { return pending_; }
  bool boSending() const { return sending_; }
  bool boUnloadRequested() const { return unloadRequested_; }

 private:
  void append(const std::string& line, bool normal);
  void applyKey(const TermHistory::KeyMove& move);
  void sendLink(const std::string& cmd, const TermCommand& row);

  TermHost& host_;
  TermLink& link_;
  TermHistory history_;
  std::int32_t pending_ = 0;
  bool sending_ = false;
  bool unloadRequested_ = false;
};

}  // namespace tev::terminal
