// The entry editor's field logic without widgets: the frames and captions
// by code and sub-choice, the fixed choice lists, the field fits, and the
// previewed words.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/tool/tables/hidden_bits_rows.h"
#include "tool/services/model/table_model.h"
#include "tool/tables/entry_check.h"
#include "tool/tables/entry_choices.h"
#include "tool/tables/entry_fields.h"
#include "tool/services/model/param_list.h"
#include "tool/services/model/value_tables.h"
#include "tool/tables/entry_frames.h"
#include "tool/tables/entry_words.h"

namespace tev::tables {
namespace {

// Texts named by their number, so that joins show.
std::string T(std::int32_t id) { return "T" + std::to_string(id); }
// Stands in for the language's texts wherever a function takes a TextOf. A caption joined from
// texts 4143 and 4123 comes out as "T4143T4123", so an expectation shows both which texts were
// used and in what order.
const TextOf kText = [](std::int32_t id) { return T(id); };

using P0 = Param0Frame;
using P1 = Param1Frame;

// Sets the type alone; every other field stays at its default, so a row names just the fields its
// case depends on.
model::DecodedTableEntry entry(std::int32_t type) {
  model::DecodedTableEntry e;
  e.wType = type;
  return e;
}

// Checks entryFrames as a table: the type, its sub-choices and the format flag go in, the two
// frames and the captions to write come out. Besides the rows, codes next to the valid ones are
// tried.
TEST(EntryFrames, DecisionTable) {
  // One row: the entry and format given, then the result expected. p1Unchanged marks sub-choices
  // for which the second area is left as it stands, and those rows expect no captions.
  struct Case {
    const char* name;
    model::DecodedTableEntry entry;
    bool format;
    P0 p0;
    P1 p1;
    bool p1Unchanged;
    std::vector<FrameCaption> captions;
  };
  // Builds an entry of the type and lets the row's lambda set the sub-choice fields, so that each
  // row stays one expression.
  auto with = [](std::int32_t type, auto set) {
    model::DecodedTableEntry e = entry(type);
    set(e);
    return e;
  };
  auto none = [](model::DecodedTableEntry&) {};
  // The format flag is varied for code 3, where it switches from the homing frame to the
  // positioning frame. The monitor flag swaps text 4123 for 4124, but each layout has its own
  // flag: boRefMon for a single reference, boCmpRefMon for calculation type 4, boRef2Mon for the
  // second of two. A caption's index tells which copy of the label is meant, with -1 for a label
  // without an index.
  const Case cases[] = {
      {"code 0", entry(0), false, P0::None, P1::None, false, {}},
      {"code 1", entry(1), true, P0::None, P1::None, false, {}},
      {"homing, format clear", entry(3), false, P0::Homing, P1::None, false, {}},
      {"homing, format set", entry(3), true, P0::Positioning, P1::None, false, {}},
      {"absolute direct", entry(4), false, P0::Positioning, P1::Value, false, {{"lblData", 0, T(4122)}}},
      {"incremental direct", entry(5), false, P0::Positioning, P1::Value, false, {{"lblData", 0, T(4127)}}},
      {"absolute indirect, parameter", with(4, [](auto& e) { e.wDataType = 1; }), false, P0::Positioning,
       P1::Reference, false, {{"lblNoType", 0, T(4151)}, {"lblNo", 0, T(4123)}}},
      {"incremental indirect, monitor", with(5, [](auto& e) { e.wDataType = 1; e.boRefMon = 1; }), false,
       P0::Positioning, P1::Reference, false, {{"lblNoType", 0, T(4151)}, {"lblNo", 0, T(4124)}}},
      {"dwell", entry(16), false, P0::Dwell, P1::None, false, {{"lblData", 2, T(4128)}}},
      {"calculation type 0", entry(24), false, P0::Calculation, P1::Value, false, {{"lblData", 0, T(4142)}}},
      {"calculation type 2", with(24, [](auto& e) { e.wSetType = 2; }), false, P0::Calculation, P1::Value, false,
       {{"lblData", 0, T(4142)}}},
      {"calculation type 1, parameter", with(24, [](auto& e) { e.wSetType = 1; }), false, P0::Calculation,
       P1::Reference, false, {{"lblNoType", 0, T(4151)}, {"lblNo", 0, T(4143) + T(4123)}}},
      {"calculation type 3, monitor", with(24, [](auto& e) { e.wSetType = 3; e.boRefMon = 1; }), false,
       P0::Calculation, P1::Reference, false, {{"lblNoType", 0, T(4151)}, {"lblNo", 0, T(4143) + T(4124)}}},
      {"calculation type 4", with(24, [](auto& e) { e.wSetType = 4; e.boCmpRefMon = 1; }), false, P0::Calculation,
       P1::ReferenceAndValue, false,
       {{"lblData", 1, T(4142)}, {"lblNoType", 1, T(4151)}, {"lblNo", 1, T(4143) + T(4124)}}},
      {"calculation type 5", with(24, [](auto& e) { e.wSetType = 5; }), false, P0::Calculation,
       P1::ReferenceAndValue, false,
       {{"lblData", 1, T(4142)}, {"lblNoType", 1, T(4151)}, {"lblNo", 1, T(4143) + T(4123)}}},
      {"calculation type 6", with(24, [](auto& e) { e.wSetType = 6; e.boRef2Mon = 1; }), false, P0::Calculation,
       P1::TwoReferences, false,
       {{"lblNoType", 2, T(4151) + "1"},
        {"lblNoType", 3, T(4151) + "2"},
        {"lblNo", 2, T(4143) + T(4123) + "1"},
        {"lblNo", 3, T(4143) + T(4124) + "2"}}},
      {"calculation type 7", with(24, [](auto& e) { e.wSetType = 7; }), false, P0::Calculation, P1::Value, true, {}},
      {"branch", with(30, [](auto& e) { e.boRef2Mon = 1; }), false, P0::Branch, P1::TwoReferences, false,
       {{"lblNoType", 2, T(4147) + T(4151)},
        {"lblNoType", 3, T(4146) + T(4151)},
        {"lblNo", 2, T(4147) + T(4123)},
        {"lblNo", 3, T(4146) + T(4124)}}},
      {"command 0", entry(31), false, P0::Command, P1::None, false, {{"lblParam0", -1, T(4169)}}},
      {"command 1 direct", with(31, [](auto& e) { e.wCode31 = 1; }), false, P0::Command, P1::Value, false,
       {{"lblParam0", -1, T(4119)}, {"lblData", 0, T(4170)}}},
      {"command 1 reference", with(31, [](auto& e) { e.wCode31 = 1; e.wSel31 = 1; e.boRefMon = 1; }), false,
       P0::Command, P1::Reference, false,
       {{"lblParam0", -1, T(4119)}, {"lblNoType", 0, T(4151)}, {"lblNo", 0, T(4124)}}},
      {"command 2", with(31, [](auto& e) { e.wCode31 = 2; }), false, P0::Command, P1::None, false,
       {{"lblParam0", -1, T(4149)}}},
      {"command 3", with(31, [](auto& e) { e.wCode31 = 3; }), false, P0::Command, P1::Value, true, {}},
  };
  (void)none;
  // The trace names the row in a failure, since every row runs through the same expectations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FrameChoice f = entryFrames(c.entry, c.format, kText);
    EXPECT_EQ(f.p0, c.p0);
    EXPECT_EQ(f.p1, c.p1);
    // No row expects the first area to be left unchanged; only the second area has that state
    // here.
    EXPECT_FALSE(f.p0Unchanged);
    EXPECT_EQ(f.p1Unchanged, c.p1Unchanged);
    // Compares the whole list, so a missing caption, an extra one or a different order fails too.
    EXPECT_EQ(f.captions, c.captions);
  }
  // Codes without a layout hide both areas.
  for (std::int32_t code : {2, 6, 7, 15, 17, 23, 25, 29}) {
    // The codes sit beside those with a layout (15 and 17 around 16, 23 and 25 around 24), so a
    // comparison off by one shows up here.
    SCOPED_TRACE(code);
    const FrameChoice f = entryFrames(entry(code), false, kText);
    EXPECT_EQ(f.p0, P0::None);
    EXPECT_EQ(f.p1, P1::None);
    EXPECT_FALSE(f.p0Unchanged || f.p1Unchanged);
  }
}

// Spot-checks the fixed lists at the places where position, value and text can drift apart. The
// second argument of choices is the language, 1 for English and 0 for Japanese.
TEST(EntryChoices, FixedLists) {
  const Choices ope = choices(ChoiceList::OpeCode, 1, kText);
  ASSERT_EQ(ope.size(), 9u);
  // In the operator list position and value differ: "&" is at position 5 but stands for 8, and "~"
  // at position 8 stands for 12. Code that used the position as the operator code would write the
  // wrong operator.
  EXPECT_EQ(ope[5], (Choice{"&", 8}));
  EXPECT_EQ(ope[8], (Choice{"~", 12}));
  EXPECT_EQ(positionOf(ope, 5), -1) << "an operator outside the list: no selection";
  const Choices dir = choices(ChoiceList::Dir, 1, kText);
  ASSERT_EQ(dir.size(), 8u);
  EXPECT_EQ(dir[0].text, T(4176) + "0 [" + T(4177) + "]");
  // The last three directions share one text and differ only by their number.
  for (int n : {5, 6, 7}) EXPECT_EQ(dir[n].text, T(4176) + std::to_string(n) + " [" + T(4182) + "]");
  // The number after # is the parameter the choice selects, a base plus the choice: 90 + 3 = 93
  // here, then 64 + 7 = 71 for speed, 72 + 3 = 75 for acceleration and 76 + 0 = 76 for
  // deceleration. The parameter reads of entryFields follow the same sums.
  EXPECT_EQ(choices(ChoiceList::Seitei, 1, kText)[3], (Choice{"#93:" + T(4172) + "3", 3}));
  EXPECT_EQ(choices(ChoiceList::SpeedSel, 1, kText)[7], (Choice{"#71:" + T(4175) + "7", 7}));
  EXPECT_EQ(choices(ChoiceList::AccSel, 1, kText).back(), (Choice{"#75:" + T(4173) + "3", 3}));
  EXPECT_EQ(choices(ChoiceList::DecSel, 1, kText)[0], (Choice{"#76:" + T(4174) + "0", 0}));
  // The same list takes other texts in another language, while the values 0 and 1 stay the same.
  EXPECT_EQ(choices(ChoiceList::OrgSig3, 1, kText), (Choices{{T(4159), 0}, {T(4160), 1}})) << "English";
  EXPECT_EQ(choices(ChoiceList::OrgSig3, 0, kText), (Choices{{T(4108), 0}, {T(4107), 1}})) << "Japanese";
  // Seven set types, 0 to 6, are offered. An entry can still hold 7, which then has no position
  // and must leave the list without a selection.
  EXPECT_EQ(choices(ChoiceList::SetType, 1, kText).size(), 7u);
  EXPECT_EQ(choices(ChoiceList::CondCode, 1, kText)[5], (Choice{"Not =", 5}));
  EXPECT_EQ(choices(ChoiceList::YesNo, 1, kText), (Choices{{T(4108), 0}, {T(4107), 1}}));
  EXPECT_EQ(positionOf(choices(ChoiceList::SetType, 1, kText), 7), -1) << "type 7: no selection";
}

// The code list is built from the name text, whatever numbers that holds, so the list can offer a
// type the words have no room for. Such a choice has to be stopped by fitsField, whose limit for
// the type is 31.
TEST(EntryChoices, CodeListNamesTypeThirtyTwoWhichTheTypeFieldCannotHold) {
  model::TableModel names;
  // The first column is the type's number, and the third is the name that language 1 shows.
  // Loading returns 0 on success, and the assertion stops the test before an empty list could be
  // compared.
  ASSERT_EQ(names.loadTableNameText("0,a,None,x,x\r\n4,b,Absolute,x,x\r\n32,c,Beyond,x,x\r\n"), 0);
  const Choices codes = codeChoices(names, 1);
  EXPECT_EQ(codes, (Choices{{"None", 0}, {"Absolute", 4}, {"Beyond", 32}}));
  EXPECT_TRUE(fitsField(EntryField::Type, 31));
  EXPECT_FALSE(fitsField(EntryField::Type, 32));
}

// Tries each field at the last value it takes and the first it does not. The widths differ: 16
// bits unsigned for the dwell, 24 bits signed for the comparison value, 6 bits for table numbers
// and 32 bits signed for direct data.
TEST(EntryChoices, FieldFits) {
  struct Case {
    EntryField field;
    // Wider than any field, so that 2147483648, one past the largest 32-bit value, can be passed
    // without wrapping to a negative number that would fit.
    std::int64_t value;
    bool fits;
  };
  const Case cases[] = {
      {EntryField::Data16, 65535, true},       {EntryField::Data16, 65536, false},
      {EntryField::Data16, -1, false},         {EntryField::Data16, 40000, true},
      {EntryField::CmpValue, -8388608, true},  {EntryField::CmpValue, 8388607, true},
      {EntryField::CmpValue, 8388608, false},  {EntryField::CmpValue, 9000000, false},
      {EntryField::NextTable, 63, true},       {EntryField::NextTable, 64, false},
      {EntryField::TableNo, 63, true},         {EntryField::TableNo, 64, false},
      {EntryField::Data, -2147483648LL, true}, {EntryField::Data, 2147483648LL, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitsField(c.field, c.value), c.fits) << static_cast<int>(c.field) << " " << c.value;
  }
  // A reference has seven bits for its number, so parameters end at 127. Monitors are counted from
  // 300, so they end at 300 + 127 = 427.
  EXPECT_EQ(kLastReferenceParam, 127);
  EXPECT_EQ(kLastReferenceMonitor, 427);
}

// Pins the encoded words as literal hexadecimal text, so a shifted field is noticed even if
// encoder and decoder were changed together.
TEST(EntryWords, PreviewShowsTheWordsOkWrites) {
  model::TableModel codec;
  model::DecodedTableEntry positioning = entry(4);
  positioning.boMFunc = 1;
  positioning.wNextTable = 5;
  positioning.boContinue = 1;
  positioning.wSpeedSel = 2;
  positioning.wSeitei = 1;
  positioning.wAccType = 1;
  positioning.wAccSel = 1;
  positioning.wDecSel = 2;
  positioning.wData = 1000;
  // The first word adds up as type 4, 0x20 for boMFunc, next table 5 in bits 8 and up (0x0500) and
  // 0x4000 for boContinue, giving 4524. The last is 1000 in hexadecimal.
  EXPECT_EQ(entryWordTexts(codec, positioning), (EntryWordTexts{"4524", "904A", "000003E8"}));
  model::DecodedTableEntry branch = entry(30);
  branch.wCondCode = 2;
  branch.wTableNo = 7;
  branch.wRef1No = 12;
  branch.wRef2No = 305;
  branch.boRef2Mon = 1;
  // The second reference's monitor mark goes sign-extended through bits 15-31.
  EXPECT_EQ(entryWordTexts(codec, branch), (EntryWordTexts{"001E", "0702", "FFFF850C"}));
  model::DecodedTableEntry dwell = entry(16);
  dwell.wData16 = 40000;
  // 40000 is 9C40, with the top bit of the 16-bit word set; the text must not come out
  // sign-extended.
  EXPECT_EQ(entryWordTexts(codec, dwell).param0, "9C40");
}

// An entry given back unedited keeps every bit, those no field shows too,
// in every layout.
TEST(EntryWords, AnUneditedEntryKeepsTheBitsNoFieldShows) {
  // Runs the rows of hidden_bits_rows.h through entryOrigin and editedWords. The origin carries
  // the words as they were read, which is how bits without a field can be put back.
  for (const testing::HiddenBitsRow& row : testing::kHiddenBitsRows) {
    SCOPED_TRACE(row.name);
    model::TableModel codec;
    // The layout must be set before the words are decoded, because both the decoding and the later
    // encoding go through this codec.
    codec.boTableFormat = row.layoutS ? 1 : 0;
    const EntryOrigin origin = entryOrigin(codec, row.words);
    EXPECT_EQ(editedWords(codec, origin, origin.entry), row.words);
    // An edit of a shown field changes that field only.
    model::DecodedTableEntry edited = origin.entry;
    // Toggles the flag instead of setting it, so that the edit is a real change whichever way the
    // row has it.
    edited.boMFunc = edited.boMFunc ? 0 : model::kFlagOn;
    const model::OperationTableEntry words = editedWords(codec, origin, edited);
    // The exclusive or leaves just the bits that differ: 0x20, the bit of boMFunc, and nothing
    // else in the word.
    EXPECT_EQ(words.hReg ^ row.words.hReg, 0x20);
    EXPECT_EQ(words.hParam0, row.words.hParam0);
    EXPECT_EQ(words.wParam1, row.words.wParam1);
  }
}

// A bit the entry's former layout showed and its new one does not is the
// encoder's, once the type or the form changed; one that neither showed
// keeps its value.
TEST(EntryWords, AChangedLayoutTakesTheEncodersBitsForWhatTheFormerOneShowed) {
  // Covers three changes of layout: another type, another form of the same type, and another set
  // type. Each starts from words whose bits would be wrong in the new layout if simply carried
  // over.
  model::TableModel codec;
  // A direct target of -5, made a dwell: parameter word 1 was the target's.
  EntryOrigin origin = entryOrigin(codec, testing::hiddenBitsWords(0x0085, 0x0000, 0xFFFFFFFB));
  model::DecodedTableEntry dwell = origin.entry;
  dwell.wType = model::kTypeDwell;
  dwell.wData16 = 7;
  // The first word 0x0085 is type 5 with bit 7 set. Type 16 replaces the low five bits, giving
  // 0x0090, and the old target leaves nothing behind in the last word.
  EXPECT_EQ(editedWords(codec, origin, dwell), testing::hiddenBitsWords(0x0090, 7, 0)) << "bit 7 kept";
  // The same target made indirect: bits 8-31 were the target's.
  model::DecodedTableEntry indirect = origin.entry;
  indirect.wDataType = 1;
  indirect.wRefNo = 12;
  // If the old target's upper bits were kept, the word would read 0xFFFFFF0C instead of 0x0C.
  EXPECT_EQ(editedWords(codec, origin, indirect).wParam1, 0x0C);
  // A calculation of one reference made one of two, the second a monitor:
  // bits 16-31, shown by neither, keep their value.
  origin = entryOrigin(codec, testing::hiddenBitsWords(0x0018, 0x0C01, 0xABCD0080));
  model::DecodedTableEntry pair = origin.entry;
  pair.wSetType = 6;
  pair.wRef1No = 12;
  pair.wRef2No = 300;
  pair.boRef2Mon = model::kFlagOn;
  // The low byte becomes 12 (0C), and monitor 300 becomes number 0 with its mark (80). A branch
  // encoded afresh has its upper half filled by sign extension; here the original ABCD must win
  // over that, as neither layout shows those bits.
  EXPECT_EQ(editedWords(codec, origin, pair).wParam1, static_cast<std::int32_t>(0xABCD800C));
}

// Takes each type from 0 to 31 through entry, hexadecimal text, words and back to an entry.
// Together with the fixed words above it shows that the preview can be read again without loss.
TEST(EntryWords, PreviewedWordsDecodeBackForEveryCode) {
  model::TableModel codec;
  for (std::int32_t type = 0; type < 32; ++type) {
    SCOPED_TRACE(type);
    model::DecodedTableEntry e = entry(type);
    // All fields are filled whatever the type, mostly with the largest value they take, so that a
    // field spilling into its neighbour, or one of another layout being written, spoils a value
    // checked below.
    e.boMPara = 1;
    e.wNextTable = 63;
    e.boInPosition = 1;
    e.wSeitei = 7;
    e.wAccSel = 3;
    e.wDecSel = 2;
    e.wSpeedSel = 5;
    e.wDir = 6;
    e.wData16 = 40000;
    e.wSetType = 4;
    e.wParamNo = 127;
    e.wOpeCode = 12;
    e.wCmpRefNo = 427;
    e.boCmpRefMon = 1;
    e.wCmpValue = -8388608;
    e.wTableNo = 63;
    e.wCondCode = 10;
    e.wRef1No = 127;
    e.wRef2No = 427;
    e.boRef2Mon = 1;
    e.wCode31 = 1;
    e.wSel31 = 1;
    e.wRefNo = 300;
    e.boRefMon = 1;
    const EntryWordTexts texts = entryWordTexts(codec, e);
    // The texts are read as unsigned and then narrowed, since a word such as FF800000 does not fit
    // a signed 32-bit number. The first two are narrowed once more to 16 bits for the decoder.
    const auto reg = static_cast<std::int32_t>(std::stoul(texts.reg, nullptr, 16));
    const auto p0 = static_cast<std::int32_t>(std::stoul(texts.param0, nullptr, 16));
    const auto p1 = static_cast<std::int32_t>(std::stoul(texts.param1, nullptr, 16));
    model::DecodedTableEntry back;
    codec.vDecodeTableEntry(back, static_cast<std::int16_t>(reg), static_cast<std::int16_t>(p0), p1);
    EXPECT_EQ(back.wType, type);
    EXPECT_EQ(back.wNextTable, 63);
    // Flags count as zero or not zero, because set flags are not always written as 1:
    // model::kFlagOn is used elsewhere in these tests.
    EXPECT_EQ(back.boInPosition != 0, true);
    EXPECT_EQ(back.boMPara != 0, true);
    switch (type) {
      // The decoder keeps the dwell as a signed 16-bit value, so 40000 comes back as -25536 and
      // has to be read as unsigned to compare.
      case 16: EXPECT_EQ(static_cast<std::uint16_t>(back.wData16), 40000); break;
      // Set type 4 was chosen above because it holds a comparison value and a reference together,
      // both here at their limits.
      case 24:
        EXPECT_EQ(back.wCmpValue, -8388608);
        EXPECT_EQ(back.wCmpRefNo, 427);
        EXPECT_EQ(back.wParamNo, 127);
        EXPECT_EQ(back.wOpeCode, 12);
        break;
      case 30:
        EXPECT_EQ(back.wTableNo, 63);
        EXPECT_EQ(back.wRef1No, 127);
        EXPECT_EQ(back.wRef2No, 427);
        break;
      case 31: EXPECT_EQ(back.wRefNo, 300); break;
      case 4:
      case 5:
        EXPECT_EQ(back.wSeitei, 7);
        EXPECT_EQ(back.wSpeedSel, 5);
        EXPECT_EQ(back.wDir, 6);
        break;
      // The other types are checked only for the fields common to all: the type, next table and
      // the two flags.
      default: break;
    }
  }
}

}  // namespace
}  // namespace tev::tables

namespace tev::tables {
namespace {

// The editor's controls as a map: lists with a selected position and value,
// boxes with a text; everything not set is empty.
class FakeFields : public EntryFieldsView {
 public:
  // Position and value are kept apart because a list line's place is not its meaning: the line for
  // type 24 may stand at position 10.
  struct Selection {
    std::int32_t position;
    std::int32_t value;
  };
  // Keyed by control name and index, with -1 for a control that has no index.
  std::map<std::pair<std::string, std::int32_t>, Selection> lists;
  std::map<std::pair<std::string, std::int32_t>, std::string> boxes;
  std::optional<EntryControl> focused;

  // The default -100 means "same as the position", so pick("cmbSeitei", 5, 1) selects position 1
  // with value 1. A value of -100 itself can therefore not be set up. Returns the object for
  // chaining.
  FakeFields& pick(const std::string& name, std::int32_t index, std::int32_t position, std::int32_t value = -100) {
    lists[{name, index}] = {position, value == -100 ? position : value};
    return *this;
  }
  FakeFields& type(std::int32_t index, std::string text) {
    boxes[{"txtData", index}] = std::move(text);
    return *this;
  }
  // An entry absent from the map reads as a list with nothing selected, which is how the tests
  // leave a field missing.
  std::optional<std::int32_t> selectedPosition(const EntryControl& c) const override {
    auto it = lists.find({c.name, c.index});
    return it == lists.end() ? std::nullopt : std::optional<std::int32_t>(it->second.position);
  }
  std::optional<std::int32_t> selectedValue(const EntryControl& c) const override {
    auto it = lists.find({c.name, c.index});
    return it == lists.end() ? std::nullopt : std::optional<std::int32_t>(it->second.value);
  }
  // A box never filled reads the same as one the user emptied.
  std::string text(const EntryControl& c) const override {
    auto it = boxes.find({c.name, c.index});
    return it == boxes.end() ? std::string() : it->second;
  }
  // Records the control only, overwriting an earlier one; an empty `focused` afterwards proves
  // that the check never moved the focus.
  void focus(const EntryControl& c) override { focused = c; }
};

// The fields every calculation needs, whatever its set type. A case adds the references and values
// of its own set type and leaves out the one it wants reported.
FakeFields calculation(std::int32_t setType) {
  FakeFields f;
  f.pick("cmbCode", -1, 10, 24).pick("cmbSetType", -1, setType).pick("cmbParamNo", -1, 3, 3);
  f.pick("cmbOpeCode", -1, 0).pick("cmbEntry", -1, 0);
  return f;
}

// The first field that cannot be taken gets the focus; the result tells a
// missing field (message 12) from one whose value its place in the words
// cannot hold, with the range it can.
TEST(EntryCheck, FirstMissingOrOutOfRangeFieldGetsTheFocus) {
  // The entry supplies the type, the format and the continue flag that decide which fields are
  // asked for; the fake controls supply what the user has chosen or typed.
  struct Case {
    const char* name;
    model::DecodedTableEntry entry;
    bool format;
    FakeFields fields;
    std::optional<EntryProblem> problem;
  };
  // A missing field has no range to report, hence the empty last member.
  auto missing = [](const char* name, std::int32_t index = -1) {
    return EntryProblem{{name, index}, EntryFault::Missing, {}};
  };
  // The expected range comes from fieldRange itself, so these rows check which field is blamed;
  // the numbers are pinned in the test of the message text.
  auto outOfRange = [](const char* name, std::int32_t index, EntryField field) {
    return EntryProblem{{name, index}, EntryFault::OutOfRange, fieldRange(field)};
  };
  auto typed = [](std::int32_t type, bool cont = false) {
    model::DecodedTableEntry e;
    e.wType = type;
    e.boContinue = cont;
    return e;
  };
  FakeFields positioning;
  // These controls exist once per frame. Index 0 belongs to the positioning frame and index 5 to
  // homing, so filling one set does not satisfy the other.
  for (const char* name : {"cmbSeitei", "cmbAccSel", "cmbDecSel", "cmbAccType", "cmbDecType"}) {
    positioning.pick(name, 0, 0);
  }
  positioning.pick("cmbSpeedSel", -1, 0).pick("cmbDir", -1, 0).pick("cmbDataType", -1, 0);
  // Complete up to the reference's number: its kind is chosen but cmbNo is not, so that is the
  // field to be reported.
  FakeFields indirect = positioning;
  indirect.pick("cmbDataType", -1, 1).pick("cmbNoType", 0, 1, 1);
  FakeFields homing;
  // cmbDecType(5) is left out on purpose. In the other format the same fields fail earlier, at
  // cmbSeitei(0), since none of the positioning frame is filled.
  homing.pick("cmbSeitei", 5, 1).pick("cmbAccSel", 5, 1).pick("cmbDecSel", 5, 1).pick("cmbAccType", 5, 0);
  FakeFields branch;
  // Table 64 is one past the limit of 63. The references are unset as well, so the row also shows
  // that the table number is checked before them.
  branch.pick("cmbTableNo", -1, 64, 64).pick("cmbCondCode", -1, 0);
  FakeFields command2;
  command2.pick("cmbCommand", -1, 2);
  FakeFields command1;
  command1.pick("cmbCommand", -1, 1).pick("cmbParam0", -1, 0).type(0, "12");
  // Typed numbers may be decimal, &H hexadecimal or &O octal. &H1FFFF is 131071 and too large for
  // a dwell, while &HFFFF reads as -1 and is too small. A box holding a single blank is not
  // missing, but an empty one is. The next table is checked only when the entry continues, so 64
  // passes without that flag.
  const Case cases[] = {
      {"homing without its deceleration type", typed(3), false, homing, missing("cmbDecType", 5)},
      {"homing in the other format asks the positioning frame", typed(3), true, homing, missing("cmbSeitei", 0)},
      {"direct positioning without a value", typed(4), false, positioning, missing("txtData", 0)},
      {"direct positioning complete", typed(5), false, FakeFields(positioning).type(0, "-1000"), std::nullopt},
      {"indirect positioning without a number", typed(4), false, indirect, missing("cmbNo", 0)},
      {"set type 4, empty value", typed(24), false,
       calculation(4).pick("cmbNoType", 1, 0).pick("cmbNo", 1, 2), missing("txtData", 1)},
      {"set type 4, a blank passes", typed(24), false,
       calculation(4).pick("cmbNoType", 1, 0).pick("cmbNo", 1, 2).type(1, " "), std::nullopt},
      {"set type 4, 9000000 does not fit", typed(24), false,
       calculation(4).pick("cmbNoType", 1, 0).pick("cmbNo", 1, 2).type(1, "9000000"), outOfRange("txtData", 1, EntryField::CmpValue)},
      {"set type 6 without its second reference", typed(24), false,
       calculation(6).pick("cmbNoType", 2, 0).pick("cmbNo", 2, 1).pick("cmbNoType", 3, 0),
       missing("cmbNo", 3)},
      {"dwell of 70000", typed(16), false, FakeFields().type(2, "70000"), outOfRange("txtData", 2, EntryField::Data16)},
      {"unchanged dwell of 40000", typed(16), false, FakeFields().type(2, "40000"), std::nullopt},
      {"dwell box empty", typed(16), false, FakeFields(), missing("txtData", 2)},
      {"dwell in hexadecimal beyond 16 bits", typed(16), false, FakeFields().type(2, "&H1FFFF"),
       outOfRange("txtData", 2, EntryField::Data16)},
      {"dwell in octal that fits", typed(16), false, FakeFields().type(2, "&O77777"), std::nullopt},
      {"four hex digits read signed: -1 is no dwell", typed(16), false, FakeFields().type(2, "&HFFFF"),
       outOfRange("txtData", 2, EntryField::Data16)},
      {"dwell with a fraction rounding into range", typed(16), false, FakeFields().type(2, "65534.5"), std::nullopt},
      {"a distance of 3000000000", typed(5), false, FakeFields(positioning).type(0, "3000000000"),
       outOfRange("txtData", 0, EntryField::Data)},
      {"a distance of -2147483648 fits", typed(5), false, FakeFields(positioning).type(0, "-2147483648"), std::nullopt},
      {"value beyond 32 bits", typed(5), false, FakeFields(positioning).type(0, "99999999999"),
       outOfRange("txtData", 0, EntryField::Data)},
      {"branch to table 64", typed(30), false, branch, outOfRange("cmbTableNo", -1, EntryField::TableNo)},
      {"command 2 without a parameter", typed(31), false, command2, std::nullopt},
      {"command 1 direct with its value", typed(31), false, command1, std::nullopt},
      {"command without a choice", typed(31), false, FakeFields(), missing("cmbCommand")},
      {"type 32 chosen", typed(0), false, FakeFields().pick("cmbCode", -1, 5, 32), outOfRange("cmbCode", -1, EntryField::Type)},
      {"next table 64 while continuing", typed(0, true), false, FakeFields().pick("cmbNext", -1, 64, 64),
       outOfRange("cmbNext", -1, EntryField::NextTable)},
      {"next table 64 without continue", typed(0, false), false, FakeFields().pick("cmbNext", -1, 64, 64),
       std::nullopt},
      {"code without a layout", typed(9), false, FakeFields(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the check records the focus in the fields and the rows are constant.
    FakeFields fields = c.fields;
    const std::optional<EntryProblem> problem = boFocusMissingField(c.entry, c.format, fields);
    EXPECT_EQ(problem, c.problem);
    // Derives the focus from the expected problem: on its control if there is one, and untouched
    // if the entry is accepted.
    const std::optional<EntryControl> focused =
        c.problem ? std::optional<EntryControl>(c.problem->control) : std::nullopt;
    EXPECT_EQ(fields.focused, focused) << "the focus is on the field";
  }
}

// The message of a field out of range names the field by its label and
// gives the range, whatever order a language puts them in.
TEST(EntryCheck, OutOfRangeTextNamesTheFieldAndItsRange) {
  const FieldRange data16 = fieldRange(EntryField::Data16);
  EXPECT_EQ(outOfRangeText("%1 must be from %2 to %3.", "Dwell time", data16), "Dwell time must be from 0 to 65535.");
  // The places are filled by number and not by order, so a translation may put the range before
  // the label.
  EXPECT_EQ(outOfRangeText("%2 .. %3: %1", "Distance", fieldRange(EntryField::Data)),
            "-2147483648 .. 2147483647: Distance");
  // A text without places comes back unchanged.
  EXPECT_EQ(outOfRangeText("no places", "x", data16), "no places");
  // The label shares the control's name after the three-letter prefix, and its index: txtData(1)
  // leads to lblData(1).
  EXPECT_EQ(labelOf({"txtData", 1}), (EntryControl{"lblData", 1}));
  EXPECT_EQ(labelOf({"cmbTableNo", -1}), (EntryControl{"lblTableNo", -1}));
  EXPECT_EQ(labelOf({"cmbNext", -1}), (EntryControl{"lblNext", -1}));
  EXPECT_EQ(labelOf({"cmbCode", -1}), (EntryControl{"lblCode", -1}));
}

}  // namespace
}  // namespace tev::tables

namespace tev::tables {
namespace {

class EntryFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parameter 12 with the range of +-10,000,000 in pulses.
    model::ParamDef& def = params.udParams[0];
    def.wNo = 12;
    def.wMin = -10000000;
    def.wMax = 10000000;
    def.boRange = 1;
    def.csUnit = "pulse";
    // The count makes the one definition above part of the list; parameters other than 12 have no
    // definition in these tests.
    params.wParamCount = 1;
  }
  model::DecodedTableEntry typed(std::int32_t type) {
    model::DecodedTableEntry e;
    e.wType = type;
    return e;
  }
  // Reduces the plan to the parameter numbers in reading order, so that a comparison catches both
  // a wrong parameter and a wrong sequence.
  std::vector<std::int32_t> readParams(const FieldPlan& plan) {
    std::vector<std::int32_t> out;
    for (const ParamRead& r : plan.reads) out.push_back(r.param);
    return out;
  }
  // Must stay declared before `params`, which is constructed from it and is destroyed first.
  model::ValueTables values;
  model::ParamList params{values};
};

// Each selector names a parameter to be read from the device into the box beside it, and the order
// of the reads is part of what is checked.
TEST_F(EntryFieldsTest, SelectorsReadTheirParametersInOrder) {
  model::DecodedTableEntry homing = typed(3);
  homing.wOrgSeitei = 3;
  homing.wOrgAccSel = 2;
  homing.wOrgDecSel = 1;
  FieldPlan plan = entryFields(homing, false, true, params);
  // Selections 3, 2 and 1 on the bases 90, 72 and 76 give 93, 74 and 77.
  EXPECT_EQ(readParams(plan), (std::vector<std::int32_t>{93, 74, 77}));
  EXPECT_EQ(plan.reads[0].box, (EntryControl{"txtSeitei", 5}));
  EXPECT_FALSE(plan.refreshStatus);
  model::DecodedTableEntry positioning = typed(4);
  positioning.wSeitei = 1;
  positioning.wAccSel = 3;
  positioning.wDecSel = 0;
  positioning.wSpeedSel = 6;
  plan = entryFields(positioning, false, true, params);
  // Positioning adds the speed as a fourth read: 64 + 6 = 70 after 90 + 1, 72 + 3 and 76 + 0.
  EXPECT_EQ(readParams(plan), (std::vector<std::int32_t>{91, 75, 76, 70}));
  EXPECT_TRUE(plan.refreshStatus) << "code 4 refreshes status word 1";
  // Only the type changes, so the reads must stay equal and the status refresh is the one
  // difference between codes 4 and 5.
  positioning.wType = 5;
  plan = entryFields(positioning, false, true, params);
  EXPECT_EQ(readParams(plan), (std::vector<std::int32_t>{91, 75, 76, 70}));
  EXPECT_FALSE(plan.refreshStatus);
  // Code 3 in the positioning format: no speed row, no speed read.
  plan = entryFields(typed(3), true, true, params);
  EXPECT_EQ(readParams(plan), (std::vector<std::int32_t>{90, 72, 76}));
  EXPECT_NE(std::find(plan.hidden.begin(), plan.hidden.end(), EntryControl{"cmbSpeedSel", -1}), plan.hidden.end());
}

// Checks what the plan puts into the controls for each kind of entry: references, the data box
// with its limits, the example line, and the lists to fill, select or hide.
TEST_F(EntryFieldsTest, ContentsByCode) {
  model::DecodedTableEntry indirect = typed(4);
  indirect.wDataType = 1;
  indirect.wRefNo = 305;
  indirect.boRefMon = 1;
  FieldPlan plan = entryFields(indirect, false, false, params);
  // Control index 0, a monitor, number 305. An indirect target has no data box to fill, which the
  // next check confirms.
  EXPECT_EQ(plan.references, (std::vector<ReferenceShown>{{0, true, 305}}));
  EXPECT_FALSE(plan.data);

  model::DecodedTableEntry dwell = typed(16);
  dwell.wData16 = -25536;  // 40000 as the decoder keeps it
  plan = entryFields(dwell, false, false, params);
  ASSERT_TRUE(plan.data);
  // The stored -25536 is shown as unsigned, -25536 + 65536 = 40000, with the dwell's own limits in
  // the tip.
  EXPECT_EQ(*plan.data, (DataBoxShown{{"txtData", 2}, "40000", "Min:0 Max:65535"}));
  EXPECT_EQ(plan.wDataMax, 65535);

  model::DecodedTableEntry calc = typed(24);
  calc.wSetType = 4;
  calc.wParamNo = 12;
  calc.wCmpValue = 500;
  calc.wOpeCode = 0;
  calc.wCmpRefNo = 300;
  calc.boCmpRefMon = 1;
  plan = entryFields(calc, false, false, params);
  ASSERT_TRUE(plan.data);
  // Parameter 12 allows 10000000 either way, but the comparison value has only 24 bits, so the
  // narrower limits of the field are shown. The unit still comes from the parameter.
  EXPECT_EQ(plan.data->toolTip, "Min:-8388608  Max:8388607  Unit:pulse");
  EXPECT_EQ(plan.wDataMin, -8388608);
  // Built from target 12, value 500, the operator's symbol and monitor 300.
  EXPECT_EQ(plan.example, std::optional<std::string>("ex) #12=500+#300"));
  EXPECT_EQ(plan.targetParam, std::optional<std::int32_t>(12));
  calc.wEntry = 1;
  calc.wOpeCode = 5;  // not in the operator list
  plan = entryFields(calc, false, false, params);
  EXPECT_EQ(plan.example, std::optional<std::string>("ex) ##12=500#300")) << "no symbol; ## with registration";
  // The selection is still asked for by value 5, not by position 5, which would wrongly select
  // "&".
  EXPECT_NE(std::find(plan.selections.begin(), plan.selections.end(),
                      ListSelection{{"cmbOpeCode", -1}, 5, true}),
            plan.selections.end())
      << "selected by value: no entry matches";
  calc.wSetType = 7;
  plan = entryFields(calc, false, false, params);
  // No example means the label is not touched, which differs from an example with empty text.
  EXPECT_FALSE(plan.example) << "lblEX keeps its text";

  model::DecodedTableEntry command = typed(31);
  command.wCode31 = 1;
  command.wSel31 = 1;
  command.wRefNo = 7;
  plan = entryFields(command, false, false, params);
  EXPECT_EQ(plan.param0, Param0List::Kinds);
  EXPECT_EQ(plan.references, (std::vector<ReferenceShown>{{0, false, 7}}));
  // The frame and the plan are computed by separate functions, so this checks that they agree that
  // command 1 with a reference shows one.
  EXPECT_EQ(entryFrames(command, false, kText).p1, Param1Frame::Reference);
  command.wCode31 = 2;
  plan = entryFields(command, false, false, params);
  // Command 2 takes no parameter, so its list is hidden.
  EXPECT_NE(std::find(plan.hidden.begin(), plan.hidden.end(), EntryControl{"cmbParam0", -1}), plan.hidden.end());

  model::DecodedTableEntry branch = typed(30);
  branch.wTableNo = 7;
  plan = entryFields(branch, false, false, params);
  EXPECT_EQ(plan.branchTable, std::optional<std::int32_t>(7));
  // A branch always shows both references, even when, as here, neither has been set.
  EXPECT_EQ(plan.references.size(), 2u);
}

}  // namespace
}  // namespace tev::tables
