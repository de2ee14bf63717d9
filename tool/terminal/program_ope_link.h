#pragma once
// The operation panel's drive in the program: the link wrappers of the
// program context on the channel in use, with the panel window as the
// receiver of its event-style requests and of the table upload, the
// connection flags, and the link's pumping wait for the stop of a forced
// close.

#include "tool/terminal/ope_panel_model.h"
#include "tool/terminal/program_channel.h"

namespace tev::terminal {

class ProgramOpeLink : public OpeLink, private ProgramChannel {
 public:
  using ProgramChannel::ProgramChannel;

  std::int32_t readStatus1(std::uint32_t& word) override;
  std::int32_t readStatus2(std::uint32_t& word) override;
  std::int32_t jog(std::int32_t dir) override;
  std::int32_t start(std::int32_t table) override;
  std::int32_t stop() override;
  std::int32_t abort() override;
  std::int32_t servo(bool on) override;
  std::int32_t resetError() override;
  std::int32_t changeMode(std::int32_t auth) override;
  std::int32_t readBaseParam(std::int32_t no, std::int32_t& value) override;
  std::int32_t readValue(std::int32_t no, std::int32_t& value) override;
  // The table format follows the port and the motor type before the upload.
  std::int32_t startTableUpload() override;
  std::int32_t registParam() override;
  bool linkWorks() override;
  void waitUntil(const std::function<bool()>& done, std::int32_t ms) override;
};

}  // namespace tev::terminal
