/*
 * Turns a decoded table entry into a FieldPlan that says what the editor's controls show, without
 * touching a widget or the drive. entryFields picks the controls by the entry's wType and collects
 * them in a Planner; calculation handles the set-parameter type with its example line.
 * runEntryReads is the separate step that carries out the plan's parameter reads and status
 * refresh on an EntryDrive. Control indices and sub-cases have to agree with checkLayout in
 * entry_check.cpp, which tests the same controls.
 */
#include "tool/tables/entry_fields.h"

#include <algorithm>

#include "tool/services/model/param_list.h"
#include "tool/services/model/table_codec.h"
#include "tool/tables/entry_choices.h"

namespace tev::tables {
namespace {

// The first parameter of each selector group; selector n reads parameter first + n, so width
// selector 3 reads 93. The texts of choices() are numbered from the same 64, 72, 76 and 90.
constexpr std::int32_t kSpeedParams = 64;
constexpr std::int32_t kAccParams = 72;
constexpr std::int32_t kDecParams = 76;
constexpr std::int32_t kWidthParams = 90;

// Collects the plan through short calls. Selections, reads and references are appended in call
// order, while data() sets a single slot, so a second call would replace the first.
class Planner {
 public:
  FieldPlan plan;

  void position(const char* name, std::int32_t index, std::int32_t value) {
    plan.selections.push_back({{name, index}, value, false});
  }
  void byValue(const char* name, std::int32_t value) { plan.selections.push_back({{name, -1}, value, true}); }
  void show(const char* name, std::int32_t index = -1) { plan.shown.push_back({name, index}); }
  void hide(const char* name, std::int32_t index = -1) { plan.hidden.push_back({name, index}); }
  void read(std::int32_t param, const char* box, std::int32_t index) { plan.reads.push_back({param, {box, index}}); }
  void reference(std::int32_t k, std::uint8_t monitor, std::int32_t number) {
    plan.references.push_back({k, monitor != 0, number});
  }
  void data(std::int32_t index, std::int64_t value, std::string toolTip) {
    plan.data = DataBoxShown{{"txtData", index}, std::to_string(value), std::move(toolTip)};
  }
};

// The positioning frame's selectors of width, acceleration and deceleration
// with their types, and the reads of their parameters.
void positioningSelectors(Planner& p, const model::DecodedTableEntry& e) {
  // Records selections only; the callers add the parameter reads, since absolute and incremental
  // entries need one more for the speed.
  p.position("cmbSeitei", 0, e.wSeitei);
  p.position("cmbAccSel", 0, e.wAccSel);
  p.position("cmbDecSel", 0, e.wDecSel);
  p.position("cmbAccType", 0, e.wAccType);
  p.position("cmbDecType", 0, e.wDecType);
}

std::string refText(std::int32_t number) { return "#" + std::to_string(number); }

void calculation(Planner& p, const model::DecodedTableEntry& e, const model::ParamList& params) {
  p.position("cmbSetType", -1, e.wSetType);
  p.plan.targetParam = e.wParamNo;
  p.byValue("cmbOpeCode", e.wOpeCode);
  p.position("cmbEntry", -1, e.wEntry);
  // The operator list is literal text that uses neither the language nor the text function, so
  // placeholders are enough for both.
  const Choices operators = choices(ChoiceList::OpeCode, 1, [](std::int32_t) { return std::string(); });
  const std::int32_t at = positionOf(operators, e.wOpeCode);
  const std::string o = at >= 0 ? operators[static_cast<std::size_t>(at)].text : std::string();
  const std::string target = (e.wEntry ? "##" : "#") + std::to_string(e.wParamNo);
  std::string rhs;
  switch (e.wSetType) {
    case 0:
    case 2: {
      std::int32_t low = 0;
      std::int32_t high = 0;
      params.boGetParamRange(e.wParamNo, low, high);
      p.plan.wDataMin = low;
      p.plan.wDataMax = high;
      p.data(0, e.wData, params.csGetParamRangeText(e.wParamNo) + "  " + params.csGetParamUnitText(e.wParamNo));
      // Type 2 puts the operator before the number and type 0 does not: parameter 12 with wEntry
      // 0, "+" and 100 give "ex) #12=+100" or "ex) #12=100".
      rhs = (e.wSetType == 2 ? o : std::string()) + std::to_string(e.wData);
      break;
    }
    case 1:
    case 3:
      p.reference(0, e.boRefMon, e.wRefNo);
      rhs = (e.wSetType == 3 ? o : std::string()) + refText(e.wRefNo);
      break;
    case 4:
    case 5: {
      std::int32_t low = 0;
      std::int32_t high = 0;
      params.boGetParamRange(e.wParamNo, low, high);
      const FieldRange fit = fieldRange(EntryField::CmpValue);
      // The compare value has 24 bits, so the parameter's own range is cut to them: -10000000..500
      // becomes -8388608..500. Both results lie within 32 bits, so the casts lose nothing.
      low = static_cast<std::int32_t>(std::max<std::int64_t>(low, fit.minimum));
      high = static_cast<std::int32_t>(std::min<std::int64_t>(high, fit.maximum));
      p.plan.wDataMin = low;
      p.plan.wDataMax = high;
      p.data(1, e.wCmpValue,
             "Min:" + std::to_string(low) + "  Max:" + std::to_string(high) + "  " +
                 params.csGetParamUnitText(e.wParamNo));
      p.reference(1, e.boCmpRefMon, e.wCmpRefNo);
      // The order of the operands separates the two types: 10, "-" and reference 5 give "10-#5"
      // for type 4 and "#5-10" for type 5.
      rhs = e.wSetType == 4 ? std::to_string(e.wCmpValue) + o + refText(e.wCmpRefNo)
                            : refText(e.wCmpRefNo) + o + std::to_string(e.wCmpValue);
      break;
    }
    case 6:
      p.reference(2, e.boRef1Mon, e.wRef1No);
      p.reference(3, e.boRef2Mon, e.wRef2No);
      rhs = refText(e.wRef1No) + o + refText(e.wRef2No);
      break;
    default: return;  // lblEX keeps its text
  }
  p.plan.example = "ex) " + target + "=" + rhs;
}

}  // namespace

FieldPlan entryFields(const model::DecodedTableEntry& e, bool tableFormat, bool portOpen,
                      const model::ParamList& params) {
  Planner p;
  switch (e.wType) {
    case model::kTypeHoming:
      if (!tableFormat) {
        p.position("cmbSeitei", 5, e.wOrgSeitei);
        p.position("cmbAccSel", 5, e.wOrgAccSel);
        p.position("cmbDecSel", 5, e.wOrgDecSel);
        p.position("cmbAccType", 5, e.wOrgAccType);
        p.position("cmbDecType", 5, e.wOrgDecType);
        p.position("cmbOrgDir", -1, e.wOrgDir);
        p.position("cmbOrgSig1", -1, e.wOrgSig1);
        p.position("cmbOrgSig2", -1, e.wOrgSig2);
        p.position("cmbOrgSig3", -1, e.wOrgSig3);
        p.position("cmbOrgSel", -1, e.wOrgSel);
        p.read(kWidthParams + e.wOrgSeitei, "txtSeitei", 5);
        p.read(kAccParams + e.wOrgAccSel, "txtAccSel", 5);
        p.read(kDecParams + e.wOrgDecSel, "txtDecSel", 5);
      } else {
        // Homing in table format uses the index-0 controls that absolute and incremental entries
        // use too, so the rows it does not need are hidden here and shown again there.
        for (const char* name : {"cmbSpeedSel", "lblSpeedSel", "cmbDataType", "lblDataType"}) p.hide(name);
        positioningSelectors(p, e);
        p.position("cmbDir", -1, e.wDir);
        p.read(kWidthParams + e.wSeitei, "txtSeitei", 0);
        p.read(kAccParams + e.wAccSel, "txtAccSel", 0);
        p.read(kDecParams + e.wDecSel, "txtDecSel", 0);
        if (portOpen) {
          p.hide("cmdSpeedSel", 0);
          p.hide("txtSpeedSel", 0);
        }
      }
      break;
    case model::kTypeAbsolute:
    case model::kTypeIncremental:
      for (const char* name : {"cmbSpeedSel", "lblSpeedSel", "cmbDataType", "lblDataType"}) p.show(name);
      if (portOpen) {
        p.show("cmdSpeedSel", 0);
        p.show("txtSpeedSel", 0);
      }
      positioningSelectors(p, e);
      p.position("cmbSpeedSel", -1, e.wSpeedSel);
      p.position("cmbDir", -1, e.wDir);
      p.position("cmbDataType", -1, e.wDataType);
      // The reads are planned even while the port is closed; the drive is reached only when
      // runEntryReads is called.
      p.read(kWidthParams + e.wSeitei, "txtSeitei", 0);
      p.read(kAccParams + e.wAccSel, "txtAccSel", 0);
      p.read(kDecParams + e.wDecSel, "txtDecSel", 0);
      p.read(kSpeedParams + e.wSpeedSel, "txtSpeedSel", 0);
      p.plan.refreshStatus = e.wType == model::kTypeAbsolute;
      if (e.wDataType != 0) {
        p.reference(0, e.boRefMon, e.wRefNo);
      } else {
        p.data(0, e.wData, "");
      }
      break;
    case model::kTypeDwell: {
      const FieldRange r = fieldRange(EntryField::Data16);
      p.plan.wDataMin = static_cast<std::int32_t>(r.minimum);
      p.plan.wDataMax = static_cast<std::int32_t>(r.maximum);
      // Shown unsigned: the decoder keeps the word sign-extended.
      p.data(2, static_cast<std::uint16_t>(e.wData16), "Min:0 Max:65535");
      break;
    }
    case model::kTypeSetParam: calculation(p, e, params); break;
    case model::kTypeCondJump:
      p.plan.branchTable = e.wTableNo;
      p.byValue("cmbCondCode", e.wCondCode);
      p.reference(2, e.boRef1Mon, e.wRef1No);
      p.reference(3, e.boRef2Mon, e.wRef2No);
      break;
    case model::kTypeCommand:
      p.byValue("cmbCommand", e.wCode31);
      switch (e.wCode31) {
        case 0:
        case 1:
          p.show("cmbParam0");
          p.show("lblParam0");
          // wSel31 is a value in the list chosen here, so cmbParam0 has to hold this list before
          // the selection is applied.
          p.plan.param0 = e.wCode31 == 0 ? Param0List::Nums : Param0List::Kinds;
          p.byValue("cmbParam0", e.wSel31);
          if (e.wCode31 == 1) {
            // Of the commands only 1 has an operand: selection 0 takes it from data box 0, any
            // other from reference 0.
            if (e.wSel31 != 0) {
              p.reference(0, e.boRefMon, e.wRefNo);
            } else {
              p.data(0, e.wData, "");
            }
          }
          break;
        case 2:
          p.hide("cmbParam0");
          p.hide("lblParam0");
          break;
        default: break;
      }
      break;
    default: break;
  }
  return p.plan;
}

std::vector<std::string> runEntryReads(const FieldPlan& plan, EntryDrive& drive) {
  std::vector<std::string> texts;
  // Each read gives one text, so text i belongs to the box of plan.reads[i]. An absolute entry
  // makes four reads and then the status refresh; a homing entry makes three and no refresh.
  for (const ParamRead& r : plan.reads) texts.push_back(std::to_string(drive.readParam(r.param)));
  if (plan.refreshStatus) drive.refreshStatusReg1();
  return texts;
}

}  // namespace tev::tables
