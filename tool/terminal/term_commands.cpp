/*
 * Sorts an upper-cased terminal line into one table row, which tells TermCore::send what to do
 * with it, and words the link's result codes. The tables are constant and the functions keep no
 * state, so the row reference returned stays valid for the program's run.
 */
#include "tool/terminal/term_commands.h"

#include <array>

#include "tool/services/eval/script_eval.h"

namespace tev::terminal {
namespace {

// The catch-all row must stay last, or the rows after it would never be reached. "S" is exact, so
// "S1" goes to the link as a plain command, while "@901" still matches the "@90" prefix and is
// treated as a reset.
constexpr std::array<TermCommand, 13> kCommands = {{
    {"status window", Match::Exact, "S", TermAction::StatusWindow, false, false},
    {"service", Match::Exact, kServiceCommand, TermAction::Service, false, false},
    {"calculator", Match::Prefix, "!", TermAction::Calculator, false, true},
    {"extended monitor", Match::ExtMonitorToken, "#", TermAction::ExtMonitor},
    {"soft reset", Match::Prefix, "\"RST", TermAction::Link, true, true, true, AfterSend::OkNoAnswer},
    {"reset 90", Match::Prefix, "@90", TermAction::Link, true, true, true, AfterSend::OkNoAnswer},
    {"reset 96", Match::Prefix, "@96", TermAction::Link, true, true, true, AfterSend::OkNoAnswer},
    {"reset 97", Match::Prefix, "@97", TermAction::Link, true, true, true, AfterSend::OkNoAnswer},
    {"reset 98", Match::Prefix, "@98", TermAction::Link, true, true, true, AfterSend::OkNoAnswer},
    {"no operation", Match::Prefix, "\"NOP", TermAction::Link, true, true, false, AfterSend::OkNoAnswer},
    {"initialisation", Match::Exact, "\"INI", TermAction::Link, true, true, false, AfterSend::RedrawNoAnswer},
    {"motor-less switch", Match::Prefix, "@17", TermAction::Link, true, true, false, AfterSend::AwaitAndRedraw},
    {"link command", Match::Any, "", TermAction::Link},
}};

bool matches(const TermCommand& c, std::string_view cmd) {
  switch (c.match) {
    case Match::Exact: return cmd == c.text;
    case Match::Prefix: return cmd.starts_with(c.text);
    case Match::ExtMonitorToken: {
      std::int32_t number = 0;
      // Only the sign of the result counts here; TermCore::send parses the number again.
      return services::wGetParamTokenNo(cmd, number) >= 0;
    }
    case Match::Any: return true;
  }
  return false;
}

struct CodeText {
  std::int32_t code;
  std::string_view text;
};
constexpr CodeText kCodeTexts[] = {
    {-2, "Command Error!!"}, {-3, "Parameter Error!!"}, {-4, "Timeout"},         {-5, "No CH Open!!"},
    {-6, "Send Error!!"},    {-7, "DA Error!!"},        {-8, "Checksum Error!!"}, {-9, "Timeout"},
    {-10, "Sequence Error!!"}, {-11, "Out of Range!!"},
};

}  // namespace

const TermCommand& classifyCommand(std::string_view cmd) {
  for (const TermCommand& c : kCommands) {
    if (matches(c, cmd)) return c;
  }
  return kCommands.back();
}

// Code -4 gives "Timeout"; a code without a row, such as -1, gives the general text.
std::string_view resultCodeText(std::int32_t code) {
  for (const CodeText& c : kCodeTexts) {
    if (c.code == code) return c.text;
  }
  return "Execute Error!!";
}

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes outside a to z pass unchanged, so multi-byte UTF-8 characters survive and the length
    // stays the same.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace tev::terminal
