#include "tests/drivesim/sim_streams.h"

#include "link/control/amp_enums.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

#include <climits>

namespace tev::drivesim {

using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;
using link::COMMAND_TYPE3;

namespace {

std::array<std::int32_t, 4> sampleOf(const DriveState& s, const std::array<std::uint16_t, 4>& sources, double ms) {
  std::array<std::int32_t, 4> row{};
  for (std::size_t i = 0; i < 4; ++i) row[i] = s.valueAt(sources[i], ms).value_or(0);
  return row;
}

// Whether the trigger fires between two samples of the trigger channel.
bool fires(const CaptureState& c, std::int32_t before, std::int32_t now) {
  if (c.triggerStyle == link::STYLE_DIGITAL) {
    const int bit = c.triggerLevel & 31;
    const bool was = (static_cast<std::uint32_t>(before) >> bit) & 1u;
    const bool is = (static_cast<std::uint32_t>(now) >> bit) & 1u;
    return c.triggerEdge == link::EDGE_RISE ? !was && is : was && !is;
  }
  return c.triggerEdge == link::EDGE_RISE ? before < c.triggerLevel && now >= c.triggerLevel
                                          : before > c.triggerLevel && now <= c.triggerLevel;
}

}  // namespace

bool CaptureState::advance(DriveState& state) {
  if (status != Status::Recording) return false;
  const auto channel = static_cast<std::size_t>(triggerChannel & 3);
  while (nextSampleMs <= state.clockMs) {
    recording.push_back(sampleOf(state, sources, nextSampleMs));
    nextSampleMs += std::max(1, intervalMs);
    const int n = static_cast<int>(recording.size());
    if (triggerAt < 0) {
      const bool free = triggerMode == link::MODE_FREE;
      if (free ? n > pretrigger
               : n > pretrigger && n >= 2 && fires(*this, recording[n - 2][channel], recording[n - 1][channel]))
        triggerAt = n - 1;
      // Before the trigger only the pre-trigger samples are kept.
      if (triggerAt < 0 && n > pretrigger + 1) recording.erase(recording.begin());
      continue;
    }
    if (n - triggerAt + pretrigger >= count) {
      samples.assign(recording.begin() + (triggerAt - pretrigger), recording.end());
      samples.resize(static_cast<std::size_t>(count));
      recording.clear();
      status = Status::Done;
      return true;
    }
  }
  return false;
}

namespace {

// Parameter-list record (0x1200, layout 1): hData1 number, hData2 attribute
// (bit 0 valid, bit 1 public), wData1 display form, wData2 value, the name.
AnswerBody paramRecord(const ParamEntry& e) {
  link::FrameFields f;
  f.h[0] = e.definition.no;
  f.h[1] = e.definition.hidden ? 0x1 : 0x3;
  f.w[0] = ParamStore::expOf(e.definition);
  f.w[1] = e.value;
  f.text = fieldText<link::kLongTextSize>(e.definition.name.substr(0, link::kShortTextSize));
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

// Parameter-information record (0x1203, layout 0): hData1 number, hData2
// attribute, hData3 display form, hData4 range kind (1: with limits), wData1
// minimum, wData2 maximum (equal limits: any 32-bit value).
AnswerBody paramInfoRecord(const ParamEntry& e) {
  link::FrameFields f;
  f.h = {e.definition.no, e.definition.hidden ? 0x1 : 0x3, ParamStore::expOf(e.definition), 1};
  f.w[0] = e.definition.min;
  f.w[1] = e.definition.max;
  return AnswerBody::fields(COMMAND_TYPE0, f);
}

// Monitor-list record (0x1201, layout 1): hData1 number, hData2 attribute,
// wData1 display form, the name.
AnswerBody monitorRecord(const MonitorRow& m) {
  link::FrameFields f;
  f.h[0] = m.no;
  f.h[1] = 0x3;
  f.w[0] = DriveState::monitorExp(m.no);
  f.text = fieldText<link::kLongTextSize>(std::string(m.name).substr(0, link::kShortTextSize));
  return AnswerBody::fields(COMMAND_TYPE1, f);
}

// A list stream of `records` in the record layout `layout`; ended apart, its
// end record is all zeros (an item numbered 0, with no attribute).
StreamPlan listPlan(std::vector<AnswerBody> records, link::COMMAND_TYPE layout, StreamEnding ending) {
  StreamPlan plan;
  plan.records = static_cast<int>(records.size());
  plan.record = [records = std::move(records)](int i) { return records.at(static_cast<std::size_t>(i)); };
  plan.endRecord = AnswerBody::fields(layout, {});
  plan.ending = ending;
  return plan;
}

}  // namespace

void installStreamHandlers(SimDrive& drive) {
  // RealtimeStart: hData1-4 the sources; one record per tick (hData1 the
  // record's number, wData1-4 the four values) until the link stop.
  drive.setHandler(0x1000, reacting([](SimDrive& d, const Request& r) {
    d.state().streams.realtimeSources = {r.h(0), r.h(1), r.h(2), r.h(3)};
    StreamPlan plan;
    plan.records = INT_MAX;
    plan.record = [&d](int index) {
      const DriveState& s = d.state();
      const auto row = sampleOf(s, s.streams.realtimeSources, s.clockMs);
      link::FrameFields f;
      f.h[0] = index & 0x7FFF;
      std::copy(row.begin(), row.end(), f.w.begin());
      return AnswerBody::fields(COMMAND_TYPE0, f);
    };
    return Reaction::streamOf(std::move(plan));
  }));
  drive.setHandler(0x1002, reacting([](SimDrive& d, const Request&) {
    link::FrameFields f;
    const auto& src = d.state().streams.realtimeSources;
    std::copy(src.begin(), src.end(), f.h.begin());
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  // The link stop ends a running realtime stream or capture upload.
  drive.setHandler(0x0101, reacting([](SimDrive& d, const Request& r) {
    if (!d.endStream(0x1000)) d.endStream(0x1100);
    return Reaction::reply(AnswerBody::echo(r));
  }));

  // Capture: sources, trigger, start, status, abort and the upload.
  drive.setHandler(0x1105, reacting([](SimDrive& d, const Request& r) {
    CaptureState& c = d.state().streams.capture;
    c.sources = {r.h(0), r.h(1), r.h(2), r.h(3)};
    c.channelMode = r.w(0);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x1106, reacting([](SimDrive& d, const Request& r) {
    CaptureState& c = d.state().streams.capture;
    c.triggerMode = static_cast<std::int16_t>(r.h(0));
    c.triggerChannel = static_cast<std::int16_t>(r.h(1));
    c.triggerEdge = static_cast<std::int16_t>(r.h(2));
    c.triggerStyle = static_cast<std::int16_t>(r.h(3));
    c.triggerLevel = r.w(0);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // CaptureLogStart: hData1 samples, hData2 samples before the trigger, hData3 interval (ms).
  drive.setHandler(0x1101, reacting([](SimDrive& d, const Request& r) {
    DriveState& s = d.state();
    CaptureState& c = s.streams.capture;
    const int count = r.h(0);
    const int pre = r.h(1);
    if (count < 1 || count > 1000 || pre >= count) return refuse(err::kOutOfRange);
    c.count = count;
    c.pretrigger = pre;
    c.intervalMs = std::max<int>(1, r.h(2));
    c.status = CaptureState::Status::Recording;
    c.recording.clear();
    c.samples.clear();
    c.triggerAt = -1;
    c.nextSampleMs = s.clockMs;
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x1102, reacting([](SimDrive& d, const Request&) {
    link::FrameFields f;
    f.h[0] = static_cast<std::int16_t>(d.state().streams.capture.status);
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  drive.setHandler(0x1103, reacting([](SimDrive& d, const Request& r) {
    CaptureState& c = d.state().streams.capture;
    if (c.status == CaptureState::Status::Recording) {
      c.status = CaptureState::Status::Idle;
      c.recording.clear();
    }
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // CaptureStart: records numbered from 1 (hData1) with the four samples in
  // wData1-4, then a closing record numbered 0 (or, as Faults::streamEnding
  // says, the last sample's record ends the upload). Refused with no capture
  // done.
  drive.setHandler(0x1100, reacting([](SimDrive& d, const Request&) {
    const CaptureState& c = d.state().streams.capture;
    if (c.status != CaptureState::Status::Done) {
      StreamPlan refused;
      refused.records = 1;
      refused.record = [](int) { return err::kNoCapture.answer(); };
      return Reaction::streamOf(std::move(refused));
    }
    std::vector<AnswerBody> records;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      link::FrameFields f;
      f.h[0] = static_cast<std::int32_t>(i + 1);
      std::copy(c.samples[i].begin(), c.samples[i].end(), f.w.begin());
      records.push_back(AnswerBody::fields(COMMAND_TYPE0, f));
    }
    return Reaction::streamOf(listPlan(std::move(records), COMMAND_TYPE0, StreamEnding::Apart));
  }));

  // The list uploads of the connection. Protected parameters are listed
  // (attribute bit 1 clear) only while the protected-parameter mode is on.
  drive.setHandler(0x1200, reacting([](SimDrive& d, const Request&) {
    const ParamStore& p = d.state().params;
    std::vector<AnswerBody> records;
    for (const ParamEntry& e : p.entries())
      if (p.visible(e)) records.push_back(paramRecord(e));
    return Reaction::streamOf(listPlan(std::move(records), COMMAND_TYPE1, StreamEnding::WithLastItem));
  }));
  drive.setHandler(0x1203, reacting([](SimDrive& d, const Request&) {
    const ParamStore& p = d.state().params;
    std::vector<AnswerBody> records;
    for (const ParamEntry& e : p.entries())
      if (p.visible(e)) records.push_back(paramInfoRecord(e));
    return Reaction::streamOf(listPlan(std::move(records), COMMAND_TYPE0, StreamEnding::WithLastItem));
  }));
  drive.setHandler(0x1201, reacting([](SimDrive& d, const Request&) {
    std::vector<AnswerBody> records;
    for (const MonitorRow& m : monitorRows())
      if (d.state().absentMonitors.count(m.no) == 0) records.push_back(monitorRecord(m));
    return Reaction::streamOf(listPlan(std::move(records), COMMAND_TYPE1, StreamEnding::WithLastItem));
  }));

  // FFTLogStart: wData1 the amplitude at 1 Hz, wData2 at 1 kHz. One record
  // per point (layout 3: hData1 the point's number, wData1 the frequency,
  // wData2/3 the reference and wData4/5 the test signal as re/im, all 16.16
  // fixed point), then a closing record of zeros (or, as
  // Faults::streamEnding says, the last point's record ends the sweep). The
  // servo must be on.
  drive.setHandler(0x1400, reacting([](SimDrive& d, const Request& r) {
    DriveState& s = d.state();
    if (!s.motion.servoOn) {
      StreamPlan refused;
      refused.records = 1;
      refused.record = [](int) { return err::kServoOff.answer(); };
      return Reaction::streamOf(std::move(refused));
    }
    ++s.streams.sweeps;
    const ParamStore& params = s.params;
    const LoopSettings loop =
        LoopSettings::fromParams([&params](int no, std::int32_t fallback) { return params.valueOr(no, fallback); });
    const auto points = sweep(loop, s.streams.plant, r.w(0, COMMAND_TYPE3), r.w(1, COMMAND_TYPE3));
    std::vector<AnswerBody> records;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const SweepPoint& p = points[i];
      link::FrameFields f;
      f.h[0] = static_cast<std::int32_t>(i + 1);
      f.w = {toFixed16(p.hz), toFixed16(p.reference.real()), toFixed16(p.reference.imag()),
             toFixed16(p.test.real()), toFixed16(p.test.imag())};
      records.push_back(AnswerBody::fields(COMMAND_TYPE3, f));
    }
    return Reaction::streamOf(listPlan(std::move(records), COMMAND_TYPE3, StreamEnding::Apart));
  }));
  drive.setHandler(0x1401, reacting([](SimDrive& d, const Request& r) {
    d.endStream(0x1400);
    return Reaction::reply(AnswerBody::echo(r));
  }));
}

}  // namespace tev::drivesim
