/*
 * Describes the nine register sheets as constant tables. A row ties a bit range of the register
 * word to a box, a label and either a choice list or a number range; a sheet joins its rows with
 * the orders for decoding and filling them. Callers reach the sheets through sheets() and sheet(),
 * get a row's choices from listEntries and turn a choice into its caption with entryText. The
 * orders, and code that picks out single rows, count positions in the row arrays, so moving a row
 * affects them as well.
 */
#include "tool/params/register_tables.h"

#include <algorithm>
#include <vector>

namespace tev::params::reg {
namespace {

using L = ListId;

// A choice row whose label is member `index` of `label`, in slot `slot`.
constexpr FieldRow choice(std::string_view control, std::int32_t index, std::string_view label, std::int32_t textId,
                          std::int32_t firstBit, std::int32_t bitCount, ListId list, std::int32_t slot) {
  // Box and label share one index here; a row whose label index differs must be written out as a
  // FieldRow, as in #39.
  return FieldRow{.control = control, .index = index, .label = label, .labelIndex = index, .textId = textId,
                  .firstBit = firstBit, .bitCount = bitCount, .kind = RowKind::Choice, .list = list, .slot = slot};
}

// A number row; its label also shares the box's index. The range may be tighter than the bits
// allow: nine bits hold 0 to 511, while the last row of #119 takes 1 to 500.
constexpr FieldRow number(std::string_view control, std::int32_t index, std::string_view label, std::int32_t textId,
                          std::int32_t firstBit, std::int32_t bitCount, std::int32_t maxLength, std::int32_t minimum,
                          std::int32_t maximum, std::string_view toolTip, std::int32_t slot) {
  return FieldRow{.control = control, .index = index, .label = label, .labelIndex = index, .textId = textId,
                  .firstBit = firstBit, .bitCount = bitCount, .kind = RowKind::Number, .maxLength = maxLength,
                  .minimum = minimum, .maximum = maximum, .toolTip = toolTip, .slot = slot};
}

// #38: pairs of an enable bit and a three-bit action code; rows 7 and 8 an
// action code only. Bits 15 and 19 have no row.
constexpr std::string_view kErr1 = "cmbRegErr1";
constexpr std::string_view kErr1Label = "lblRegErr1";
// Example: in 0xA0000000 bit 31 is 1 and bits 28 to 30 hold 2, so row 1 stands at value 1 of list
// A and row 2 at value 2 of list G.
constexpr FieldRow kRows38[] = {
    choice(kErr1, 0, kErr1Label, 4016, 31, 1, L::A, 0),   // overspeed
    choice(kErr1, 1, kErr1Label, 4066, 28, 3, L::G, 1),   // action on occurrence
    choice(kErr1, 2, kErr1Label, 4017, 27, 1, L::A, 2),   // overload
    choice(kErr1, 3, kErr1Label, 4066, 24, 3, L::G, 3),
    choice(kErr1, 4, kErr1Label, 4018, 23, 1, L::A, 4),   // position deviation excess
    choice(kErr1, 5, kErr1Label, 4066, 20, 3, L::G, 5),
    choice(kErr1, 6, kErr1Label, 4019, 16, 3, L::G, 6),
    choice(kErr1, 7, kErr1Label, 4093, 12, 3, L::G, 7),   // tandem error
    choice(kErr1, 8, kErr1Label, 4020, 11, 1, L::A, 8),
    choice(kErr1, 9, kErr1Label, 4066, 8, 3, L::G, 9),
    choice(kErr1, 10, kErr1Label, 4021, 7, 1, L::A, 10),
    choice(kErr1, 11, kErr1Label, 4066, 4, 3, L::G, 11),
    choice(kErr1, 12, kErr1Label, 4022, 3, 1, L::A, 12),  // main power abnormal
    choice(kErr1, 13, kErr1Label, 4066, 0, 3, L::G, 13),
};

// #39. Bits 0-3 and 12-15 have no row. The caption of row 9 and the
// visibility of rows 9 and 10 follow the drive (labels lblRegErr2(8) and (11)).
constexpr std::string_view kErr2 = "cmbRegErr2";
constexpr std::string_view kErr2Label = "lblRegErr2";
// The last three rows are written out because box and label indices part: box 9 goes with label
// 11, box 10 with label 9 and box 11 with label 10. The page model finds the monitor row and its
// action by positions 8 and 9, so a row inserted before them would put those constants out of
// step.
constexpr FieldRow kRows39[] = {
    choice(kErr2, 0, kErr2Label, 4023, 31, 1, L::A, 0),
    choice(kErr2, 1, kErr2Label, 4066, 28, 3, L::G, 1),
    choice(kErr2, 2, kErr2Label, 4024, 27, 1, L::A, 2),
    choice(kErr2, 3, kErr2Label, 4066, 24, 3, L::G, 3),
    choice(kErr2, 4, kErr2Label, 4025, 23, 1, L::A, 4),
    choice(kErr2, 5, kErr2Label, 4066, 20, 3, L::G, 5),
    choice(kErr2, 6, kErr2Label, 4026, 19, 1, L::A, 6),
    choice(kErr2, 7, kErr2Label, 4066, 16, 3, L::G, 7),
    choice(kErr2, 8, kErr2Label, 4027, 11, 1, L::A, 8),   // monitor pulse abnormal
    FieldRow{.control = kErr2, .index = 9, .label = kErr2Label, .labelIndex = 11, .textId = 4066, .firstBit = 8,
             .bitCount = 3, .kind = RowKind::Choice, .list = L::G, .slot = 9},
    FieldRow{.control = kErr2, .index = 10, .label = kErr2Label, .labelIndex = 9, .textId = 4028, .firstBit = 7,
             .bitCount = 1, .kind = RowKind::Choice, .list = L::A, .slot = 10},  // interface emergency stop
    FieldRow{.control = kErr2, .index = 11, .label = kErr2Label, .labelIndex = 10, .textId = 4066, .firstBit = 4,
             .bitCount = 3, .kind = RowKind::Choice, .list = L::G, .slot = 11},
};

// #110. Bits 14, 18-23 and 27 have no row. Row 18 (bit 15) has a box without
// a list that is never shown; row 19 (bit 26) takes its place when shown.
constexpr std::string_view kSys1 = "cmbRegSys1";
constexpr std::string_view kSys1Label = "lblRegSys1";
// Position and control index differ at positions 9 to 14: index 13 sits at 9, 14 at 10, and 9 to
// 12 at 11 to 14. kDecode110, kFill110 and the row constants of the page model count positions, so
// moving a row here means changing them too.
constexpr FieldRow kRows110[] = {
    choice(kSys1, 0, kSys1Label, 4030, 28, 4, L::D, 0),
    choice(kSys1, 1, kSys1Label, 4031, 25, 1, L::A, 1),
    choice(kSys1, 2, kSys1Label, 4032, 24, 1, L::A, 2),
    choice(kSys1, 3, kSys1Label, 4033, 17, 1, L::M, 3),   // settling-width unit in pulses
    choice(kSys1, 4, kSys1Label, 4034, 16, 1, L::A, 4),
    choice(kSys1, 5, kSys1Label, 4035, 11, 1, L::A, 5),   // brake on at servo off
    choice(kSys1, 6, kSys1Label, 4036, 10, 1, L::A, 6),
    choice(kSys1, 7, kSys1Label, 4037, 9, 1, L::N, 7),
    choice(kSys1, 8, kSys1Label, 4038, 8, 1, L::O, 8),
    choice(kSys1, 13, kSys1Label, 4085, 6, 2, L::Q, 9),
    choice(kSys1, 14, kSys1Label, 4086, 5, 1, L::P, 10),  // monitor pulse type
    choice(kSys1, 9, kSys1Label, 4039, 4, 1, L::K, 11),
    choice(kSys1, 10, kSys1Label, 4040, 3, 1, L::J, 12),
    choice(kSys1, 11, kSys1Label, 4041, 2, 1, L::I, 13),
    choice(kSys1, 12, kSys1Label, 4042, 0, 2, L::H, 14),  // control mode
    choice(kSys1, 15, kSys1Label, 4187, 12, 1, L::E, 15),
    choice(kSys1, 16, kSys1Label, 4188, 13, 1, L::F, 16),
    FieldRow{.control = kSys1, .index = 17, .label = kSys1Label, .labelIndex = 17, .textId = 4196, .firstBit = 15,
             .bitCount = 1, .kind = RowKind::NoList, .slot = 17},  // origin-proximity dog input
    choice(kSys1, 18, kSys1Label, 1237, 26, 1, L::A, 18),
};

// #98: every row list A. Bits 16, 17, 18, 21 and 23 are the filter enables.
constexpr std::string_view kSys2 = "cmbRegSys2";
constexpr std::string_view kSys2Label = "lblRegSys2";
// Bits 2 to 15, 19, 20, 22 and 24 to 31 have no row, so no box on this sheet shows or sets them.
constexpr FieldRow kRows98[] = {
    choice(kSys2, 0, kSys2Label, 4043, 23, 1, L::A, 0),  // position current-value filter
    choice(kSys2, 1, kSys2Label, 4044, 21, 1, L::A, 1),
    choice(kSys2, 2, kSys2Label, 4045, 18, 1, L::A, 2),
    choice(kSys2, 3, kSys2Label, 4046, 17, 1, L::A, 3),  // notch filter 2
    choice(kSys2, 4, kSys2Label, 4047, 16, 1, L::A, 4),  // notch filter 1
    choice(kSys2, 5, kSys2Label, 4048, 1, 1, L::A, 5),
    choice(kSys2, 6, kSys2Label, 4049, 0, 1, L::A, 6),
};

// #99: two groups under headings 4096 (rows 1-6) and 4097 (rows 7-11); the
// label of row 7 is Label6(6). Bits 3, 10, 11, 15, 22 and 24-31 have no row.
constexpr std::string_view kSys3 = "cmbRegSys3";
constexpr std::string_view kSys3Label = "lblRegSys3";
// Slots count the lines of the sheet, headings included: they skip 0 and 7, which kGroups99 takes.
// The row at position 6 therefore has slot 8, while the decode order still calls it 6.
constexpr FieldRow kRows99[] = {
    choice(kSys3, 0, kSys3Label, 4050, 23, 1, L::A, 1),
    choice(kSys3, 1, kSys3Label, 4051, 21, 1, L::L, 2),
    choice(kSys3, 2, kSys3Label, 4052, 20, 1, L::L, 3),
    choice(kSys3, 3, kSys3Label, 4053, 18, 2, L::S, 4),
    choice(kSys3, 4, kSys3Label, 4054, 16, 2, L::R, 5),
    choice(kSys3, 5, kSys3Label, 4055, 12, 3, L::T, 6),
    choice(kSys3, 6, "Label6", 4056, 9, 1, L::L, 8),
    choice(kSys3, 7, kSys3Label, 4057, 8, 1, L::L, 9),
    choice(kSys3, 8, kSys3Label, 4058, 6, 2, L::S, 10),
    choice(kSys3, 9, kSys3Label, 4059, 4, 2, L::R, 11),
    choice(kSys3, 10, kSys3Label, 4060, 0, 3, L::T, 12),
};
constexpr GroupHeading kGroups99[] = {
    {.name = "lblRegSys3Group", .index = 0, .textId = 4096, .slot = 0},
    {.name = "lblRegSys3Group", .index = 1, .textId = 4097, .slot = 7},
};

// #120, the drive's non-public parameters: rows 1 and 2 share bit 31.
constexpr FieldRow kRows120[] = {
    choice("cmbRegUni", 4, "lblRegUni", 4094, 31, 1, L::A, 0),
    number("txtRegUni", 0, "lblRegUni", 4063, 20, 12, 4, 0, 4095, "Min:0  Max:4095", 1),
    number("txtRegUni", 1, "lblRegUni", 4064, 8, 12, 4, 0, 4095, "Min:0  Max:4095", 2),
    number("txtRegUni", 2, "lblRegUni", 4065, 0, 8, 3, 0, 255, "Min:0  Max:255", 3),
};

// #119, the CC-Link settings.
constexpr FieldRow kRows119[] = {
    choice("cmbRegCC", 0, "lblRegCC", 4804, 0, 1, L::B, 0),
    choice("cmbRegCC", 1, "lblRegCC", 4803, 4, 4, L::C, 1),  // baud rate
    number("txtRegCC", 2, "lblRegCC", 4802, 12, 3, 4, 0, 5, "Min:0  Max:5", 2),  // retry count
    number("txtRegCC", 3, "lblRegCC", 4801, 16, 9, 3, 1, 500, "Min:1  Max:500", 3),
};

// #82 and #83, the MECHATROLINK-II settings. Rows 1-5 of both are alike.
constexpr std::string_view kMl1 = "cmbRegMlink1";
constexpr std::string_view kMl1Label = "lblRegMlink1";
// The fields fill bits 0 to 12 without a gap, and lists U, V, W and X have an entry for each value
// their two or three bits can hold.
constexpr FieldRow kRows82[] = {
    choice(kMl1, 0, kMl1Label, 4110, 0, 3, L::U, 0),  // settling-width selection
    choice(kMl1, 1, kMl1Label, 4111, 3, 2, L::V, 1),
    choice(kMl1, 2, kMl1Label, 4112, 5, 2, L::W, 2),
    choice(kMl1, 3, kMl1Label, 4113, 7, 1, L::L, 3),
    choice(kMl1, 4, kMl1Label, 4114, 8, 1, L::L, 4),
    choice(kMl1, 5, kMl1Label, 4118, 9, 3, L::X, 5),
    choice(kMl1, 6, kMl1Label, 4104, 12, 1, L::A, 6),
};
constexpr std::string_view kMl2 = "cmbRegMlink2";
constexpr std::string_view kMl2Label = "lblRegMlink2";
// Boxes 1 to 9 come first and box 0 last, at position 9 with bit 13; kOrder83 starts with that
// position to go by index. Row 6 is one bit with list E here, against three bits with list X on
// #82.
constexpr FieldRow kRows83[] = {
    choice(kMl2, 1, kMl2Label, 4110, 0, 3, L::U, 0),
    choice(kMl2, 2, kMl2Label, 4111, 3, 2, L::V, 1),
    choice(kMl2, 3, kMl2Label, 4112, 5, 2, L::W, 2),
    choice(kMl2, 4, kMl2Label, 4113, 7, 1, L::L, 3),
    choice(kMl2, 5, kMl2Label, 4114, 8, 1, L::L, 4),
    choice(kMl2, 6, kMl2Label, 4158, 9, 1, L::E, 5),
    choice(kMl2, 7, kMl2Label, 4161, 10, 1, L::E, 6),  // use of the origin-proximity signal
    choice(kMl2, 8, kMl2Label, 4162, 11, 1, L::Y, 7),
    choice(kMl2, 9, kMl2Label, 4165, 12, 1, L::Z, 8),  // origin inside selection
    choice(kMl2, 0, kMl2Label, 4155, 13, 1, L::AA, 9),
};

// Decode orders (row positions): by control index, except #110 in its own
// order, #120 and #119 with their choice boxes first.
constexpr std::int32_t kSeq14[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// #110 decodes indices 0, 1, 2, 3, 4, 18, 16, 15, 5, 6, 7, 8, 13, 14, 9, 10,
// 11, 12; index 17 (row 18) is never decoded.
constexpr std::int32_t kDecode110[] = {0, 1, 2, 3, 4, 18, 16, 15, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// #110 fills indices 0 to 9, then 13, 14, 10, 11, 12, 15, 16, 18.
constexpr std::int32_t kFill110[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 10, 12, 13, 14, 15, 16, 18};
// #83 by index: index 0 is row 10.
constexpr std::int32_t kOrder83[] = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// On #120 position 0 is the one choice row; the others are number boxes with no list to fill.
constexpr std::int32_t kFillOne[] = {0};

// The positions 0 to n - 1 as a view of kSeq14, so n must not exceed 14; a longer sheet needs a
// longer array.
constexpr std::span<const std::int32_t> first(std::size_t n) { return std::span<const std::int32_t>(kSeq14, n); }

// sheet() indexes this array directly, so an entry's position must equal its index field. After
// the rows come the decode order, the fill order and the group headings. The fill order leaves out
// rows without a list: #119 decodes positions 0 to 3 but fills 0 and 1.
const std::array<RegisterSheet, kSheetCount> kSheets = {{
    {kSheet38, 38, 4008, "#038:", kRows38, first(14), first(14), {}},
    {kSheet39, 39, 4009, "#039:", kRows39, first(12), first(12), {}},
    {kSheet110, 110, 4010, "#110:", kRows110, kDecode110, kFill110, {}},
    {kSheet98, 98, 4011, "#098:", kRows98, first(7), first(7), {}},
    {kSheet99, 99, 4012, "#099:", kRows99, first(11), first(11), kGroups99},
    {kSheet120, 120, 4015, "#120:", kRows120, first(4), kFillOne, {}},
    {kSheet119, 119, 4800, "#119:", kRows119, first(4), first(2), {}},
    {kSheet82, 82, 4820, "#82:", kRows82, first(7), first(7), {}},
    {kSheet83, 83, 4821, "#83:", kRows83, kOrder83, kOrder83, {}},
}};

// The lists.
constexpr ChoiceEntry plain(std::int32_t textId, std::int32_t value) {
  return ChoiceEntry{.value = value, .form = EntryForm::Plain, .textId = textId};
}

// The higher text number belongs to 0 here, as in lists M, N and O, so the value cannot be told
// from the order of the texts.
constexpr ChoiceEntry kListA[] = {plain(4108, 0), plain(4107, 1)};
constexpr ChoiceEntry kListB[] = {plain(4810, 0), plain(4811, 1)};
constexpr ChoiceEntry kListC[] = {plain(4805, 0), plain(4806, 1), plain(4807, 2), plain(4808, 3), plain(4809, 4)};
constexpr ChoiceEntry kListE[] = {plain(4159, 0), plain(4160, 1)};
constexpr ChoiceEntry kListF[] = {plain(4189, 0), plain(4190, 1)};
constexpr ChoiceEntry kListG[] = {plain(4068, 0), plain(4069, 1), plain(4070, 2), plain(4071, 3), plain(4072, 4)};
constexpr ChoiceEntry kListH[] = {plain(4074, 1), plain(4075, 2), plain(4076, 3)};  // no entry for 0
constexpr ChoiceEntry kListI[] = {plain(4077, 0), plain(4078, 1)};
constexpr ChoiceEntry kListJ[] = {plain(4079, 0), plain(4080, 1)};
constexpr ChoiceEntry kListK[] = {plain(4081, 0), plain(4082, 1)};
constexpr ChoiceEntry kListL[] = {plain(4115, 0), plain(4116, 1)};
constexpr ChoiceEntry kListM[] = {plain(4088, 0), plain(4087, 1)};
constexpr ChoiceEntry kListN[] = {plain(4099, 0), plain(4098, 1)};
constexpr ChoiceEntry kListO[] = {plain(3999, 0), plain(3998, 1)};
constexpr ChoiceEntry kListP[] = {plain(4089, 0), plain(4090, 1)};
constexpr ChoiceEntry kListQ[] = {plain(4089, 0), plain(4090, 1), plain(4091, 2)};
constexpr ChoiceEntry kListZ[] = {plain(4163, 0), plain(4164, 1)};
constexpr ChoiceEntry kListAA[] = {plain(4156, 0), plain(4157, 1)};

// Builds a list by calling make with 0 to N - 1. N has to match the field: two bits need 4
// entries, three bits 8 and four bits 16, so that each value finds its entry.
template <std::size_t N, class Make>
constexpr std::array<ChoiceEntry, N> counted(Make make) {
  std::array<ChoiceEntry, N> out{};
  for (std::size_t n = 0; n < N; ++n) out[n] = make(static_cast<std::int32_t>(n));
  return out;
}

// D: 20ms to 170ms.
constexpr auto kListD = counted<16>([](std::int32_t n) {
  // n = 0 gives 20 ms and n = 15 gives 20 + 150 = 170 ms, which uses up the four-bit field.
  return ChoiceEntry{.value = n, .form = EntryForm::Milliseconds, .number = 20 + 10 * n};
});
// Captures textId by value because the returned lambda outlives the parameter.
constexpr auto numbered(std::int32_t textId) {
  return [textId](std::int32_t n) { return ChoiceEntry{.value = n, .form = EntryForm::Numbered, .textId = textId, .number = n}; };
}
constexpr auto kListR = counted<4>(numbered(4173));
constexpr auto kListS = counted<4>(numbered(4174));
constexpr auto kListT = counted<8>(numbered(4175));
constexpr auto paramNumbered(std::int32_t textId, std::int32_t firstParam) {
  return [textId, firstParam](std::int32_t n) {
    return ChoiceEntry{.value = n, .form = EntryForm::ParamNumbered, .textId = textId, .number = n, .paramNo = firstParam + n};
  };
}
// Values 0 to 7 name parameters 90 to 97; V covers 72 to 75 and W 76 to 79. The value stored is n,
// not the parameter number.
constexpr auto kListU = counted<8>(paramNumbered(4172, 90));
constexpr auto kListV = counted<4>(paramNumbered(4173, 72));
constexpr auto kListW = counted<4>(paramNumbered(4174, 76));
// X: direction n with text 4177 + n for n 0 to 4, 4182 (reserved) above.
constexpr auto kListX = counted<8>([](std::int32_t n) {
  return ChoiceEntry{.value = n, .form = EntryForm::Bracketed, .textId = 4176, .number = n,
                     .bracketTextId = n <= 4 ? 4177 + n : 4182};
});
// Y by language: Japanese and simplified Chinese as list A, English and
// traditional Chinese as list E.
constexpr std::int32_t kJapanese = 0;
constexpr std::int32_t kSimplifiedChinese = 2;

// Indexed by the numeric value of ListId, so the names must keep the order of its enumerators; a
// new list needs its name in the same place.
constexpr std::string_view kListNames[] = {"",  "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "AA"};

// Walks headings, row labels, list entries and group headings, so a text added to a table is
// picked up by itself; a caption set at run time has to be added by hand.
std::vector<std::int32_t> collectTextIds() {
  std::vector<std::int32_t> ids;
  for (const RegisterSheet& s : kSheets) {
    ids.push_back(s.headingTextId);
    for (const FieldRow& r : s.rows) {
      ids.push_back(r.textId);
      // Two languages are enough: list Y alone depends on the language, and 0 gives its list A
      // form, 1 its list E form.
      for (std::int32_t language : {0, 1}) {
        for (const ChoiceEntry& e : listEntries(r.list, language)) {
          for (std::int32_t id : {e.textId, e.bracketTextId}) {
            if (id > 0) ids.push_back(id);
          }
        }
      }
    }
    for (const GroupHeading& g : s.groups) ids.push_back(g.textId);
  }
  ids.push_back(4067);  // the other caption of #39 row 9
  std::sort(ids.begin(), ids.end());
  // unique drops adjacent repeats, hence the sort first; 4066, the label of many rows, is left
  // once.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

std::span<const RegisterSheet, kSheetCount> sheets() { return kSheets; }

const RegisterSheet& sheet(std::int32_t index) {
  // Clamping keeps the access inside the array: -1 gives the first sheet and 9 the last. A caller
  // that must reject a bad index has to test it beforehand.
  return kSheets[static_cast<std::size_t>(std::clamp(index, 0, kSheetCount - 1))];
}

// Returns -1 for a parameter without a sheet. Test for it before calling sheet(), which would turn
// it into the sheet of #38.
std::int32_t sheetOfParam(std::int32_t paramNo) {
  for (const RegisterSheet& s : kSheets) {
    if (s.paramNo == paramNo) return s.index;
  }
  return -1;
}

// The views point at constant arrays and stay valid for the whole run. The language matters for
// list Y only; None gives an empty view.
std::span<const ChoiceEntry> listEntries(ListId list, std::int32_t language) {
  switch (list) {
    case L::A: return kListA;
    case L::B: return kListB;
    case L::C: return kListC;
    case L::D: return kListD;
    case L::E: return kListE;
    case L::F: return kListF;
    case L::G: return kListG;
    case L::H: return kListH;
    case L::I: return kListI;
    case L::J: return kListJ;
    case L::K: return kListK;
    case L::L: return kListL;
    case L::M: return kListM;
    case L::N: return kListN;
    case L::O: return kListO;
    case L::P: return kListP;
    case L::Q: return kListQ;
    case L::R: return kListR;
    case L::S: return kListS;
    case L::T: return kListT;
    case L::U: return kListU;
    case L::V: return kListV;
    case L::W: return kListW;
    case L::X: return kListX;
    // Languages 0 and 2 take the texts of list A, others those of list E. Both lists use the
    // values 0 and 1, so the language changes the wording and not the bits stored.
    case L::Y: return language == kJapanese || language == kSimplifiedChinese ? std::span<const ChoiceEntry>(kListA)
                                                                               : std::span<const ChoiceEntry>(kListE);
    case L::Z: return kListZ;
    case L::AA: return kListAA;
    case L::None: break;
  }
  return {};
}

std::string_view listName(ListId list) { return kListNames[static_cast<std::size_t>(list)]; }

// The caller supplies the text lookup. For value 3, list U gives "#93:", text 4172 and "3"; list X
// gives text 4176, "3 [", text 4180 and "]".
std::string entryText(const ChoiceEntry& entry, const std::function<std::string(std::int32_t)>& text) {
  const std::string n = std::to_string(entry.number);
  switch (entry.form) {
    case EntryForm::Plain: return text(entry.textId);
    case EntryForm::Milliseconds: return n + "ms";
    case EntryForm::Numbered: return text(entry.textId) + n;
    case EntryForm::ParamNumbered: return "#" + std::to_string(entry.paramNo) + ":" + text(entry.textId) + n;
    case EntryForm::Bracketed: return text(entry.textId) + n + " [" + text(entry.bracketTextId) + "]";
  }
  return {};
}

std::span<const std::int32_t> usedTextIds() {
  // Built at the first call and kept for the run, so later calls do not walk the tables again and
  // the returned view stays valid.
  static const std::vector<std::int32_t> ids = collectTextIds();
  return ids;
}

}  // namespace tev::params::reg
