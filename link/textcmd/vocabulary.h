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

// The field of the request an argument goes to, and what it holds there. A
// number that does not fit its field refuses the line: cut to the field, it
// would send another value, and a number that names something (a parameter,
// a table entry, an I/O block or bit, a memory address) would name another.
enum class ArgField : std::uint8_t {
  Word,        // a 32-bit value: any number of the syntax
  Half,        // a 16-bit value: -32768 to 65535 (a signed or an unsigned reading of its bits)
  HalfNumber,  // a 16-bit number that names something: 0 to 65535, written without a sign
  WordNumber,  // a 32-bit number that names something: written without a sign (hexadecimal up to FFFFFFFF)
};

// Whether `value`, read from a text written with a sign or not, fits `field`.
bool fitsField(ArgField field, std::int32_t value, bool negative);

struct ArgSpec {
  std::int32_t min = std::numeric_limits<std::int32_t>::min();
  std::int32_t max = std::numeric_limits<std::int32_t>::max();
  bool referenceAllowed = false;  // a "#" or "##" mark is ignored instead of refused
  std::uint8_t maxChars = 0;      // longest argument text, every character counted; 0: no limit of its own
  ArgField field = ArgField::Word;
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
