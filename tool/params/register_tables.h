#pragma once
// The register page's data: the nine bit-register parameters with their sheets
// (one row per bit field: the control that shows it, its label text, its bits,
// and its choice list or number input), the choice lists A to AA, and the
// orders in which the boxes are filled and the rows decoded. Written once
// here; the page's model, its widgets and the tests all read these tables.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tev::params::reg {

inline constexpr std::int32_t kSheetCount = 9;

// The sheet indices (index of optReg, txtReg and fReg).
inline constexpr std::int32_t kSheet38 = 0;
inline constexpr std::int32_t kSheet39 = 1;
inline constexpr std::int32_t kSheet110 = 2;
inline constexpr std::int32_t kSheet98 = 3;
inline constexpr std::int32_t kSheet99 = 4;
inline constexpr std::int32_t kSheet120 = 5;
inline constexpr std::int32_t kSheet119 = 6;
inline constexpr std::int32_t kSheet82 = 7;
inline constexpr std::int32_t kSheet83 = 8;

// The choice lists. None: a number box, or a box without a list.
enum class ListId : std::uint8_t { None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, AA };

// How an entry's text is made. Plain: text `textId`. Milliseconds: the
// number `number` followed by "ms". Numbered: text `textId` followed by
// `number`. ParamNumbered: "#", `paramNo`, ":", text `textId`, `number`.
// Bracketed: text `textId`, `number`, " [", text `bracketTextId`, "]".
enum class EntryForm : std::uint8_t { Plain, Milliseconds, Numbered, ParamNumbered, Bracketed };

struct ChoiceEntry {
  std::int32_t value = 0;  // the field value (the box's column 2)
  EntryForm form = EntryForm::Plain;
  std::int32_t textId = 0;
  std::int32_t number = 0;
  std::int32_t paramNo = 0;
  std::int32_t bracketTextId = 0;
};

// How a row shows its field.
enum class RowKind : std::uint8_t {
  Choice,  // a choice box with a list
  Number,  // a decimal number box
  NoList,  // a choice box without a list: never shown, never decoded
};

struct FieldRow {
  std::string_view control;   // control array of the box ("cmbRegErr1")
  std::int32_t index = 0;     // index of the box in its array
  std::string_view label;     // label array of the row's caption
  std::int32_t labelIndex = 0;
  std::int32_t textId = 0;    // caption text
  std::int32_t firstBit = 0;
  std::int32_t bitCount = 1;
  RowKind kind = RowKind::Choice;
  ListId list = ListId::None;
  // Number boxes: the accepted input and the tool tip.
  std::int32_t maxLength = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::string_view toolTip{};
  // The row's vertical slot on its sheet (row places 360 twips apart; the
  // group headings of #99 take a slot each).
  std::int32_t slot = 0;
};

// A heading label inside a sheet above a group of rows (#99).
struct GroupHeading {
  std::string_view name;
  std::int32_t index = 0;
  std::int32_t textId = 0;
  std::int32_t slot = 0;
};

struct RegisterSheet {
  std::int32_t index = 0;         // optReg / txtReg / fReg index
  std::int32_t paramNo = 0;       // the register's parameter number
  std::int32_t headingTextId = 0; // option caption and sheet heading
  std::string_view hexLabel;      // "#038:" ... "#82:"
  std::span<const FieldRow> rows;        // in visible order, row 1 first
  std::span<const std::int32_t> decodeOrder;  // row positions (0-based) in decode order
  std::span<const std::int32_t> fillOrder;    // row positions of the choice boxes in fill order
  std::span<const GroupHeading> groups;
};

// The nine sheets, by index.
std::span<const RegisterSheet, kSheetCount> sheets();
const RegisterSheet& sheet(std::int32_t index);
// The sheet of a register parameter, or -1.
std::int32_t sheetOfParam(std::int32_t paramNo);

// The entries of a list, in order. List Y depends on the language (wLanguage):
// Japanese (0) and simplified Chinese (2) offer texts 4108 / 4107, English (1)
// and traditional Chinese (3) texts 4159 / 4160.
std::span<const ChoiceEntry> listEntries(ListId list, std::int32_t language);
// The list's letter ("A" ... "AA").
std::string_view listName(ListId list);

// The text of an entry, with `text` giving the language text of an id.
std::string entryText(const ChoiceEntry& entry, const std::function<std::string(std::int32_t)>& text);

// Every text id the sheets use: option captions and headings, row labels
// (also the alternative caption 4067 of #39 row 9), group headings, and the
// texts of every list entry in either language.
std::span<const std::int32_t> usedTextIds();

}  // namespace tev::params::reg
