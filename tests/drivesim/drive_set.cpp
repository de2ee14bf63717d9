/*
 * Serves the generated sample tables and answers questions about a drive model from them. Lookups
 * scan the rows in order and hand out pointers into the static tables, with null for no match. A
 * model's variant row supplies the flags that decide its interface and which parameters paramsOf
 * keeps.
 */
#include "tests/drivesim/drive_set.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tev::drivesim {

namespace {

#include "tests/drivesim/drive_set_table.inc"

// Compares whole blank-separated words, so "ml" does not match a row flagged "ml2".
bool hasWord(std::string_view words, std::string_view word) {
  std::istringstream in{std::string(words)};
  for (std::string w; in >> w;)
    if (w == word) return true;
  return false;
}

const VariantRow* findVariant(const DriveModel& model) {
  for (const VariantRow& v : kVariantRows)
    if (v.family == std::string_view(familyName(model.family)) && v.variant == model.variant) return &v;
  return nullptr;
}

}  // namespace

std::span<const ParamRow> paramRows() { return kParamRows; }
std::span<const MonitorRow> monitorRows() { return kMonitorRows; }
std::span<const AlarmRow> alarmRows() { return kAlarmRows; }
std::span<const VariantRow> variantRows() { return kVariantRows; }

const char* familyName(Family family) {
  switch (family) {
    case Family::J6: return "J6";
    case Family::L6: return "L6";
    case Family::N6: return "N6";
  }
  return "J6";
}

std::optional<Family> familyFromName(std::string_view name) {
  std::string upper(name);
  // The lambda takes unsigned char because toupper is undefined for negative char values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (Family f : {Family::J6, Family::L6, Family::N6})
    if (upper == familyName(f)) return f;
  return std::nullopt;
}

const AlarmRow* findAlarm(int mainCode, int subCode) {
  for (const AlarmRow& a : kAlarmRows)
    if (a.mainCode == mainCode && a.subCode == subCode) return &a;
  return nullptr;
}

bool DriveModel::known() const {
  // N6 has no variant rows, so the lookup below would reject its one valid variant.
  if (family == Family::N6) return variant == "STD1";
  return findVariant(*this) != nullptr;
}

bool DriveModel::hasFlag(std::string_view flag) const {
  const VariantRow* v = findVariant(*this);
  return v != nullptr && hasWord(v->flags, flag);
}

// Flags decide first, then the name prefix. A model without a row has no flags, yet a PDP name
// still gives Profibus, so check known() separately.
Interface DriveModel::interface() const {
  if (hasFlag("ml2")) return Interface::Mechatrolink;
  if (hasFlag("cc")) return Interface::CcLink;
  if (variant.rfind("PDP", 0) == 0) return Interface::Profibus;
  return Interface::Pulse;
}

std::vector<ParamDefinition> paramsOf(const DriveModel& model) {
  std::vector<ParamDefinition> out;
  for (const ParamRow& p : kParamRows) {
    if ((p.flags & kParamNotN6) && model.family == Family::N6) continue;
    if ((p.flags & kParamMl2) && !model.hasFlag("ml2")) continue;
    if ((p.flags & kParamCc) && !model.hasFlag("cc")) continue;
    ParamDefinition s;
    s.no = p.no;
    s.name = p.name;
    s.min = p.min;
    // Only a parameter marked kParamBig in a variant flagged "big" gets 350; every other
    // combination keeps the row's maximum.
    s.max = (p.flags & kParamBig) && model.hasFlag("big") ? 350 : p.max;
    s.def = p.def;
    s.hidden = (p.flags & kParamHidden) != 0;
    out.push_back(std::move(s));
  }
  // Callers get number order whatever the order of the table rows.
  std::sort(out.begin(), out.end(), [](const ParamDefinition& a, const ParamDefinition& b) { return a.no < b.no; });
  return out;
}

}  // namespace tev::drivesim
