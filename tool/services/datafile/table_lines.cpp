/*
 * Writes the operation table rows of the drive data text and reads them back. A row holds the
 * table number and the entry's three raw words in hexadecimal. Below it the writer adds "#" lines
 * that explain the same words in English, decoded through the table model and chosen by the
 * entry's type. The reader takes only the number and the words, at the fixed columns the writer
 * puts them in, and ignores the "#" lines. A change to the row layout must therefore be made on
 * both sides, while the wording of the notes has no effect on reading.
 */
#include "tool/services/datafile/table_lines.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "tool/services/datafile/text_columns.h"
#include "tool/services/model/table_codec.h"
#include "tool/services/model/table_model.h"

namespace tev::datafile {
namespace {

using Note = std::pair<std::u16string, std::u16string>;
// Passed to csGetTableTypeName so that the type name matches the other note texts, which are
// English literals whatever language the user has chosen.
constexpr std::int32_t kEnglish = 1;

std::u16string number(std::int64_t value) { return decimalText(value); }
// Takes a number rather than a bool: any value other than 0 counts as enabled.
std::u16string flag(std::int32_t value) { return value ? u"Enable" : u"Disable"; }
std::u16string curve(std::int32_t value) { return value ? u"S-curve" : u"Parity rate"; }

// A text from a code table; the code in decimal when the table has no text.
std::u16string coded(std::int32_t code, std::initializer_list<std::pair<std::int32_t, std::u16string_view>> texts) {
  for (const auto& [value, text] : texts) {
    if (value == code) return std::u16string(text);
  }
  return number(code);
}

// Names the parameter or monitor that an operand is taken from; a nonzero `monitor` selects the
// monitor wording. The prefix brings its own trailing blank, so "Comparison " with monitor 12
// gives the label "Comparison Monitoring No" and the value "12".
Note reference(std::u16string_view prefix, std::int32_t no, std::uint8_t monitor) {
  return {std::u16string(prefix) + (monitor ? u"Monitoring No" : u"Parameter No"), number(no)};
}

// Notes of a homing entry. The table format decides which decoded fields are used: with layoutS
// the general positioning fields, otherwise the wOrg fields, which also cover the direction and
// the signals. Reading the other group would describe values that do not belong to this layout.
void addType3(std::vector<Note>& notes, const model::DecodedTableEntry& d, bool layoutS) {
  if (layoutS) {
    notes.insert(notes.end(), {{u"Positioning width", number(d.wSeitei)},
                               {u"Accelaration time", number(d.wAccSel)},
                               {u"Decelaration time", number(d.wDecSel)},
                               {u"Accelaration type", curve(d.wAccType)},
                               {u"Decelaration type", curve(d.wDecType)},
                               {u"Dir. for rotation", number(d.wDir)}});
    return;
  }
  notes.insert(notes.end(), {{u"Homing direction", d.wOrgDir ? u"+" : u"-"},
                             {u"Positioning width", number(d.wOrgSeitei)},
                             {u"Accelaration time", number(d.wOrgAccSel)},
                             {u"Decelaration time", number(d.wOrgDecSel)},
                             {u"Accelaration type", curve(d.wOrgAccType)},
                             {u"Decelaration type", curve(d.wOrgDecType)},
                             {u"Hard OT signals", flag(d.wOrgSig1)},
                             {u"ORG signal", flag(d.wOrgSig2)},
                             {u"ORG during hard OT", flag(d.wOrgSig3)},
                             {u"ORG inside select", d.wOrgSel ? u"Inside" : u"Outside"}});
}

// Notes shared by absolute and incremental moves. The last note depends on wDataType: 0 means the
// target position stands in the entry itself, anything else means the entry names the parameter or
// monitor to take it from.
void addPositioning(std::vector<Note>& notes, const model::DecodedTableEntry& d) {
  const bool indirect = d.wDataType != 0;
  notes.insert(notes.end(), {{u"Positioning width", number(d.wSeitei)},
                             {u"Accelaration time", number(d.wAccSel)},
                             {u"Decelaration time", number(d.wDecSel)},
                             {u"Accelaration type", curve(d.wAccType)},
                             {u"Decelaration type", curve(d.wDecType)},
                             {u"Selecting velocity", number(d.wSpeedSel)},
                             {u"Dir. for rotation", number(d.wDir)},
                             {u"Direct or Indirect", indirect ? u"Indirect" : u"Direct"}});
  if (indirect) {
    notes.push_back(reference(u"", d.wRefNo, d.boRefMon));
  } else {
    notes.push_back({u"Target Position", number(d.wData)});
  }
}

// Notes of an entry that sets a parameter. The first four are written for every set type; the
// operands after them depend on the type, since each type uses other decoded fields.
void addSetParam(std::vector<Note>& notes, const model::DecodedTableEntry& d) {
  notes.insert(notes.end(),
               {{u"Type", coded(d.wSetType, {{0, u"Direct"},
                                             {1, u"Indirect"},
                                             {2, u"Unitary operation1"},
                                             {3, u"Unitary operation2"},
                                             {4, u"Binary operation1"},
                                             {5, u"Binary operation2"},
                                             {6, u"Binary operation3"}})},
                {u"Parameter No", number(d.wParamNo)},
                {u"Operator code", coded(d.wOpeCode, {{0, u"+"},
                                                      {1, u"-"},
                                                      {2, u"*"},
                                                      {3, u"/"},
                                                      {4, u"%"},
                                                      {8, u"BIT AND"},
                                                      {9, u"BIT OR"},
                                                      {10, u"BIT OR"},
                                                      {12, u"BIT RVRS"}})},
                {u"Registration", d.wEntry ? u"Registration" : u"No registration"}});
  // Types 0 and 2 work on a value in the entry, 1 and 3 on one reference, 4 and 5 on a reference
  // and a value, 6 on two references. Any other type gets no operand note, and its "Type" note
  // shows the bare number.
  switch (d.wSetType) {
    case 0:
    case 2: notes.push_back({u"Calcurate Value", number(d.wData)}); break;
    case 1:
    case 3: notes.push_back(reference(u"", d.wRefNo, d.boRefMon)); break;
    case 4:
    case 5:
      notes.push_back(reference(u"", d.wCmpRefNo, d.boCmpRefMon));
      notes.push_back({u"Calcurate Value", number(d.wCmpValue)});
      break;
    case 6:
      notes.push_back(reference(u"", d.wRef1No, d.boRef1Mon));
      notes.push_back(reference(u"", d.wRef2No, d.boRef2Mon));
      break;
    default: break;
  }
}

void addCondJump(std::vector<Note>& notes, const model::DecodedTableEntry& d) {
  notes.insert(notes.end(), {{u"Table No", number(d.wTableNo)},
                             {u"Comparison operator", coded(d.wCondCode, {{0, u">"},
                                                                          {1, u"<"},
                                                                          {2, u">="},
                                                                          {3, u"<="},
                                                                          {4, u"="},
                                                                          {5, u"NOT ="},
                                                                          {6, u"AND"},
                                                                          {7, u"OR"},
                                                                          {8, u"BIT AND"},
                                                                          {9, u"BIT XOR"},
                                                                          {10, u"BIT OR"}})},
                             reference(u"Comparison ", d.wRef1No, d.boRef1Mon),
                             reference(u"Base ", d.wRef2No, d.boRef2Mon)});
}

// The second command parameter is taken from wData only for command code 1 with selector 0;
// otherwise it is written as 0. With wData 50, code 1 and selector 0 give 50, but code 1 and
// selector 2 give 0.
void addCommand(std::vector<Note>& notes, const model::DecodedTableEntry& d) {
  const std::int32_t direct = (d.wCode31 == 1 && d.wSel31 == 0) ? d.wData : 0;
  notes.insert(notes.end(), {{u"Command code", number(d.wCode31)},
                             {u"Command parameter0", number(d.wSel31)},
                             {u"Command parameter1", number(direct)}});
}

// The comment lines of an entry; none for a type without them.
std::vector<Note> tableNotes(const model::OperationTableEntry& words, const model::TableModel& tables) {
  model::DecodedTableEntry d;
  tables.vDecodeTableEntry(d, words.hReg, words.hParam0, words.wParam1);
  // Lets through only the types that have notes. A new type needs a case here and in the switch
  // further down: with this one alone it would get the common notes and the separator but no
  // details.
  switch (d.wType) {
    case 0:
    case 1:
    case model::kTypeHoming:
    case model::kTypeAbsolute:
    case model::kTypeIncremental:
    case model::kTypeDwell:
    case model::kTypeSetParam:
    case model::kTypeCondJump:
    case model::kTypeCommand: break;
    default: return {};
  }
  // Bit 15 of the register word is the wait for in-position, bit 14 the
  // continuation.
  std::vector<Note> notes = {{u"Operation type", oneLine(tables.csGetTableTypeName(d.wType, kEnglish))},
                             {u"Enabling M function", flag(d.boMFunc)},
                             {u"M_Function Parallel Exec", flag(d.boMPara)},
                             {u"Positioning", flag(d.boInPosition)},
                             {u"Continue", flag(d.boContinue)},
                             {u"No of next table", number(d.wNextTable)}};
  // Types 0 and 1 have no details, so they end before the separator.
  if (d.wType == 0 || d.wType == 1) return notes;
  // An empty pair makes vAddTableNote write a line with the bar alone, which sets the common notes
  // apart from the details.
  notes.push_back({});
  switch (d.wType) {
    case model::kTypeHoming: addType3(notes, d, tables.boTableFormat != 0); break;
    case model::kTypeAbsolute:
    case model::kTypeIncremental: addPositioning(notes, d); break;
    // Taken from the raw word, not from the decoded entry. wordField sign-extends, so a word read
    // as "FFFF" is held as -1; the mask turns it back into 65535 for display.
    case model::kTypeDwell: notes.push_back({u"Dwell time", number(words.hParam0 & 0xFFFF)}); break;
    case model::kTypeSetParam: addSetParam(notes, d); break;
    case model::kTypeCondJump: addCondJump(notes, d); break;
    case model::kTypeCommand: addCommand(notes, d); break;
    default: break;
  }
  return notes;
}

bool isHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// A 16-bit word from the 4 characters at `column`: its leading hexadecimal
// digits (blanks before them skipped), sign-extended; 0 when there are none.
std::int32_t wordField(std::u16string_view line, std::size_t column) {
  // A damaged word is cut at its first character that is not a hexadecimal digit and does not
  // refuse the file: "12G4" gives 0x12, which is 18. "8000" gives -32768 because of the sign
  // extension.
  std::u16string_view text = trimBlanks(columnText(line, column, 4));
  std::size_t digits = 0;
  while (digits < text.size() && isHexDigit(text[digits])) ++digits;
  if (digits == 0) return 0;
  return model::signExtend16(static_cast<std::uint32_t>(hexValue(text.substr(0, digits)).value_or(0)));
}

}  // namespace

// The leading "#" is what makes parseTableLine pass over the note. The 23 blanks after it put the
// bar in column 25, below the bar of the data row.
void vAddTableNote(std::u16string& buffer, std::u16string_view label, std::u16string_view value) {
  std::u16string line = u"#" + std::u16string(23, u' ') + u"| ";
  if (!label.empty() || !value.empty()) line += u"  " + fitText(label, kTableNoteLabelWidth) + u" : " + std::u16string(value);
  vAddLine(buffer, line);
}

// The number fills columns 1-24 and "| " columns 25-26, so the three words start at columns 27, 40
// and 53 (27 + 4 + 8 + 1 = 40, 40 + 4 + 8 + 1 = 53). parseTableLine reads at exactly these
// columns. The notes follow their row.
void vAddTableLine(std::u16string& buffer, std::int32_t tableNo, const model::OperationTableEntry& words,
                   const model::TableModel& tables) {
  const std::u16string eight(8, u' ');
  vAddLine(buffer, fitText(decimalText(tableNo), 24) + u"| " + hexText(static_cast<std::uint32_t>(words.hReg), 4) +
                       eight + u" " + hexText(static_cast<std::uint32_t>(words.hParam0), 4) + eight + u" " +
                       hexText(static_cast<std::uint32_t>(words.wParam1), 8) + u"    ");
  for (const Note& note : tableNotes(words, tables)) vAddTableNote(buffer, note.first, note.second);
}

LineParse<TableLineData> parseTableLine(std::u16string_view line) {
  using Result = LineParse<TableLineData>;
  // Must come before the number is read, because the note lines stand between the data rows and
  // start with "#".
  if (isIgnoredDataLine(line)) return Result::ignored();
  TableLineData data;
  data.number = leadingInteger(columnText(line, 1, 2)).value_or(0);
  // A number outside the table slots skips this row only, and the reason names the last valid
  // number. It is tested before the length, so a short line with a bad number is reported for its
  // number.
  if (data.number < 0 || data.number >= model::kTableSlots) {
    return Result::skipped(outsideReason(kTextTableNumber, data.number, model::kTableSlots - 1));
  }
  // The third word starts at column 53, so a shorter line has no character of it. A line that ends
  // with the second word has 43 characters and is skipped.
  if (line.size() < 53) return Result::skipped(services::csGetLangText(kTextTableLineShort));
  data.words.hReg = wordField(line, 27);
  data.words.hParam0 = wordField(line, 40);
  const std::u16string_view param1 = trimBlanks(columnText(line, 53, 8));
  // A blank third field is accepted and leaves wParam1 as a new TableLineData has it.
  if (!param1.empty()) {
    std::optional<std::int32_t> value = hexValue(param1);
    // Stricter than the two 16-bit words: a third word that does not read as hexadecimal as a
    // whole refuses the entire file, not just the row.
    if (!value) return Result::refused(services::csGetLangText(kTextWord1NotHex));
    data.words.wParam1 = *value;
  }
  return Result::parsed(data);
}

}  // namespace tev::datafile
