/*
 * Connects the filter code to the running program through two small adapters. ProgramFilterLink
 * forwards parameter access and link state to the program context, while ProgramFilterBusy shows
 * and clears the signs of a long read.
 */
#include "tool/tuning/program_filter_link.h"

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/context/program_context.h"
#include "tool/tuning/program_params.h"
#include "tool/ui/menu_host.h"

namespace tev::tuning {

// Looked up at every call, so a change of the active channel takes effect with the next request.
std::int32_t ProgramFilterLink::channel() const { return context_.settings.wActiveCh; }

bool ProgramFilterLink::portOpen() const { return context_.connection.boPortOpen; }

std::int32_t ProgramFilterLink::getParam(std::int32_t no, std::int32_t& value) {
  return readProgramParam(context_, channel(), no, value);
}

std::int32_t ProgramFilterLink::setParam(std::int32_t no, std::int32_t value) {
  return writeProgramParam(context_, channel(), no, value);
}

std::int32_t ProgramFilterLink::registParam() { return context_.wrappers.wAmpRegistParam(channel()); }

void ProgramFilterLink::pumpEvents() { services::pumpEvents(); }

bool ProgramFilterLink::linkLost() const { return context_.connection.boReinitNeeded; }

ProgramFilterBusy::ProgramFilterBusy(shell::ProgramContext& context, QWidget* window, QWidget* frame)
    : window_(window), frame_(frame), progress_(context.commonWindows, window) {}

void ProgramFilterBusy::setFrameEnabled(bool enabled) {
  // The QPointer turns null when the frame is destroyed, so a late call does nothing.
  if (frame_) frame_->setEnabled(enabled);
}

// The session takes the caption first and the maximum second, the reverse of this method's order.
void ProgramFilterBusy::showProgress(std::int32_t max, std::int32_t captionId) { progress_.show(captionId, max); }

void ProgramFilterBusy::setProgressValue(std::int32_t value) { progress_.set(value); }

void ProgramFilterBusy::closeProgress() { progress_.close(); }

void ProgramFilterBusy::setPointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

void ProgramFilterBusy::focusWindow() {
  // A hidden or already destroyed window is left alone.
  if (window_ && window_->isVisible()) {
    window_->activateWindow();
    window_->setFocus();
  }
}

}  // namespace tev::tuning
