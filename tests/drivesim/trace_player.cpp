/*
 * Replays the drive's side of a recording, one segment per recorded host frame. A request with the
 * next segment's code queues that segment's frames in pending_, kept sorted by due time; next()
 * takes them out one at a time, translates keys and address, and queues further loop rounds. NOP
 * answers share the queue but are built already translated and marked mapped. last_ and
 * lastStatus_ keep what was last played and feed those answers.
 */
#include "tests/drivesim/trace_player.h"

#include <algorithm>
#include <cmath>

namespace tev::drivesim {

namespace {

std::chrono::microseconds fromMs(double ms) { return std::chrono::microseconds(std::llround(ms * 1000.0)); }

// The mean time between the frames of a run (a single frame: one cycle of 10 ms).
double spacingMs(double firstMs, double lastMs, std::size_t count) {
  // Also avoids dividing by zero; three frames at 20, 30 and 40 ms give (40 - 20) / 2 = 10 ms.
  if (count < 2) return 10.0;
  return (lastMs - firstMs) / static_cast<double>(count - 1);
}

}  // namespace

TracePlayer::TracePlayer(const RecordedTrace& trace, std::uint8_t driveAddress,
                         std::chrono::microseconds nopAnswerAfter)
    : address_(driveAddress), nopAnswerAfter_(nopAnswerAfter) {
  double hostMs = 0;
  bool cut = false;
  for (const RecordedLine& line : trace.lines) {
    if (line.kind == RecordedLine::Kind::LeftOut) {
      cut = !segments_.empty();
      continue;
    }
    if (line.fromHost) {
      const link::RequestHeader h = link::readRequestHeader(line.frame);
      segments_.push_back({.code = h.code(), .key = h.key, .lead = {}, .loop = {}});
      hostMs = line.ms;
      cut = false;
      continue;
    }
    // What the drive sent before the first host frame has nothing to follow.
    if (segments_.empty()) continue;
    Segment& s = segments_.back();
    (cut ? s.loop : s.lead).push_back({line.ms - hostMs, line.frame});
  }
}

link::Frame TracePlayer::toHost(const link::Frame& recorded) const {
  link::Frame f = recorded;
  // The low half of the key byte has a bit for each key, the high half a single number. With
  // recorded keys 3 and 1 mapped to 1 and 2, KST 0xA (bits 1 and 3) becomes 0x06 and FIN 3 becomes
  // 1.
  const std::uint8_t kst = recorded[link::fb::kKey] & 0x0F;
  std::uint8_t fin = recorded[link::fb::kKey] >> 4;
  std::uint8_t mapped = 0;
  for (int k = 0; k < 4; ++k)
    if (kst >> k & 1u) mapped = static_cast<std::uint8_t>(mapped | 1u << keyMap_[static_cast<std::size_t>(k)]);
  // Values of 4 and up, such as 0x0F, name no key and stay as recorded.
  if (fin < 4) fin = static_cast<std::uint8_t>(keyMap_[fin]);
  f[link::fb::kKey] = static_cast<std::uint8_t>(fin << 4 | mapped);
  f[link::fb::kAddress] = static_cast<std::uint8_t>(address_ << 4 | (recorded[link::fb::kAddress] & 0x0F));
  // Sealed last, as the sum has to match the changed bytes.
  link::sealFrame(f);
  return f;
}

bool TracePlayer::hearRequest(const link::Frame& frame, Clock::time_point now) {
  if (finished_ || nextSegment_ >= segments_.size()) return false;
  const link::RequestHeader h = link::readRequestHeader(frame);
  const Segment& s = segments_[nextSegment_];
  // Only the next segment is compared, so a request out of the recorded order is not taken.
  if (h.code() != s.code) return false;
  // Frames are translated when they go out, not when queued. The new mapping cannot reach the
  // earlier segment's frames, because scheduleSegment drops those still waiting.
  keyMap_[static_cast<std::size_t>(s.key)] = h.key;
  recordedHostKeys_ |= 1u << h.key;
  started_ = true;
  scheduleSegment(nextSegment_++, now);
  return true;
}

void TracePlayer::scheduleSegment(std::size_t index, Clock::time_point anchor) {
  // The host's frame ends what the drive was sending before it (a loop's
  // frames not yet out): the recording shows nothing of it after the frame.
  std::erase_if(pending_, [](const Pending& p) { return !p.mapped; });
  // Otherwise next() would go on queueing rounds of the earlier loop.
  nextRound_.reset();
  const Segment& s = segments_[index];
  bool first = true;
  for (const Timed& t : s.lead) {
    pending_.push_back({anchor + fromMs(t.offsetMs), t.frame, first, false});
    first = false;
  }
  if (!s.loop.empty()) {
    const double spacing = spacingMs(s.loop.front().offsetMs, s.loop.back().offsetMs, s.loop.size());
    loopPeriodMs_ = s.loop.back().offsetMs - s.loop.front().offsetMs + spacing;
    loopSegment_ = index;
    const double leadEnd = s.lead.empty() ? 0.0 : s.lead.back().offsetMs;
    // The time the cut left out is skipped: with the lead ending at 10 ms and loop frames at 520,
    // 530 and 540 ms, rounds start at 20, 50 and 80 ms.
    nextRound_ = anchor + fromMs(leadEnd + spacing);
    scheduleLoopRound(*nextRound_);
  }
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

void TracePlayer::scheduleLoopRound(Clock::time_point roundStart) {
  const Segment& s = segments_[loopSegment_];
  const double base = s.loop.front().offsetMs;
  for (const Timed& t : s.loop) pending_.push_back({roundStart + fromMs(t.offsetMs - base), t.frame, false, false});
  nextRound_ = roundStart + fromMs(loopPeriodMs_);
}

void TracePlayer::hearNop(Clock::time_point now) {
  link::AnswerHeader h;
  h.kst = last_.kst;
  h.fin = link::kFinStatusReport;
  h.mode = last_.mode;
  h.statusBits = last_.statusBits;
  link::Frame f = link::buildAnswer(address_, h);
  // The status registers as the drive last reported them.
  std::copy(lastStatus_.begin() + 16, lastStatus_.begin() + 28, f.begin() + 16);
  link::sealFrame(f);
  // Marked mapped because last_ already holds the host's keys; toHost would map them a second
  // time.
  Pending answer{now + nopAnswerAfter_, f, true, true};
  const auto at = std::upper_bound(pending_.begin(), pending_.end(), answer,
                                   [](const Pending& a, const Pending& b) { return a.at < b.at; });
  pending_.insert(at, answer);
}

bool TracePlayer::hostKeyOfRecording(int hostKey) const { return (recordedHostKeys_ >> hostKey & 1u) != 0; }

bool TracePlayer::owesAnswer() const {
  return std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.answersHost; });
}

std::optional<TracePlayer::Clock::time_point> TracePlayer::due() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.front().at;
}

std::optional<TracePlayer::Played> TracePlayer::next(Clock::time_point now) {
  if (pending_.empty() || pending_.front().at > now) return std::nullopt;
  const Pending p = pending_.front();
  pending_.pop_front();
  const link::Frame f = p.mapped ? p.frame : toHost(p.frame);
  last_ = link::readAnswerHeader(f);
  // Other frames leave lastStatus_ alone; until a report has been played its registers are zero.
  if (last_.fin == link::kFinStatusReport) lastStatus_ = f;
  // A waiting NOP answer does not hold up the next round.
  if (nextRound_ && std::none_of(pending_.begin(), pending_.end(), [](const Pending& q) { return !q.mapped; })) {
    scheduleLoopRound(*nextRound_);
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
  }
  // A loop in the last segment keeps nextRound_ set, so such a recording plays on without
  // finishing.
  if (nextSegment_ >= segments_.size() && !nextRound_ && pending_.empty()) finished_ = true;
  return Played{f, p.answersHost};
}

}  // namespace tev::drivesim
