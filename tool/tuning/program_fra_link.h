#pragma once
// The measurement's link in the program: the link wrappers, status registers,
// connection flags and drive model of the program context, StopAction through
// the main window, and Qt timers for the position-loop steps. It holds the
// context, which outlives every window.

#include <memory>

#include "tool/tuning/fra_link.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::tuning {

class ProgramFraLink : public FraLink {
 public:
  explicit ProgramFraLink(shell::ProgramContext& context) : context_(context) {}

  bool portOpen() const override;
  std::int32_t driveKindValue() const override;
  std::int32_t statusReg1() override;
  std::int32_t fftLogStart(ui::DriveReceiver& receiver, std::int32_t amp1Hz, std::int32_t amp1kHz) override;
  std::int32_t fftLogStop() override;
  std::int32_t stopEndedSweep(const std::string& job, const std::function<void()>& handed) override;
  void lostLinkTold() override;
  // The value read is also kept in the model's parameter value table.
  std::int32_t getParam(std::int32_t no, std::int32_t& value) override;
  std::int32_t readBaseParam(std::int32_t no, std::int32_t& value) override;
  std::int32_t setParam(std::int32_t no, std::int32_t value) override;
  void stopAction() override;
  void pumpEvents() override;
  void after(std::chrono::milliseconds delay, std::function<void()> step) override;
  void wait(std::chrono::milliseconds time) override;
  bool linkLost() const override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
};

std::shared_ptr<FraLink> makeProgramFraLink(shell::ProgramContext& context);

}  // namespace tev::tuning
