/*
 * Supplies the entry editor's choice lists as pairs of display text and kept value, and the value
 * ranges of the entry's fields. choices() builds the fixed lists, mostly through the small helpers
 * above it, and codeChoices builds the type list from the names in the table model. Position and
 * value agree in many lists but not in all, so positionOf turns a value into a position. fitsField
 * takes its limits from fieldRange.
 */
#include "tool/tables/entry_choices.h"

#include <limits>

#include "tool/services/model/table_model.h"

namespace tev::tables {
namespace {

// Values count up from 0 in the order of the ids, so that order is part of the data: {4108, 4107}
// keeps 0 for text 4108 and 1 for text 4107.
Choices texts(const TextOf& text, std::initializer_list<std::int32_t> ids) {
  Choices out;
  std::int32_t value = 0;
  for (std::int32_t id : ids) out.push_back({text(id), value++});
  return out;
}

// "#" + (first + n) + ":" + text + n, n = 0 .. count - 1.
Choices selectors(const TextOf& text, std::int32_t first, std::int32_t id, std::int32_t count) {
  // With first = 90 and n = 3 the entry reads "#93:", then the text, then "3", and it keeps 3, not
  // 93.
  Choices out;
  for (std::int32_t n = 0; n < count; ++n) {
    out.push_back({"#" + std::to_string(first + n) + ":" + text(id) + std::to_string(n), n});
  }
  return out;
}

Choices literal(std::initializer_list<std::pair<const char*, std::int32_t>> entries) {
  Choices out;
  for (const auto& [t, v] : entries) out.push_back({t, v});
  return out;
}

}  // namespace

Choices choices(ChoiceList list, std::int32_t language, const TextOf& text) {
  switch (list) {
    case ChoiceList::YesNo: return texts(text, {4108, 4107});
    case ChoiceList::AccDecType: return texts(text, {4115, 4116});
    case ChoiceList::OrgDir: return texts(text, {4156, 4157});
    case ChoiceList::OrgSig: return texts(text, {4159, 4160});
    case ChoiceList::OrgSig3:
      // The language changes the words only; both lists keep the values 0 and 1.
      return language == 0 || language == 2 ? texts(text, {4108, 4107}) : texts(text, {4159, 4160});
    case ChoiceList::OrgSel: return texts(text, {4163, 4164});
    case ChoiceList::DataType: return texts(text, {4120, 4121});
    case ChoiceList::NoType: return texts(text, {4125, 4126});
    case ChoiceList::SetType: return texts(text, {4135, 4136, 4137, 4138, 4139, 4140, 4141});
    case ChoiceList::Entry: return texts(text, {4130, 4131});
    case ChoiceList::Command: return texts(text, {4166, 4167, 4168});
    case ChoiceList::Seitei: return selectors(text, 90, 4172, 8);
    case ChoiceList::SpeedSel: return selectors(text, 64, 4175, 8);
    case ChoiceList::AccSel: return selectors(text, 72, 4173, 4);
    case ChoiceList::DecSel: return selectors(text, 76, 4174, 4);
    case ChoiceList::Dir: {
      Choices out;
      for (std::int32_t n = 0; n < 8; ++n) {
        // Numbers 0 to 4 have names of their own, ids 4177 to 4181; 5 to 7 share id 4182.
        const std::string name = text(n < 5 ? 4177 + n : 4182);
        out.push_back({text(4176) + std::to_string(n) + " [" + name + "]", n});
      }
      return out;
    }
    case ChoiceList::CondCode:
      return literal({{">", 0}, {"<", 1}, {">=", 2}, {"<=", 3}, {"=", 4}, {"Not =", 5}, {"AND", 6}, {"OR", 7},
                      {"bit AND", 8}, {"bit XOR", 9}, {"bit OR", 10}});
    case ChoiceList::OpeCode:
      // The values have gaps: "&" stands at position 5 but keeps 8, and "~" at position 8 but
      // keeps 12. An entry must therefore be selected by value.
      return literal({{"+", 0}, {"-", 1}, {"*", 2}, {"/", 3}, {"%", 4}, {"&", 8}, {"^", 9}, {"|", 10}, {"~", 12}});
    case ChoiceList::Param0Nums: return literal({{"0", 0}, {"1", 1}, {"2", 2}});
    case ChoiceList::Param0Kinds: return texts(text, {4120, 4121});
  }
  return {};
}

Choices codeChoices(const model::TableModel& names, std::int32_t language) {
  Choices out;
  // The second limit keeps the index within the name slots, however large wTableTypeMax is.
  // Skipped types leave no gap in the list: with type 0 present and type 1 absent, type 2 stands
  // at position 1.
  for (std::int32_t type = 0; type <= names.wTableTypeMax && type < model::kOpTypeSlots; ++type) {
    if (!names.udTableTypeNames[static_cast<std::size_t>(type)].boPresent) continue;
    out.push_back({names.csGetTableTypeName(type, language), type});
  }
  return out;
}

std::int32_t positionOf(const Choices& list, std::int32_t value) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].value == value) return static_cast<std::int32_t>(i);
  }
  return -1;
}

FieldRange fieldRange(EntryField field) {
  switch (field) {
    case EntryField::Type: return {0, 31};
    case EntryField::Data: return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case EntryField::CmpValue: return {-8388608, 8388607};
    case EntryField::Data16: return {0, 65535};
    case EntryField::NextTable:
    case EntryField::TableNo: return {0, 63};
  }
  return {};
}

bool fitsField(EntryField field, std::int64_t value) {
  // Both ends belong to the range. The comparison is in 64 bits, so a value beyond 32 bits is
  // refused and not cut first.
  const FieldRange r = fieldRange(field);
  return value >= r.minimum && value <= r.maximum;
}

}  // namespace tev::tables
