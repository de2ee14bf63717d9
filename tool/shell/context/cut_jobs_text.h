#pragma once
// The lines of the lost-link message that name the jobs a failed link cut
// off (JobRegistry::nameCutJobs), and its closing request for Init.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/shell/context/job_registry.h"

namespace tev::shell {

// "%1 stopped: the link to the drive was lost.", the line of a cut job.
inline constexpr std::int32_t kMsgJobCut = 190;
// "Press Init in the main window ...": once, after a lost link's lines.
inline constexpr std::int32_t kMsgLinkInitFirst = 191;
// Under a job's line, its request: answered ("Written: %1.") or not known.
inline constexpr std::int32_t kMsgJobAcknowledged = 53;
inline constexpr std::int32_t kMsgJobNotKnown = 65;

// The lines that name the jobs a failed link cut off, each with the request
// it had sent, in the language in use; empty for none.
std::string jobsCutText(const std::vector<CutJob>& jobs);
// The line that asks for Init before the work starts again.
std::string initFirstText();

}  // namespace tev::shell
