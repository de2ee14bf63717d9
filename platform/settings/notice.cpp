/*
 * Prints a text to standard error the first time it is given and drops exact repeats; one mutex
 * covers both the lookup and the printing.
 */
#include "platform/settings/notice.h"

#include <errno.h>  // program_invocation_short_name

#include <cstdio>
#include <mutex>
#include <set>

namespace tev::settings {

void noticeOnce(std::string_view text) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> told;
  std::lock_guard lock(mutex);
  if (told.find(text) != told.end()) return;
  told.emplace(text);
  std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace tev::settings
