#pragma once
// The events the engine hands to the host, and how they travel from the
// engine's threads to the host's: two 32-bit parameters.
//   first:  channel * 65536 + key
//   second: data received: 0; link error: the RET_CODE; record received: the
//           record count in bits 0-29, bit 31 for final mark 1, bit 30 for -1.

#include <cstdint>

namespace tev::link {

enum class EventKind : std::uint8_t {
  DataReceived,    // an Ev transient request is done (`DataRecieved`)
  RecordReceived,  // a stream record was stored (`CyclicRecieved`)
  LinkError,       // the engine marked a channel failed (`OnError`)
};

struct LinkEvent {
  EventKind kind = EventKind::DataReceived;
  int channel = 0;
  int key = 0;
  std::int32_t count = 0;  // RecordReceived: index of the newest record
  std::int16_t final = 0;  // RecordReceived: 1 last record, -1 posted on a failed channel, else 0
  std::int32_t code = 0;   // LinkError: the RET_CODE
  std::uint32_t first = 0;   // the packed parameters as they travelled
  std::uint32_t second = 0;
  std::uint64_t sequence = 0;  // posting order over all channels, from 0 per open link
  // Answer and record events: the request of the slot they belong to (the
  // engine's own count), so that an event of a request that was cleared is
  // not counted against the slot's next one.
  std::uint32_t slotSerial = 0;
};

inline constexpr std::uint32_t kFinalLastBit = 1u << 31;
inline constexpr std::uint32_t kFinalFailedBit = 1u << 30;
inline constexpr std::uint32_t kCountMask = kFinalFailedBit - 1;

inline constexpr std::uint32_t packChannelKey(int channel, int key) {
  return static_cast<std::uint32_t>(channel) << 16 | (static_cast<std::uint32_t>(key) & 0xFFFFu);
}

inline constexpr std::uint32_t packRecord(std::int32_t count, int final) {
  std::uint32_t v = static_cast<std::uint32_t>(count) & kCountMask;
  if (final == 1) v |= kFinalLastBit;
  if (final == -1) v |= kFinalFailedBit;
  return v;
}

// Packs an event's fields into its two parameters.
inline constexpr LinkEvent pack(EventKind kind, int channel, int key, std::int32_t countOrCode, int final) {
  LinkEvent e;
  e.kind = kind;
  e.first = packChannelKey(channel, key);
  switch (kind) {
    case EventKind::DataReceived: e.second = 0; break;
    case EventKind::RecordReceived: e.second = packRecord(countOrCode, final); break;
    case EventKind::LinkError: e.second = static_cast<std::uint32_t>(countOrCode); break;
  }
  return e;
}

// What the host side reads back out of the two parameters.
inline constexpr LinkEvent unpack(EventKind kind, std::uint32_t first, std::uint32_t second) {
  LinkEvent e;
  e.kind = kind;
  e.first = first;
  e.second = second;
  e.channel = static_cast<int>(first >> 16);
  e.key = static_cast<int>(first & 0xFFFFu);
  if (kind == EventKind::RecordReceived) {
    e.final = (second & kFinalLastBit) ? 1 : (second & kFinalFailedBit) ? -1 : 0;
    e.count = static_cast<std::int32_t>(second & kCountMask);
  } else if (kind == EventKind::LinkError) {
    e.code = static_cast<std::int32_t>(second);
  }
  return e;
}

}  // namespace tev::link
