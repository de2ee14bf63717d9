#pragma once
// The reference lists' drive in the program: the link wrappers and status
// registers of the program context on the channel in use.

#include "tool/terminal/program_channel.h"
#include "tool/terminal/reference_list_model.h"

namespace tev::terminal {

class ProgramReferenceListLink : public ReferenceListLink, private ProgramChannel {
 public:
  using ProgramChannel::ProgramChannel;

  std::int32_t readStatusWord1(std::uint32_t& word) override;
  std::string readValue(std::int32_t number, std::int32_t& format, std::int32_t& value,
                        std::int32_t& result) override;
};

}  // namespace tev::terminal
