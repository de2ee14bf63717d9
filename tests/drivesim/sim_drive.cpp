#include "tests/drivesim/sim_drive.h"

#include "tests/drivesim/sim_editor.h"
#include "tests/drivesim/sim_servo.h"
#include "tests/drivesim/sim_tuning.h"
#include "tests/drivesim/sim_store_option.h"
#include "tests/drivesim/sim_errors.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace tev::drivesim {

using link::Frame;

namespace {

// Reset-type commands: the drive restarts on them without answering (a drive
// of a preset checks the all reset's guard number first, sim_params.cpp).
constexpr std::uint16_t kRestartCodes[] = {0x405A, 0x4060, 0x4061, 0x4062, 0x8000};
constexpr int kRestartSilenceTicks = 50;
constexpr std::size_t kRequestLogSize = 4096;
// How long after a frame of the drive went out onto the line a frame of the
// host heard may still have been written before that frame reached the
// host: the line's delivery both ways and the wake-ups, on a loaded machine.
constexpr auto kCrossingWindow = std::chrono::milliseconds(25);

}  // namespace

SimDrive::SimDrive(std::uint8_t address) : address_(address), defaultHandler_(transient()) {
  for (std::uint16_t code : kRestartCodes) handlers_[code] = restart(kRestartSilenceTicks);
  state_.changed = false;  // a bare drive keeps the registers a test gives it
}

SimDrive::SimDrive(std::uint8_t address, const DrivePreset& preset) : SimDrive(address) { loadPreset(preset); }

void SimDrive::loadPreset(const DrivePreset& preset) {
  installParamHandlers(*this);
  installIdentityHandlers(*this);
  installAlarmHandlers(*this);
  installIoHandlers(*this);
  installTableHandlers(*this);
  installMotionHandlers(*this);
  installStreamHandlers(*this);
  installMaintenanceHandlers(*this);
  installEditorHandlers(*this);
  installServoHandlers(*this);
  installTuningHandlers(*this);
  installStoreOptionHandler(*this);
  state_.load(preset);
  syncStatus();
}

void SimDrive::syncStatus() {
  if (!state_.changed) return;
  state_.applyStatus();
  state_.changed = false;
}

std::optional<std::uint16_t> SimDrive::streamCode() const {
  if (!stream_.active) return std::nullopt;
  return static_cast<std::uint16_t>(stream_.mainCode << 8 | stream_.subCode);
}

bool SimDrive::endStream(std::optional<std::uint16_t> code) {
  if (!stream_.active || (code && streamCode() != code)) return false;
  if (stream_.fault.stallAfter >= 0 && stream_.sent >= stream_.fault.stallAfter) {
    // A stalled stream stays stalled: its last record, and the stop's answer
    // with it, wait for resumeStream().
    stream_.plan.records = stream_.sent + 1;
    stream_.stopped = true;
    holdStopAnswer_ = true;
    return true;
  }
  // Looked up at the stop, so that a test may lift it for a later stop. One
  // record is held at a time: a stop while one is held ends its stream as usual.
  const auto fault = faults_.streams.find(*streamCode());
  if (fault != faults_.streams.end() && fault->second.finalAfterNext >= 0 && !held_.active) {
    const AnswerBody body = stream_.sent < stream_.plan.records ? stream_.plan.record(stream_.sent) : AnswerBody{};
    held_ = HeldFinal{true, stream_.key, stream_.mainCode, stream_.subCode, body, fault->second.finalAfterNext};
    stream_ = {};
    return true;
  }
  stream_.plan.records = stream_.sent + 1;
  stream_.stopped = true;
  stream_.paused = false;
  return true;
}

void SimDrive::setHandler(std::uint16_t code, std::shared_ptr<RequestHandler> handler) {
  handlers_[code] = std::move(handler);
}

std::shared_ptr<RequestHandler> SimDrive::handler(std::uint16_t code) const {
  const auto found = handlers_.find(code);
  return found == handlers_.end() ? nullptr : found->second;
}

void SimDrive::setDefaultHandler(std::shared_ptr<RequestHandler> handler) { defaultHandler_ = std::move(handler); }

std::uint8_t SimDrive::keyStatus() const {
  unsigned kst = 0;
  for (int k = 0; k < 4; ++k) {
    const Phase phase = keys_[k].phase;
    if (phase == Phase::Working || (phase != Phase::Idle && !faults_.busyOnlyAtWork)) kst |= 1u << k;
  }
  if (stream_.active) kst |= 1u << stream_.key;
  if (held_.active) kst |= 1u << held_.key;
  return static_cast<std::uint8_t>(kst);
}

void SimDrive::restartNow(int silenceTicks) {
  silentTicks_ = std::max({silentTicks_, silenceTicks, 1});
  restartPending_ = true;
  inbox_.clear();
}

void SimDrive::powerUp() {
  keys_ = {};
  stream_ = {};
  held_ = {};
  ownReportDue_ = false;
  ownReportSinceHeard_ = false;
  ownReportsOnTheirWay_ = 0;
  hostOutOfStep_ = false;
  inbox_.clear();
}

void SimDrive::wentOut(const Outgoing& out, std::chrono::steady_clock::time_point at) {
  const bool ownReport = !out.answersHost && (out.frame[link::fb::kKey] >> 4) == link::kFinStatusReport;
  if (ownReport) {
    ownReportOutAt_ = at;
    ownReportsOnTheirWay_ = std::max(0, ownReportsOnTheirWay_ - 1);
  }
  if (out.answersHost || ownReport) answerOutAt_ = at;
}

void SimDrive::receive(const Frame& frame, std::chrono::steady_clock::time_point now) {
  ++stats_.framesReceived;
  if (!link::sumMatches(frame)) {
    ++stats_.badRequests;
    return;
  }
  if (muted_) {
    const link::RequestHeader h = link::readRequestHeader(frame);
    if (!h.isIni() && !h.isNop()) unheard_.push_back(h.code());
    return;  // mute: hears nothing
  }
  if (silentTicks_ > 0) return;  // restarting: hears nothing
  // A report of the drive's own sent since the last frame heard that is
  // still on its way, or went out onto the line so shortly before this frame
  // that it may not have reached the host when the host wrote this frame,
  // crossed it: the host may have taken it for this frame's answer (no host
  // can tell the two apart), and is then one answer out of step until it
  // has heard every answer again. A report that went out longer ago had
  // reached the host: taking it for an answer is the host's fault.
  const bool crossed = std::exchange(ownReportSinceHeard_, false) &&
                       (ownReportsOnTheirWay_ > 0 || now - ownReportOutAt_ <= kCrossingWindow);
  if (crossed) {
    hostOutOfStep_ = true;
    ++stats_.crossedFrames;
  }
  const link::RequestHeader heardHeader = link::readRequestHeader(frame);
  const auto ownJob = [this](int k) {
    return keys_[static_cast<std::size_t>(k)].phase != Phase::Idle && !player_->hostKeyOfRecording(k);
  };
  if (replaying() && heardHeader.isNop() && !(ownJob(0) || ownJob(1) || ownJob(2) || ownJob(3))) {
    // The recording plays: the NOP is answered from the state last played
    // (unless a request the recording does not have is under way here: the
    // drive answers that NOP itself).
    ++stats_.nops;
    if (player_->owesAnswer()) ++stats_.overlappingPolls;
    if (heardHeader.dataAck) {
      ++stats_.dataAcks;
      for (KeyJob& job : keys_)
        if (job.phase == Phase::AwaitAck) job = {};
    }
    player_->hearNop(now);
    return;
  }
  if (const link::RequestHeader& h = heardHeader; h.isNop()) {
    const bool overlapping = unanswered() > 0;
    const bool answerOut = std::any_of(keys_.begin(), keys_.end(), [](const KeyJob& k) {
      return k.phase == Phase::AwaitAck && k.answerSent;
    });
    const bool late = !h.dataAck && answerOut && !overlapping;
    if ((overlapping || late) && hostOutOfStep_) {
      ++stats_.crossedPolls;
    } else if (overlapping) {
      ++stats_.overlappingPolls;
    } else if (late) {
      ++stats_.lateAcks;
    }
  }
  if (!crossed && unanswered() == 0 && now - answerOutAt_ > kCrossingWindow) {
    // Every frame before this one answered, and each answer (or report) had
    // reached the host before it wrote this one: the host is in step again.
    hostOutOfStep_ = false;
  }
  state_.motion.lastHeardMs = state_.clockMs;
  Heard heard{frame, std::nullopt};
  heard.replaced = player_ && !heardHeader.isNop() && !heardHeader.isIni() && player_->hearRequest(frame, now);
  if (faults_.fastAnswer.count() > 0) {
    auto after = faults_.fastAnswer;
    if (faults_.fastAnswerSpread.count() > 0) {
      spreadSeed_ = spreadSeed_ * 1103515245u + 12345u;
      after += std::chrono::microseconds((spreadSeed_ >> 8) % static_cast<std::uint32_t>(faults_.fastAnswerSpread.count() + 1));
    }
    heard.due = now + after;
  }
  inbox_.push_back(heard);
}

int SimDrive::unanswered() const {
  const auto onLine = std::count_if(delayed_.begin(), delayed_.end(), [](const auto& d) { return d.second.answersHost; });
  return static_cast<int>(inbox_.size()) + static_cast<int>(onLine);
}

std::optional<Outgoing> SimDrive::tick(std::chrono::steady_clock::time_point now) {
  ++tickCount_;
  lastTickAt_ = now;
  return ontoLine(besideReplay(work()));
}

std::optional<Outgoing> SimDrive::ontoLine(std::optional<Outgoing> out) {
  if (faults_.answerDelayTicks > 0 || !delayed_.empty()) {
    if (out) delayed_.emplace_back(tickCount_ + std::max(0, faults_.answerDelayTicks), std::move(*out));
    out.reset();
    if (!delayed_.empty() && delayed_.front().first <= tickCount_) {
      out = std::move(delayed_.front().second);
      delayed_.pop_front();
    }
  }
  return out;
}

std::optional<std::chrono::steady_clock::time_point> SimDrive::answerDue() const {
  if (silentTicks_ > 0) return std::nullopt;
  std::optional<std::chrono::steady_clock::time_point> due;
  if (!inbox_.empty()) due = inbox_.front().due;
  if (const auto played = player_ ? player_->due() : std::nullopt; played && (!due || *played < *due)) due = played;
  if (const auto report = leadingReportDue(); report && (!due || *report < *due)) due = report;
  return due;
}

std::optional<std::chrono::steady_clock::time_point> SimDrive::leadingReportDue() const {
  const auto lead = stream_.fault.statusLead;
  if (!ownReportDue_ || !stream_.active || lead.count() <= 0 || !inbox_.empty() || replaying() ||
      lastTickAt_ == std::chrono::steady_clock::time_point{})
    return std::nullopt;
  const auto tick = std::chrono::microseconds(static_cast<long long>(tickMs_ * 1000.0));
  return lastTickAt_ + tick - std::min(lead, tick);
}

Outgoing SimDrive::ownReport() {
  ownReportDue_ = false;
  ownReportSinceHeard_ = true;
  ++ownReportsOnTheirWay_;
  ++stats_.ownStatusReports;
  return finish(statusReport());
}

std::optional<Outgoing> SimDrive::answerBetweenTicks(std::chrono::steady_clock::time_point now) {
  if (silentTicks_ > 0) return std::nullopt;
  if (auto played = playedFrame(now)) return played;
  syncStatus();
  if (const auto report = leadingReportDue(); report && *report <= now) return ownReport();
  betweenTicks_ = true;
  std::optional<Outgoing> out = besideReplay(answerInbox([now](const Heard& h) { return h.due && *h.due <= now; }));
  betweenTicks_ = false;
  if (!out) return std::nullopt;
  if (faults_.answerDelayTicks <= 0 && delayed_.empty()) return out;
  // On a slow line it goes out behind the frames already on their way.
  delayed_.emplace_back(tickCount_ + std::max(0, faults_.answerDelayTicks), std::move(*out));
  return std::nullopt;
}

template <class Take>
std::optional<Outgoing> SimDrive::answerInbox(Take&& take) {
  while (!inbox_.empty() && take(inbox_.front())) {
    const Frame request = inbox_.front().frame;
    const bool replaced = inbox_.front().replaced;
    inbox_.pop_front();
    if (auto answer = answerTo(request)) {
      Outgoing out = finish(*answer);
      out.answersHost = true;
      out.replaced = replaced;
      return out;
    }
    if (silentTicks_ > 0) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Outgoing> SimDrive::work() {
  if (silentTicks_ > 0) {
    if (--silentTicks_ == 0) {
      powerUp();
      if (restartPending_) {
        restartPending_ = false;
        state_.powerUp();
        syncStatus();
      }
    }
    return std::nullopt;
  }
  state_.clockMs += tickMs_;
  const bool delayed = state_.motion.startDelayed();
  if (advanceMotion(state_, tickMs_) || delayed != state_.motion.startDelayed()) state_.changed = true;
  finishStartAtEnd();
  if (advanceTuning(*this, tickMs_)) state_.changed = true;
  if (state_.streams.capture.advance(state_)) state_.changed = true;
  syncStatus();
  for (KeyJob& job : keys_) {
    if (job.phase == Phase::Working && --job.ticksLeft <= 0) job.phase = Phase::Ready;
  }
  // Frames a fast drive answers between its ticks wait for their time.
  if (auto answer = answerInbox([](const Heard& h) { return !h.due; })) return answer;
  if (silentTicks_ > 0) return std::nullopt;
  if (ownReportDue_ && !stream_.active) ownReportDue_ = false;
  if (ownReportDue_) {
    // The report of its own comes before the stream's next record, once the
    // drive owes no answer (a fast drive's answer still to go holds it).
    if (!inbox_.empty()) return std::nullopt;
    return ownReport();
  }
  if (auto record = heldFinal()) return finish(*record);
  if (auto record = nextRecord()) return finish(*record);
  ++stats_.idleTicks;
  return std::nullopt;
}

bool SimDrive::quiet() const {
  const MotionState& m = state_.motion;
  const bool keysAtRest = std::none_of(keys_.begin(), keys_.end(), [](const KeyJob& k) { return k.phase == Phase::Working; });
  return silentTicks_ == 0 && inbox_.empty() && delayed_.empty() && keysAtRest && !stream_.active && !held_.active && !state_.changed &&
         m.activity == Activity::Idle && m.startAnswerKey < 0 && m.servoOnAtMs < 0 && m.speed == 0 &&
         m.targetSpeed == 0 && m.position == m.command && state_.tuning.leftMs < 0 &&
         state_.streams.capture.status != CaptureState::Status::Recording && !(player_ && (player_->playing() || player_->due()));
}

void SimDrive::idle(long ticks) {
  tickCount_ += ticks;
  state_.clockMs += tickMs_ * static_cast<double>(ticks);
  stats_.idleTicks += static_cast<int>(ticks);
}

void SimDrive::finishStartAtEnd() {
  MotionState& m = state_.motion;
  if (m.startAnswerKey < 0 || m.activity != Activity::Idle) return;
  KeyJob& job = keys_[static_cast<std::size_t>(m.startAnswerKey)];
  if (job.phase == Phase::Working) job.ticksLeft = 1;
  m.startAnswerKey = -1;
}

void SimDrive::replay(const RecordedTrace& trace) {
  const auto tick = std::chrono::microseconds(static_cast<long long>(tickMs_ * 1000.0));
  player_ = std::make_unique<TracePlayer>(trace, address_, faults_.fastAnswer.count() > 0 ? faults_.fastAnswer : tick);
}

std::optional<Outgoing> SimDrive::besideReplay(std::optional<Outgoing> out) {
  if (!out || !replaying() || (out->answersHost && !out->replaced)) return out;
  // Not sent: counted out again.
  --stats_.answersSent;
  const std::uint8_t fin = out->frame[link::fb::kKey] >> 4;
  if (!out->answersHost && fin < 4) --stats_.recordsSent;
  if (!out->answersHost && fin == link::kFinStatusReport) {
    --stats_.ownStatusReports;
    ownReportsOnTheirWay_ = std::max(0, ownReportsOnTheirWay_ - 1);
  }
  return std::nullopt;
}

std::optional<Outgoing> SimDrive::playedFrame(std::chrono::steady_clock::time_point now) {
  if (!player_) return std::nullopt;
  auto played = player_->next(now);
  if (!played) return std::nullopt;
  Outgoing out;
  out.frame = played->frame;
  out.answersHost = played->answersHost;
  ++stats_.answersSent;
  const std::uint8_t fin = out.frame[link::fb::kKey] >> 4;
  if (!out.answersHost && fin < 4) ++stats_.recordsSent;
  if (!out.answersHost && fin == link::kFinStatusReport) {
    ++stats_.ownStatusReports;
    ownReportSinceHeard_ = true;
    ++ownReportsOnTheirWay_;
  }
  if (player_->finished()) settleAfterReplay();
  return out;
}

void SimDrive::settleAfterReplay() {
  const link::AnswerHeader last = player_->lastState();
  if (!last.mode) {
    // The recording ended the stream: nothing more of it goes out.
    stream_ = {};
    ownReportDue_ = false;
  }
  // A key the recording left reported busy holds its answer for a NOP.
  for (int k = 0; k < 4; ++k) {
    KeyJob& job = keys_[static_cast<std::size_t>(k)];
    if ((last.kst >> k & 1u) && job.phase == Phase::Working) job.phase = Phase::Ready;
  }
}

Outgoing SimDrive::finish(Frame frame) {
  Outgoing out;
  if (faults_.wrongAddress > 0) {
    --faults_.wrongAddress;
    frame[link::fb::kAddress] |= 0x01;
    link::sealFrame(frame);
  }
  if (faults_.wrongSum > 0) {
    --faults_.wrongSum;
    frame[link::fb::kSum] = static_cast<std::uint8_t>(frame[link::fb::kSum] + 1);
  }
  if (faults_.garbageBytes > 0) {
    for (int i = 0; i < faults_.garbageBytes; ++i) out.garbageBefore.push_back(static_cast<std::uint8_t>(0xA5 + i));
    faults_.garbageBytes = 0;
  }
  out.split = faults_.splitFrames;
  out.frame = frame;
  ++stats_.answersSent;
  return out;
}

std::optional<Frame> SimDrive::answerTo(const Frame& frame) {
  const link::RequestHeader h = link::readRequestHeader(frame);
  if (h.isIni()) {
    ++stats_.inis;
    if (faults_.ignoreFirstIni && !iniIgnored_) {
      iniIgnored_ = true;
      return std::nullopt;
    }
    powerUp();
    return answerFrame(0, link::kIniMainCode, link::kIniSubCode, {}, 0, false);
  }
  if (h.isNop()) return answerNop(h);
  ++stats_.requests;
  requestLog_.push_back(frame);
  if (requestLog_.size() > kRequestLogSize) requestLog_.pop_front();
  if (h.key == faults_.silentKey) return std::nullopt;
  if (h.code() == faults_.muteAtCode && faults_.muteAfter-- <= 0) {
    // The drive dies at this request: it neither answers it nor hears anything more.
    faults_.muteAtCode = -1;
    faults_.muteAfter = 0;
    muted_ = true;
    inbox_.clear();
    return std::nullopt;
  }
  return startRequest(Request{h, frame});
}

std::optional<Frame> SimDrive::answerNop(const link::RequestHeader& h) {
  ++stats_.nops;
  if (h.dataAck) {
    ++stats_.dataAcks;
    for (KeyJob& job : keys_) {
      if (job.phase != Phase::AwaitAck) continue;
      job.answerSent = false;
      if (!faults_.kstNeverCleared) job = {};
    }
  }
  stream_.waitForPoll = false;
  for (int k = 0; k < 4; ++k) {
    KeyJob& job = keys_[k];
    if (job.phase != Phase::Ready) continue;
    job.phase = Phase::AwaitAck;
    if ((job.mainCode << 8 | job.subCode) == faults_.loseAnswerCode && faults_.loseAnswerAfter-- <= 0) {
      // Lost on the line: the drive took it as sent.
      faults_.loseAnswerCode = -1;
      faults_.loseAnswerAfter = 0;
      ++stats_.answersSent;
      return std::nullopt;
    }
    if ((job.mainCode << 8 | job.subCode) == faults_.strayAnswerCode && faults_.strayAnswerAfter-- <= 0) {
      faults_.strayAnswerCode = -1;
      faults_.strayAnswerAfter = 0;
      faults_.garbageBytes += faults_.strayAnswerBytes;
    }
    const Frame answer = answerFrame(k, job.mainCode, job.subCode, job.answer, keyStatus(), stream_.active);
    job.answerSent = true;
    if ((job.mainCode << 8 | job.subCode) == faults_.hangUpAtCode && faults_.hangUpAfter-- <= 0) {
      // The answer is the last thing the line carries.
      faults_.hangUpAtCode = -1;
      faults_.hangUpAfter = 0;
      muted_ = true;
      inbox_.clear();
    }
    return answer;
  }
  return statusReport();
}

std::optional<Frame> SimDrive::startRequest(const Request& request) {
  const link::RequestHeader& h = request.header;
  auto it = handlers_.find(h.code());
  RequestHandler& handler = it != handlers_.end() ? *it->second : *defaultHandler_;
  if (h.code() == faults_.busyAtCode && faults_.busyAfter-- <= 0) {
    // Taken, and worked on for ever: the key stays reported busy.
    faults_.busyAtCode = -1;
    faults_.busyAfter = 0;
    keys_[h.key] = KeyJob{Phase::Working, INT_MAX, h.mainCode, h.subCode, {}};
    return statusReport();
  }
  Reaction r;
  holdStopAnswer_ = false;
  if (h.code() == faults_.refuseAtCode && faults_.refuseAfter-- <= 0) {
    // Refused as the drive refuses a write it cannot take: answered, not carried out.
    faults_.refuseAtCode = -1;
    faults_.refuseAfter = 0;
    r = Reaction::reply(err::kRefused.answer());
  } else {
    r = handler.start(*this, request);
  }
  syncStatus();
  switch (r.kind) {
    case Reaction::Kind::Transient: {
      KeyJob& job = keys_[h.key];
      // Taken between ticks, it is carried out at the next tick at the earliest.
      const int ticks = std::max(betweenTicks_ ? 1 : 0, r.workTicks + std::max(0, faults_.slowTicks));
      job.phase = ticks > 0 ? Phase::Working : Phase::Ready;
      job.ticksLeft = ticks;
      job.mainCode = h.mainCode;
      job.subCode = h.subCode;
      job.answer = r.answer;
      if (std::exchange(holdStopAnswer_, false) && stream_.active) {
        job.phase = Phase::Working;
        job.ticksLeft = INT_MAX;
        stream_.stopKey = h.key;
      }
      if (faults_.muteAfterTaking) {
        faults_.muteAfterTaking = false;
        muted_ = true;
        inbox_.clear();
      }
      if (faults_.busyOnlyAtWork && job.phase == Phase::Ready) {
        // Carried out at once: its answer is the data.
        job.phase = Phase::AwaitAck;
        job.answerSent = true;
        return answerFrame(h.key, job.mainCode, job.subCode, job.answer, keyStatus(), stream_.active);
      }
      return statusReport();
    }
    case Reaction::Kind::Stream: {
      if (stream_.active) {
        // One stream at a time: refuse the second one at once.
        const AnswerBody refused = AnswerBody::errorCodes(1, 0x10, 0x01, "Stream busy");
        return answerFrame(h.key, h.mainCode, h.subCode, refused, keyStatus(), true);
      }
      if (r.stream.endRecord && faults_.streamEnding.value_or(r.stream.ending) == StreamEnding::Apart) {
        // The end record of the drive's own follows the last item.
        StreamPlan& plan = r.stream;
        plan.record = [items = plan.records, item = std::move(plan.record), end = *plan.endRecord](int i) {
          return i < items ? item(i) : end;
        };
        ++plan.records;
      }
      StreamFault fault;
      if (auto it = faults_.streams.find(h.code()); it != faults_.streams.end()) fault = it->second;
      if (fault.refuse) {
        const AnswerBody refused = AnswerBody::errorCodes(1, 0x10, 0x02, "Refused");
        r.stream.records = 1;
        r.stream.record = [refused](int) { return refused; };
      } else if (fault.endAfter >= 0) {
        r.stream.records = std::min(r.stream.records, std::max(1, fault.endAfter));
      }
      stream_ = StreamJob{true, h.key, h.mainCode, h.subCode, r.stream, 0, r.stream.ackFirst, false, false, fault};
      if (stream_.waitForPoll) return statusReport();
      return nextRecord();
    }
    case Reaction::Kind::Restart:
      silentTicks_ = faults_.stayDownAfterRestart ? INT_MAX : std::max(1, r.silenceTicks);
      restartPending_ = true;
      inbox_.clear();
      return std::nullopt;
    case Reaction::Kind::Ignore:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Frame> SimDrive::nextRecord() {
  if (!stream_.active || stream_.waitForPoll || stream_.paused) return std::nullopt;
  if (stream_.fault.stallAfter >= 0 && stream_.sent >= stream_.fault.stallAfter) return std::nullopt;
  if (stream_.fault.hangUpAfter >= 0 && stream_.sent >= stream_.fault.hangUpAfter) {
    // The line hangs up: the stream's last frame went out before it.
    stream_.fault.hangUpAfter = -1;
    stream_.paused = true;
    muted_ = true;
    inbox_.clear();
    return std::nullopt;
  }
  if (!stream_.stopped && ((faults_.streamSilentAfter >= 0 && stream_.sent >= faults_.streamSilentAfter) ||
                           (stream_.fault.silentAfter >= 0 && stream_.sent >= stream_.fault.silentAfter))) {
    stream_.paused = true;
    return std::nullopt;
  }
  const int index = stream_.sent++;
  if (held_.active && held_.waitRecords > 0) --held_.waitRecords;
  if (index == stream_.fault.badSumAt) ++faults_.wrongSum;
  if (index == stream_.fault.strayAfter) faults_.garbageBytes += stream_.fault.strayBytes;
  const bool last = index + 1 >= stream_.plan.records;
  // Two frames swapped: each goes out whole (its record, its Mode and its
  // key's busy bit) in the other's place, so the frame that ends the stream
  // may come before the record it should follow.
  int carried = index;
  if (const int swap = stream_.fault.swapAt; swap >= 0 && swap + 1 < stream_.plan.records) {
    if (index == swap) carried = swap + 1;
    if (index == swap + 1) carried = swap;
  }
  const bool ending = carried + 1 >= stream_.plan.records;
  const AnswerBody body = stream_.plan.record(carried);
  ++stats_.recordsSent;
  if (last && stream_.stopKey >= 0) {
    // The held stop's answer is ready with the last record.
    KeyJob& stop = keys_[static_cast<std::size_t>(stream_.stopKey)];
    if (stop.phase == Phase::Working) stop.phase = Phase::Ready;
  }
  if (index == stream_.fault.lostAt) {
    // Lost on the line: nothing goes out in this tick.
    if (last) stream_.active = false;
    return std::nullopt;
  }
  if (ending) {
    // The frame that ends the stream: KST bit of the stream key clear, Mode 0.
    const auto kst = static_cast<std::uint8_t>(keyStatus() & ~(1u << stream_.key));
    if (last) stream_.active = false;
    return answerFrame(stream_.key, stream_.mainCode, stream_.subCode, body, kst, false);
  }
  if (last) {
    // A record that went out of its place ends the drive's stream, as a
    // record of a running stream (its key busy, Mode 1).
    const std::uint8_t kst = keyStatus();
    stream_.active = false;
    return answerFrame(stream_.key, stream_.mainCode, stream_.subCode, body, kst, true);
  }
  if (stream_.fault.statusEvery > 0 && stream_.sent % stream_.fault.statusEvery == 0) ownReportDue_ = true;
  return answerFrame(stream_.key, stream_.mainCode, stream_.subCode, body, keyStatus(), true);
}

std::optional<Frame> SimDrive::heldFinal() {
  if (!held_.active || held_.waitRecords > 0) return std::nullopt;
  held_.active = false;
  ++stats_.recordsSent;
  // The frame that ends a stream reports no stream running.
  return answerFrame(held_.key, held_.mainCode, held_.subCode, held_.body, keyStatus(), false);
}

void SimDrive::resumeStream(bool endNow) {
  if (!stream_.active) return;
  faults_.streamSilentAfter = -1;
  stream_.fault.silentAfter = -1;
  stream_.fault.stallAfter = -1;
  stream_.paused = false;
  if (endNow) stream_.plan.records = stream_.sent + 1;
}

Frame SimDrive::statusReport() const {
  link::AnswerHeader h;
  h.kst = keyStatus();
  h.fin = link::kFinStatusReport;
  h.mode = stream_.active;
  h.statusBits = link::statusBitsOf(state_.regs.reg1);
  Frame f = link::buildAnswer(address_, h);
  link::encodeStatusRegisters(f, state_.regs);
  link::sealFrame(f);
  return f;
}

Frame SimDrive::answerFrame(int fin, std::uint8_t mainCode, std::uint8_t subCode, const AnswerBody& body,
                            std::uint8_t kst, bool mode) const {
  link::AnswerHeader h;
  h.kst = kst;
  h.fin = static_cast<std::uint8_t>(fin);
  h.mode = mode;
  h.mainCode = mainCode;
  h.subCode = subCode;
  h.statusBits = link::statusBitsOf(state_.regs.reg1);
  h.error = body.error;
  Frame f = link::buildAnswer(address_, h);
  std::copy(body.data.begin(), body.data.end(), f.begin() + link::fb::kData);
  link::sealFrame(f);
  return f;
}

}  // namespace tev::drivesim
