#pragma once
// The records of the drive data model: parameter and monitor definitions, value
// records, groups, extended monitors, I/O names and assignments, alarms,
// terminal commands and operation-table entries, with the fixed table sizes.
//
// Flags are bytes: 255 for true, 0 for false; a test treats any non-zero value
// as true. Texts are UTF-8.

#include <array>
#include <cstdint>
#include <string>

namespace tev::model {

inline constexpr std::uint8_t kFlagOn = 255;
inline constexpr std::uint8_t kFlagOff = 0;
inline constexpr std::uint8_t flagOf(bool on) { return on ? kFlagOn : kFlagOff; }

// Fixed sizes of the tables.
inline constexpr std::int32_t kDefSlots = 129;        // per parameter or monitor list
inline constexpr std::int32_t kValueSlots = 429;      // value table, numbers 0..428
inline constexpr std::int32_t kGroupSlots = 101;      // PLIST00..99 in slots 0..99
inline constexpr std::int32_t kGroupFiles = 100;
inline constexpr std::int32_t kExtMonitorSlots = 51;
inline constexpr std::int32_t kTableSlots = 65;       // entries 0..64
inline constexpr std::int32_t kDecodedTableEntries = 64;  // decoded 0..63
inline constexpr std::int32_t kOpTypeSlots = 33;      // types 0..32
inline constexpr std::int32_t kIoDim = 9;             // blocks and bits 0..8
inline constexpr std::int32_t kIoBlocksInUse = 8;     // blocks 0..7, 8 bits each
inline constexpr std::int32_t kAlarmSlots = 101;
inline constexpr std::int32_t kAlarmClassSlots = 11;
inline constexpr std::int32_t kCommandSlots = 101;
inline constexpr std::int32_t kLanguages = 4;         // J, E, C, T

// Number ranges: parameters below 300, monitors 300..999, extended monitors 1000 up.
inline constexpr std::int32_t kFirstMonitorNo = 300;
inline constexpr std::int32_t kFirstExtMonitorNo = 1000;

// Display form of a value (numeric values cross the link).
inline constexpr std::int32_t DATA_DEC = 0;
inline constexpr std::int32_t DATA_BIN8 = 1;
inline constexpr std::int32_t DATA_BIN16 = 2;
inline constexpr std::int32_t DATA_BIN32 = 3;
inline constexpr std::int32_t DATA_HEX2 = 4;
inline constexpr std::int32_t DATA_HEX4 = 5;
inline constexpr std::int32_t DATA_HEX8 = 6;
inline constexpr std::int32_t DATA_STR = 7;  // a text value; its number is kept in decimal

// The definition of one parameter or monitor.
struct ParamDef {
  std::uint8_t boHidden = 0;  // not public: hidden unless non-public parameters are open
  std::int32_t wNo = 0;
  std::string csName;
  std::string csAlias;        // shown instead of the name when not empty
  std::int32_t wMin = 0;
  std::int32_t wMax = 0;
  std::int32_t wDefault = 0;  // only a drive-variant file sets it
  std::uint8_t boRange = 0;   // the limits apply; wMin == wMax means the whole 32-bit range
  std::string csUnit;
  std::string csMemo;
  std::string csGraph;        // analog-monitor keyword

  // The name every label shows: the alias, or the name where there is none.
  const std::string& shownName() const { return csAlias.empty() ? csName : csAlias; }
};

// The value record of one number.
// The drive a data set belongs to, as the header block of a drive data file
// names it (UTF-8): its ID, version, ROM sum and serial number, its base and
// adjustment strings. Empty for a set that was neither loaded from a file nor
// read from a drive.
struct SetIdentity {
  std::string csDriveId;
  std::string csDriveVer;
  std::string csRomSum;
  std::string csSerialNo;
  std::string csBaseString;
  std::string csAdjustString;
  bool operator==(const SetIdentity&) const = default;
};

struct ParamValue {
  std::int32_t wValue = 0;
  std::int32_t wDataExp = DATA_DEC;
  std::uint8_t boChanged = 0;
  std::uint8_t boSelected = 0;
  std::int32_t wEditValue = 0;
  std::uint8_t boViewer = 0;
  std::uint8_t boLoaded = 0;
};

// One parameter group, the content of one file PLISTnn.CSV.
struct ParamGroup {
  std::uint8_t boPresent = 0;
  std::uint8_t boEnabled = 0;
  std::array<std::string, kLanguages> csTitle;  // J, E, C, T
  std::array<std::int32_t, kDefSlots> wNos{};
  std::int32_t wNoCount = 0;
};

// One extended monitor: a value the tool computes from other values.
struct ExtMonitorDef {
  std::int32_t wNo = 0;
  std::string csName;
  std::string csFormula;   // uncleaned
  std::string csFormula2;  // uncleaned; used while the drive kind value is not 0
  std::string csUnit;
  std::string csUnit2;
  std::string csMemo;
  std::int32_t wSubNo = 0;
  // Left empty by the list; the oscilloscope fills them in its copy.
  double dMultiplier = 0.0;
  std::string csEvalData;
};

// The names of one logical I/O bit or one I/O register.
struct IoName {
  std::uint8_t boNoName = kFlagOn;  // no code given, or not defined at all
  std::string csCode;
  std::array<std::string, kLanguages> csNames;
  std::uint8_t boInit = 0;  // initial value of a logical input
};

// The assignment of one physical bit as read from the drive.
struct IoAssign {
  std::uint8_t boNoName = 0;
  std::uint8_t boAssign = 0;
  std::int16_t hLBlock = 0;
  std::int16_t hLBit = 0;
  std::string csCode;
  std::string csName;
  std::uint8_t boLogic = 0;
};

// A 9 x 9 table addressed by block and bit (0..8 each); the flat index is
// block + 9 * bit.
template <typename T>
struct BlockBitTable {
  std::array<T, kIoDim * kIoDim> items{};

  static constexpr bool inRange(std::int32_t block, std::int32_t bit) {
    return block >= 0 && block < kIoDim && bit >= 0 && bit < kIoDim;
  }
  T& at(std::int32_t block, std::int32_t bit) { return items.at(static_cast<std::size_t>(block + kIoDim * bit)); }
  const T& at(std::int32_t block, std::int32_t bit) const {
    return items.at(static_cast<std::size_t>(block + kIoDim * bit));
  }
};

// The logical register a physical register is assigned to (filled by the file
// reader and the I/O editor).
struct RegAssign {
  std::int16_t hLReg = 0;
};

struct AlarmDef {
  std::int16_t hMain = 0;
  std::int16_t hSub = 0;
  std::string csKind;
  std::string csType;
  std::string csInfo;
  std::string csName;
  std::string csMeasure;
  std::string csCause;
};

// One alarm kind or type.
struct AlarmClassText {
  std::string csKey;
  std::array<std::string, kLanguages> csNames;
};

// One entry of the terminal's command list.
struct ComDef {
  std::int32_t wIndex = 0;
  std::string csCode;
  std::string csName;
  std::string csMemo;
};

// One operation-table entry as the drive holds it. hReg and hParam0 are 16-bit
// words kept sign-extended.
struct OperationTableEntry {
  std::int32_t hReg = 0;
  std::int32_t hParam0 = 0;
  std::int32_t wParam1 = 0;
  friend bool operator==(const OperationTableEntry&, const OperationTableEntry&) = default;
};

// The decoded form of one entry; all fields start at 0.
struct DecodedTableEntry {
  // hReg
  std::int32_t wType = 0;
  std::uint8_t boMFunc = 0;
  std::uint8_t boMPara = 0;
  std::int32_t wNextTable = 0;
  std::uint8_t boContinue = 0;
  std::uint8_t boInPosition = 0;
  // hParam0, types 4 and 5 (and 3 in layout S)
  std::int32_t wSpeedSel = 0;
  std::int32_t wSeitei = 0;
  std::int32_t wAccType = 0;
  std::int32_t wDecType = 0;
  std::int32_t wDataType = 0;
  std::int32_t wDir = 0;
  std::int32_t wAccSel = 0;
  std::int32_t wDecSel = 0;
  // type 16
  std::int32_t wData16 = 0;
  // type 3 in layout O (homing)
  std::int32_t wOrgDir = 0;
  std::int32_t wOrgSeitei = 0;
  std::int32_t wOrgAccType = 0;
  std::int32_t wOrgDecType = 0;
  std::int32_t wOrgSig1 = 0;
  std::int32_t wOrgSig2 = 0;
  std::int32_t wOrgSig3 = 0;
  std::int32_t wOrgSel = 0;
  std::int32_t wOrgAccSel = 0;
  std::int32_t wOrgDecSel = 0;
  // type 24
  std::int32_t wSetType = 0;
  std::int32_t wOpeCode = 0;
  std::int32_t wParamNo = 0;
  std::int32_t wEntry = 0;
  // type 30
  std::int32_t wCondCode = 0;
  std::int32_t wTableNo = 0;
  // type 31
  std::int32_t wCode31 = 0;
  std::int32_t wSel31 = 0;
  // wParam1
  std::int32_t wData = 0;
  std::int32_t wRefNo = 0;
  std::uint8_t boRefMon = 0;
  std::int32_t wCmpRefNo = 0;
  std::uint8_t boCmpRefMon = 0;
  std::int32_t wCmpValue = 0;  // signed 24-bit, -8388608..8388607
  std::int32_t wRef1No = 0;
  std::uint8_t boRef1Mon = 0;
  std::int32_t wRef2No = 0;
  std::uint8_t boRef2Mon = 0;

  friend bool operator==(const DecodedTableEntry&, const DecodedTableEntry&) = default;
};

// The name of one operation type.
struct OpTypeName {
  std::uint8_t boPresent = 0;
  std::int32_t wType = 0;
  std::array<std::string, kLanguages> csNames;
};

// The language column of a four-language record: J for 0, C for 2, T for 3,
// E for any other value.
inline std::size_t languageColumn(std::int32_t language) {
  switch (language) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return 1;
  }
}

}  // namespace tev::model
