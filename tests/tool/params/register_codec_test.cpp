// The register page's tables and codec: every row of every register encoded
// with every value of its list or input range over a table of words (no bit
// outside the field changes, the value decodes back), the shared bit 31 of
// #120, the hex text, the rounding of a number box, the fill and decode
// orders, the list texts, and a text for every label in English and Japanese.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tool/params/register_codec.h"
#include "tool/params/register_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"

namespace tev::params::reg {
namespace {

// Twelve words, six fixed and six random. The fixed ones put a field over all zeros, all ones, the
// top bit alone and both alternating patterns, so a bit is met both clear and set before an
// encode.
std::vector<std::int32_t> wordTable() {
  std::vector<std::int32_t> words = {0, -1, static_cast<std::int32_t>(0x80000000u), 0x55555555,
                                     static_cast<std::int32_t>(0xAAAAAAAAu), 0x000001A0};
  // The seed is fixed and the standard defines the output of mt19937, so a failing word comes back
  // on the next run and on other platforms.
  std::mt19937 random(20261214);
  for (int i = 0; i < 6; ++i) words.push_back(static_cast<std::int32_t>(random()));
  return words;
}

// The values a row can be given: its lists' entry values in both language
// forms, or every number of its input range.
std::vector<std::int32_t> entryValues(const FieldRow& row) {
  // The set sorts the values and drops the repeats that arise when a list gives the same values in
  // several languages.
  std::set<std::int32_t> values;
  if (row.kind == RowKind::Number) {
    // Both ends of the range are included. A row whose minimum lay above its maximum would leave
    // the set empty, and the caller's check for an empty list would name that row.
    for (std::int32_t v = row.minimum; v <= row.maximum; ++v) values.insert(v);
  } else if (row.kind == RowKind::NoList) {
    // There is no list to take values from, so the row is tried with 0 and 1; an empty set would
    // fail the caller's first check.
    values = {0, 1};
  } else {
    // The entries can depend on the language, as those of list Y do, so the values of languages 0
    // to 3 are merged.
    for (std::int32_t language = 0; language < 4; ++language) {
      for (const ChoiceEntry& e : listEntries(row.list, language)) values.insert(e.value);
    }
  }
  return {values.begin(), values.end()};
}

// Messages number the rows from 1 while positions start at 0: position 13 of #38 prints "#38 row
// 14".
std::string rowName(const RegisterSheet& s, std::size_t row) {
  return "#" + std::to_string(s.paramNo) + " row " + std::to_string(row + 1);
}

// The ASSERT macros end the test at the first bad combination, because one wrong mask would
// otherwise print thousands of messages.
TEST(RegisterCodec, EveryRowChangesOnlyItsFieldAndDecodesBack) {
  const std::vector<std::int32_t> words = wordTable();
  int checked = 0;
  for (const RegisterSheet& s : sheets()) {
    for (std::size_t n = 0; n < s.rows.size(); ++n) {
      const FieldRow& row = s.rows[n];
      const std::uint32_t mask = fieldMask(row);
      const std::vector<std::int32_t> values = entryValues(row);
      ASSERT_FALSE(values.empty()) << rowName(s, n);
      for (const std::int32_t word : words) {
        for (const std::int32_t v : values) {
          const std::int32_t out = encodeField(word, row, v);
          // The XOR leaves a 1 wherever the encode changed a bit. Writing 7 to bits 0-2 of 0x1A0
          // gives 0x1A7, so changed is 0x7, and nothing of it may lie outside the mask.
          const std::uint32_t changed = static_cast<std::uint32_t>(out ^ word);
          ASSERT_EQ(changed & ~mask, 0u) << rowName(s, n) << " value " << v << " word " << std::hex << word;
          // A one-bit field holds set or not set and no more, so a value such as 2 would come back
          // as 1. Wider fields have to return the value itself.
          const std::int32_t expected = row.bitCount == 1 ? (v != 0 ? 1 : 0) : v;
          ASSERT_EQ(decodeField(out, row), expected) << rowName(s, n) << " value " << v << " word " << std::hex << word;
          ++checked;
        }
      }
    }
  }
  // Guards against tables that shrink until the loops check next to nothing. A number row from 0
  // to 4095 alone adds 4096 values times 12 words, which is 49152 checks.
  EXPECT_GT(checked, 100000);
}

// Two masks with a common bit would mean that editing one row also alters the other. Starting b at
// a + 1 compares each pair once.
TEST(RegisterCodec, FieldsOfASheetDoNotOverlapExceptTheSharedBitOf120) {
  for (const RegisterSheet& s : sheets()) {
    for (std::size_t a = 0; a < s.rows.size(); ++a) {
      for (std::size_t b = a + 1; b < s.rows.size(); ++b) {
        const std::uint32_t both = fieldMask(s.rows[a]) & fieldMask(s.rows[b]);
        // Since b is greater than a, this condition meets the pair in the one order in which it
        // can occur.
        const bool shared = s.paramNo == 120 && a == 0 && b == 1;
        EXPECT_EQ(both, shared ? 0x80000000u : 0u) << rowName(s, a) << " and " << rowName(s, b);
      }
    }
  }
}

// Row 1 is bit 31 alone and row 2 is bits 20-31. Bit 31 is therefore also the highest bit of row
// 2's number, where it is worth 2 to the power of 11, or 2048.
TEST(RegisterCodec, TheSharedBitOf120) {
  const RegisterSheet& s = sheet(kSheet120);
  const FieldRow& enable = s.rows[0];
  const FieldRow& upper = s.rows[1];
  // Row 2 with 2048 or more sets bit 31, which row 1 shows.
  std::int32_t word = encodeField(0, upper, 2048);
  EXPECT_EQ(static_cast<std::uint32_t>(word), 0x80000000u);
  EXPECT_EQ(decodeField(word, enable), 1);
  // 4095 fills all twelve bits: shifted up by 20 it is 0xFFF00000.
  word = encodeField(0, upper, 4095);
  EXPECT_EQ(static_cast<std::uint32_t>(word), 0xFFF00000u);
  // Row 1 changes the value of row 2 by 2048.
  EXPECT_EQ(decodeField(encodeField(word, enable, 0), upper), 2047);
  // The 5 already in bits 20-31 has to survive the encode of row 1, which adds 2048 to it: 5 +
  // 2048 = 2053.
  EXPECT_EQ(decodeField(encodeField(encodeField(0, upper, 5), enable, 1), upper), 2053);
  // 0x80000000 shows 4107 in row 1 (value 1) and 2048, 0, 0 in the boxes.
  const std::int32_t top = static_cast<std::int32_t>(0x80000000u);
  EXPECT_EQ(decodeField(top, enable), 1);
  EXPECT_EQ(decodeField(top, upper), 2048);
  // Rows 3 and 4 lie below bit 20, so the top bit must not show in them.
  EXPECT_EQ(decodeField(top, s.rows[2]), 0);
  EXPECT_EQ(decodeField(top, s.rows[3]), 0);
}

TEST(RegisterCodec, WideFieldsAtTheTopAndValuesWiderThanTheField) {
  const FieldRow& delay = sheet(kSheet110).rows[0];  // bits 28-31
  EXPECT_EQ(static_cast<std::uint32_t>(encodeField(0, delay, 15)), 0xF0000000u);
  // As a signed number this word is negative. A shift that copied the sign bit, without a mask
  // after it, would give -1 instead of 15.
  EXPECT_EQ(decodeField(static_cast<std::int32_t>(0xF0000000u), delay), 15);
  // One-bit rows take any value other than 0 as set.
  const FieldRow& overspeed = sheet(kSheet38).rows[0];
  EXPECT_EQ(static_cast<std::uint32_t>(encodeField(0, overspeed, 7)), 0x80000000u);
  // Starting from all ones shows that bit 31 is cleared and the 31 bits below it stay.
  EXPECT_EQ(encodeField(-1, overspeed, 0), 0x7FFFFFFF);
  // A value wider than its field does not reach the bits above.
  const FieldRow& action = sheet(kSheet38).rows[13];  // bits 0-2
  // 0x0F is 1111 in binary. Cut to the three bits of the field it is 111, or 7, and bit 3 stays
  // clear.
  EXPECT_EQ(encodeField(0, action, 0x0F), 7);
}

// The sheet member holds a sheet's position, such as kSheet38, and not the parameter number 38.
struct HexCase {
  const char* name;
  std::int32_t sheet;
  std::int32_t word;
  const char* text;
};

// The word becomes eight upper-case digits with leading zeros: 416 is 0x1A0 and gives 000001A0,
// while -1 gives FFFFFFFF. The labels differ in form, #038 with a leading zero but #82 without
// one, so the prefix has to come from the sheet and not from formatting its number.
TEST(RegisterCodec, HexText) {
  const HexCase cases[] = {
      {"416 on #38", kSheet38, 416, "#038:000001A0"},
      {"-1 on #38", kSheet38, -1, "#038:FFFFFFFF"},
      {"bit 31 on #38", kSheet38, static_cast<std::int32_t>(0x80000000u), "#038:80000000"},
      {"#39", kSheet39, 0x1234ABCD, "#039:1234ABCD"},
      {"#110", kSheet110, 0, "#110:00000000"},
      {"#98", kSheet98, 0x30000, "#098:00030000"},
      {"#99", kSheet99, 0xA, "#099:0000000A"},
      {"#120", kSheet120, static_cast<std::int32_t>(0xFFF00000u), "#120:FFF00000"},
      {"#119", kSheet119, 0x01F47031, "#119:01F47031"},
      {"#82 two digits", kSheet82, 0x7F, "#82:0000007F"},
      {"#83 two digits", kSheet83, static_cast<std::int32_t>(0xDEADBEEFu), "#83:DEADBEEF"},
  };
  for (const HexCase& c : cases) EXPECT_EQ(hexText(sheet(c.sheet).hexLabel, c.word), c.text) << c.name;
}

struct RoundCase {
  const char* text;
  std::int32_t value;
};

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; rounding halves upward would
// turn 2.5 into 3. Empty text and text that is no number count as 0.
TEST(RegisterCodec, NumberTextsRoundHalvesToEven) {
  const RoundCase cases[] = {{"3.5", 4}, {"2.5", 2}, {"0.5", 0}, {"1.5", 2}, {"4095", 4095},
                             {"7", 7},   {"2.4", 2}, {"2.6", 3}, {"", 0},    {"x", 0}};
  for (const RoundCase& c : cases) EXPECT_EQ(roundedNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(RegisterTables, TheNineRegisters) {
  // The three arrays run in parallel with the sheet's position as index. Position 5, for instance,
  // is #120 with heading 4015 and 4 rows, so adding or moving a sheet means changing all three.
  const std::int32_t numbers[] = {38, 39, 110, 98, 99, 120, 119, 82, 83};
  const std::int32_t headings[] = {4008, 4009, 4010, 4011, 4012, 4015, 4800, 4820, 4821};
  const std::int32_t rowCounts[] = {14, 12, 19, 7, 11, 4, 4, 7, 10};
  for (std::int32_t i = 0; i < kSheetCount; ++i) {
    const RegisterSheet& s = sheet(i);
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(s.index, i);
    EXPECT_EQ(s.paramNo, numbers[at]);
    EXPECT_EQ(s.headingTextId, headings[at]);
    EXPECT_EQ(s.rows.size(), static_cast<std::size_t>(rowCounts[at])) << s.paramNo;
    // sheetOfParam leads back from the parameter number to the position; a number without a sheet,
    // such as 40, gives -1.
    EXPECT_EQ(sheetOfParam(numbers[at]), i);
  }
  EXPECT_EQ(sheetOfParam(40), -1);
}

// Control indices of the rows in the given order of positions.
std::vector<std::int32_t> indicesOf(const RegisterSheet& s, std::span<const std::int32_t> positions) {
  std::vector<std::int32_t> out;
  // A position counts rows within the sheet, whereas an index belongs to the row's control. They
  // can differ: position 0 of #120 has index 4.
  for (std::int32_t p : positions) out.push_back(s.rows[static_cast<std::size_t>(p)].index);
  return out;
}

TEST(RegisterTables, DecodeOrders) {
  EXPECT_EQ(indicesOf(sheet(kSheet110), sheet(kSheet110).decodeOrder),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 18, 16, 15, 5, 6, 7, 8, 13, 14, 9, 10, 11, 12}))
      << "#110 in its own order, without index 17";
  EXPECT_EQ(indicesOf(sheet(kSheet83), sheet(kSheet83).decodeOrder),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The choice box is checked by its control name and then cut off by subspan(1), which leaves the
  // three number boxes with indices 0, 1 and 2.
  const RegisterSheet& uni = sheet(kSheet120);
  ASSERT_EQ(uni.decodeOrder.size(), 4u);
  EXPECT_EQ(uni.rows[static_cast<std::size_t>(uni.decodeOrder[0])].control, "cmbRegUni") << "choice box first";
  EXPECT_EQ(indicesOf(uni, uni.decodeOrder.subspan(1)), (std::vector<std::int32_t>{0, 1, 2}));
  const RegisterSheet& cc = sheet(kSheet119);
  EXPECT_EQ(indicesOf(cc, cc.decodeOrder), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(cc.rows[1].control, "cmbRegCC");
  EXPECT_EQ(cc.rows[2].control, "txtRegCC");
  // Every sheet decodes each of its rows once, except the box without a list.
  for (const RegisterSheet& s : sheets()) {
    // Sorting a copy takes the order out of the comparison. As expected holds its positions once
    // each in rising order, a missing position fails the test as well as a doubled one.
    std::vector<std::int32_t> order(s.decodeOrder.begin(), s.decodeOrder.end());
    std::sort(order.begin(), order.end());
    std::vector<std::int32_t> expected;
    for (std::size_t n = 0; n < s.rows.size(); ++n) {
      if (s.rows[n].kind != RowKind::NoList) expected.push_back(static_cast<std::int32_t>(n));
    }
    EXPECT_EQ(order, expected) << "#" << s.paramNo;
  }
}

// The fill orders of the sheets are joined into one list, so the order of the sheets is checked
// along with the order within a sheet.
TEST(RegisterTables, FillOrder) {
  std::vector<std::string> filled;
  for (const RegisterSheet& s : sheets()) {
    for (std::int32_t p : s.fillOrder) {
      // p is a position in rows, but the name built below uses the control's index, so #120 adds
      // "cmbRegUni(4)".
      const FieldRow& r = s.rows[static_cast<std::size_t>(p)];
      EXPECT_EQ(r.kind, RowKind::Choice) << "#" << s.paramNo << " fills only choice boxes";
      filled.push_back(std::string(r.control) + "(" + std::to_string(r.index) + ")");
    }
  }
  std::vector<std::string> expected;
  const auto add = [&](const char* name, std::initializer_list<int> indices) {
    for (int i : indices) expected.push_back(std::string(name) + "(" + std::to_string(i) + ")");
  };
  add("cmbRegErr1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  add("cmbRegErr2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Indices 13 and 14 come between 9 and 10, and 17 is missing because that row has no list to
  // fill.
  add("cmbRegSys1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 10, 11, 12, 15, 16, 18});
  add("cmbRegSys2", {0, 1, 2, 3, 4, 5, 6});
  add("cmbRegSys3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // #120 adds one box and #119 two, since their other rows are number boxes.
  add("cmbRegUni", {4});
  add("cmbRegCC", {0, 1});
  add("cmbRegMlink1", {0, 1, 2, 3, 4, 5, 6});
  add("cmbRegMlink2", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(filled, expected);
}

// A text lookup that names the id, so that composed texts can be checked.
std::string idText(std::int32_t id) { return "<" + std::to_string(id) + ">"; }

// entry is the place in the list and value the number that goes into the word. The two need not
// match: entry 0 of list H has value 1.
struct ListCase {
  const char* name;
  ListId list;
  std::int32_t language;
  std::size_t entry;
  std::int32_t value;
  const char* text;
};

// Texts looked up by id appear in angle brackets, so in "#90:<4172>0" the prefix and the last
// digit are seen to come from the entry itself. List Y is tried in four languages because 0 and 2
// give 4107 for its second entry, while 1 and 3 give 4160.
TEST(RegisterTables, ListTexts) {
  const ListCase cases[] = {
      {"A first", ListId::A, 1, 0, 0, "<4108>"},
      {"A second", ListId::A, 1, 1, 1, "<4107>"},
      {"C last", ListId::C, 1, 4, 4, "<4809>"},
      {"D first", ListId::D, 1, 0, 0, "20ms"},
      {"D last is 170ms", ListId::D, 1, 15, 15, "170ms"},
      {"G fourth", ListId::G, 1, 3, 3, "<4071>"},
      {"H starts at 1", ListId::H, 1, 0, 1, "<4074>"},
      {"H last", ListId::H, 1, 2, 3, "<4076>"},
      {"M", ListId::M, 1, 0, 0, "<4088>"},
      {"O", ListId::O, 1, 1, 1, "<3998>"},
      {"Q third", ListId::Q, 1, 2, 2, "<4091>"},
      {"R", ListId::R, 1, 3, 3, "<4173>3"},
      {"S", ListId::S, 1, 0, 0, "<4174>0"},
      {"T", ListId::T, 1, 7, 7, "<4175>7"},
      {"U first", ListId::U, 1, 0, 0, "#90:<4172>0"},
      {"U last", ListId::U, 1, 7, 7, "#97:<4172>7"},
      {"V", ListId::V, 1, 3, 3, "#75:<4173>3"},
      {"W", ListId::W, 1, 0, 0, "#76:<4174>0"},
      {"X direction 4", ListId::X, 1, 4, 4, "<4176>4 [<4181>]"},
      {"X reserved", ListId::X, 1, 5, 5, "<4176>5 [<4182>]"},
      {"X last", ListId::X, 1, 7, 7, "<4176>7 [<4182>]"},
      {"Y Japanese", ListId::Y, 0, 0, 0, "<4108>"},
      {"Y Japanese second", ListId::Y, 0, 1, 1, "<4107>"},
      {"Y English", ListId::Y, 1, 0, 0, "<4159>"},
      {"Y English second", ListId::Y, 1, 1, 1, "<4160>"},
      {"Y simplified Chinese", ListId::Y, 2, 1, 1, "<4107>"},
      {"Y traditional Chinese", ListId::Y, 3, 1, 1, "<4160>"},
      {"Z", ListId::Z, 1, 1, 1, "<4164>"},
      {"AA", ListId::AA, 1, 0, 0, "<4156>"},
  };
  for (const ListCase& c : cases) {
    const auto entries = listEntries(c.list, c.language);
    // This is an ASSERT because the lines below would read past the end of a list that is too
    // short.
    ASSERT_LT(c.entry, entries.size()) << c.name;
    EXPECT_EQ(entries[c.entry].value, c.value) << c.name;
    EXPECT_EQ(entryText(entries[c.entry], idText), c.text) << c.name;
  }
  // The sizes catch extra or lost entries that the spot checks above pass over. List D needs 16 of
  // them, one for each value of its four-bit field in #110.
  const std::pair<ListId, std::size_t> sizes[] = {
      {ListId::A, 2}, {ListId::B, 2}, {ListId::C, 5}, {ListId::D, 16}, {ListId::G, 5}, {ListId::H, 3},
      {ListId::Q, 3}, {ListId::R, 4}, {ListId::S, 4}, {ListId::T, 8},  {ListId::U, 8}, {ListId::V, 4},
      {ListId::W, 4}, {ListId::X, 8}, {ListId::Y, 2}, {ListId::AA, 2}};
  for (const auto& [list, size] : sizes) EXPECT_EQ(listEntries(list, 1).size(), size) << listName(list);
  EXPECT_TRUE(listEntries(ListId::None, 1).empty());
}

TEST(RegisterTables, EveryLabelAndEntryHasATextInEnglishAndJapanese) {
  shell::ProgramContext context;
  // The folder is set first because the load takes the sample table from it; -1 is the result
  // expected when the table was read.
  services::setProgramFolder(TEV_SAMPLE_DATA_DIR);
  ASSERT_EQ(services::wLoadLangCsv(context.texts.lang), -1) << "the sample table is read";
  for (const std::int32_t id : usedTextIds()) {
    for (const std::int32_t language : {services::kLanguageJapanese, services::kLanguageEnglish}) {
      EXPECT_FALSE(services::csGetLangTextIn(language, id).empty()) << "text " << id << " in language " << language;
    }
  }
  // The labels of the rows and the texts the page changes to are among them.
  const std::vector<std::int32_t> ids(usedTextIds().begin(), usedTextIds().end());
  // binary_search needs rising ids, so this check also rests on usedTextIds being sorted.
  for (const std::int32_t id : {4016, 4065, 4085, 4086, 4093, 4094, 4187, 4188, 4196, 4801, 4804, 4067, 1237}) {
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), id)) << id;
  }
  // The folder setting outlives this test, so it is emptied again for the tests that run after it.
  services::setProgramFolder({});
}

}  // namespace
}  // namespace tev::params::reg
