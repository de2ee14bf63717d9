#pragma once
// What the terminal does with a typed line: one table of its own local
// commands and of the link-command prefixes it treats apart, tried in order
// on the upper-cased line (the first row that matches wins), and the texts it
// shows for the link's result codes.

#include <cstdint>
#include <string>
#include <string_view>

namespace tev::terminal {

enum class TermAction {
  StatusWindow,  // "S": shows or hides the status register window
  Service,       // the service command: lifts the restricted state
  Calculator,    // "!" and an expression
  ExtMonitor,    // "#" and four digits: an extended monitor, answered locally
  Link,          // handed to the link; the row says what follows a send
};

// What follows a link command's successful send.
enum class AfterSend {
  AwaitAnswer,      // one answer is awaited
  OkNoAnswer,       // "OK" is shown, the motor state redrawn, no answer awaited
  RedrawNoAnswer,   // the motor state redrawn, no answer awaited
  AwaitAndRedraw,   // one answer awaited, the motor state redrawn right after the send
};

enum class Match { Exact, Prefix, ExtMonitorToken, Any };

struct TermCommand {
  std::string_view name;  // for tests and messages
  Match match = Match::Any;
  std::string_view text;  // compared on the upper-cased line
  TermAction action = TermAction::Link;
  bool echo = true;       // the line is appended before it runs
  bool stored = true;     // the line enters the history
  bool stopsMonitors = false;  // running monitors stop before the send (reset words)
  AfterSend after = AfterSend::AwaitAnswer;
};

// The service command that lifts the restricted state.
inline constexpr std::string_view kServiceCommand = "MERVLATH";

// The row for the upper-cased line `cmd` (never null: the last row takes any line).
const TermCommand& classifyCommand(std::string_view cmd);

// The line shown for a result code of the link other than 0.
std::string_view resultCodeText(std::int32_t code);

// The text upper-cased as a whole (ASCII letters; other characters as they are).
std::string upperCased(std::string_view text);

}  // namespace tev::terminal
