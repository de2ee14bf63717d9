/*
 * Holds the table that ties each typed word to its command, its kind and the rules for its
 * arguments, with the lookup and the field check that go with it. parseTextLine finds a row
 * through findWord, copies its code and kind, and tests each argument against the row's ArgSpec
 * and fitsField. The kind later selects the branch in ParseTextCommand, so a new word of an
 * existing kind needs only a row, while a new kind needs handling there too. The table is a
 * compile-time constant, so lookups share no changing state.
 */
#include "link/textcmd/vocabulary.h"

#include <initializer_list>

namespace tev::link::textcmd {

namespace {

// Argument shapes. The ranged ones go to 16-bit fields, which their ranges fit.
constexpr ArgSpec any() { return {}; }
constexpr ArgSpec half() { return {.field = ArgField::Half}; }
// The mark is dropped after the check: "@90:#5" sends the same argument as "@90:5".
constexpr ArgSpec halfOrReference() { return {.referenceAllowed = true, .field = ArgField::Half}; }
// For numbers that name something. Even "-0" is refused, since the written sign counts and not
// just the value.
constexpr ArgSpec number() { return {.field = ArgField::HalfNumber}; }
// "FFFFFFFF" is read as -1 but carries no sign, so it passes; "-1" has the same bits and is
// refused. The default min and max must stay wide for this to work.
constexpr ArgSpec wordNumber() { return {.field = ArgField::WordNumber}; }
// The values follow the member order of ArgSpec: no reference mark, and 0 for no text limit of its
// own. Both bounds must fit 16 bits, or fitsField refuses part of the range.
constexpr ArgSpec range(std::int32_t min, std::int32_t max) { return {min, max, false, 0, ArgField::Half}; }
constexpr ArgSpec flag() { return range(0, 1); }
constexpr ArgSpec flagOrReference() { return {0, 1, true, 0, ArgField::Half}; }
// Accepts the same texts as flagOrReference, because 0 and 1 fit either field; only the stated
// width differs.
constexpr ArgSpec wordFlagOrReference() { return {0, 1, true, 0, ArgField::Word}; }
// Limits the text and not the value, and blanks and an "H" count as well: with chars(2), "FF"
// passes as 255 but "HFF" and "0FF" are refused.
constexpr ArgSpec chars(std::uint8_t n) { return {.maxChars = n}; }

// Builds one row and takes argCount from the list, so the count cannot drift from the rules given.
// A list longer than kMaxWordArgs would index past e.args, which stops the build because kWords is
// evaluated at compile time. "@71" already uses all seven places.
constexpr WordEntry entry(std::string_view word, COMMAND_CODE code, std::initializer_list<ArgSpec> args = {},
                          WordKind kind = WordKind::Plain, bool ignoresRest = false) {
  WordEntry e{word, code, kind, ignoresRest, static_cast<std::uint8_t>(args.size()), {}};
  std::size_t i = 0;
  for (const ArgSpec& a : args) e.args[i++] = a;
  return e;
}
// The parser returns before it looks at what follows, so "@72:5" acts like "@72". A plain word
// without arguments refuses even a bare colon, as in "@1:".
constexpr WordEntry ignoringRest(std::string_view word, COMMAND_CODE code) {
  return entry(word, code, {}, WordKind::Plain, true);
}
// Takes no arguments, so "@96:1" is refused. The kind sends the line through runRestart, which
// ignores the caller's event flag.
constexpr WordEntry waitingReset(std::string_view word, COMMAND_CODE code) {
  return entry(word, code, {}, WordKind::WaitingReset);
}
// The argument count stays 0, yet text is required: the parser tests this kind before it looks at
// the count.
constexpr WordEntry stringWrite(std::string_view word, COMMAND_CODE code) {
  return entry(word, code, {}, WordKind::StringWrite);
}


// clang-format off
constexpr auto kWords = std::to_array<WordEntry>({
  entry("\"NOP", HOSTCOM_SYS_NOP, {}, WordKind::Nop),
  entry("\"INI", HOSTCOM_SYS_COM_CONTROL_INI, {}, WordKind::Ini),

  entry("@1", HOSTCOM_AT_SUB_GEN_ABORT),
  entry("@2", HOSTCOM_AT_SUB_GEN_STOP),
  entry("@3", HOSTCOM_AT_SUB_GEN_START, {range(0, 63)}),
  entry("@4", HOSTCOM_AT_SUB_GEN_RESET),
  entry("@5", HOSTCOM_AT_SUB_GEN_OPMODE, {flag()}),
  entry("@8", HOSTCOM_AT_SUB_GEN_SERVO, {flag()}),
  entry("@10", HOSTCOM_AT_SUB_GEN_OFFSET, {any()}),
  entry("@11", HOSTCOM_AT_SUB_GEN_JOG, {range(-1, 1)}),
  entry("@13", HOSTCOM_AT_SUB_GEN_CRDNT, {any()}),
  entry("@14", HOSTCOM_AT_SUB_GEN_IAJST),
  entry("@16", HOSTCOM_AT_SUB_GEN_RGPRM),
  entry("@17", HOSTCOM_AT_SUB_GEN_SVEMU, {flag(), any()}),
  entry("@18", HOSTCOM_AT_SUB_GEN_GET_SVEMU),
  entry("@19", HOSTCOM_AT_SUB_GEN_CLSEHST),
  entry("@44", HOSTCOM_AT_SUB_GEN_ROMVER),
  entry("@50", HOSTCOM_AT_SUB_GEN_GETERR),
  entry("@51", HOSTCOM_AT_SUB_GEN_GETERRNEXT),
  entry("@52", HOSTCOM_AT_SUB_GEN_GETEHST),
  entry("@53", HOSTCOM_AT_SUB_GEN_GETEHSTNEXT),
  entry("@54", HOSTCOM_AT_SUB_GEN_GETERR_DRCT, {range(1, 16)}),
  entry("@55", HOSTCOM_AT_SUB_GEN_GETEHST_DRCT, {range(1, 16)}),
  entry("@64", HOSTCOM_AT_SUB_GEN_GETDRVCONDI, {wordFlagOrReference()}),
  entry("@71", HOSTCOM_AT_SUB_GEN_SET_1ASSIGN, {flag(), flag(), flag(), wordNumber(), wordNumber(), wordNumber(), wordNumber()}),
  ignoringRest("@72", HOSTCOM_AT_SUB_GEN_GET_IOINI),
  entry("@73", HOSTCOM_AT_SUB_GEN_SET_IOINI, {any(), any()}),
  entry("@74", HOSTCOM_AT_SUB_GEN_GET_ASSIGN, {flag(), flag(), wordNumber(), wordNumber()}),
  ignoringRest("@75", HOSTCOM_AT_SUB_GEN_STR_ASSIGN),
  entry("@76", HOSTCOM_AT_SUB_GEN_SET_ASSIGN, {flag(), flag(), flag(), wordNumber(), wordNumber(), wordNumber(), wordNumber()}),
  ignoringRest("@77", HOSTCOM_AT_SUB_GEN_REG_ASSIGN),
  entry("@78", HOSTCOM_AT_SUB_GEN_GET_IOLOGIC, {flag()}),
  entry("@79", HOSTCOM_AT_SUB_GEN_SET_IOLOGIC, {flag(), any(), any()}),
  entry("@80", HOSTCOM_AT_SUB_GEN_GET_TBL, {number()}),
  entry("@81", HOSTCOM_AT_SUB_GEN_SET_TBL, {number(), half(), half(), any()}),
  entry("@84", HOSTCOM_AT_SUB_GEN_GET_IOVOL),
  entry("@90", HOSTCOM_AT_SUB_GEN_ALLRESET, {halfOrReference()}, WordKind::AllReset),
  entry("@94", HOSTCOM_AT_SUB_GEN_BASESTR),
  entry("@95", HOSTCOM_AT_SUB_GEN_ADJSTSTR),
  waitingReset("@96", HOSTCOM_AT_SUB_GEN_DRVRST),
  waitingReset("@97", HOSTCOM_AT_SUB_GEN_DRVRST_HOLD),
  waitingReset("@98", HOSTCOM_AT_SUB_GEN_DRVRST_SRV),
  entry("@99", HOSTCOM_AT_SUB_GEN_SCRTPRM, {flagOrReference()}),

  waitingReset("\"RST", HOSTCOM_MNTN_SOFT_RESET),
  entry("\"SVON", HOSTCOM_MNTN_SUB_SRV_ON),
  entry("\"SVOFF", HOSTCOM_MNTN_SUB_SRV_OFF),
  entry("\"GMS", HOSTCOM_MNTN_SUB_MCR_GMS, {half(), half()}),
  entry("\"GMSX", HOSTCOM_MNTN_SUB_MCR_GMSX, {half(), half(), half()}),
  entry("\"GMSM", HOSTCOM_MNTN_SUB_MCR_GMSM, {half(), half(), half(), half()}),
  entry("\"CPW", HOSTCOM_MNTN_SUB_BC_CPW, {number(), any()}),
  entry("\"CPR", HOSTCOM_MNTN_SUB_BC_CPR, {number()}),
  entry("\"CMR", HOSTCOM_MNTN_SUB_BC_CMR, {number()}),
  entry("\"DAO", HOSTCOM_MNTN_SUB_DAC_DAO, {range(0, 5), half()}),
  entry("\"DAW", HOSTCOM_MNTN_SUB_DAC_DAW, {range(0, 5), range(0, 4), half()}),
  entry("\"FWOPN", HOSTCOM_MNTN_SUB_FILE_FWOPN, {number()}),
  entry("\"FROPN", HOSTCOM_MNTN_SUB_FILE_FROPN, {number()}),
  entry("\"FCLS", HOSTCOM_MNTN_SUB_FILE_FCLS),
  entry("\"FDW", HOSTCOM_MNTN_SUB_FILE_FDW, {any(), any()}),
  entry("\"FDRN", HOSTCOM_MNTN_SUB_FILE_FDRN),
  stringWrite("\"PSAW", HOSTCOM_MNTN_SUB_STR_PSAW),
  entry("\"PSAR", HOSTCOM_MNTN_SUB_STR_PSAR),
  stringWrite("\"PSBW", HOSTCOM_MNTN_SUB_STR_PSBW),
  entry("\"PSBR", HOSTCOM_MNTN_SUB_STR_PSBR),
  stringWrite("\"PSCW", HOSTCOM_MNTN_SUB_STR_PSCW),
  entry("\"PSCR", HOSTCOM_MNTN_SUB_STR_PSCR),
  stringWrite("\"PSDW", HOSTCOM_MNTN_SUB_STR_PSDW),
  entry("\"PSDR", HOSTCOM_MNTN_SUB_STR_PSDR),
  entry("\"BPW", HOSTCOM_MNTN_SUB_BASEPRM_BPW, {number(), any()}),
  entry("\"BPR", HOSTCOM_MNTN_SUB_BASEPRM_BPR, {number()}),
  entry("\"APW", HOSTCOM_MNTN_SUB_AJSTPRM_APW, {number(), any()}),
  entry("\"APR", HOSTCOM_MNTN_SUB_AJSTPRM_APR, {number()}),
  entry("\"RB", HOSTCOM_MNTN_MEM_RD_BYTE, {wordNumber()}),
  entry("\"RW", HOSTCOM_MNTN_MEM_RD_WORD, {wordNumber()}),
  entry("\"RDW", HOSTCOM_MNTN_MEM_RD_LWORD, {wordNumber()}),
  entry("\"MB", HOSTCOM_MNTN_MEM_WR_BYTE, {wordNumber(), chars(2)}),
  entry("\"MW", HOSTCOM_MNTN_MEM_WR_WORD, {wordNumber(), chars(4)}),
  entry("\"MDW", HOSTCOM_MNTN_MEM_WR_LWORD, {wordNumber(), chars(8)}),
});
// clang-format on

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Comparing lengths first keeps "@1" from matching the start of "@10" and keeps the index inside
// both texts. Only A to Z are folded, so the result does not depend on the locale and bytes above
// ASCII must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

// The sign is passed apart from the value because the value alone cannot show it: -1 may come from
// "-1" or from "FFFFFFFF".
bool fitsField(ArgField field, std::int32_t value, bool negative) {
  switch (field) {
    case ArgField::Word: return true;
    // Both readings of 16 bits are allowed, so -1 and 65535 pass and fill the field with the same
    // bits; 65536 would be cut to 0 and is refused.
    case ArgField::Half: return value >= std::numeric_limits<std::int16_t>::min() &&
                                value <= std::numeric_limits<std::uint16_t>::max();
    case ArgField::HalfNumber: return !negative && value >= 0 && value <= std::numeric_limits<std::uint16_t>::max();
    case ArgField::WordNumber: return !negative;
  }
  // Reached only by a value outside the enumerators; it refuses the argument.
  return false;
}

// The span views the static table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const WordEntry> vocabulary() { return kWords; }

// Scans the rows in order and returns a pointer into the static table, or null when no word
// matches, which the caller must test. The word must come without trailing white space, as
// parseTextLine hands it over; a leading blank makes the lookup fail.
const WordEntry* findWord(std::string_view word) {
  for (const WordEntry& e : kWords) {
    if (equalsIgnoringCase(e.word, word)) return &e;
  }
  return nullptr;
}

}  // namespace tev::link::textcmd
