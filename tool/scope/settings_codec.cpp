/*
 * Turns the scope's channel and trigger records into flat byte images and back, field by field.
 * Encoding pushes the fields through a RecordWriter, with texts converted to the code page and
 * limited to what their 16-bit count can state. Decoding pulls the same fields from a RecordReader
 * and stops at the first one that fails, so the write and read sequences of a record must stay in
 * step. Text losses do not stop the work: they are added up in the report that is handed down
 * through the helpers.
 */
#include "tool/scope/settings_codec.h"

#include "tool/scope/record_bytes.h"

namespace tev::scope {

namespace {

using codepage::CodePage;

// Characters of a UTF-8 text: every byte that does not continue a sequence.
std::size_t charactersOf(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
  return n;
}

// The start of the character that holds byte `at` of a UTF-8 text.
std::size_t characterStart(std::string_view utf8, std::size_t at) {
  while (at > 0 && at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0u) == 0x80u) --at;
  return at;
}

// The start of the character after the one at byte `at`.
std::size_t nextCharacter(std::string_view utf8, std::size_t at) {
  ++at;
  while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0u) == 0x80u) ++at;
  return at;
}

// The text in the code page, cut at a character when it would not fit its
// 16-bit count.
std::string textBytes(std::string_view utf8, CodePage page, SettingsWrite& report) {
  codepage::BytesResult encoded = codepage::encodeFromUtf8(page, utf8);
  if (!encoded.ok) {
    // A page that cannot encode at all costs the whole text: every character counts as unmappable
    // and an empty text goes out, so the record layout holds.
    report.unmappable += charactersOf(utf8);
    return {};
  }
  if (encoded.bytes.size() > kMaxTextBytes) {
    // The longest leading part of the text whose bytes still fit.
    std::size_t fits = 0;
    // Bisects over byte lengths: the prefix of `fits` bytes is known to fit, the one of `tooLong`
    // bytes is not. With one byte per character and 70000 characters, the first middle is 35000,
    // which fits, the next is 52500, and the search closes in on 65535.
    std::size_t tooLong = utf8.size();
    codepage::BytesResult best;
    while (tooLong - fits > 1) {
      // A middle inside a character moves back to its start, and if that is `fits` again, on to
      // the next character. With fits 6, tooLong 9 and one three-byte character between them, 7
      // goes back to 6 and on to 9, which ends the search.
      std::size_t middle = characterStart(utf8, fits + (tooLong - fits) / 2);
      if (middle <= fits) middle = nextCharacter(utf8, fits);
      if (middle >= tooLong) break;
      codepage::BytesResult part = codepage::encodeFromUtf8(page, utf8.substr(0, middle));
      if (part.ok && part.bytes.size() <= kMaxTextBytes) {
        fits = middle;
        best = std::move(part);
      } else {
        tooLong = middle;
      }
    }
    encoded = std::move(best);
    ++report.cutTexts;
  }
  // After a cut this is the count of the kept part alone, as `encoded` was replaced by `best`.
  report.unmappable += encoded.unmappable;
  return std::move(encoded.bytes);
}

void writeText(RecordWriter& out, std::string_view utf8, CodePage page, SettingsWrite& report) {
  const std::string bytes = textBytes(utf8, page, report);
  // The cast loses nothing, because textBytes returns at most kMaxTextBytes (65535) bytes.
  out.uint16(static_cast<std::uint16_t>(bytes.size()));
  out.raw(bytes);
}

bool readText(RecordReader& in, std::string& out, CodePage page, SettingsRead& report) {
  std::uint16_t size = 0;
  std::string_view bytes;
  if (!in.uint16(size) || !in.raw(size, bytes)) return false;
  codepage::Utf8Result decoded = codepage::decodeToUtf8(page, bytes);
  if (!decoded.ok) {
    // The page cannot be read here at all: every byte stands for one unreadable character.
    out.clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) out += "\xEF\xBF\xBD";
    report.invalidText += bytes.size();
    return true;
  }
  out = std::move(decoded.text);
  report.invalidText += decoded.invalid;
  return true;
}

template <std::size_t N>
void writeFlags(RecordWriter& out, const std::array<std::uint8_t, N>& flags) {
  for (std::uint8_t f : flags) out.byte(f);
}

// A fixed array is one field: it is taken whole or not at all.
template <std::size_t N>
bool readFlags(RecordReader& in, std::array<std::uint8_t, N>& flags) {
  std::string_view bytes;
  if (!in.raw(N, bytes)) return false;
  for (std::size_t i = 0; i < N; ++i) flags[i] = static_cast<std::uint8_t>(bytes[i]);
  return true;
}

template <std::size_t N>
bool readNumbers(RecordReader& in, std::array<std::int32_t, N>& numbers) {
  std::string_view bytes;
  if (!in.raw(4 * N, bytes)) return false;
  // The second reader covers exactly the 4 * N bytes taken above, so its reads cannot run short
  // and their results are not checked.
  RecordReader each(bytes);
  for (std::int32_t& n : numbers) each.int32(n);
  return true;
}

// The order here is the file layout, and readChannel must mirror it. Outside the two bit arrays
// the fields and empty text counts take 68 bytes, which leaves 40 of kWaveSetRecordBytes for eight
// flags and eight 4-byte numbers.
void writeChannel(RecordWriter& out, const ScopeChannelSetting& c, CodePage page, SettingsWrite& report) {
  out.byte(c.boAssigned);
  out.byte(c.boOn);
  out.int32(c.wSource);
  out.byte(c.boDigital);
  writeFlags(out, c.boBitOn);
  for (std::int32_t bit : c.wBitNo) out.int32(bit);
  out.float64(c.dUnitDiv);
  out.float64(c.dOffset);
  out.byte(c.boMath);
  out.int32(c.wParam2);
  out.int32(c.wOperator);
  out.int32(c.wPosition);
  out.byte(c.boDisplay);
  out.byte(c.boConverted);
  const model::ExtMonitorDef& x = c.udConvert;
  out.int32(x.wNo);
  for (const std::string* text : {&x.csName, &x.csFormula, &x.csFormula2, &x.csUnit, &x.csUnit2, &x.csMemo})
    writeText(out, *text, page, report);
  out.int32(x.wSubNo);
  out.float64(x.dMultiplier);
  writeText(out, x.csEvalData, page, report);
}

// True when the whole record was there.
bool readChannel(RecordReader& in, ScopeChannelSetting& c, CodePage page, SettingsRead& report) {
  model::ExtMonitorDef& x = c.udConvert;
  bool whole = in.byte(c.boAssigned) && in.byte(c.boOn) && in.int32(c.wSource) && in.byte(c.boDigital) &&
               readFlags(in, c.boBitOn) && readNumbers(in, c.wBitNo) && in.float64(c.dUnitDiv) &&
               in.float64(c.dOffset) && in.byte(c.boMath) && in.int32(c.wParam2) && in.int32(c.wOperator) &&
               in.int32(c.wPosition) && in.byte(c.boDisplay) && in.byte(c.boConverted) && in.int32(x.wNo);
  for (std::string* text : {&x.csName, &x.csFormula, &x.csFormula2, &x.csUnit, &x.csUnit2, &x.csMemo})
    whole = whole && readText(in, *text, page, report);
  return whole && in.int32(x.wSubNo) && in.float64(x.dMultiplier) && readText(in, x.csEvalData, page, report);
}

}  // namespace

void clearChannelSetting(ScopeChannelSetting& channel) { channel = ScopeChannelSetting{}; }

std::string encodeWaveSet(const ScopeChannels& channels, CodePage page, SettingsWrite* report) {
  SettingsWrite local;
  RecordWriter out;
  for (const ScopeChannelSetting& c : channels) writeChannel(out, c, page, report ? *report : local);
  return out.take();
}

SettingsRead decodeWaveSet(std::string_view bytes, ScopeChannels& channels, CodePage page) {
  for (ScopeChannelSetting& c : channels) clearChannelSetting(c);
  SettingsRead report;
  RecordReader in(bytes);
  for (ScopeChannelSetting& c : channels) {
    // The broken record keeps the fields read before the gap and is not counted. An image of 250
    // bytes with empty texts yields two whole records (216 bytes); the third gets its fields up to
    // boBitOn from the next 15 bytes, and wBitNo stays 0, because it needs 32 bytes and 19 remain.
    if (!readChannel(in, c, page, report)) break;
    ++report.wholeRecords;
  }
  report.endedEarly = in.ended();
  return report;
}

// Eighteen 4-byte numbers, one 8-byte double and two flag bytes make the 82 bytes of
// kTriggerSetBytes; decodeTriggerSet reads them in this same order.
std::string encodeTriggerSet(const ScopeTriggerSetting& t) {
  RecordWriter out;
  out.int32(t.wTimeDiv);
  out.int32(t.wTrigMode);
  out.int32(t.wTrigEdge);
  out.int32(t.wTrigCh);
  out.float64(t.dTrigLevel);
  out.int32(t.wTrigPosi);
  out.byte(t.boCapture);
  out.int32(t.wCapChMode);
  out.int32(t.wCapTrigMode);
  out.int32(t.wCapTrigPos);
  out.int32(t.wTrigStyle);
  out.int32(t.wCapCount);
  out.int32(t.wCapInterval);
  out.byte(t.boCursor);
  out.int32(t.wCursorMode);
  out.int32(t.wCursorCh);
  out.int32(t.wCursor1);
  out.int32(t.wCursor2);
  out.int32(t.wCursorType);
  out.int32(t.wRefresh);
  out.int32(t.wTrigBit);
  return out.take();
}

// Nothing is cleared first, unlike in decodeWaveSet. With 20 bytes the first four numbers are
// replaced, dTrigLevel finds only 4 of its 8 bytes, and it and the rest keep the caller's values.
SettingsRead decodeTriggerSet(std::string_view bytes, ScopeTriggerSetting& t) {
  RecordReader in(bytes);
  const bool whole = in.int32(t.wTimeDiv) && in.int32(t.wTrigMode) && in.int32(t.wTrigEdge) &&
                     in.int32(t.wTrigCh) && in.float64(t.dTrigLevel) && in.int32(t.wTrigPosi) &&
                     in.byte(t.boCapture) && in.int32(t.wCapChMode) && in.int32(t.wCapTrigMode) &&
                     in.int32(t.wCapTrigPos) && in.int32(t.wTrigStyle) && in.int32(t.wCapCount) &&
                     in.int32(t.wCapInterval) && in.byte(t.boCursor) && in.int32(t.wCursorMode) &&
                     in.int32(t.wCursorCh) && in.int32(t.wCursor1) && in.int32(t.wCursor2) &&
                     in.int32(t.wCursorType) && in.int32(t.wRefresh) && in.int32(t.wTrigBit);
  SettingsRead report;
  report.endedEarly = !whole;
  report.wholeRecords = whole ? 1 : 0;
  return report;
}

}  // namespace tev::scope
