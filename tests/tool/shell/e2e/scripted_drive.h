/*
 * Replaces the request handlers of one simulated drive, so that a test sets the drive's answers as
 * data and can ask afterwards which requests came in. A DriveScript is filled first and handed to
 * the ScriptedDrive constructor, which installs a handler for each scripted code and an echoing
 * one for the rest. A handler logs its request, then answers from the script with one frame or
 * with a stream of records. The handlers share ownership of script and log, so they do not depend
 * on the ScriptedDrive staying alive.
 */
#pragma once
// A drive of the simulator scripted for the connection sequence: answers to
// the identification, status, T0, I/O-size and motor-less requests, the three
// list uploads, the current alarms, and a log of every request it took (code
// and first data word), kept also while the drive stays silent.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/drivesim/sim_line.h"

namespace tev::shell::testing {

// Set the values before constructing the ScriptedDrive: it keeps its own copy and offers no way to
// change it later.
struct DriveScript {
  std::string base = "TEV-J6-0100-STD1-C";
  std::string version = "TEVJ6A:1.02:3FA0";
  std::string adjust = "ADJ-0001";
  std::string serial = "SN-000123";
  std::int32_t reg1 = 0x21;  // normal state, Tools group shown
  std::int32_t t0 = 50;  // read back as the program's link cycle (see simulator_fixture.h)
  std::int16_t inBits = 16, outBits = 8, inRegs = 2, outRegs = 2;
  std::int32_t kind = 1;         // base parameter 0
  std::int32_t motorBits = 4;    // base parameter 50
  int params = 6;                // records of the parameter-list upload
  int monitors = 4;              // records of the monitor-list upload
  int infoRecordsBeforeSilence = -1;  // >= 0: the information upload falls silent after so many
  // Handed out in this order, one per alarm request; when empty, the first request already gets
  // the closing answer of zeros.
  std::vector<std::pair<std::int32_t, std::int32_t>> alarms{};  // main, sub of the current alarms
};

struct TakenRequest {
  std::uint16_t code;
  std::int16_t firstWord;  // hData1
  std::uint8_t address;
};

class ScriptedDrive {
 public:
  ScriptedDrive(drivesim::SimLine& line, std::uint8_t address, DriveScript script)
      : script_(std::make_shared<DriveScript>(std::move(script))), log_(std::make_shared<Log>()) {
    line.withDrive(address, [this](drivesim::SimDrive& drive) { install(drive); });
  }

  // Returns a copy made under the lock, so a test can walk it while handlers go on appending.
  std::vector<TakenRequest> requests() const {
    std::lock_guard lock(log_->mutex);
    return log_->taken;
  }
  // Keeps the order of arrival and any repeats; empty when the code was never requested.
  std::vector<std::int16_t> requestsOf(std::uint16_t code) const {
    std::vector<std::int16_t> words;
    for (const auto& r : requests()) {
      if (r.code == code) words.push_back(r.firstWord);
    }
    return words;
  }

 private:
  struct Log {
    mutable std::mutex mutex;
    std::vector<TakenRequest> taken;
  };

  // A handler made of a function.
  class Fn : public drivesim::RequestHandler {
   public:
    using Body = std::function<drivesim::Reaction(drivesim::SimDrive&, const drivesim::Request&)>;
    Fn(std::shared_ptr<Log> log, Body body) : log_(std::move(log)), body_(std::move(body)) {}
    // Logs before the body runs, so a request counts as taken whatever the reaction is. The inner
    // block releases the lock first, so the body runs without holding it.
    drivesim::Reaction start(drivesim::SimDrive& drive, const drivesim::Request& request) override {
      {
        std::lock_guard lock(log_->mutex);
        log_->taken.push_back({request.header.code(), firstWord(request), request.header.address});
      }
      return body_(drive, request);
    }

   private:
    std::shared_ptr<Log> log_;
    Body body_;
  };

  // The word is big-endian and signed: bytes 0x01 and 0x40 give 320, and 0xFF 0xFF gives -1.
  static std::int16_t firstWord(const drivesim::Request& r) {
    return static_cast<std::int16_t>(r.frame[8] << 8 | r.frame[9]);
  }
  // Text longer than the field is cut to the field's size, and no terminator is added.
  static drivesim::AnswerBody text(const std::string& t, link::COMMAND_TYPE layout = link::COMMAND_TYPE2) {
    link::FrameFields f;
    std::memcpy(f.text.data(), t.data(), std::min(t.size(), f.text.size()));
    return drivesim::AnswerBody::fields(layout, f);
  }
  // Both lists fill their fields from index 0 and must not be longer than those arrays; fields not
  // listed keep their initial value. At most 12 bytes of the text are copied.
  static drivesim::AnswerBody words(std::initializer_list<std::int32_t> h, std::initializer_list<std::int32_t> w,
                                    link::COMMAND_TYPE layout = link::COMMAND_TYPE0, const std::string& t = {}) {
    link::FrameFields f;
    std::size_t i = 0;
    for (std::int32_t v : h) f.h[i++] = v;
    i = 0;
    for (std::int32_t v : w) f.w[i++] = v;
    std::memcpy(f.text.data(), t.data(), std::min(t.size(), std::size_t{12}));
    return drivesim::AnswerBody::fields(layout, f);
  }
  static drivesim::Reaction answer(drivesim::AnswerBody body) {
    drivesim::Reaction r;
    r.kind = drivesim::Reaction::Kind::Transient;
    r.answer = body;
    return r;
  }
  static drivesim::Reaction stream(int records, std::function<drivesim::AnswerBody(int)> record) {
    drivesim::Reaction r;
    r.kind = drivesim::Reaction::Kind::Stream;
    r.stream.records = records;
    r.stream.record = std::move(record);
    return r;
  }

  // Each code gets its own handler object but the same log, so the log shows the order across
  // codes.
  void on(drivesim::SimDrive& drive, std::uint16_t code, Fn::Body body) {
    drive.setHandler(code, std::make_shared<Fn>(log_, std::move(body)));
  }

  void install(drivesim::SimDrive& drive) {
    auto s = script_;
    // A code without a handler below gets its own request echoed back, and is still logged.
    drive.setDefaultHandler(std::make_shared<Fn>(
        log_, [](drivesim::SimDrive&, const drivesim::Request& r) { return answer(drivesim::AnswerBody::echo(r)); }));
    on(drive, 0x3000, [s](auto&, const auto& r) {  // GetParam: the status words
      const std::int16_t no = firstWord(r);
      // Only status word 320 carries reg1; every other number reads as 0.
      return answer(words({1, 0}, {no == 320 ? s->reg1 : 0}, link::COMMAND_TYPE1));
    });
    on(drive, 0x0110, [s](auto&, const auto&) { return answer(words({}, {s->t0})); });
    on(drive, 0x402C, [s](auto&, const auto&) { return answer(text(s->version)); });
    on(drive, 0x405E, [s](auto&, const auto&) { return answer(text(s->base)); });
    on(drive, 0x405F, [s](auto&, const auto&) { return answer(text(s->adjust)); });
    on(drive, 0xA107, [s](auto&, const auto&) { return answer(text(s->serial)); });
    on(drive, 0xA201, [s](auto&, const auto& r) {  // BPR
      const std::int16_t no = firstWord(r);
      // Number 50 gives motorBits and any other number gives kind, not just 0. The number asked
      // for is returned in the first word.
      return answer(words({no, 0}, {no == 50 ? s->motorBits : s->kind}));
    });
    on(drive, 0x4054, [s](auto&, const auto&) { return answer(words({s->inBits, s->outBits, s->inRegs, s->outRegs}, {})); });
    on(drive, 0x4012, [](auto&, const auto&) { return answer(words({0, 1}, {0})); });
    on(drive, 0x1200, [s](auto&, const auto&) {
      return stream(s->params, [](int i) {
        return words({i, 1}, {0, 100 + i}, link::COMMAND_TYPE1, "Param" + std::to_string(i));
      });
    });
    on(drive, 0x1203, [s](drivesim::SimDrive& d, const auto&) {
      // Set only when this upload is requested, so the lists uploaded before it run in full. With
      // 2 here and 6 params, the stream is still declared with 6 records but stops after 2.
      // Nothing in this class clears the setting again.
      if (s->infoRecordsBeforeSilence >= 0) d.faults().streamSilentAfter = s->infoRecordsBeforeSilence;
      return stream(s->params, [](int i) { return words({i, 1, 0, 0}, {0, 1000}); });
    });
    on(drive, 0x1201, [s](auto&, const auto&) {
      return stream(s->monitors, [](int i) {
        return words({300 + i, 1}, {0}, link::COMMAND_TYPE1, "Mon" + std::to_string(i));
      });
    });
    // Shared by the handlers of 0x4032 and 0x4033, which each hold a copy of the lambda; an index
    // captured by value would not advance for both.
    auto alarmIndex = std::make_shared<std::size_t>(0);
    auto alarm = [s, alarmIndex](bool first) {
      if (first) *alarmIndex = 0;
      const std::size_t i = (*alarmIndex)++;
      // With alarms {21, 1} and {30, 2}, 0x4032 answers 21, the next 0x4033 answers 30, and the
      // one after gets a first word of 0, the end of the list. A new 0x4032 starts over at 21.
      if (i >= s->alarms.size()) return answer(words({0}, {0, 0}, link::COMMAND_TYPE1));
      return answer(words({1}, {s->alarms[i].first, s->alarms[i].second}, link::COMMAND_TYPE1,
                          "ALM" + std::to_string(s->alarms[i].first)));
    };
    on(drive, 0x4032, [alarm](auto&, const auto&) { return alarm(true); });
    on(drive, 0x4033, [alarm](auto&, const auto&) { return alarm(false); });
  }

  std::shared_ptr<DriveScript> script_;
  std::shared_ptr<Log> log_;
};

}  // namespace tev::shell::testing
