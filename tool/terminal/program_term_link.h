#pragma once
// The terminal's drive in the program: the link's text commands on the
// channel in use, with the terminal window as the receiver of their answers.

#include "tool/terminal/term_core.h"

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class DriveReceiver;
}

namespace tev::terminal {

class ProgramTermLink : public TermLink {
 public:
  ProgramTermLink(shell::ProgramContext& context, ui::DriveReceiver& receiver)
      : context_(context), receiver_(receiver) {}

  std::int32_t execText(const std::string& cmd) override;
  std::string answerText(std::int32_t ch, std::int32_t key) override;

 private:
  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
};

}  // namespace tev::terminal
