/*
 * Runs a typed line from the entry field to its effect and back to the result pane. send()
 * classifies the line, updates the history, then answers locally or hands the line to the link;
 * answer() later settles one awaited reply. pending_ joins the two by counting the replies still
 * due, while sending_ and unloadRequested_ hold back a close until send() has finished with the
 * window.
 */
#include "tool/terminal/term_core.h"

#include <algorithm>

#include "tool/services/eval/script_eval.h"
#include "tool/services/lang/text_fill.h"
#include "tool/terminal/term_commands.h"

namespace tev::terminal {

namespace {

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::optional<OneLine> oneLineEntry(std::string_view text, std::size_t cursor) {
  cursor = std::min(cursor, text.size());
  std::size_t ending = cursor;
  while (ending > 0 && isLineBreak(text[ending - 1])) --ending;
  // Joins the text around the dropped breaks: "ab\r\ncd" with the cursor at 4 becomes "abcd" with
  // the cursor at 2.
  OneLine kept{std::string(text.substr(0, ending)) + std::string(text.substr(cursor)), ending};
  if (kept.text.find_first_of("\r\n") != std::string::npos) return std::nullopt;
  return kept;
}

std::int32_t lineCount(std::string_view text) {
  std::int32_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isLineBreak(text[i])) continue;
    // CR LF counts as one break, and a break at the very end opens no new line: "a\r\nb\r\n" gives
    // 2.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (i + 1 < text.size()) ++lines;
  }
  return lines;
}

void TermCore::load(const std::vector<std::string>& lines) {
  unloadRequested_ = false;
  sending_ = false;
  pending_ = 0;
  history_.clear();
  history_.load(lines);
  host_.showDropDown(history_.dropDown());
}

void TermCore::append(const std::string& line, bool normal) {
  host_.appendResult(line);
  if (normal) host_.refreshStatus();
}

void TermCore::send() {
  const std::string typed = host_.entryText();
  if (typed.empty()) return;
  // A further line may go out while one reply is due; with two due the send is dropped silently
  // and the entry keeps its text.
  if (pending_ > 1) return;
  if (typed.find_first_of("\r\n") != std::string::npos) return refuseLines(typed);
  // Set from here on, not only around the hand-over: the echo lets window
  // events run too, and a close then must also wait for the send's end.
  sending_ = true;
  host_.setEntryEnabled(false, false);
  const std::string cmd = upperCased(typed);
  const TermCommand& row = classifyCommand(cmd);
  if (row.echo) append(cmd, true);
  if (row.stored) {
    // Calculator input keeps its typed case in the history; other stored lines go in upper-cased,
    // as they are sent.
    history_.update(row.action == TermAction::Calculator ? typed : cmd);
  } else {
    history_.emptyDropDown();
  }
  host_.showDropDown(history_.dropDown());
  history_.resetPos();
  switch (row.action) {
    case TermAction::StatusWindow: host_.toggleStatusWindow(); break;
    case TermAction::Service: host_.liftRestriction(); break;
    case TermAction::Calculator: append(host_.calculate(std::string_view(typed).substr(1)), true); break;
    case TermAction::ExtMonitor: {
      std::int32_t number = 0;
      services::wGetParamTokenNo(cmd, number);
      append(host_.extMonitorLine(number), true);
      break;
    }
    case TermAction::Link: sendLink(cmd, row); break;
  }
  host_.setEntryEnabled(true, true);
  host_.setEntryText({});
  sending_ = false;
  // Kept as the last step: no member is touched after unloadNow(), so the host may tear the window
  // down there.
  if (unloadRequested_) {
    unloadRequested_ = false;
    host_.unloadNow();
  }
}

void TermCore::sendLink(const std::string& cmd, const TermCommand& row) {
  if (row.stopsMonitors) host_.stopAction();
  // A reset word's send waits through the drive's restart.
  if (row.stopsMonitors) host_.setBusyPointer(true);
  const std::int32_t ret = link_.execText(cmd);
  if (row.stopsMonitors) host_.setBusyPointer(false);
  // A failed send leaves pending_ alone, since no reply is awaited for it, and its text is
  // appended without a status refresh.
  if (ret != 0) {
    append(std::string(resultCodeText(ret)), false);
    return;
  }
  switch (row.after) {
    case AfterSend::OkNoAnswer:
      append("OK", true);
      host_.redrawMotorStatus();
      break;
    case AfterSend::RedrawNoAnswer: host_.redrawMotorStatus(); break;
    case AfterSend::AwaitAnswer: ++pending_; break;
    case AfterSend::AwaitAndRedraw:
      ++pending_;
      host_.redrawMotorStatus();
      break;
  }
}

void TermCore::refuseLines(std::string_view text) {
  append(services::csGetLangTextFilled(kTextLinesRefused, {std::to_string(lineCount(text))}), false);
}

void TermCore::resend() {
  if (history_.entries().empty()) return;
  // send() reads the entry field, so the newest command has to be placed there first.
  host_.setEntryText(history_.entries().front());
  send();
}

void TermCore::clearHistory() {
  history_.clear();
  host_.showDropDown(history_.dropDown());
}

void TermCore::answer(std::int32_t ch, std::int32_t key) {
  // Counted down before the text is fetched, so an unreadable reply settles its send too.
  --pending_;
  const std::string text = link_.answerText(ch, key);
  if (text == kReceiveErrorText) {
    append(text, false);
  } else {
    append("->" + text, true);
  }
}

void TermCore::applyKey(const TermHistory::KeyMove& move) {
  if (move.select) host_.selectDropDown(*move.select);
  if (move.clearEntry) {
    host_.selectDropDown(-1);
    host_.setEntryText({});
  }
}

void TermCore::keyUp() { applyKey(history_.up()); }
void TermCore::keyDown() { applyKey(history_.down()); }

// While a send runs the request is only noted; send() carries it out at its end.
bool TermCore::requestUnload() {
  if (!sending_) return true;
  unloadRequested_ = true;
  return false;
}

}  // namespace tev::terminal
