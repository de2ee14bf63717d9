/*
 * Keeps four definition lists (working, file, drive, variant) and answers lookups and input checks
 * from the working one. The source lists are filled first, then vMergeParamList picks the sources
 * by precedence and rebuilds the working list. Parameter values are not held here but in the
 * shared value tables, which merges and drive records write. Records of the information upload
 * patch entries that already stand in the working list, so they have to come after a merge. The
 * lookups read only the merged result, so a change in a source list shows after the next merge.
 */
#include "tool/services/model/param_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tool/services/model/field_number.h"

namespace tev::model {
namespace {

constexpr std::int32_t kMinInt32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

// Bit 1 set means visible, so the flag is inverted: hAttr 3 gives 0, hAttr 1 gives 1.
std::uint8_t hiddenOf(std::int16_t hAttr) { return flagOf((hAttr & 0x2) == 0); }

// The sign stands outside the padded width: -5 with width 3 gives "-005". Widening before the
// negation keeps the smallest 32-bit number from overflowing.
std::string paddedNo(std::int32_t no, int width) {
  char buffer[24];
  long long magnitude = no < 0 ? -static_cast<long long>(no) : no;
  std::snprintf(buffer, sizeof buffer, "%s%0*lld", no < 0 ? "-" : "", width, magnitude);
  return buffer;
}

// Strips blanks only, not tabs. The result points into the caller's text and must not outlive it.
std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string threeDigitNo(std::int32_t no) { return paddedNo(no, 3); }
std::string fourDigitNo(std::int32_t no) { return paddedNo(no, 4); }

// Resets the counts only. Old entries stay in the arrays behind the count, and wRejectedEntries,
// wParamInfoPos and the values keep their state.
void ParamList::vResetParamLists() {
  wParamCount = 0;
  wParamCsvCount = 0;
  wDriveParamCount = 0;
  wPrmDefCount = 0;
}

std::int32_t ParamList::loadParamCsvText(std::string_view text) {
  return loadDefinitionText(text, udParamCsv, wParamCsvCount, wRejectedEntries);
}

void ParamList::vStoreParamStartRec(bool boNewList, std::int16_t hNo, std::int16_t hAttr, std::int32_t wDataExp,
                                    std::int32_t wValue, const std::string& csName) {
  // Bit 0 of the attribute decides whether the record counts at all; without it nothing is stored.
  if ((hAttr & 0x1) == 0) return;
  // A new list goes to the drive's list and reaches the working list only with a merge; otherwise
  // the working entry is changed at once.
  if (boNewList) {
    vAddDriveParam(hiddenOf(hAttr), hNo, wDataExp, wValue, csName);
  } else {
    vUpdateParamFromDrive(hiddenOf(hAttr), hNo, wDataExp, wValue, csName);
  }
}

void ParamList::vAddDriveParam(std::uint8_t boHidden, std::int16_t hNo, std::int32_t wDataExp, std::int32_t wValue,
                               const std::string& csName) {
  appendDriveEntry(udDriveParams, wDriveParamCount, wRejectedEntries, values_, boHidden, hNo, csName, wValue, wDataExp,
                   GraphField::Take);
}

void ParamList::vUpdateParamFromDrive(std::uint8_t boHidden, std::int16_t hNo, std::int32_t wDataExp,
                                      std::int32_t wValue, const std::string& csName) {
  std::int32_t i = findDefIndex(udParams, wParamCount, hNo);
  // An update adds no entry: a number the working list lacks is dropped, its value included.
  if (i < 0) return;
  ParamDef& entry = udParams[static_cast<std::size_t>(i)];
  entry.boHidden = boHidden;
  entry.csName = wholeDriveName(csName, findDef(udParamCsv, wParamCsvCount, hNo));
  // A number without a value entry still gets its new name and hidden flag.
  if (ParamValue* value = values_.valueFor(hNo)) {
    value->wValue = wValue;
    value->wDataExp = wDataExp;
  }
}

void ParamList::vStoreParamInfoRec(std::int16_t hNo, std::int16_t hAttr, std::int16_t hDataExp,
                                   std::int16_t hRangeKind, std::int32_t wMin, std::int32_t wMax) {
  if ((hAttr & 0x1) == 0) return;
  // Only range kind 1 carries limits. For other kinds the received limits are replaced by 0 and 0
  // with the range flag off.
  bool limits = hRangeKind == 1;
  vApplyParamInfo(hNo, hiddenOf(hAttr), flagOf(limits), limits ? wMin : 0, limits ? wMax : 0, hDataExp);
}

void ParamList::vApplyParamInfo(std::int16_t hNo, std::uint8_t boHidden, std::uint8_t boRange, std::int32_t wMin,
                                std::int32_t wMax, std::int16_t hDataExp) {
  // The search resumes behind the entry found last, so records that arrive in list order are found
  // without a scan from the start.
  std::int32_t found = findDefIndex(udParams, wParamCount, hNo, wParamInfoPos);
  if (found < 0) {
    // From the start up to and including the last position.
    std::int32_t last = std::min(wParamInfoPos, wParamCount - 1);
    // Second half of the circular search. With position 5 and 10 entries, the first search covers
    // 5 to 9 and this loop 0 to 5.
    for (std::int32_t i = 0; i <= last; ++i) {
      if (udParams[static_cast<std::size_t>(i)].wNo == hNo) {
        found = i;
        break;
      }
    }
  }
  // An unknown number leaves the search position where it was and does not reach the drive's list
  // either.
  if (found < 0) return;
  ParamDef& entry = udParams[static_cast<std::size_t>(found)];
  entry.boHidden = boHidden;
  entry.boRange = boRange;
  entry.wMin = wMin;
  entry.wMax = wMax;
  if (ParamValue* value = values_.valueFor(hNo)) value->wDataExp = hDataExp;
  // This may equal wParamCount after the last entry; the bound of the second search keeps the
  // index inside the list.
  wParamInfoPos = found + 1;
  // The drive's list keeps the limits too, so that a later merge (the drive
  // type's, the start of offline work) does not lose them.
  const std::int32_t drive = findDefIndex(udDriveParams, wDriveParamCount, hNo);
  if (drive >= 0) {
    ParamDef& d = udDriveParams[static_cast<std::size_t>(drive)];
    d.wMin = wMin;
    d.wMax = wMax;
  }
}

bool ParamList::vAddPrmDef(const ParamDef& entry) {
  ParamDef* slot = nextDefSlot(udPrmDefs, wPrmDefCount, wRejectedEntries);
  if (!slot) return false;
  *slot = entry;
  return true;
}

// Drive entries take precedence, with the file completing them when it has entries. The variant
// list counts only when there is a file and no drive list. With neither drive nor file entries the
// working list and the values stay untouched.
ParamMergeCase ParamList::vMergeParamList() {
  const bool drive = wDriveParamCount > 0;
  const bool file = wParamCsvCount > 0;
  if (drive) {
    mergeDriveList(udParams, wParamCount, udDriveParams, wDriveParamCount, udParamCsv, wParamCsvCount, values_,
                   GraphField::Take, file);
    return file ? ParamMergeCase::DriveWithFile : ParamMergeCase::DriveAlone;
  }
  if (!file) return ParamMergeCase::Nothing;
  if (wPrmDefCount <= 0) {
    mergeFileList(udParams, wParamCount, udParamCsv, wParamCsvCount, values_, GraphField::Take);
    return ParamMergeCase::FileAlone;
  }

  // The variant list, its texts completed from the file: the last file entry
  // of a number wins; the graph category stays the variant's.
  wParamCount = 0;
  for (std::int32_t i = 0; i < wPrmDefCount && i < kDefSlots; ++i) {
    const ParamDef& v = udPrmDefs[static_cast<std::size_t>(i)];
    ParamDef& w = udParams[static_cast<std::size_t>(wParamCount++)];
    w = v;
    // The variant's default becomes the current value: an entry with default 100 sets the value of
    // its number to 100.
    setValue(values_, v.wNo, v.wDefault);
    for (std::int32_t j = 0; j < wParamCsvCount; ++j) {
      const ParamDef& f = udParamCsv[static_cast<std::size_t>(j)];
      if (f.wNo != v.wNo) continue;
      w.csName = f.csName;
      w.csAlias = f.csAlias;
      w.csUnit = f.csUnit;
      w.csMemo = f.csMemo;
    }
  }
  return ParamMergeCase::VariantWithFile;
}

std::string ParamList::parameterLabel(std::int32_t no) const {
  const ParamDef* entry = findParam(no);
  if (!entry) return {};
  return "#" + threeDigitNo(no) + "  " + entry->shownName();
}

// The result tells whether the range flag is set, not whether the outputs were written: a listed
// entry without the flag gives its stored limits and false. An unknown number leaves both outputs
// unchanged. Equal limits with the flag set, such as 0 and 0, stand for the full 32-bit range.
bool ParamList::boGetParamRange(std::int32_t no, std::int32_t& wMin, std::int32_t& wMax) const {
  const ParamDef* entry = findParam(no);
  if (!entry) return false;
  if (entry->wMin == entry->wMax && entry->boRange) {
    wMin = kMinInt32;
    wMax = kMaxInt32;
  } else {
    wMin = entry->wMin;
    wMax = entry->wMax;
  }
  return entry->boRange != 0;
}

std::string ParamList::csGetParamRangeText(std::int32_t no) const {
  const ParamDef* entry = findParam(no);
  if (!entry) return {};
  std::int32_t low = entry->wMin;
  std::int32_t high = entry->wMax;
  // The range flag is not looked at here: equal limits alone give the full 32-bit range in the
  // text.
  if (low == high) {
    low = kMinInt32;
    high = kMaxInt32;
  }
  return "Min:" + std::to_string(low) + "  Max:" + std::to_string(high);
}

std::string ParamList::csGetParamUnitText(std::int32_t no) const {
  const ParamDef* entry = findParam(no);
  return entry ? "Unit:" + entry->csUnit : std::string();
}

bool ParamList::boGetParamDefault(std::int32_t no, std::int32_t& wDefault) const {
  const ParamDef* entry = findParam(no);
  if (!entry) return false;
  wDefault = entry->wDefault;
  return true;
}

std::int32_t ParamList::wGetAnalogScaleKind(std::int32_t no) const {
  const ParamDef* entry = findParam(no);
  if (!entry) return 0;
  if (entry->csGraph == "電流指令") return 3;
  if (entry->csGraph == "トルク・推力指令") return 5;
  if (entry->csGraph == "速度") return 7;
  if (entry->csGraph == "電流二乗デューティ") return 9;
  return 0;
}

// Returns true only for input taken as typed. On false, value still holds what to use instead: the
// previous value or a capped one.
bool ParamList::boCheckParamInput(std::int32_t no, std::string_view text, std::int32_t previous,
                                  std::int32_t& value) const {
  std::int32_t low = 0;
  std::int32_t high = 0;
  boGetParamRange(no, low, high);
  // The longer limit text bounds the input length. With -100 to 100 that is four characters, so
  // "00100" is refused although its number would fit.
  std::size_t longest = std::max(std::to_string(low).size(), std::to_string(high).size());
  if (trimSpaces(text).size() > longest) {
    value = previous;
    return false;
  }
  auto typed = roundToInt32(leadingValue(text));
  if (!typed || *typed < low || *typed > high) {
    value = previous;
    return false;
  }
  std::int32_t checked = *typed;
  // The dependent limits come last, since they compare a number that has already passed the
  // parameter's own range.
  if (boClampTableParam(no, checked, previous)) {
    value = checked;
    return false;
  }
  value = checked;
  return true;
}

// Limits that depend on other parameters' values. True means that value was replaced, by the cap
// for 46 to 49 and 57, by previous for 60 to 71.
bool ParamList::boClampTableParam(std::int32_t no, std::int32_t& value, std::int32_t previous) const {
  // A parameter missing from the working list counts as 0, whatever the value tables hold for it.
  auto valueIfListed = [this](std::int32_t n) { return findParam(n) ? values_.valueOf(n) : 0; };
  if ((no >= 46 && no <= 49) || no == 57) {
    // Bit 9 of parameter 110 switches the cap off for this group.
    if (values_.valueOf(110) & 0x200) return false;
    // The highest value is one below parameter 112: with 20 there, 25 becomes 19. The 64-bit type
    // keeps the subtraction from overflowing at the smallest 32-bit number.
    std::int64_t limit = static_cast<std::int64_t>(valueIfListed(112)) - 1;
    if (value > limit) {
      value = static_cast<std::int32_t>(std::max<std::int64_t>(limit, kMinInt32));
      return true;
    }
    return false;
  }
  if (no >= 60 && no <= 71) {
    // Equal to parameter 111 is still accepted; only a larger value falls back to the previous
    // one.
    if (value > valueIfListed(111)) {
      value = previous;
      return true;
    }
  }
  return false;
}

}  // namespace tev::model
