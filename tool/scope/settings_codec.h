#pragma once
// The record images of WAVESET.DAT (the five channel records, CH1 to CH4 then
// MATH) and TRIGGER.DAT (the trigger record), apart from any file.
//
// Numbers are little-endian (32-bit signed integers, IEEE-754 doubles, bytes),
// fields follow one another in record order without padding, and a text is a
// 16-bit byte count followed by that many bytes in the given code page.
//
// Decoding takes bytes as a file holds them, damaged or not: it stops at the
// first field that is not wholly there (a text whose count runs past the end
// too) and leaves that field and all later ones as they were. Byte sequences
// that are not valid in the code page each become U+FFFD and are counted.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/codepage/code_page.h"
#include "tool/scope/scope_records.h"

namespace tev::scope {

// A channel record whose texts are all empty, and the trigger record.
inline constexpr std::size_t kWaveSetRecordBytes = 108;
inline constexpr std::size_t kTriggerSetBytes = 82;
// Texts of a channel record: name, formula, second formula, unit, second unit,
// memo, evaluation text.
inline constexpr std::size_t kWaveSetTexts = 7;
inline constexpr std::size_t kMaxTextBytes = 0xFFFF;
// The longest image WAVESET.DAT can hold; a reader has no reason to look further.
inline constexpr std::size_t kWaveSetMaxBytes = kScopeChannels * (kWaveSetRecordBytes + kWaveSetTexts * kMaxTextBytes);

// What encoding the texts cost.
struct SettingsWrite {
  std::size_t unmappable = 0;  // characters the code page cannot hold, written as '?'
  std::size_t cutTexts = 0;    // texts longer than 65535 bytes, cut at a character
};

// What decoding found.
struct SettingsRead {
  bool endedEarly = false;        // the bytes ended before the record image did
  std::size_t invalidText = 0;    // byte sequences not valid in the code page
  std::size_t wholeRecords = 0;   // records read to their end
};

std::string encodeWaveSet(const ScopeChannels& channels, codepage::CodePage page, SettingsWrite* report = nullptr);
// Empties the five records first (numbers 0, flags 0, texts empty), then takes
// the image into them.
SettingsRead decodeWaveSet(std::string_view bytes, ScopeChannels& channels, codepage::CodePage page);

std::string encodeTriggerSet(const ScopeTriggerSetting& trigger);
// Takes the image into `trigger`; fields past the end of the bytes keep their values.
SettingsRead decodeTriggerSet(std::string_view bytes, ScopeTriggerSetting& trigger);

// A channel record with every number and flag 0 and every text empty.
void clearChannelSetting(ScopeChannelSetting& channel);

}  // namespace tev::scope
