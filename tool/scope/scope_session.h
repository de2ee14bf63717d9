#pragma once
// The oscilloscope of one program context: the shared scope state, the
// settings panel's model, the acquisition controller with its timers and its
// link over the context's wrappers. It outlives the plot window and the panel
// window, so that a stop the drive refused is still retried after both have
// closed. It loads the panel window beside the plot window (ScopeDialogs).
// UI thread only.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"
#include "tool/scope/scope_dialog_host.h"
#include "tool/scope/scope_acquisition.h"
#include "tool/scope/scope_panel_model.h"
#include "tool/shell/context/job_registry.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::scope {

class ScopePanelWindow;

// The drive commands over the context's link wrappers, on the channel in use.
class ProgramScopeLink final : public ScopeLink {
 public:
  explicit ProgramScopeLink(shell::ProgramContext& context) : context_(context) {}
  // The window that receives the streams' records (null: none; starts fail).
  void setReceiver(ui::DriveReceiver* receiver) { receiver_ = receiver; }

  std::int32_t realtimeStart(const std::array<std::int32_t, 4>& sources) override;
  std::int32_t realtimeStop() override;
  std::int32_t captureSetCh(const std::array<std::int32_t, 4>& sources, std::int32_t chMode) override;
  std::int32_t captureSetTrigger(std::int16_t mode, std::int16_t channel, std::int16_t edge, std::int16_t style,
                                 std::int32_t level) override;
  std::int32_t captureLogStart(std::int32_t count, std::int32_t preTrigger, std::int32_t interval) override;
  std::int32_t captureLogStatus(std::int16_t& status) override;
  std::int32_t captureStart() override;
  std::int32_t captureLogStop() override;
  std::int32_t captureStop() override;
  void realtimeStopEnded() override;

 private:
  std::int32_t channel() const;
  shell::ProgramContext& context_;
  ui::DriveReceiver* receiver_ = nullptr;
};

// The five timers as QTimers: armed, each fires every interval until disarmed.
class QtAcqTimers final : public AcqTimers {
 public:
  explicit QtAcqTimers(std::function<void(AcqTimer)> fired);
  void arm(AcqTimer timer, int intervalMs) override;
  void disarm(AcqTimer timer) override;
  bool armed(AcqTimer timer) const override;

 private:
  std::array<std::unique_ptr<QTimer>, kAcqTimerCount> timers_;
};

// The plot window as the panel and the controller call it.
class FormPlotView final : public PanelPlotView {
 public:
  void setForm(ScopePlotForm* form) { form_ = form; }
  ScopePlotForm* form() const { return form_; }
  bool boLoadedAndVisible() const override { return form_ != nullptr && form_->boLoadedAndVisible(); }
  bool boUnload() const override { return form_ != nullptr && form_->boUnload(); }
  void ResetGraph() override { if (form_) form_->ResetGraph(); }
  void RedrawGraph() override { if (form_) form_->RedrawGraph(); }
  void DispInfo() override { if (form_) form_->DispInfo(); }
  void DispGraph(std::int32_t hCh) override { if (form_) form_->DispGraph(hCh); }
  void MakeCursorChB() override { if (form_) form_->MakeCursorChB(); }
  void ChangeEnable() override { if (form_) form_->ChangeEnable(); }
  const cOscillo& evGraph() const override;

 private:
  ScopePlotForm* form_ = nullptr;
  cOscillo none_;
};

class ScopeSession final : public ScopeDialogs {
 public:
  explicit ScopeSession(shell::ProgramContext& context);
  ~ScopeSession() override;
  ScopeSession(const ScopeSession&) = delete;
  ScopeSession& operator=(const ScopeSession&) = delete;

  shell::ProgramContext& context() { return context_; }
  Oscillo& scope() { return *scope_; }
  ScopePanelModel& panelModel() { return panel_; }
  ScopeAcquisition& acquisition() { return acq_; }
  ProgramScopeLink& link() { return link_; }
  ScopePanelWindow* panelWindow() const;
  // The plot window the panel was shown beside (null: none).
  ScopePlotForm* plotForm() const { return plot_.form(); }

  // ScopeDialogs: the panel window, and the dialogs that have a host.
  ScopePlotPanel* showPanel(ScopePlotForm& plot) override;
  ScopePlotPanel* panel() override;
  void unloadPanel() override;
  bool available(ScopeDialog dialog) const override { return host(dialog) != nullptr; }
  bool visible(ScopeDialog dialog) const override { return host(dialog) && host(dialog)->visible(); }
  void show(ScopeDialog dialog, ScopePlotForm& plot) override {
    if (ScopeDialogHost* h = host(dialog)) h->show(plot);
  }
  void unload(ScopeDialog dialog) override {
    if (ScopeDialogHost* h = host(dialog)) h->unload();
  }
  // The host of a dialog (null: the dialog does not exist in this build).
  ScopeDialogHost* host(ScopeDialog dialog) const { return dialogs_[static_cast<std::size_t>(dialog)].get(); }
  void setDialogHost(ScopeDialog dialog, std::unique_ptr<ScopeDialogHost> host) {
    dialogs_[static_cast<std::size_t>(dialog)] = std::move(host);
  }
  // What the dialogs see of the program and of the scope windows.
  ScopeDialogEnv dialogEnv();

  // The panel window tells its end.
  void panelWindowClosing();
  // The panel window shows the controls' state again.
  void refreshPanel();

 private:
  ScopeAcquisition::Env acquisitionEnv();
  void timerFired(AcqTimer timer);
  // The run ended without the user's STOP: message `messageId` names the
  // job, unless the link failed.
  void tellRunEnded(std::int32_t messageId);

  shell::ProgramContext& context_;
  std::unique_ptr<Oscillo> scope_ = std::make_unique<Oscillo>();
  FormPlotView plot_;
  ScopePanelModel panel_;
  ProgramScopeLink link_;
  QtAcqTimers timers_;
  // The run's job on the drive (ScopeAcquisition::Env::jobUnderWay).
  shell::JobRegistry::Job job_;
  ScopeAcquisition acq_;
  QPointer<ScopePanelWindow> window_;
  // The dialogs' hosts, indexed by ScopeDialog.
  std::array<std::unique_ptr<ScopeDialogHost>, 5> dialogs_;
};

}  // namespace tev::scope
