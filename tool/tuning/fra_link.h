#pragma once
// What the frequency-response measurement needs of the drive and of the
// program, without Qt: the link wrappers it calls on the channel in use, the
// stop of the other monitors, the letting run of pending events, and the
// timing of the position-loop steps. The program's implementation works on
// the program context (program_fra_link.h); tests give their own.
//
// A link outlives the window that started a step sequence on it: the
// sequences hold it (shared) until their last step.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "tool/ui/drive_receiver.h"

namespace tev::tuning {

// Status register 1: the servo is on.
inline constexpr std::int32_t kServoOnBit = 0x200;

class FraLink {
 public:
  virtual ~FraLink() = default;

  // boPortOpen.
  virtual bool portOpen() const = 0;
  // wDriveKindValue: not 0 for a linear motor.
  virtual std::int32_t driveKindValue() const = 0;
  // GetStatusReg1 on the channel in use, then wStatusReg1 as it stands.
  virtual std::int32_t statusReg1() = 0;
  // wAmpFFTLogStart with `receiver` as the receiver of the stream.
  virtual std::int32_t fftLogStart(ui::DriveReceiver& receiver, std::int32_t amp1Hz, std::int32_t amp1kHz) = 0;
  // csAmpFFTLogStop: its result code.
  virtual std::int32_t fftLogStop() = 0;
  // The stop of the sweep whose stream the link ended (its drive stopped
  // sending, or the link failed): handed to the program, which sends it at
  // once without the window waiting on the drive (which may hold its answer
  // for the link's whole busy bound) and names `job` to the user when a
  // failed link cuts it off before the drive answered. `handed` runs once it
  // has been handed over; then it is waited for as csAmpFFTLogStop waits:
  // its result code, or -4 after 3000 ms while events run.
  virtual std::int32_t stopEndedSweep(const std::string& job, const std::function<void()>& handed) {
    (void)job;
    handed();
    return fftLogStop();
  }
  // The measurement has told the user itself what a failed link left (its
  // drive work's report): the program names its sweep no more.
  virtual void lostLinkTold() {}
  // wAmpGetParam of drive parameter `no`; `value` is written only on success.
  virtual std::int32_t getParam(std::int32_t no, std::int32_t& value) = 0;
  // wAmpBPR of base parameter `no`; `value` is written only on success.
  virtual std::int32_t readBaseParam(std::int32_t no, std::int32_t& value) = 0;
  // csAmpSetParam of drive parameter `no`: its result code.
  virtual std::int32_t setParam(std::int32_t no, std::int32_t value) = 0;
  // frmMain.StopAction: the other running monitors stop.
  virtual void stopAction() = 0;
  // Lets pending window events run once.
  virtual void pumpEvents() = 0;
  // Runs `step` once after `delay`, on the UI thread.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> step) = 0;
  // Waits `time` on the UI thread while window events run.
  virtual void wait(std::chrono::milliseconds time) = 0;
  // The program's link to the drive has failed and waits for its
  // re-initialisation, or the last call met its failure.
  virtual bool linkLost() const { return false; }
};

}  // namespace tev::tuning
