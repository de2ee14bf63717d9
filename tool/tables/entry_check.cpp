/*
 * Decides whether an entry in the editor can be taken and, if not, which control is at fault and
 * why. boFocusMissingField first tests the type and next-table values, then checkLayout goes
 * through the fields that the entry's wType and the selected sub-choices require. Both work
 * through one Checker, which reads the controls through EntryFieldsView and keeps the problem
 * found. Testing has to stop at the first failure, because a later one would overwrite it.
 */
#include "tool/tables/entry_check.h"

#include "tool/services/lang/text_fill.h"
#include "tool/services/model/field_number.h"
#include "tool/services/model/table_codec.h"

namespace tev::tables {
namespace {

enum class Kind { List, Box };

// One required control and how to test it. The fit is used for boxes only; a list's value is
// tested by Checker::fits.
struct Rule {
  EntryControl control;
  Kind kind = Kind::List;
  std::optional<EntryField> fit;  // a box's number must fit this field
};

Rule list(const char* name, std::int32_t index = -1) { return {{name, index}, Kind::List, std::nullopt}; }
Rule box(std::int32_t index, EntryField fit) { return {{"txtData", index}, Kind::Box, fit}; }

// A data box's number as the box's lost-focus step takes it: the leading
// number (decimal, "&H" hexadecimal, "&O" octal; none gives 0), halves to
// even; nothing beyond 32 bits.
std::optional<std::int64_t> numberIn(const std::string& text) {
  // For example "2.5" gives 2, "3.5" gives 4 and "&H10" gives 16, while "3000000000" gives
  // nullopt.
  return model::roundToInt32(model::leadingValue(text));
}

class Checker {
 public:
  explicit Checker(EntryFieldsView& view) : view_(view) {}

  // False when the field is missing or out of range.
  bool present(const Rule& rule) {
    if (rule.kind == Kind::List) {
      // Position 0 is a valid choice; only the lack of a selection counts as missing.
      if (view_.selectedPosition(rule.control)) return true;
      problem_ = EntryProblem{rule.control, EntryFault::Missing, {}};
      return false;
    }
    const std::string text = view_.text(rule.control);
    if (text.empty()) {
      problem_ = EntryProblem{rule.control, EntryFault::Missing, {}};
      return false;
    }
    if (!rule.fit) return true;
    const std::optional<std::int64_t> number = numberIn(text);
    // A number beyond 32 bits fails in the same way as one outside the field. For
    // EntryField::Data, whose range is the whole 32-bit span, that is the only way to fail; for
    // Data16, "70000" already fails by the range.
    if (number && fitsField(*rule.fit, *number)) return true;
    problem_ = EntryProblem{rule.control, EntryFault::OutOfRange, fieldRange(*rule.fit)};
    return false;
  }
  bool all(std::initializer_list<Rule> rules) {
    for (const Rule& r : rules) {
      if (!present(r)) return false;
    }
    return true;
  }
  // A list whose chosen value its field cannot hold.
  bool fits(const EntryControl& control, EntryField field) {
    // A list without a selection passes here. Where a choice is required, all() has to run first,
    // as for cmbTableNo.
    const std::optional<std::int32_t> value = view_.selectedValue(control);
    if (value && !fitsField(field, *value)) {
      problem_ = EntryProblem{control, EntryFault::OutOfRange, fieldRange(field)};
      return false;
    }
    return true;
  }
  std::optional<std::int32_t> position(const char* name) const { return view_.selectedPosition({name, -1}); }
  const std::optional<EntryProblem>& problem() const { return problem_; }

 private:
  EntryFieldsView& view_;
  std::optional<EntryProblem> problem_;
};

void checkLayout(const model::DecodedTableEntry& e, bool tableFormat, Checker& c) {
  // The layout follows the decoded entry's wType, not the current selection of cmbCode. A type
  // without a case requires nothing.
  switch (e.wType) {
    case model::kTypeHoming:
      if (!tableFormat) {
        c.all({list("cmbSeitei", 5), list("cmbAccSel", 5), list("cmbDecSel", 5), list("cmbAccType", 5),
               list("cmbDecType", 5)});
      } else {
        c.all({list("cmbSeitei", 0), list("cmbAccSel", 0), list("cmbDecSel", 0), list("cmbAccType", 0),
               list("cmbDecType", 0), list("cmbDir")});
      }
      return;
    case model::kTypeAbsolute:
    case model::kTypeIncremental:
      if (!c.all({list("cmbSeitei", 0), list("cmbAccSel", 0), list("cmbDecSel", 0), list("cmbAccType", 0),
                  list("cmbDecType", 0), list("cmbSpeedSel"), list("cmbDir"), list("cmbDataType")})) {
        return;
      }
      // The test above made sure that there is a selection. Position 1 takes the operand from the
      // reference lists of index 0, any other position from data box 0.
      if (c.position("cmbDataType") == 1) {
        c.all({list("cmbNoType", 0), list("cmbNo", 0)});
      } else {
        c.all({box(0, EntryField::Data)});
      }
      return;
    case model::kTypeDwell: c.all({box(2, EntryField::Data16)}); return;
    case model::kTypeSetParam: {
      if (!c.all({list("cmbSetType"), list("cmbParamNo"), list("cmbOpeCode"), list("cmbEntry")})) return;
      // The cases pair with calculation() in entry_fields.cpp: 0 and 2 use data box 0, 1 and 3
      // reference 0, 4 and 5 data box 1 with reference 1, and 6 references 2 and 3. A change to
      // one side needs the same change on the other.
      switch (c.position("cmbSetType").value_or(-1)) {
        case 0:
        case 2: c.all({box(0, EntryField::Data)}); return;
        case 1:
        case 3: c.all({list("cmbNoType", 0), list("cmbNo", 0)}); return;
        case 4:
        case 5: c.all({box(1, EntryField::CmpValue), list("cmbNoType", 1), list("cmbNo", 1)}); return;
        case 6: c.all({list("cmbNoType", 2), list("cmbNo", 2), list("cmbNoType", 3), list("cmbNo", 3)}); return;
        default: return;
      }
    }
    case model::kTypeCondJump:
      // Tested in this order, no choice is reported as missing, and a chosen table 64 as out of
      // range, since 63 is the greatest.
      if (!c.all({list("cmbTableNo")}) || !c.fits({"cmbTableNo", -1}, EntryField::TableNo)) return;
      c.all({list("cmbCondCode"), list("cmbNoType", 2), list("cmbNo", 2), list("cmbNoType", 3), list("cmbNo", 3)});
      return;
    case model::kTypeCommand: {
      if (!c.all({list("cmbCommand")})) return;
      // Commands at positions other than 0 and 1 need no parameter, so cmbCommand alone completes
      // them.
      const std::int32_t command = c.position("cmbCommand").value_or(-1);
      if (command == 0) {
        c.all({list("cmbParam0")});
      } else if (command == 1) {
        if (!c.all({list("cmbParam0")})) return;
        if (c.position("cmbParam0") == 1) {
          c.all({list("cmbNoType", 0), list("cmbNo", 0)});
        } else {
          c.all({box(0, EntryField::Data)});
        }
      }
      return;
    }
    default: return;
  }
}

}  // namespace

std::optional<EntryProblem> boFocusMissingField(const model::DecodedTableEntry& entry, bool tableFormat,
                                                EntryFieldsView& view) {
  Checker c(view);
  // The register word: a type the register bits hold, and a next table they
  // hold while continue is set.
  if (c.fits({"cmbCode", -1}, EntryField::Type) &&
      (!entry.boContinue || c.fits({"cmbNext", -1}, EntryField::NextTable))) {
    checkLayout(entry, tableFormat, c);
  }
  if (c.problem()) view.focus(c.problem()->control);
  return c.problem();
}

EntryControl labelOf(const EntryControl& control) {
  static const struct {
    const char* control;
    const char* label;
  } kLabels[] = {{"txtData", "lblData"}, {"cmbCode", "lblCode"}, {"cmbNext", "lblNext"}, {"cmbTableNo", "lblTableNo"}};
  for (const auto& l : kLabels) {
    // The index carries over, so txtData(2) gives lblData(2).
    if (control.name == l.control) return {l.label, control.index};
  }
  return control;
}

std::string outOfRangeText(const std::string& message, const std::string& field, FieldRange range) {
  return services::fillText(message, {field, std::to_string(range.minimum), std::to_string(range.maximum)});
}

}  // namespace tev::tables
