#include "platform/atomicfile/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

namespace tev::atomicfile {
namespace {

std::mutex hookMutex;
std::function<bool(Stage, const std::filesystem::path&)> faultHook;
int faultError = EIO;

// 0 when the stage may run; else the error number the test hook fails it with.
int injectedError(Stage stage, const std::filesystem::path& target) {
  std::lock_guard lock(hookMutex);
  return !faultHook || faultHook(stage, target) ? 0 : faultError;
}

std::string describe(const char* what, const std::filesystem::path& path, int err) {
  std::string text = std::string(what) + " \"" + path.string() + "\" failed";
  if (err != 0) text += ": " + std::string(std::strerror(err));
  return text;
}

std::filesystem::path tempNameFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(rd() % 100000);
  return target.parent_path() / name;
}

// The system follows at most this many links in one path; a longer chain is a loop.
constexpr int kMaxLinkHops = 40;

bool readOnlyStat(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The superuser may write anything, so the mode bits are looked at first.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  int err = injectedError(Stage::Access, file);
  if (err == 0 && ::access(file.c_str(), W_OK) != 0) err = errno;
  // Only the file's own permissions make it read-only. Any other refusal (a
  // read-only file system, EROFS) is the write's to meet and tell with the
  // system's reason.
  return err == EACCES || err == EPERM;
}

// resolveLinks, with the link and the error number of a failure in `failed`.
std::filesystem::path resolve(const std::filesystem::path& target, WriteResult& failed) {
  std::filesystem::path file = target;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    if (hops == kMaxLinkHops) break;
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
    if (ec) {
      failed.error = describe("Reading the link", file, ec.value());
      failed.path = file;
      failed.systemError = ec.value();
      failed.failure = WriteFailure::Links;
      return {};
    }
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  failed.error = describe("Following the links of", target, ELOOP);
  failed.path = target;
  failed.systemError = ELOOP;
  failed.failure = WriteFailure::Links;
  return {};
}

}  // namespace

std::filesystem::path resolveLinks(const std::filesystem::path& target, std::string* error) {
  WriteResult failed;
  std::filesystem::path file = resolve(target, failed);
  if (file.empty() && error) *error = failed.error;
  return file;
}

bool isReadOnly(const std::filesystem::path& target) {
  const std::filesystem::path file = resolveLinks(target);
  return !file.empty() && readOnlyStat(file);
}

void setFaultHook(std::function<bool(Stage, const std::filesystem::path&)> hook, int systemError) {
  std::lock_guard lock(hookMutex);
  faultHook = std::move(hook);
  faultError = systemError;
}

WriteResult writeFile(const std::filesystem::path& target, std::string_view bytes) {
  WriteResult result;
  // Notes a failure of `kind` on `path` with the system's error number `err`.
  auto failed = [&](WriteFailure kind, const char* what, const std::filesystem::path& path, int err) {
    result.failure = kind;
    result.path = path;
    result.systemError = err;
    result.error = describe(what, path, err);
    return result;
  };
  if (target.filename().empty()) {
    result.failure = WriteFailure::NoFileName;
    result.path = target;
    result.error = "Cannot write \"" + target.string() + "\": no file name given";
    return result;
  }
  // The file that is replaced is where the links lead, so that the links stay.
  const std::filesystem::path file = resolve(target, result);
  if (file.empty()) return result;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    result.failure = WriteFailure::FolderInTheWay;
    result.path = target;
    result.error = "Cannot write \"" + target.string() + "\": a folder of that name is in the way";
    return result;
  }
  if (readOnlyStat(file)) {
    result.readOnly = true;
    result.failure = WriteFailure::ReadOnly;
    result.path = file;
    result.error = "Cannot write \"" + file.string() + "\": the file is read-only";
    return result;
  }
  const std::filesystem::path temp = tempNameFor(file);

  if (const int err = injectedError(Stage::CreateTemp, target)) {
    return failed(WriteFailure::CreateTemp, "Creating the temporary file", temp, err);
  }
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failed(WriteFailure::CreateTemp, "Creating the temporary file", temp, errno);
  auto fail = [&](WriteFailure kind, const char* what, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(kind, what, temp, err);
  };

  // Keep the old file's permission bits where there is one.
  struct stat old {};
  if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  if (const int err = injectedError(Stage::Write, target)) return fail(WriteFailure::Write, "Writing", err);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(WriteFailure::Write, "Writing", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (const int err = injectedError(Stage::Flush, target)) return fail(WriteFailure::Flush, "Flushing", err);
  if (::fsync(fd) != 0) return fail(WriteFailure::Flush, "Flushing", errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failed(WriteFailure::Close, "Closing", temp, err);
  }
  if (const int err = injectedError(Stage::Rename, target)) {
    ::unlink(temp.c_str());
    return failed(WriteFailure::Replace, "Replacing", file, err);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return failed(WriteFailure::Replace, "Replacing", file, err);
  }
  result.ok = true;
  return result;
}

}  // namespace tev::atomicfile
