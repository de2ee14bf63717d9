#pragma once
// The servo tuning wizard's drive in the program: the link wrappers of the
// program context on the channel in use, with the wizard window as the
// receiver of its event-style requests and of the table upload.

#include "tool/tuning/wizard_model.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::tuning {

class ProgramWizardLink : public WizardLink {
 public:
  ProgramWizardLink(shell::ProgramContext& context, ui::DriveReceiver& receiver)
      : context_(context), receiver_(receiver) {}

  std::int32_t getParam(std::int32_t no, std::int32_t& value) override;
  std::int32_t setParam(std::int32_t no, std::int32_t value) override;
  std::int32_t changeMode(std::int32_t auth) override;
  std::int32_t registParam() override;
  std::int32_t tableStart() override;
  std::int32_t servoControl(bool on) override;
  std::int32_t moveStart(std::int16_t table) override;
  std::int32_t moveAbort() override;
  std::int32_t adjustLimit() override;
  std::int32_t resetError() override;
  void readStatus1() override;
  void readStatus2() override;
  std::uint32_t status1() const override;
  std::uint32_t status2() const override;
  void pumpEvents() override;
  bool linkLost() const override;

 private:
  std::int32_t channel() const;

  shell::ProgramContext& context_;
  ui::DriveReceiver& receiver_;
};

}  // namespace tev::tuning
