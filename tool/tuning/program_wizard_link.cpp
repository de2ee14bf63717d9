/*
 * Lets the tuning wizard drive the amplifier through the program's wrappers. Plain requests return
 * the wrapper's result directly. The table upload, servo switching and moves also pass the
 * receiver given at construction, which must therefore outlive this object. Status takes two
 * steps: a read method refreshes the context's register, and the matching getter returns what is
 * stored there.
 */
#include "tool/tuning/program_wizard_link.h"

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/context/program_context.h"
#include "tool/tuning/program_params.h"

namespace tev::tuning {

// Taken from the settings at each request, so nothing here has to be told of a channel change.
std::int32_t ProgramWizardLink::channel() const { return context_.settings.wActiveCh; }

std::int32_t ProgramWizardLink::getParam(std::int32_t no, std::int32_t& value) {
  return readProgramParam(context_, channel(), no, value);
}

std::int32_t ProgramWizardLink::setParam(std::int32_t no, std::int32_t value) {
  return writeProgramParam(context_, channel(), no, value);
}

std::int32_t ProgramWizardLink::changeMode(std::int32_t auth) { return context_.wrappers.wAmpChangeMode(channel(), auth); }

std::int32_t ProgramWizardLink::registParam() { return context_.wrappers.wAmpRegistParam(channel()); }

std::int32_t ProgramWizardLink::tableStart() { return context_.wrappers.wAmpTableStart(receiver_, channel()); }

std::int32_t ProgramWizardLink::servoControl(bool on) {
  return context_.wrappers.wAmpServoControlEv(receiver_, channel(), on ? 1 : 0);
}

std::int32_t ProgramWizardLink::moveStart(std::int16_t table) {
  return context_.wrappers.wAmpMoveStartEv(receiver_, channel(), table);
}

std::int32_t ProgramWizardLink::moveAbort() { return context_.wrappers.wAmpMoveAbortEv(receiver_, channel()); }

std::int32_t ProgramWizardLink::adjustLimit() { return context_.wrappers.wAmpAdjustLimit(channel()); }

std::int32_t ProgramWizardLink::resetError() { return context_.wrappers.wAmpResetError(channel()); }

// Gives no result of its own; call it before status1() when a fresh value is needed.
void ProgramWizardLink::readStatus1() { context_.wrappers.GetStatusReg1(channel()); }

void ProgramWizardLink::readStatus2() { context_.wrappers.GetStatusReg2(channel()); }

// Does not ask the drive. The cast keeps the bit pattern, so a stored -1 reads as 0xFFFFFFFF in
// bit tests.
std::uint32_t ProgramWizardLink::status1() const { return static_cast<std::uint32_t>(context_.registers.wStatusReg1); }

std::uint32_t ProgramWizardLink::status2() const { return static_cast<std::uint32_t>(context_.registers.wStatusReg2); }

void ProgramWizardLink::pumpEvents() { services::pumpEvents(); }

bool ProgramWizardLink::linkLost() const { return context_.connection.boReinitNeeded; }

}  // namespace tev::tuning
