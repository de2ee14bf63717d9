/*
 * Builds the lines that tell which jobs a lost link cut off, each followed by what was
 * acknowledged and what is not known, where there is such text.
 */
#include "tool/shell/context/cut_jobs_text.h"

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::shell {

std::string jobsCutText(const std::vector<CutJob>& jobs) {
  std::string text;
  for (const CutJob& job : jobs) {
    // The break goes before each job but the first, so none is added at the end.
    if (!text.empty()) text += "\n";
    text += services::csGetMsgTextFilled(kMsgJobCut, {job.name});
    if (!job.acknowledged.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgJobAcknowledged, {job.acknowledged});
    if (!job.notKnown.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgJobNotKnown, {job.notKnown});
  }
  return text;
}

std::string initFirstText() { return services::csGetMsgText(kMsgLinkInitFirst); }

}  // namespace tev::shell
