#pragma once
// The terminal's drive in the program: the link's text commands on the
// channel in use, with the terminal window as the receiver of their answers.

#include "tool/terminal/program_channel.h"
#include "tool/terminal/term_core.h"

namespace tev::terminal {

class ProgramTermLink : public TermLink, private ProgramChannel {
 public:
  using ProgramChannel::ProgramChannel;

  std::int32_t execText(const std::string& cmd) override;
  std::string answerText(std::int32_t ch, std::int32_t key) override;
};

}  // namespace tev::terminal
