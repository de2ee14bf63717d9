#pragma once
// What the program knows of the drive's parameters: the definitions from the
// language's PARAM file, from a drive-variant file and from the drive itself,
// the working list merged from them, and the lookups every parameter window
// uses. The values live in the shared value tables.
//
// Entries beyond the 129 slots of a list are refused and counted
// (`wRejectedEntries`); numbers outside 0..428 keep their definitions but have
// no value entry.

#include <cstdint>
#include <string>
#include <string_view>

#include "tool/services/model/definition_list.h"
#include "tool/services/model/model_types.h"
#include "tool/services/model/value_tables.h"

namespace tev::model {

// Which sources the last merge built the working list from.
enum class ParamMergeCase { DriveWithFile, DriveAlone, VariantWithFile, FileAlone, Nothing };

class ParamList {
 public:
  explicit ParamList(ValueTables& values) : values_(values) {}
  ParamList(const ParamList&) = delete;
  ParamList& operator=(const ParamList&) = delete;

  DefArray udParams{};  // the working list
  std::int32_t wParamCount = 0;
  DefArray udParamCsv{};  // from the definition file
  std::int32_t wParamCsvCount = 0;
  DefArray udDriveParams{};  // the drive's list
  std::int32_t wDriveParamCount = 0;
  DefArray udPrmDefs{};  // from a drive-variant file
  std::int32_t wPrmDefCount = 0;
  std::int32_t wParamInfoPos = 0;
  std::int32_t wRejectedEntries = 0;

  void vResetParamLists();
  // Reads the text of a PARAM file ("number,name,alias,unit,memo,graph"): 0, or
  // -1 on a conversion fault (the lines before it stay). Lines with fewer than
  // six fields are skipped and counted.
  std::int32_t loadParamCsvText(std::string_view text);

  void vClearDriveParamList() { wDriveParamCount = 0; }
  void vResetParamInfoPos() { wParamInfoPos = 0; }

  // One record of the parameter-list upload (0x1200).
  void vStoreParamStartRec(bool boNewList, std::int16_t hNo, std::int16_t hAttr, std::int32_t wDataExp,
                           std::int32_t wValue, const std::string& csName);
  void vAddDriveParam(std::uint8_t boHidden, std::int16_t hNo, std::int32_t wDataExp, std::int32_t wValue,
                      const std::string& csName);
  void vUpdateParamFromDrive(std::uint8_t boHidden, std::int16_t hNo, std::int32_t wDataExp, std::int32_t wValue,
                             const std::string& csName);
  // One record of the parameter-information upload (0x1203): the working
  // entry takes the hidden flag, range flag, limits and display form; the
  // drive's list keeps the limits for the merges that follow.
  void vStoreParamInfoRec(std::int16_t hNo, std::int16_t hAttr, std::int16_t hDataExp, std::int16_t hRangeKind,
                          std::int32_t wMin, std::int32_t wMax);
  void vApplyParamInfo(std::int16_t hNo, std::uint8_t boHidden, std::uint8_t boRange, std::int32_t wMin,
                       std::int32_t wMax, std::int16_t hDataExp);

  // Appends one entry of a drive-variant file; false when the list is full.
  bool vAddPrmDef(const ParamDef& entry);

  // Rebuilds the working list and the parameter values from the sources.
  ParamMergeCase vMergeParamList();

  // Lookups; a number not in the working list is never an error.
  const ParamDef* findParam(std::int32_t no) const { return findDef(udParams, wParamCount, no); }
  // "#012  name" for a number below 300 ("" when it is not in the list).
  std::string parameterLabel(std::int32_t no) const;
  bool boGetParamRange(std::int32_t no, std::int32_t& wMin, std::int32_t& wMax) const;
  std::string csGetParamRangeText(std::int32_t no) const;
  std::string csGetParamUnitText(std::int32_t no) const;
  bool boGetParamDefault(std::int32_t no, std::int32_t& wDefault) const;
  // 3, 5, 7 or 9 by the graph keyword of the entry; 0 otherwise.
  std::int32_t wGetAnalogScaleKind(std::int32_t no) const;
  bool boCheckParamInput(std::int32_t no, std::string_view text, std::int32_t previous, std::int32_t& value) const;
  bool boClampTableParam(std::int32_t no, std::int32_t& value, std::int32_t previous) const;

 private:
  ValueTables& values_;
};

// "#", the number in three digits with leading zeros ("-05" style for negative
// numbers is kept as the sign and three digits).
std::string threeDigitNo(std::int32_t no);
std::string fourDigitNo(std::int32_t no);

}  // namespace tev::model
