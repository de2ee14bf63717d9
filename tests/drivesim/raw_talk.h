#pragma once
// Talks to one simulated drive through raw frames, tick by tick, as the link
// engine would: a request, NOP polls until the answer of its key, the data
// acknowledge; or a stream's records until the one with Mode 0. No line, no
// threads.

#include "tests/drivesim/sim_drive.h"

#include <optional>
#include <string>
#include <vector>

namespace tev::drivesim::testing {

using link::COMMAND_TYPE;
using link::Frame;
using link::FrameFields;

inline Frame sealed(Frame f) {
  link::sealFrame(f);
  return f;
}

// A NOP of the single-drive address, with or without the data acknowledge.
inline Frame nop(bool ack = false) { return sealed(link::buildNop(link::kSingleDriveAddress, ack)); }

inline Frame requestFrame(int key, std::uint16_t code, COMMAND_TYPE layout, const FrameFields& fields = {}) {
  return sealed(link::buildRequest(link::kSingleDriveAddress, key, static_cast<std::uint8_t>(code >> 8),
                                   static_cast<std::uint8_t>(code & 0xFF), layout, fields));
}

inline FrameFields hw(std::vector<std::int32_t> h, std::vector<std::int32_t> w = {}) {
  FrameFields f;
  for (std::size_t i = 0; i < h.size() && i < 4; ++i) f.h[i] = h[i];
  for (std::size_t i = 0; i < w.size() && i < 5; ++i) f.w[i] = w[i];
  return f;
}

inline FrameFields textFields(const std::string& text) {
  FrameFields f;
  for (std::size_t i = 0; i < text.size() && i < f.text.size(); ++i) f.text[i] = static_cast<std::uint8_t>(text[i]);
  return f;
}

// An answer read back: header, the fields in a layout, and the error codes.
struct Answer {
  Frame frame{};
  link::AnswerHeader header;
  link::DataAnswer data;
  link::ErrorAnswer error;

  Answer() = default;
  Answer(const Frame& f, COMMAND_TYPE layout) : frame(f), header(link::readAnswerHeader(f)), error(link::decodeError(f)) {
    link::decodeFields(f, layout, data);
  }
  bool isError() const { return header.error; }
  std::string text() const {
    std::string t(data.text.begin(), data.text.begin() + static_cast<std::ptrdiff_t>(data.textSize));
    return t.substr(0, t.find('\0'));
  }
  std::int32_t regs(int i) const { return static_cast<std::int32_t>(link::getU32(frame, 16 + 4 * static_cast<std::size_t>(i))); }
};

class RawTalk {
 public:
  explicit RawTalk(SimDrive& drive) : drive_(drive) {}

  // Sends a transient request and polls until its answer; the data
  // acknowledge follows. nullopt when no answer comes within `maxTicks`.
  std::optional<Answer> call(int key, std::uint16_t code, COMMAND_TYPE layout, const FrameFields& fields = {},
                             int maxTicks = 200) {
    drive_.receive(requestFrame(key, code, layout, fields));
    for (int i = 0; i < maxTicks; ++i) {
      if (i > 0) drive_.receive(sealed(link::buildNop(link::kSingleDriveAddress, false)));
      auto out = drive_.tick();
      if (!out) continue;
      const link::AnswerHeader h = link::readAnswerHeader(out->frame);
      if (h.fin == key && h.mainCode == (code >> 8) && h.subCode == (code & 0xFF)) {
        drive_.receive(sealed(link::buildNop(link::kSingleDriveAddress, true)));
        drive_.tick();
        return Answer(out->frame, layout);
      }
    }
    return std::nullopt;
  }

  // Starts a stream and gathers its records until the last one (Mode 0) or
  // until `maxTicks` pass.
  std::vector<Answer> stream(int key, std::uint16_t code, COMMAND_TYPE requestLayout, COMMAND_TYPE recordLayout,
                             const FrameFields& fields = {}, int maxTicks = 5000) {
    std::vector<Answer> records;
    drive_.receive(requestFrame(key, code, requestLayout, fields));
    for (int i = 0; i < maxTicks; ++i) {
      auto out = drive_.tick();
      if (!out) continue;
      const link::AnswerHeader h = link::readAnswerHeader(out->frame);
      if (h.fin != key) continue;
      records.emplace_back(out->frame, recordLayout);
      if (!h.mode) break;
    }
    return records;
  }

  // Runs ticks (a NOP poll before each, as the engine polls) and returns the
  // frames sent.
  std::vector<Frame> run(int ticks, bool poll = false) {
    std::vector<Frame> out;
    for (int i = 0; i < ticks; ++i) {
      if (poll) drive_.receive(sealed(link::buildNop(link::kSingleDriveAddress, false)));
      if (auto o = drive_.tick()) out.push_back(o->frame);
    }
    return out;
  }

  // Status register 1 as the drive reports it now.
  std::uint32_t reg1() {
    drive_.receive(sealed(link::buildNop(link::kSingleDriveAddress, false)));
    auto out = drive_.tick();
    return out ? static_cast<std::uint32_t>(Answer(out->frame, link::COMMAND_TYPE0).regs(0)) : 0;
  }

 private:
  SimDrive& drive_;
};

}  // namespace tev::drivesim::testing
