#pragma once
// Writes a whole file so that a failure never loses the old one: the bytes go to
// a temporary file in the same folder, which is flushed and then renamed over the
// target. Every file the program writes goes through here.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tev::atomicfile {

struct WriteResult {
  bool ok = false;
  std::string error;  // what failed and why, for the user; empty on success
  explicit operator bool() const { return ok; }
};

// Writes `bytes` to `target` atomically. The folder must exist.
WriteResult writeFile(const std::filesystem::path& target, std::string_view bytes);

// The steps of a write at which a test may inject a failure.
enum class Stage { CreateTemp, Write, Flush, Rename };

// Test hook: called before each stage; returning false makes that stage fail as
// if the system had refused it. Pass an empty function to remove the hook.
void setFaultHook(std::function<bool(Stage, const std::filesystem::path& target)> hook);

// Scoped form of setFaultHook for tests.
class ScopedFault {
 public:
  explicit ScopedFault(std::function<bool(Stage, const std::filesystem::path&)> hook) { setFaultHook(std::move(hook)); }
  ~ScopedFault() { setFaultHook({}); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace tev::atomicfile
