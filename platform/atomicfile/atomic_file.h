#pragma once
// Writes a whole file so that a failure never loses the old one: the bytes go to
// a temporary file in the same folder, which is flushed and then renamed over the
// target. Every file the program writes goes through here.
//
// A target that is a symbolic link (or a chain of them) keeps its link: the file
// the link leads to is the one replaced, with the temporary file beside it. An
// existing file that is read-only (no write bit in its mode, or not writable by
// this user) is refused and kept as it is.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tev::atomicfile {

// What stopped a write, for a caller that words it in the user's language.
enum class WriteFailure {
  None,
  NoFileName,    // the target names a folder, not a file
  Links,         // a link of the target cannot be read, or the links form a loop
  FolderInTheWay,
  ReadOnly,
  CreateTemp,
  Write,
  Flush,
  Close,
  Replace,
};

struct WriteResult {
  bool ok = false;
  bool readOnly = false;  // refused because the existing file is read-only
  std::string error;      // what failed and why, in English; empty on success
  WriteFailure failure = WriteFailure::None;
  std::filesystem::path path;  // the file (or link) the failure concerns
  int systemError = 0;         // the system's error number behind it; 0 when none
  explicit operator bool() const { return ok; }
};

// Writes `bytes` to `target` atomically. The folder must exist.
WriteResult writeFile(const std::filesystem::path& target, std::string_view bytes);

// The file a write to `target` replaces: `target` itself, or the end of the
// chain of symbolic links that starts there (relative links are taken from the
// folder of the link). The end need not exist. Empty, with `error` set, when
// the chain does not end.
std::filesystem::path resolveLinks(const std::filesystem::path& target, std::string* error = nullptr);

// Whether `target` (after its links) is an existing file that writeFile refuses
// as read-only: no write bit in its mode, or not writable by this user. The
// mode bits count for every user, the superuser too.
bool isReadOnly(const std::filesystem::path& target);

// The steps of a write at which a test may inject a failure. Access is the
// check whether this user may write the existing file (an error there is
// what access(2) would give: EACCES makes the file read-only, EROFS leaves
// the failure to the write itself).
enum class Stage { Access, CreateTemp, Write, Flush, Rename };

// Test hook: called before each stage; returning false makes that stage fail as
// if the system had refused it with error number `systemError` (an I/O error
// unless given: ENOSPC for a full disk). Pass an empty function to remove the
// hook.
void setFaultHook(std::function<bool(Stage, const std::filesystem::path& target)> hook, int systemError = EIO);

// Scoped form of setFaultHook for tests.
class ScopedFault {
 public:
  explicit ScopedFault(std::function<bool(Stage, const std::filesystem::path&)> hook, int systemError = EIO) {
    setFaultHook(std::move(hook), systemError);
  }
  ~ScopedFault() { setFaultHook({}); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
};

}  // namespace tev::atomicfile
