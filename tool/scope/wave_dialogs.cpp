/*
 * Owns the two dialogs' models, tracks their windows and answers the session's show, unload and
 * visibility requests through two hosts that share one WaveDialogs. The wave model reaches the
 * program through the callbacks built by waveEnv, and its showDigital callback leads back to
 * WaveDialogs. WAVE SETTING runs modeless, while DIGITAL CH blocks in a nested event loop, so
 * other calls can arrive while it is open. The windows are held by QPointer, because an owner may
 * delete them first.
 */
#include "tool/scope/wave_dialogs.h"

#include "tool/scope/digital_channel_window.h"
#include "tool/scope/wave_setting_window.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/window_list.h"

namespace tev::scope {

namespace {

WaveSettingModel::Env waveEnv(const ScopeDialogEnv& scopeEnv, WaveDialogs& dialogs) {
  shell::ProgramContext& context = scopeEnv.context;
  WaveSettingModel::Env env;
  // The callbacks read the context each time they are called, so the model sees its current state;
  // they hold a reference, so the context must outlive them.
  env.connection = [&context] {
    return WaveConnection{context.connection.boPortOpen != 0, context.connection.boChActive != 0};
  };
  env.family = [&context] { return context.drive.wDriveFamily; };
  env.sources = [&context] { return waveSourceRows(context.driveModel(), context.registers.wStatusReg1); };
  env.panel = [panel = scopeEnv.panel]() -> ScopeAcqPanel* { return panel ? panel() : nullptr; };
  env.plot = scopeEnv.plot;
  // The WaveDialogs constructor calls this, so `dialogs` is still being built here; only its
  // reference is kept for later.
  env.showDigital = [&dialogs] { dialogs.show(ScopeDialog::Channel); };
  return env;
}

class Host final : public ScopeDialogHost {
 public:
  Host(std::shared_ptr<WaveDialogs> dialogs, ScopeDialog dialog) : dialogs_(std::move(dialogs)), dialog_(dialog) {}
  bool visible() const override { return dialogs_->visible(dialog_); }
  void show(ScopePlotForm&) override { dialogs_->show(dialog_); }
  void unload() override { dialogs_->unload(dialog_); }
  WaveDialogs& dialogs() { return *dialogs_; }

 private:
  std::shared_ptr<WaveDialogs> dialogs_;
  ScopeDialog dialog_;
};

}  // namespace

WaveDialogs::WaveDialogs(const ScopeDialogEnv& env)
    : digital_(env.scope), wave_(env.scope, digital_, waveEnv(env, *this)) {}

WaveDialogs::~WaveDialogs() {
  if (digitalWindow_) digitalWindow_->reject();
  if (waveWindow_) delete waveWindow_.data();
}

WaveSettingWindow* WaveDialogs::waveWindow() const { return waveWindow_.data(); }
DigitalChannelWindow* WaveDialogs::digitalWindow() const { return digitalWindow_.data(); }

bool WaveDialogs::visible(ScopeDialog dialog) const {
  // An unloaded window can still be held by the pointer; show() then builds a new one.
  if (dialog == ScopeDialog::Wave) return waveWindow_ && !waveWindow_->unloaded() && waveWindow_->isVisible();
  if (dialog == ScopeDialog::Channel) return digitalWindow_ && !digitalWindow_->unloaded() && digitalWindow_->isVisible();
  return false;
}

void WaveDialogs::show(ScopeDialog dialog) {
  if (dialog == ScopeDialog::Channel) {
    showDigital();
    return;
  }
  if (dialog != ScopeDialog::Wave) return;
  if (waveWindow_ && !waveWindow_->unloaded()) {
    waveWindow_->raise();
    waveWindow_->activateWindow();
    return;
  }
  // Modeless over the settings panel (the plot window when there is none).
  QWidget* owner = ui::WindowList::instance().find("frmOscilloC");
  if (owner == nullptr) owner = plotWindowWidget();
  waveWindow_ = new WaveSettingWindow(wave_, owner);
  waveWindow_->show();
}

void WaveDialogs::showDigital() {
  if (digitalWindow_) return;  // open already: it is modal
  QWidget* owner = waveWindow_ ? static_cast<QWidget*>(waveWindow_.data()) : plotWindowWidget();
  // On the heap: an owner that closes while the dialog runs takes it along.
  QPointer<DigitalChannelWindow> window = new DigitalChannelWindow(digital_, owner);
  // Set before exec(), so that unload() can reach the window while it runs and reject it, which
  // makes exec() return.
  digitalWindow_ = window;
  window->exec();
  // Null when the owner has already deleted the window, and deleting null does nothing.
  delete window.data();
  digitalWindow_ = nullptr;
}

void WaveDialogs::unload(ScopeDialog dialog) {
  if (dialog == ScopeDialog::Channel && digitalWindow_) {
    digitalWindow_->reject();
  } else if (dialog == ScopeDialog::Wave && waveWindow_) {
    // An open DIGITAL CH goes first.
    if (digitalWindow_) digitalWindow_->reject();
    waveWindow_->reject();
  }
}

void WaveDialogs::ChangeEnable() {
  if (visible(ScopeDialog::Wave)) waveWindow_->ChangeEnable();
}

WaveDialogHosts makeWaveDialogHosts(const ScopeDialogEnv& env) {
  WaveDialogHosts hosts;
  hosts.dialogs = std::make_shared<WaveDialogs>(env);
  // Each host holds a share, so the WaveDialogs lives until its last holder is gone.
  hosts.wave = std::make_unique<Host>(hosts.dialogs, ScopeDialog::Wave);
  hosts.channel = std::make_unique<Host>(hosts.dialogs, ScopeDialog::Channel);
  return hosts;
}

void waveDialogChangeEnable(ScopeDialogHost* host) {
  if (auto* wave = dynamic_cast<Host*>(host)) wave->dialogs().ChangeEnable();
}

}  // namespace tev::scope
