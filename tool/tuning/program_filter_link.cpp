#include "tool/tuning/program_filter_link.h"

#include "tool/services/eval/wait_ms.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/context/program_context.h"
#include "tool/tuning/program_params.h"
#include "tool/ui/menu_host.h"

namespace tev::tuning {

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

ProgramFilterBusy::ProgramFilterBusy(shell::ProgramContext& context, QWidget* window, QWidget* frame)
    : context_(context), window_(window), frame_(frame) {}

ProgramFilterBusy::~ProgramFilterBusy() { closeProgress(); }

void ProgramFilterBusy::setFrameEnabled(bool enabled) {
  if (frame_) frame_->setEnabled(enabled);
}

void ProgramFilterBusy::showProgress(std::int32_t max, std::int32_t captionId) {
  if (!context_.commonWindows) return;
  progress_ = context_.commonWindows->makeProgress();
  if (!progress_) return;
  progress_->setMaximum(max);
  progress_->setValue(0);
  progress_->setBoGet(true);
  progress_->SetCaption(captionId);
  progress_->showOver(window_);
}

void ProgramFilterBusy::setProgressValue(std::int32_t value) {
  if (progress_) progress_->setValue(value);
}

void ProgramFilterBusy::closeProgress() {
  if (!progress_) return;
  progress_->setBoGet(false);
  progress_->unload();
  progress_.reset();
}

void ProgramFilterBusy::setPointer(std::int16_t pointer) {
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

void ProgramFilterBusy::focusWindow() {
  if (window_ && window_->isVisible()) {
    window_->activateWindow();
    window_->setFocus();
  }
}

}  // namespace tev::tuning
