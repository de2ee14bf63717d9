/*
 * Manages the lifetime of the oscilloscope's dialogs: a host builds its dialog when it is first
 * shown, parents it to the plot window and loses its pointer when Qt deletes the closed dialog, so
 * the next show builds a new one. The factories pair a dialog class with its modality. Their
 * lambdas copy the ScopeDialogEnv, but its context and scope are references, so both objects must
 * outlive the host.
 */
#include "tool/scope/scope_dialog_host.h"

#include "tool/scope/file_print_dialog.h"
#include "tool/scope/measure_dialog.h"
#include "tool/scope/preset_dialog.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/window_list.h"

namespace tev::scope {

CondFileContext dialogCondContext(const ScopeDialogEnv& env) {
  CondFileContext c{.monitors = env.context.driveModel().monitors};
  c.csBaseString = env.context.drive.csBaseString;
  c.csAdjustString = env.context.drive.csAdjustString;
  c.wDriveKindValue = env.context.drive.wDriveKindValue;
  c.wLanguage = env.context.settings.wLanguage;
  c.plot = env.plot ? env.plot() : nullptr;
  c.panel = env.panel ? env.panel() : nullptr;
  return c;
}

QWidget* plotWindowWidget() { return ui::WindowList::instance().find("frmOscilloB"); }

// Deletes directly, because close() would leave the deletion to the event loop, after the host is
// gone. The pointer is null, and the delete does nothing, when the dialog has already been
// destroyed.
WidgetDialogHost::~WidgetDialogHost() { delete dialog_.data(); }

void WidgetDialogHost::show(ScopePlotForm&) {
  if (visible()) return;
  if (!dialog_) {
    dialog_ = make_(plotWindowWidget());
    if (!dialog_) return;
    dialog_->setAttribute(Qt::WA_DeleteOnClose, true);
  }
  // Modal without a nested event loop: the plot window's click returns and
  // the rest of the program waits behind the dialog.
  dialog_->setWindowModality(modal_ ? Qt::ApplicationModal : Qt::NonModal);
  // Must follow setWindowModality: Qt ignores a change of modality on a window that is already
  // visible.
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void WidgetDialogHost::unload() {
  if (dialog_) dialog_->close();
}

std::unique_ptr<ScopeDialogHost> makePresetDialogHost(const ScopeDialogEnv& env) {
  return std::make_unique<WidgetDialogHost>([env](QWidget* owner) { return new PresetDialog(env, owner); }, true);
}

std::unique_ptr<ScopeDialogHost> makeFilePrintDialogHost(const ScopeDialogEnv& env) {
  return std::make_unique<WidgetDialogHost>([env](QWidget* owner) { return new FilePrintDialog(env, owner); },
                                            false);
}

std::unique_ptr<ScopeDialogHost> makeMeasureDialogHost(const ScopeDialogEnv& env) {
  return std::make_unique<WidgetDialogHost>([env](QWidget* owner) { return new MeasureDialog(env, owner); }, true);
}

}  // namespace tev::scope
