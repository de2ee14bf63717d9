/*
 * Keeps the lines already printed in one mutex-guarded set for the whole process: a line is
 * printed only when its insertion is new, and a successful open empties the set.
 */
#include "platform/serial/open_notice.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace tev::serial {
namespace {

struct Told {
  std::mutex mutex;
  std::set<std::string, std::less<>> lines;  // guarded by mutex
};

Told& told() {
  static Told instance;
  return instance;
}

}  // namespace

void noticeOpenFailure(std::string_view path, std::string_view reason) {
  std::string line;
  if (!path.empty() && reason.find(path) == std::string_view::npos)
    line = "Serial device \"" + std::string(path) + "\": ";
  line += reason;
  Told& t = told();
  // Held through the printing too, so that notices from two threads come out one after the other.
  std::lock_guard lock(t.mutex);
  if (!t.lines.insert(line).second) return;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
  std::fflush(stderr);
}

void noticePortOpened() {
  Told& t = told();
  std::lock_guard lock(t.mutex);
  t.lines.clear();
}

}  // namespace tev::serial
