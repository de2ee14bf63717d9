#pragma once
// The WAVE SETTING (frmOscilloWave) and DIGITAL CH (frmOscilloCh) dialogs of
// one oscilloscope session: their models, which outlive the windows (the
// digital dialog's csSource, hCh and boRet keep their values after it
// closes), and the windows while they are loaded. The session holds them
// through two dialog hosts that share one WaveDialogs. UI thread only.

#include <QPointer>
#include <memory>

#include "tool/scope/digital_channel_model.h"
#include "tool/scope/plot_window_links.h"
#include "tool/scope/scope_dialog_host.h"
#include "tool/scope/wave_setting_model.h"

class QWidget;

namespace tev::scope {

class WaveSettingWindow;
class DigitalChannelWindow;

class WaveDialogs {
 public:
  explicit WaveDialogs(const ScopeDialogEnv& env);
  ~WaveDialogs();
  WaveDialogs(const WaveDialogs&) = delete;
  WaveDialogs& operator=(const WaveDialogs&) = delete;

  bool visible(ScopeDialog dialog) const;
  // WAVE SETTING: loaded modeless over the settings panel, or brought to the
  // front when it is open. DIGITAL CH: shown modal with the exchange buffers
  // as they stand; returns when it has closed.
  void show(ScopeDialog dialog);
  void unload(ScopeDialog dialog);
  // The acquisition's start and stop: the enables of an open WAVE SETTING.
  void ChangeEnable();

  WaveSettingModel& waveModel() { return wave_; }
  DigitalChannelModel& digitalModel() { return digital_; }
  WaveSettingWindow* waveWindow() const;
  DigitalChannelWindow* digitalWindow() const;

 private:
  void showDigital();

  DigitalChannelModel digital_;
  WaveSettingModel wave_;
  QPointer<WaveSettingWindow> waveWindow_;
  QPointer<DigitalChannelWindow> digitalWindow_;
};

// The hosts of the two dialogs over one WaveDialogs.
struct WaveDialogHosts {
  std::shared_ptr<WaveDialogs> dialogs;
  std::unique_ptr<ScopeDialogHost> wave;
  std::unique_ptr<ScopeDialogHost> channel;
};
WaveDialogHosts makeWaveDialogHosts(const ScopeDialogEnv& env);
// ChangeEnable of the WAVE SETTING dialog behind `host` (the session's host
// of ScopeDialog::Wave) when it is shown; nothing for another host or null.
void waveDialogChangeEnable(ScopeDialogHost* host);

}  // namespace tev::scope
