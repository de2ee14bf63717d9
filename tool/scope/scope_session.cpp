#include "tool/scope/scope_session.h"

#include <QString>
#include <QTimer>

#include "tool/scope/plot_window_model.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/scope/wave_dialogs.h"
#include "tool/services/eval/param_eval.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/state/channel_text.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::scope {

namespace {

// The message when a stop of the oscilloscope's stream is given up.
constexpr std::int32_t kMsgStopAbandoned = 37;
// The message when a capture upload did not come whole.
constexpr std::int32_t kMsgCaptureCut = 172;
// ... or came whole but out of order.
constexpr std::int32_t kMsgCaptureOutOfOrder = 177;
// "%1 stopped by itself: the drive's records stopped coming. ..."
constexpr std::int32_t kMsgStreamEnded = 185;
// "%1 stopped: the drive did not carry out its request. ..."
constexpr std::int32_t kMsgRequestFailed = 196;

}  // namespace

// ---- link ----------------------------------------------------------------

std::int32_t ProgramScopeLink::channel() const { return context_.settings.wActiveCh; }

std::int32_t ProgramScopeLink::realtimeStart(const std::array<std::int32_t, 4>& s) {
  if (receiver_ == nullptr) return kLinkBusy;
  return context_.wrappers.wAmpRealtimeStart(*receiver_, channel(), s[0], s[1], s[2], s[3]);
}

namespace {

// RET_NG from a stop whose channel was free is the drive's refusal, not busy.
std::int32_t refusalOf(std::int32_t result) { return result == shell::amp::RET_NG ? kLinkRefused : result; }

}  // namespace

std::int32_t ProgramScopeLink::realtimeStop() {
  // The wrapper answers a busy channel with the same code as a refusal: ask
  // first. On a failed channel the stop fails at once with the failure code.
  if (context_.wrappers.channelStatus(channel()) != shell::amp::RET_OK) return kLinkBusy;
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpRealtimeStop(channel(), result);
  // A stop that failed on a lost link is no refusal: the link control knows
  // of the failure before the main window does, which then tells it once.
  if (result != 0 && context_.wrappers.linkLost(channel())) return kLinkLost;
  return refusalOf(result);
}

void ProgramScopeLink::realtimeStopEnded() {
  (void)context_.stopKeeper.stopSilent(channel(), shell::StreamStop::Realtime,
                                       services::csGetLangText(kPlotCaptionId), receiver_);
}

std::int32_t ProgramScopeLink::captureSetCh(const std::array<std::int32_t, 4>& s, std::int32_t chMode) {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureSetCh(channel(), s[0], s[1], s[2], s[3], chMode, result);
  return result;
}

std::int32_t ProgramScopeLink::captureSetTrigger(std::int16_t mode, std::int16_t ch, std::int16_t edge,
                                                 std::int16_t style, std::int32_t level) {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureSetTrigger(channel(), mode, ch, edge, style, level, result);
  return result;
}

std::int32_t ProgramScopeLink::captureLogStart(std::int32_t count, std::int32_t preTrigger, std::int32_t interval) {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureLogStart(channel(), count, preTrigger, interval, result);
  return result;
}

std::int32_t ProgramScopeLink::captureLogStatus(std::int16_t& status) {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureLogStatus(channel(), status, result);
  return result;
}

std::int32_t ProgramScopeLink::captureStart() {
  if (receiver_ == nullptr) return kLinkBusy;
  return context_.wrappers.wAmpCaptureStart(*receiver_, channel());
}

// These two wait for a free channel (-4 when it stays busy), so that their
// RET_NG is the drive's refusal. A stop that failed on a lost link is none:
// the main window tells the lost link, and names the oscilloscope's job.
std::int32_t ProgramScopeLink::captureLogStop() {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureLogStop(channel(), result);
  if (result != 0 && context_.wrappers.linkLost(channel())) return kLinkLost;
  return refusalOf(result);
}

std::int32_t ProgramScopeLink::captureStop() {
  std::int32_t result = kLinkBusy;
  context_.wrappers.csAmpCaptureStop(channel(), result);
  if (result != 0 && context_.wrappers.linkLost(channel())) return kLinkLost;
  return refusalOf(result);
}

// ---- timers --------------------------------------------------------------

QtAcqTimers::QtAcqTimers(std::function<void(AcqTimer)> fired) {
  for (std::size_t i = 0; i < kAcqTimerCount; ++i) {
    timers_[i] = std::make_unique<QTimer>();
    const auto timer = static_cast<AcqTimer>(i);
    QObject::connect(timers_[i].get(), &QTimer::timeout, [fired, timer] { fired(timer); });
  }
}

void QtAcqTimers::arm(AcqTimer timer, int intervalMs) { timers_[static_cast<std::size_t>(timer)]->start(intervalMs); }

void QtAcqTimers::disarm(AcqTimer timer) { timers_[static_cast<std::size_t>(timer)]->stop(); }

bool QtAcqTimers::armed(AcqTimer timer) const { return timers_[static_cast<std::size_t>(timer)]->isActive(); }

// ---- plot ----------------------------------------------------------------

const cOscillo& FormPlotView::evGraph() const {
  const cOscillo* carrier = form_ != nullptr ? form_->evGraph() : nullptr;
  return carrier != nullptr ? *carrier : none_;
}

// ---- session -------------------------------------------------------------

ScopeSession::ScopeSession(shell::ProgramContext& context)
    : context_(context),
      panel_(*scope_, ScopePanelModel::Env{.connection =
                                               [&context] {
                                                 return PanelConnection{context.connection.boPortOpen != 0,
                                                                        context.connection.boChActive != 0};
                                               },
                                           .family = [&context] { return context.drive.wDriveFamily; }}),
      link_(context),
      timers_([this](AcqTimer t) { timerFired(t); }),
      acq_(panel_, link_, timers_, acquisitionEnv()) {
  panel_.setPlot(&plot_);
  setDialogHost(ScopeDialog::Easy, makePresetDialogHost(dialogEnv()));
  setDialogHost(ScopeDialog::File, makeFilePrintDialogHost(dialogEnv()));
  setDialogHost(ScopeDialog::Measure, makeMeasureDialogHost(dialogEnv()));
  WaveDialogHosts waves = makeWaveDialogHosts(dialogEnv());
  setDialogHost(ScopeDialog::Wave, std::move(waves.wave));
  setDialogHost(ScopeDialog::Channel, std::move(waves.channel));
}

ScopeDialogEnv ScopeSession::dialogEnv() {
  return ScopeDialogEnv{.context = context_,
                        .scope = *scope_,
                        .plot = [this] { return plot_.form(); },
                        .panel = [this] { return panel(); }};
}

ScopeSession::~ScopeSession() {
  for (auto& dialog : dialogs_) dialog.reset();
  if (window_) delete window_.data();
}

ScopePanelWindow* ScopeSession::panelWindow() const { return window_.data(); }

ScopeAcquisition::Env ScopeSession::acquisitionEnv() {
  ScopeAcquisition::Env env;
  env.stopOthers = [] {
    if (ui::MenuHost* host = ui::menuHost()) host->StopAction();
  };
  env.pumpEvents = [] { services::pumpEvents(); };
  env.waitMs = [](int ms) { services::vWaitMs(ms); };
  env.closeDialogs = [this] {
    for (ScopeDialog dialog : {ScopeDialog::Easy, ScopeDialog::File, ScopeDialog::Measure})
      if (visible(dialog)) unload(dialog);
  };
  env.waveChangeEnable = [this] { waveDialogChangeEnable(host(ScopeDialog::Wave)); };
  env.findExtMonitor = [this](std::int32_t no) -> std::optional<model::ExtMonitorDef> {
    const auto& monitors = context_.driveModel().monitors;
    const std::int32_t k = monitors.wFindExtMonitor(no);
    if (k < 0 || k >= static_cast<std::int32_t>(monitors.udExtMonitors.size())) return std::nullopt;
    return monitors.udExtMonitors[static_cast<std::size_t>(k)];
  };
  env.evaluate = [](const std::string& formula, std::string& evalData) {
    return services::dEvalParam(formula, evalData);
  };
  env.driveKindValue = [this] { return context_.drive.wDriveKindValue; };
  env.linkGivenUp = [] { return ui::linkGivenUp(); };
  env.jobUnderWay = [this](bool underWay) {
    if (underWay) {
      job_ = context_.jobs.begin(services::csGetLangText(kPlotCaptionId), this, {}, shell::JobKind::Named);
    } else {
      job_.end();
    }
  };
  env.stopAbandoned = [](StopKind) {
    services::wShowMessage(services::uiText(services::csGetMsgText(kMsgStopAbandoned)), services::kMbOk, QString(),
                           nullptr);
  };
  env.captureCut = [this](std::int32_t read, std::int32_t announced, bool outOfOrder) {
    const std::string text = outOfOrder ? services::csGetMsgText(kMsgCaptureOutOfOrder)
                                        : services::csGetMsgTextFilled(kMsgCaptureCut, {std::to_string(read), std::to_string(announced)});
    services::wShowMessage(
        services::uiText(shell::onChannelText(context_.settings.wActiveCh, context_.drive.csDriveName, text)),
        services::kMbOk, QString(), window_.data());
  };
  env.streamCut = [this] { tellRunEnded(kMsgStreamEnded); };
  env.requestFailed = [this] { tellRunEnded(kMsgRequestFailed); };
  return env;
}

void ScopeSession::tellRunEnded(std::int32_t messageId) {
  if (!window_) return;
  // A failed link's own end comes next and closes the scope's windows
  // first (the main window tells that one).
  ui::whenLinkFailureKnown(window_.data(), [this, messageId](bool linkFailed) {
    if (!window_ || window_->closing() || linkFailed) return;
    // The job by the name the main window gives it (the plot's caption).
    const std::string job = services::csGetLangText(kPlotCaptionId);
    services::wShowMessage(services::uiText(services::csGetMsgTextFilled(messageId, {job})), services::kMbOk,
                           services::uiText(job), window_.data());
  });
}

void ScopeSession::timerFired(AcqTimer timer) {
  acq_.timerFired(timer);
  refreshPanel();
}

void ScopeSession::refreshPanel() {
  if (window_ && !window_->closing()) window_->showControls();
}

ScopePlotPanel* ScopeSession::showPanel(ScopePlotForm& plot) {
  plot_.setForm(&plot);
  // A closed panel may still wait for its destruction: a new one is made.
  if (!window_ || window_->closing()) {
    QWidget* owner = ui::WindowList::instance().find("frmOscilloB");
    window_ = new ScopePanelWindow(*this, owner);
  }
  window_->show();
  window_->raise();
  return window_.data();
}

ScopePlotPanel* ScopeSession::panel() { return window_ && !window_->closing() ? window_.data() : nullptr; }

void ScopeSession::unloadPanel() {
  if (window_ && !window_->closing()) window_->forceClose();
  plot_.setForm(nullptr);
}

void ScopeSession::panelWindowClosing() {
  acq_.panelUnloaded();
  link_.setReceiver(nullptr);
}

}  // namespace tev::scope
