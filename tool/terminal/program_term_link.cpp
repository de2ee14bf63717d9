/*
 * Sends text commands on the channel in use; answers are fetched by the caller's own channel and
 * key.
 */
#include "tool/terminal/program_term_link.h"

#include "tool/shell/context/program_context.h"

namespace tev::terminal {

std::int32_t ProgramTermLink::execText(const std::string& cmd) {
  return context_.wrappers.wAmpExecTextCommandEv(receiver_, channel(), cmd);
}

std::string ProgramTermLink::answerText(std::int32_t ch, std::int32_t key) {
  return context_.wrappers.csAmpCommandB2T(ch, key);
}

}  // namespace tev::terminal
