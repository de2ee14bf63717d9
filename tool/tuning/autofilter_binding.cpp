/*
 * Puts a typed call in front of each function of a library opened with dlopen. Each call goes
 * through bound, which loads the library on first use and gives back the function's pointer, or
 * null with lastError_ filled. Because bound empties lastError_ when it finds the function, a -1
 * with an empty lastError_ came from the library itself.
 */
#include "tool/tuning/autofilter_binding.h"

#include <dlfcn.h>

#include <system_error>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::tuning {

AutofilterBinding::AutofilterBinding(std::filesystem::path file) : file_(std::move(file)) {}

AutofilterBinding::~AutofilterBinding() {
  if (handle_) dlclose(handle_);
}

std::filesystem::path AutofilterBinding::besideProgram() {
  // The overloads with an error code do not throw when the lookup fails; the current directory
  // then stands in for the executable's folder.
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::current_path(error) : exe.parent_path();
  return folder / TEVH6_AUTOFILTER_LIBRARY_NAME;
}

AutofilterBinding& AutofilterBinding::program() {
  static AutofilterBinding binding(besideProgram());
  return binding;
}

bool AutofilterBinding::load() {
  if (tried_) return handle_ != nullptr;
  // Set before the attempt, so a failure is remembered too: later calls return false without
  // opening the file again, and loadReason_ keeps its text.
  tried_ = true;
  // Drops any older message, so that the one read after a failed dlopen belongs to it.
  dlerror();
  handle_ = dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    loadReason_ = reason ? reason : "";
    return false;
  }
  const auto look = [this](const char* name) { return dlsym(handle_, name); };
  // An export the library lacks leaves a null pointer, and load still returns true; bound reports
  // it when that function is called.
  calcRaw_ = reinterpret_cast<wCalcRawBodeDataFn>(look("wCalcRawBodeData"));
  calcApplied_ = reinterpret_cast<wCalcAppliedFilterFn>(look("wCalcAppliedFilter"));
  adjust_ = reinterpret_cast<wAdjustPrameterFn>(look("wAdjustPrameter"));
  optimize_ = reinterpret_cast<wOptimizeVelFreqFn>(look("wOptimizeVelFreq"));
  autoFilter_ = reinterpret_cast<wExecAutoFilterFn>(look("wExecAutoFilter"));
  deflection_ = reinterpret_cast<vCalcFRADeflectionFn>(look("vCalcFRADeflection"));
  return true;
}

template <class Fn>
Fn AutofilterBinding::bound(Fn AutofilterBinding::*member, const char* name) {
  if (!load()) {
    lastError_ = services::csGetMsgTextFilled(kMsgLibraryNotLoaded, {file_.string()});
    if (!loadReason_.empty()) lastError_ += "\n" + loadReason_;
    return nullptr;
  }
  // The field is read only now, after load has filled it, which is why callers pass a pointer to
  // member and not its value.
  Fn fn = this->*member;
  if (!fn) {
    lastError_ = services::csGetMsgTextFilled(kMsgLibraryLacksExport, {file_.string(), name});
    return nullptr;
  }
  lastError_.clear();
  return fn;
}

std::int32_t AutofilterBinding::wCalcRawBodeData(const FilterSet& now, const BodePoint* in, std::int32_t count,
                                                 BodePoint* out) {
  if (auto fn = bound(&AutofilterBinding::calcRaw_, "wCalcRawBodeData")) return fn(&now, in, count, out);
  return -1;
}

std::int32_t AutofilterBinding::wCalcAppliedFilter(const FilterSet& filters, const BodePoint* in,
                                                   std::int32_t count, BodePoint* out) {
  if (auto fn = bound(&AutofilterBinding::calcApplied_, "wCalcAppliedFilter")) return fn(&filters, in, count, out);
  return -1;
}

std::int32_t AutofilterBinding::wAdjustPrameter(const FilterSet& now, const FilterSet& next, const BodePoint* in,
                                                std::int32_t count, BodePoint* out) {
  if (auto fn = bound(&AutofilterBinding::adjust_, "wAdjustPrameter")) return fn(&now, &next, in, count, out);
  return -1;
}

std::int32_t AutofilterBinding::wOptimizeVelFreq(const FilterSet& now, FilterSet& rec,
                                                 const AutoFilterSettings& settings, BodePoint* io,
                                                 std::int32_t count) {
  if (auto fn = bound(&AutofilterBinding::optimize_, "wOptimizeVelFreq")) return fn(&now, &rec, &settings, io, count);
  return -1;
}

std::int32_t AutofilterBinding::wExecAutoFilter(const FilterSet& now, FilterSet& rec,
                                                const AutoFilterSettings& settings, const BodePoint* in,
                                                BodePoint* out, std::int32_t count) {
  // count comes last here, after out, while the first three calls pass it between in and out.
  if (auto fn = bound(&AutofilterBinding::autoFilter_, "wExecAutoFilter")) return fn(&now, &rec, &settings, in, out, count);
  return -1;
}

std::optional<float> AutofilterBinding::vCalcFRADeflection(const DeflectionInput& in) {
  auto fn = bound(&AutofilterBinding::deflection_, "vCalcFRADeflection");
  if (!fn) return std::nullopt;
  float out = 0;
  fn(&in, &out);
  return out;
}

}  // namespace tev::tuning
