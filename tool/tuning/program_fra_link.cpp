/*
 * Gives the frequency-response measurement its access to the drive, its timers and its waits.
 * Requests go through the context's wrappers on the active channel, and status is read back from
 * the context's registers. Stopping an ended sweep is the one longer path: the stop is handed to
 * the stop keeper and then awaited with events running. Failures met there are recorded where
 * linkLost() looks for them.
 */
#include "tool/tuning/program_fra_link.h"

#include <QCoreApplication>
#include <QTimer>

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/context/program_context.h"
#include "tool/tuning/program_params.h"
#include "tool/ui/menu_host.h"

namespace tev::tuning {

std::int32_t ProgramFraLink::channel() const { return context_.settings.wActiveCh; }

bool ProgramFraLink::portOpen() const { return context_.connection.boPortOpen; }

std::int32_t ProgramFraLink::driveKindValue() const { return context_.drive.wDriveKindValue; }

std::int32_t ProgramFraLink::statusReg1() {
  // The wrapper call must come first: the value returned below is picked up from the context's
  // register.
  context_.wrappers.GetStatusReg1(channel());
  return context_.registers.wStatusReg1;
}

std::int32_t ProgramFraLink::fftLogStart(ui::DriveReceiver& receiver, std::int32_t amp1Hz, std::int32_t amp1kHz) {
  return context_.wrappers.wAmpFFTLogStart(receiver, channel(), amp1Hz, amp1kHz);
}

std::int32_t ProgramFraLink::fftLogStop() {
  // Stays -1 when the wrapper gives no result.
  std::int32_t result = -1;
  context_.wrappers.csAmpFFTLogStop(channel(), result);
  return result;
}

std::int32_t ProgramFraLink::stopEndedSweep(const std::string& job, const std::function<void()>& handed) {
  const auto stop = context_.stopKeeper.stopSilent(channel(), shell::StreamStop::Sweep, job, this);
  // Called whether or not a stop went out, and before any waiting, so the caller can go on from
  // the hand-over.
  handed();
  if (!stop) {
    // None could go out: a failed link gives its code, a busy channel -1.
    const std::int32_t status = context_.wrappers.channelStatus(channel());
    // No stop was sent, so an OK channel status must not pass for success and becomes RET_NG.
    return status == shell::amp::RET_OK ? shell::amp::RET_NG : status;
  }
  // The steady clock keeps the limit independent of changes to the system time.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(shell::kBusyWaitLimitMs);
  // `done` is tested before the limit, so an answer that came in during the last wait step still
  // counts.
  while (!stop->done) {
    if (std::chrono::steady_clock::now() >= limit) return shell::amp::RET_TIMEOUT;
    shell::waitPumping(std::chrono::milliseconds(shell::kAnswerWaitStepMs));
  }
  const std::int32_t result = stop->ret;
  // Recorded so that linkLost() is true from here on, without waiting for the main window to hear
  // of it.
  if (shell::isLinkFailureCode(result)) context_.registers.wLastLinkFailure = result;
  return result;
}

void ProgramFraLink::lostLinkTold() { context_.jobs.toldBy(this); }

std::int32_t ProgramFraLink::getParam(std::int32_t no, std::int32_t& value) {
  return readProgramParam(context_, channel(), no, value);
}

std::int32_t ProgramFraLink::readBaseParam(std::int32_t no, std::int32_t& value) {
  std::int32_t format = 0;
  std::int32_t read = 0;
  const std::int32_t result = context_.wrappers.wAmpBPR(channel(), no, read, format);
  // On failure `value` keeps what the caller had. Unlike getParam(), nothing is stored in the
  // value table here.
  if (result == 0) value = read;
  return result;
}

std::int32_t ProgramFraLink::setParam(std::int32_t no, std::int32_t value) {
  return writeProgramParam(context_, channel(), no, value);
}

void ProgramFraLink::stopAction() {
  if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
}

void ProgramFraLink::pumpEvents() { services::pumpEvents(); }

void ProgramFraLink::after(std::chrono::milliseconds delay, std::function<void()> step) {
  // The application object is the timer's context, so closing a window does not drop the step.
  QTimer::singleShot(delay, QCoreApplication::instance(), std::move(step));
}

// Holds the caller until the time is up, where after() returns at once.
void ProgramFraLink::wait(std::chrono::milliseconds time) { shell::waitPumping(time); }

bool ProgramFraLink::linkLost() const {
  // The main window hears of a failed link only through the event queue,
  // after the call that met it: the call's own code tells it at once. A
  // wrapper that gave up on a call the drive held is no failure of the link.
  return context_.connection.boReinitNeeded || context_.registers.wLastLinkFailure != 0;
}

std::shared_ptr<FraLink> makeProgramFraLink(shell::ProgramContext& context) {
  return std::make_shared<ProgramFraLink>(context);
}

}  // namespace tev::tuning
