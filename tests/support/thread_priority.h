#pragma once
// Scheduling help for tests that run the link at its real cycle beside other
// work: the machine's load must not hold up the threads that stand for the
// drive and the line, or a drive that answers at once looks silent to the
// link's answer time-out.

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tev::testing {

// Raises the calling thread's priority among ordinary threads (nice -10).
// Threads it starts afterwards inherit it. False, and nothing changed,
// without the right to raise it.
inline bool raiseThreadPriority() {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  return setpriority(PRIO_PROCESS, tid, -10) == 0;
}

}  // namespace tev::testing
