#pragma once
// The words of the text command language other than parameter expressions:
// the link words, the numbered commands "@1" to "@99" and the mnemonics, each
// with the command it sends and its arguments in the order of the member
// whose request it sends.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "link/frame/command_codes.h"

namespace tev::link::textcmd {

// What a word does besides sending its command.
enum class WordKind : std::uint8_t {
  Nop,           // one NOP frame and a wait; no request
  Ini,           // the link's INI exchange; no request
  Plain,         // one request with the caller's event flag
  StringWrite,   // one request whose argument is the rest of the line, as text
  WaitingReset,  // a restart: always sent waiting, then the link is initialised again
  AllReset,      // the all reset: caller's event flag, then one initialisation
};

struct ArgSpec {
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
  bool referenceAllowed = false;  // a "#" or "##" mark is ignored instead of refused
  std::uint8_t maxChars = 0;      // longest argument text, every character counted; 0: no limit of its own
};

inline constexpr std::size_t kMaxWordArgs = 7;

struct WordEntry {
  std::string_view word;  // as typed; link words and mnemonics begin with a double quote
  COMMAND_CODE code = HOSTCOM_SYS_NOP;
  WordKind kind = WordKind::Plain;
  bool ignoresRest = false;  // whatever follows the word is ignored
  std::uint8_t argCount = 0;
  std::array<ArgSpec, kMaxWordArgs> args{};
};

// Every word, in the order of its command codes within its group.
std::span<const WordEntry> vocabulary();

// The entry whose word equals `word`, ignoring the case of ASCII letters.
const WordEntry* findWord(std::string_view word);

}  // namespace tev::link::textcmd
