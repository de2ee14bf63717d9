#pragma once
// The tool's binding of the filter library (autofilter/autofilter.h): the
// library file is loaded by name at the first call, from beside the program
// (dlopen), and each of the six exports is looked up once, through the
// header's pointer types. A library that cannot be loaded, or an export it
// lacks, makes the calls that need it fail (-1, or no estimate) with a clear
// text in lastError() naming the file or the export, in the user's language;
// nothing crashes.
//
// The library is not re-entrant: UI thread only, one call at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "autofilter/autofilter.h"

namespace tev::tuning {

// The messages of a library that did not load ("The filter library %1 cannot
// be loaded.", then the system's reason on a line of its own) and of a
// missing export ("The filter library %1 has no function %2.").
inline constexpr std::int32_t kMsgLibraryNotLoaded = 133;
inline constexpr std::int32_t kMsgLibraryLacksExport = 134;

class AutofilterBinding {
 public:
  // The library file to load at the first call.
  explicit AutofilterBinding(std::filesystem::path file);
  ~AutofilterBinding();
  AutofilterBinding(const AutofilterBinding&) = delete;
  AutofilterBinding& operator=(const AutofilterBinding&) = delete;

  // The program's binding: TEVH6_AUTOFILTER_LIBRARY_NAME beside the running
  // executable.
  static AutofilterBinding& program();
  static std::filesystem::path besideProgram();

  const std::filesystem::path& file() const { return file_; }
  // Loads the library and looks up its exports, once; false when the library
  // did not load.
  bool load();
  // What the last failing call lacked; empty after a call that worked.
  const std::string& lastError() const { return lastError_; }

  // The exports. -1 (or no value) when the library or the export is missing.
  std::int32_t wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count, BodePoint* out);
  std::int32_t wCalcAppliedFilter(const FilterSet& filters, const BodePoint* in, std::int32_t count,
                                  BodePoint* out);
  std::int32_t wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in, std::int32_t count,
                               BodePoint* out);
  std::int32_t wOptimizeVelFreq(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                                BodePoint* io, std::int32_t count);
  std::int32_t wExecAutoFilter(const FilterSet& now, FilterSet& rec, const AutoFilterSettings& settings,
                               const BodePoint* in, BodePoint* out, std::int32_t count);
  std::optional<float> vCalcFRADeflection(const DeflectionInput& in);

 private:
  // The export `name` held in `member`, looked up at the first call, or null
  // with lastError() set.
  template <class Fn>
  Fn bound(Fn AutofilterBinding::*member, const char* name);

  std::filesystem::path file_;
  bool tried_ = false;
  void* handle_ = nullptr;
  std::string loadReason_;  // the system's reason why the library did not load
  std::string lastError_;
  wCalcRawBodeDataFn calcRaw_ = nullptr;
  wCalcAppliedFilterFn calcApplied_ = nullptr;
  wAdjustPrameterFn adjust_ = nullptr;
  wOptimizeVelFreqFn optimize_ = nullptr;
  wExecAutoFilterFn autoFilter_ = nullptr;
  vCalcFRADeflectionFn deflection_ = nullptr;
};

}  // namespace tev::tuning
