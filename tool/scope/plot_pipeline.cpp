#include "tool/scope/plot_pipeline.h"

#include <algorithm>
#include <optional>

#include "tool/scope/scope_flags.h"

namespace tev::scope {

namespace {

bool holdsSample(const ScopeChannelSamples& samples) {
  return std::any_of(samples.empty.begin(), samples.empty.begin() + kScreenSlots,
                     [](std::uint8_t empty) { return !isOn(empty); });
}

}  // namespace

PlotPipeline::PlotPipeline(Oscillo& scope, ui::chart::ChartData& chart, PlotInfoPanel& info)
    : scope_(scope), chart_(chart), info_(info) {
  layOutChart();
}

void PlotPipeline::post(const Job& job) {
  jobs_.push_back(job);
  if (running_) return;
  running_ = true;
  // Should a listener throw, the pipeline still takes the next call.
  struct Finish {
    PlotPipeline& pipeline;
    ~Finish() {
      pipeline.running_ = false;
      pipeline.jobs_.clear();
    }
  } finish{*this};
  while (!jobs_.empty()) {
    const Job next = jobs_.front();
    jobs_.pop_front();
    runJob(next);
  }
}

void PlotPipeline::runJob(const Job& job) {
  switch (job.kind) {
    case JobKind::Sample:
      handleSample(job.wNo, job.data);
      break;
    case JobKind::Redraw:
      replayShownFrame();
      break;
    case JobKind::Reset:
      vResetChart();
      info_.DispInfo();
      info_.DrawHoz();
      break;
  }
}

void PlotPipeline::SetData(std::int32_t wNo, std::int32_t wData1, std::int32_t wData2, std::int32_t wData3,
                           std::int32_t wData4) {
  post(Job{JobKind::Sample, wNo, {wData1, wData2, wData3, wData4}});
}

cOscillo::SetDataHandler PlotPipeline::sampleHandler() {
  return [this](std::int32_t wNo, std::int32_t wData1, std::int32_t wData2, std::int32_t wData3,
                std::int32_t wData4) { SetData(wNo, wData1, wData2, wData3, wData4); };
}

void PlotPipeline::RedrawGraph() { post(Job{JobKind::Redraw}); }

void PlotPipeline::ResetGraph() { post(Job{JobKind::Reset}); }

void PlotPipeline::replayShownFrame() {
  // The shown frame of CH1-CH4 becomes the private frame; the first channel in
  // use that holds a sample sets which slots are samples and which are gaps.
  // The frame a save stores may hold more (samples of rows the chart shows as
  // gaps): it is kept to put those back.
  const ScopeDisplayBuffer saved = scope_.udScopeSaveBuf;
  std::optional<std::size_t> replay;
  for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
    privateFrame_.channels[c] = scope_.udScopeShownBuf.channels[c];
    if (!replay && isOn(scope_.udScopeChannels[c].boOn) && holdsSample(privateFrame_.channels[c])) replay = c;
  }
  if (replay) {
    const std::uint8_t sweep = scope_.boScopeSweep;
    const std::uint8_t softTrigger = scope_.boScopeSoftTrigger;
    scope_.boScopeSweep = kFlagOn;
    scope_.boScopeSoftTrigger = 0;
    scope_.vResetScopeAcquisition();
    scope_.vResetScopeScreen();
    const ScopeChannelSamples& pattern = privateFrame_.channels[*replay];
    for (std::size_t s = 0; s < kScreenSlots; ++s) {
      if (isOn(pattern.empty[s])) {
        vTakeGap();
        continue;
      }
      // Each channel's own empty slots stay empty: a slot where only another
      // channel holds a sample is no sample of 0, neither drawn nor saved.
      std::array<std::int32_t, kScopeSignalChannels> raw{};
      std::array<bool, kScopeSignalChannels> held{};
      for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
        raw[c] = privateFrame_.channels[c].raw[s];
        held[c] = !isOn(privateFrame_.channels[c].empty[s]);
      }
      vTakeSample(raw, held);
    }
    scope_.boScopeSweep = sweep;
    scope_.boScopeSoftTrigger = softTrigger;
    // The redraw interval may leave the last slots after the last rebuild
    // (a frame that ends in a gap); the frame is drawn, and shown, whole.
    if (pointsBehind_) buildPointArrays();
  }
  vUpdateChart();
  if (replay) keepSamplesOfGapRows(*replay, saved);
}

void PlotPipeline::keepSamplesOfGapRows(std::size_t replay, const ScopeDisplayBuffer& saved) {
  // A row without a sample of the replay channel is a gap on the chart for
  // every channel, and so in the shown frame, which the cursor readouts read;
  // the other channels' samples of that row stay in the frame a save stores,
  // so that none is lost.
  const ScopeChannelSamples& pattern = privateFrame_.channels[replay];
  for (std::size_t s = 0; s < kScreenSlots; ++s) {
    if (!isOn(pattern.empty[s])) continue;
    for (std::size_t c = 0; c < kScopeSignalChannels; ++c) {
      const ScopeChannelSamples& from = saved.channels[c];
      ScopeChannelSamples& to = scope_.udScopeSaveBuf.channels[c];
      to.raw[s] = from.raw[s];
      to.empty[s] = from.empty[s];
    }
  }
}

void PlotPipeline::vClearPrivateSource(std::int32_t wNo) {
  if (wNo < 0 || wNo >= static_cast<std::int32_t>(kScopeChannels)) return;
  // The frame a save stores too: its samples of the channel are of the source
  // that it no longer shows, and a redraw puts no row of them back.
  for (ScopeDisplayBuffer* frame : {&privateFrame_, &scope_.udScopeShownBuf, &scope_.udScopeSaveBuf}) {
    ScopeChannelSamples& samples = frame->channels[static_cast<std::size_t>(wNo)];
    std::fill_n(samples.empty.begin(), kScreenSlots, kFlagOn);
    std::fill_n(samples.raw.begin(), kScreenSlots, 0);
  }
}

std::int32_t PlotPipeline::wMathCalc(const MathOperands& daData, double& dVal) const {
  return scope::wMathCalc(scope_.udScopeChannels[kMathChannel], daData, dVal);
}

}  // namespace tev::scope
