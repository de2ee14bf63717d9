/*
 * Asks the dynamic linker for a module's file and /proc for the program's folder, and reports
 * failure as an empty path.
 */
#include "platform/automation/module_path.h"

#include <dlfcn.h>

#include <system_error>

namespace tev::automation {

std::filesystem::path modulePathOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  // Resolves symlinks and relative parts; if that fails, the linker's own name is still returned.
  std::filesystem::path path = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return ec ? std::filesystem::path(info.dli_fname) : path;
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace tev::automation
