#pragma once
// The file of a loaded module (the program or a shared library).

#include <filesystem>

namespace tev::automation {

// The path of the module that holds `address` (code or data); empty when it
// cannot be told.
std::filesystem::path modulePathOf(const void* address);

// The folder of the running program (from /proc/self/exe).
std::filesystem::path executableFolder();

}  // namespace tev::automation

// The path of the module this expression is compiled into. The anchor is a
// static local of a lambda, which has no linkage, so no other module's copy
// can stand in for it.
#define TEV_THIS_MODULE_PATH()                                   \
  ([] {                                                          \
    static const char tevModuleAnchor = 0;                       \
    return ::tev::automation::modulePathOf(&tevModuleAnchor);    \
  }())
