#pragma once
// The sample drive set as the simulated drive holds it: the parameter,
// monitor, alarm and variant rows of the sample data, generated from the
// tables of data/src/make-model-data (drive_set_table.inc), and the
// parameters one family and variant carry, with the variant's ranges.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tev::drivesim {

enum class Family { J6, L6, N6 };
// The interface letter of the base string (character 18) and the tool's
// interface number: 0 pulse train, 1 CC-Link, 2 PROFIBUS-DP, 3 MECHATROLINK-II.
enum class Interface { Pulse = 0, CcLink = 1, Profibus = 2, Mechatrolink = 3 };

enum ParamFlag : unsigned {
  kParamHidden = 1u << 0,  // not public: only while the protected-parameter mode is on
  kParamMl2 = 1u << 1,     // only MECHATROLINK-II variants
  kParamCc = 1u << 2,      // only CC-Link variants
  kParamNotN6 = 1u << 3,   // not in family N6
  kParamBig = 1u << 4,     // maximum raised to 350 in the STD3 variants
};

struct ParamRow {
  int no;
  const char* name;
  const char* unitRotary;
  const char* unitLinear;
  std::int32_t min;
  std::int32_t max;
  std::int32_t def;
  unsigned flags;
};

struct MonitorRow {
  int no;
  const char* name;
  const char* unitRotary;
  const char* unitLinear;
};

struct AlarmRow {
  int mainCode;
  int subCode;
  const char* name;
  const char* kind;  // K1 major fault, K2 minor fault, K3 warning
  const char* type;  // T1 needs a power cycle, T2 resettable
};

struct VariantRow {
  const char* family;
  const char* variant;
  const char* flags;  // "ml2", "cc", "big", blank-separated
};

std::span<const ParamRow> paramRows();
std::span<const MonitorRow> monitorRows();
std::span<const AlarmRow> alarmRows();
std::span<const VariantRow> variantRows();

const char* familyName(Family family);  // "J6", "L6", "N6"
std::optional<Family> familyFromName(std::string_view name);  // any case
const AlarmRow* findAlarm(int mainCode, int subCode);

// One drive model: a family and one of its variants (N6 has no variant rows
// and is "STD1" with no variant flags).
struct DriveModel {
  Family family = Family::J6;
  std::string variant = "STD1";

  // Whether the variant rows know this family and variant.
  bool known() const;
  // The variant's flags ("ml2", "cc", "big").
  bool hasFlag(std::string_view flag) const;
  Interface interface() const;
  bool linear() const { return family == Family::L6; }
};

// A parameter as the drive model holds it.
struct ParamDefinition {
  int no = 0;
  std::string name;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t def = 0;
  bool hidden = false;
  // Equal limits: the parameter takes any 32-bit value and reads as hexadecimal.
  bool bitRegister() const { return min == max; }
};

// The parameters of a model in number order, with the variant's ranges.
std::vector<ParamDefinition> paramsOf(const DriveModel& model);

}  // namespace tev::drivesim
