/*
 * Carries out the operation panel's commands through the link wrappers on the channel in use.
 * Motion and servo requests pass the receiver for their answers; the others give their outcome
 * only through the return code and output arguments.
 */
#include "tool/terminal/program_ope_link.h"

#include <QElapsedTimer>
#include <chrono>

#include "tool/shell/common/write_outcome.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/pumping_wait.h"

namespace tev::terminal {

std::int32_t ProgramOpeLink::readStatus1(std::uint32_t& word) { return readStatusReg1(word); }

std::int32_t ProgramOpeLink::readStatus2(std::uint32_t& word) {
  const std::int32_t rc = context_.wrappers.GetStatusReg2(channel());
  word = static_cast<std::uint32_t>(context_.registers.wStatusReg2);
  return rc;
}

std::int32_t ProgramOpeLink::jog(std::int32_t dir) { return context_.wrappers.wAmpMoveJogEv(receiver_, channel(), dir); }

std::int32_t ProgramOpeLink::start(std::int32_t table) {
  // The wrapper takes 16 bits, so the table number must fit them; a larger one would turn into
  // another number.
  return context_.wrappers.wAmpMoveStartEv(receiver_, channel(), static_cast<std::int16_t>(table));
}

std::int32_t ProgramOpeLink::stop() { return context_.wrappers.wAmpMoveStopEv(receiver_, channel()); }

std::int32_t ProgramOpeLink::abort() { return context_.wrappers.wAmpMoveAbortEv(receiver_, channel()); }

std::int32_t ProgramOpeLink::servo(bool on) {
  return context_.wrappers.wAmpServoControlEv(receiver_, channel(), on ? 1 : 0);
}

std::int32_t ProgramOpeLink::resetError() { return context_.wrappers.wAmpResetError(channel()); }

std::int32_t ProgramOpeLink::changeMode(std::int32_t auth) { return context_.wrappers.wAmpChangeMode(channel(), auth); }

std::int32_t ProgramOpeLink::readBaseParam(std::int32_t no, std::int32_t& value) {
  std::int32_t exp = 0;
  return context_.wrappers.wAmpBPR(channel(), no, value, exp);
}

std::int32_t ProgramOpeLink::readValue(std::int32_t no, std::int32_t& value) {
  std::int16_t count = 0;
  std::int32_t exp = 0;
  return context_.wrappers.wAmpGetParam(channel(), no, 0, count, exp, value);
}

std::int32_t ProgramOpeLink::startTableUpload() {
  // Set before the upload starts, so that the tables have the right format when the receiver gets
  // the data.
  context_.driveModel().tables.vSetTableFormat(context_.connection.boPortOpen, context_.drive.wMotorType);
  return context_.wrappers.wAmpTableStart(receiver_, channel());
}

std::int32_t ProgramOpeLink::registParam() { return context_.wrappers.wAmpRegistParam(channel()); }

bool ProgramOpeLink::linkWorks() { return !shell::linkDown(context_.connection, context_.registers); }

// Tests done() before the clock, so a condition that already holds returns without waiting, and
// with ms at 0 the test still runs once. The wait goes in 10 ms steps and can overrun ms by about
// one step. Events are handled meanwhile, so other handlers may run before this returns.
void ProgramOpeLink::waitUntil(const std::function<bool()>& done, std::int32_t ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) shell::waitPumping(std::chrono::milliseconds(10));
}

}  // namespace tev::terminal
