#pragma once
// The simulated drive's streams: realtime monitoring of four chosen values
// (one record per communication tick until the link stop), the drive-side
// capture (sources, trigger, recording in simulated time, status and upload),
// the three list uploads of the connection (parameter list 0x1200, monitor
// list 0x1201, parameter information 0x1203) and the frequency-response log
// of a sweep over the plant model (sim_plant.h). The capture upload, the
// sweep and the lists are list streams (StreamPlan::endRecord): each ends in
// its own way unless Faults::streamEnding says otherwise.

#include "tests/drivesim/sim_plant.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tev::drivesim {

class SimDrive;
struct DriveState;

struct CaptureState {
  enum class Status : std::int16_t { Idle = 0, Recording = 1, Done = 2 };
  std::array<std::uint16_t, 4> sources{};
  std::int32_t channelMode = 0;  // CHANNEL_4 0, CHANNEL_2 1
  std::int16_t triggerMode = 0;  // MODE_FREE 0, MODE_SINGLE 1
  std::int16_t triggerChannel = 0;  // 0-3: which source triggers
  std::int16_t triggerEdge = 1;     // EDGE_FALL 0, EDGE_RISE 1
  std::int16_t triggerStyle = 1;    // STYLE_DIGITAL 0 (level = bit number), STYLE_ANALOG 1
  std::int32_t triggerLevel = 0;
  std::int32_t count = 101;        // samples per capture
  std::int32_t pretrigger = 0;     // samples before the trigger
  std::int32_t intervalMs = 1;     // time between samples

  Status status = Status::Idle;
  double nextSampleMs = 0;
  int triggerAt = -1;  // index into `recording` of the trigger sample
  std::vector<std::array<std::int32_t, 4>> recording;
  std::vector<std::array<std::int32_t, 4>> samples;  // the finished capture

  // Takes the samples due at the drive's clock; returns whether the capture finished.
  bool advance(DriveState& state);
};

struct StreamState {
  std::array<std::uint16_t, 4> realtimeSources{};
  CaptureState capture;
  PlantSettings plant;
  int sweeps = 0;  // frequency-response logs started
};

// RealtimeStart, RealtimeGetCh, the link stop, the capture commands, the three
// list uploads and the frequency-response log with its abort.
void installStreamHandlers(SimDrive& drive);

}  // namespace tev::drivesim
