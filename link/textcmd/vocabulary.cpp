#include "link/textcmd/vocabulary.h"

#include <initializer_list>

namespace tev::link::textcmd {

namespace {

// Argument shapes.
constexpr ArgSpec any() { return {}; }
constexpr ArgSpec range(std::int32_t min, std::int32_t max) { return {min, max, false, 0}; }
constexpr ArgSpec flag() { return range(0, 1); }
constexpr ArgSpec flagOrReference() { return {0, 1, true, 0}; }
constexpr ArgSpec anyOrReference() { return {.referenceAllowed = true}; }
constexpr ArgSpec chars(std::uint8_t n) { return {.maxChars = n}; }

constexpr WordEntry entry(std::string_view word, COMMAND_CODE code, std::initializer_list<ArgSpec> args = {},
                          WordKind kind = WordKind::Plain, bool ignoresRest = false) {
  WordEntry e{word, code, kind, ignoresRest, static_cast<std::uint8_t>(args.size()), {}};
  std::size_t i = 0;
  for (const ArgSpec& a : args) e.args[i++] = a;
  return e;
}
constexpr WordEntry ignoringRest(std::string_view word, COMMAND_CODE code) {
  return entry(word, code, {}, WordKind::Plain, true);
}
constexpr WordEntry waitingReset(std::string_view word, COMMAND_CODE code) {
  return entry(word, code, {}, WordKind::WaitingReset);
}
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
  entry("@64", HOSTCOM_AT_SUB_GEN_GETDRVCONDI, {flagOrReference()}),
  entry("@71", HOSTCOM_AT_SUB_GEN_SET_1ASSIGN, {flag(), flag(), flag(), any(), any(), any(), any()}),
  ignoringRest("@72", HOSTCOM_AT_SUB_GEN_GET_IOINI),
  entry("@73", HOSTCOM_AT_SUB_GEN_SET_IOINI, {any(), any()}),
  entry("@74", HOSTCOM_AT_SUB_GEN_GET_ASSIGN, {flag(), flag(), any(), any()}),
  ignoringRest("@75", HOSTCOM_AT_SUB_GEN_STR_ASSIGN),
  entry("@76", HOSTCOM_AT_SUB_GEN_SET_ASSIGN, {flag(), flag(), flag(), any(), any(), any(), any()}),
  ignoringRest("@77", HOSTCOM_AT_SUB_GEN_REG_ASSIGN),
  entry("@78", HOSTCOM_AT_SUB_GEN_GET_IOLOGIC, {flag()}),
  entry("@79", HOSTCOM_AT_SUB_GEN_SET_IOLOGIC, {flag(), any(), any()}),
  entry("@80", HOSTCOM_AT_SUB_GEN_GET_TBL, {any()}),
  entry("@81", HOSTCOM_AT_SUB_GEN_SET_TBL, {any(), any(), any(), any()}),
  entry("@84", HOSTCOM_AT_SUB_GEN_GET_IOVOL),
  entry("@90", HOSTCOM_AT_SUB_GEN_ALLRESET, {anyOrReference()}, WordKind::AllReset),
  entry("@94", HOSTCOM_AT_SUB_GEN_BASESTR),
  entry("@95", HOSTCOM_AT_SUB_GEN_ADJSTSTR),
  waitingReset("@96", HOSTCOM_AT_SUB_GEN_DRVRST),
  waitingReset("@97", HOSTCOM_AT_SUB_GEN_DRVRST_HOLD),
  waitingReset("@98", HOSTCOM_AT_SUB_GEN_DRVRST_SRV),
  entry("@99", HOSTCOM_AT_SUB_GEN_SCRTPRM, {flagOrReference()}),

  waitingReset("\"RST", HOSTCOM_MNTN_SOFT_RESET),
  entry("\"SVON", HOSTCOM_MNTN_SUB_SRV_ON),
  entry("\"SVOFF", HOSTCOM_MNTN_SUB_SRV_OFF),
  entry("\"GMS", HOSTCOM_MNTN_SUB_MCR_GMS, {any(), any()}),
  entry("\"GMSX", HOSTCOM_MNTN_SUB_MCR_GMSX, {any(), any(), any()}),
  entry("\"GMSM", HOSTCOM_MNTN_SUB_MCR_GMSM, {any(), any(), any(), any()}),
  entry("\"CPW", HOSTCOM_MNTN_SUB_BC_CPW, {any(), any()}),
  entry("\"CPR", HOSTCOM_MNTN_SUB_BC_CPR, {any()}),
  entry("\"CMR", HOSTCOM_MNTN_SUB_BC_CMR, {any()}),
  entry("\"DAO", HOSTCOM_MNTN_SUB_DAC_DAO, {range(0, 5), any()}),
  entry("\"DAW", HOSTCOM_MNTN_SUB_DAC_DAW, {range(0, 5), range(0, 4), any()}),
  entry("\"FWOPN", HOSTCOM_MNTN_SUB_FILE_FWOPN, {any()}),
  entry("\"FROPN", HOSTCOM_MNTN_SUB_FILE_FROPN, {any()}),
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
  entry("\"BPW", HOSTCOM_MNTN_SUB_BASEPRM_BPW, {any(), any()}),
  entry("\"BPR", HOSTCOM_MNTN_SUB_BASEPRM_BPR, {any()}),
  entry("\"APW", HOSTCOM_MNTN_SUB_AJSTPRM_APW, {any(), any()}),
  entry("\"APR", HOSTCOM_MNTN_SUB_AJSTPRM_APR, {any()}),
  entry("\"RB", HOSTCOM_MNTN_MEM_RD_BYTE, {any()}),
  entry("\"RW", HOSTCOM_MNTN_MEM_RD_WORD, {any()}),
  entry("\"RDW", HOSTCOM_MNTN_MEM_RD_LWORD, {any()}),
  entry("\"MB", HOSTCOM_MNTN_MEM_WR_BYTE, {any(), chars(2)}),
  entry("\"MW", HOSTCOM_MNTN_MEM_WR_WORD, {any(), chars(4)}),
  entry("\"MDW", HOSTCOM_MNTN_MEM_WR_LWORD, {any(), chars(8)}),
});
// clang-format on

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const WordEntry> vocabulary() { return kWords; }

const WordEntry* findWord(std::string_view word) {
  for (const WordEntry& e : kWords) {
    if (equalsIgnoringCase(e.word, word)) return &e;
  }
  return nullptr;
}

}  // namespace tev::link::textcmd
