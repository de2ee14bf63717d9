#pragma once
// One row of a command table: an IAmp command (its synchronous and Ev
// members), the command code it sends, where each of the members' inputs goes
// in the request and where each synchronous output comes from in the answer.
// The control runs every member named in a row through the same two method
// forms (command_members.cpp), so a new command is one row.
//
// Inputs and outputs are listed in the members' parameter order (after hCh;
// outputs before the error tail). Field numbers are the layouts' names:
// toH(1) is hData1, toW(2) wData2.

#include <array>
#include <cstdint>
#include <span>

#include "link/control/amp_enums.h"
#include "link/control/member_arg.h"
#include "link/frame/frame.h"
#include "platform/automation/type_desc.h"

namespace tev::link::control {

struct InputPlace {
  enum class Kind : std::uint8_t {
    None,
    H,       // a 16-bit field: the argument's low 16 bits
    W,       // a 32-bit field: the whole argument
    Flag,    // a 16-bit field: 1 when the argument is not 0, else 0
    Option,  // the option byte in hData2: `at` is the bit, set when the argument is not 0
    Text,    // the layout's text field, in the ANSI code page, cut or padded with zero bytes
  };
  Kind kind = Kind::None;
  std::uint8_t at = 0;  // field index from 0, or the option bit
};

struct OutputPlace {
  enum class Kind : std::uint8_t {
    None,
    H,      // a 16-bit field; a 32-bit output takes it sign-extended
    HZero,  // a 16-bit field, zero-extended
    HLow8,  // the low 8 bits of a 16-bit field
    W,      // a 32-bit field
  };
  Kind kind = Kind::None;
  std::uint8_t at = 0;
};

constexpr InputPlace toH(int n) { return {InputPlace::Kind::H, static_cast<std::uint8_t>(n - 1)}; }
constexpr InputPlace toW(int n) { return {InputPlace::Kind::W, static_cast<std::uint8_t>(n - 1)}; }
constexpr InputPlace toFlag(int n) { return {InputPlace::Kind::Flag, static_cast<std::uint8_t>(n - 1)}; }
constexpr InputPlace toOption(std::uint8_t bit) { return {InputPlace::Kind::Option, bit}; }
constexpr InputPlace toText() { return {InputPlace::Kind::Text, 0}; }

constexpr OutputPlace fromH(int n) { return {OutputPlace::Kind::H, static_cast<std::uint8_t>(n - 1)}; }
constexpr OutputPlace fromHZero(int n) { return {OutputPlace::Kind::HZero, static_cast<std::uint8_t>(n - 1)}; }
constexpr OutputPlace fromHLow8(int n) { return {OutputPlace::Kind::HLow8, static_cast<std::uint8_t>(n - 1)}; }
constexpr OutputPlace fromW(int n) { return {OutputPlace::Kind::W, static_cast<std::uint8_t>(n - 1)}; }

// Whether the synchronous form returns the answer's text field as its string.
enum class ResultText : std::uint8_t { None, AnswerText };

// Where a row's members differ from the common method forms.
enum class RowQuirk : std::uint8_t {
  None,
  KeyKeptWithoutPort,  // without a port the key output keeps the caller's value
  EveryFailureIsNg,    // the Ev form reports every failure as RET_NG
};

inline constexpr automation::DispId kNoMember = 0;

struct CommandRow {
  automation::DispId sync = kNoMember;  // the synchronous member
  automation::DispId ev = kNoMember;    // the Ev member
  COMMAND_CODE code = HOSTCOM_SYS_NOP;
  std::array<InputPlace, 9> inputs{};
  std::array<OutputPlace, 5> outputs{};
  ResultText text = ResultText::None;
  RowQuirk quirk = RowQuirk::None;

  constexpr int inputCount() const {
    int n = 0;
    for (const InputPlace& p : inputs) n += p.kind != InputPlace::Kind::None ? 1 : 0;
    return n;
  }
  constexpr int outputCount() const {
    int n = 0;
    for (const OutputPlace& p : outputs) n += p.kind != OutputPlace::Kind::None ? 1 : 0;
    return n;
  }
};

// The command tables, one per command group.
std::span<const CommandRow> parameterCommands();    // parameters and link settings
std::span<const CommandRow> motionCommands();       // motion and operation
std::span<const CommandRow> alarmResetCommands();   // alarms, versions, identification strings, resets
std::span<const CommandRow> ioTableCommands();      // I/O assignment and operation tables
std::span<const CommandRow> streamCommands();       // streams and their preparation
std::span<const CommandRow> maintenanceCommands();  // maintenance

// Every table, in the order above.
std::array<std::span<const CommandRow>, 6> commandTables();

// The row whose synchronous or Ev member has this DISPID; null for none.
struct CommandMember {
  const CommandRow* row = nullptr;
  bool ev = false;
};
CommandMember findCommandMember(automation::DispId dispid);
// The first row that sends this code; null for none.
const CommandRow* findCommandRow(COMMAND_CODE code);

// The request's data area from the members' inputs, placed as the row says.
FrameFields requestFields(const CommandRow& row, std::span<const MemberArg> inputs);

}  // namespace tev::link::control
