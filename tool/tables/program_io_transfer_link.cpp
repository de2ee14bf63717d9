/*
 * Answers the I/O transfer's questions about link and language and runs the restart. Online needs
 * both the mode fixed at construction and a port open now, so closing the port later turns it
 * false.
 */
#include "tool/tables/program_io_transfer_link.h"

#include "tool/shell/common/write_outcome.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/restart_hold.h"

namespace tev::tables {

bool ProgramIoTransferLink::online() { return online_ && context_.connection.boPortOpen; }

std::int32_t ProgramIoTransferLink::language() { return context_.settings.wLanguage; }

shell::RestartOutcome ProgramIoTransferLink::restart(const std::function<void()>& sending) {
  return shell::restartWithHold(context_.wrappers, context_.settings.wActiveCh, context_.settings.wCommT0, [&] {
    // The window's message comes before the caller's callback, which may be empty.
    tellRestart_();
    if (sending) sending();
  });
}

}  // namespace tev::tables

namespace tev::tables {

bool ProgramIoTransferLink::linkDown() { return context_.wrappers.linkLost(context_.settings.wActiveCh); }
bool ProgramIoTransferLink::driveAnswered() { return shell::driveAnswered(context_.registers); }

}  // namespace tev::tables
