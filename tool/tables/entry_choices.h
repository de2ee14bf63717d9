#pragma once
// The fixed choice lists of the operation-table entry editor as data: each
// entry's display text and the value it keeps (the list's hidden column),
// in list order. Qt-free; the editor's window fills its combo boxes from
// them and reads a choice as the value of the selected entry.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/tables/entry_frames.h"

namespace tev::model {
class TableModel;
}

namespace tev::tables {

struct Choice {
  std::string text;
  std::int32_t value = 0;
  friend bool operator==(const Choice&, const Choice&) = default;
};
using Choices = std::vector<Choice>;

// The lists vFillChoiceLists fills, by the name of their control.
enum class ChoiceList {
  YesNo,       // cmbM, cmbMPara, cmbContinue, cmbPosi
  AccDecType,  // cmbAccType(0/5), cmbDecType(0/5)
  OrgDir,
  OrgSig,      // cmbOrgSig1, cmbOrgSig2
  OrgSig3,     // by the UI language
  OrgSel,
  DataType,
  NoType,      // cmbNoType(0..3)
  SetType,
  Entry,
  Command,
  Seitei,      // cmbSeitei(0/5): "#90:" ...
  SpeedSel,    // "#64:" ...
  AccSel,      // "#72:" ...
  DecSel,      // "#76:" ...
  Dir,
  CondCode,
  OpeCode,
  Param0Nums,   // cmbParam0 for command 0
  Param0Kinds,  // cmbParam0 for command 1
};

Choices choices(ChoiceList list, std::int32_t language, const TextOf& text);
// vFillCodeList's entries: one per present operation-type name, in type
// order (TABLE_NAME.CSV may name type 32, which the register word cannot
// hold; the fit rule refuses it).
Choices codeChoices(const model::TableModel& names, std::int32_t language);
// The position of the first entry keeping `value`, or -1.
std::int32_t positionOf(const Choices& list, std::int32_t value);

// The fit of a number in its field of the entry's words.
enum class EntryField {
  Type,       // wType, register bits 0-4: 0..31
  Data,       // wData, parameter word 1: any 32-bit value
  CmpValue,   // wCmpValue, 24 bits signed: -8388608..8388607
  Data16,     // the dwell, parameter word 0 shown unsigned: 0..65535
  NextTable,  // wNextTable, register bits 8-13: 0..63
  TableNo,    // wTableNo of a branch: 0..63
};
struct FieldRange {
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  friend bool operator==(const FieldRange&, const FieldRange&) = default;
};
FieldRange fieldRange(EntryField field);
bool fitsField(EntryField field, std::int64_t value);

// The numbers the reference lists and the calculation's target list offer:
// parameters 0..127 and monitors 300..427, so that every choice fits its bits.
inline constexpr std::int32_t kLastReferenceParam = 127;
inline constexpr std::int32_t kFirstReferenceMonitor = 300;
inline constexpr std::int32_t kLastReferenceMonitor = 427;

}  // namespace tev::tables
