/*
 * Turns alarm records into the rows of a list and writes those rows out as a text file. alarmRow
 * builds one row from the codes, the text and an optional history value, which alone decides
 * between the two row forms. alarmListText joins finished rows under a heading, and wSaveAlarmList
 * encodes that text and hands it to the atomic writer. Text stays UTF-8 until that encoding, so
 * widths are counted in characters and not bytes. The functions keep no state between calls.
 */
#include "tool/terminal/alarm_rows.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/atomicfile/atomic_file.h"

namespace tev::terminal {
namespace {

// The byte length of the first `count` characters of UTF-8 `text` (all of it
// when it has fewer), and how many characters that is.
std::pair<std::size_t, std::size_t> utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t bytes = 0;
  std::size_t chars = 0;
  // The first byte of each character is taken unchecked and the inner loop adds its continuation
  // bytes (top bits 10), so a cut never splits a character. With a count of 1, a two-byte letter
  // followed by "x" gives {2, 1}.
  while (bytes < text.size() && chars < count) {
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    ++chars;
  }
  return {bytes, chars};
}

std::string padOrCut(std::string_view text, std::size_t width) {
  const auto [bytes, chars] = utf8Prefix(text, width);
  std::string out(text.substr(0, bytes));
  // chars never exceeds width, so the subtraction cannot wrap; 3 characters in a width of 24 get
  // 21 spaces.
  out.append(width - chars, ' ');
  return out;
}

}  // namespace

// Different pairs can share a code: main 1 with sub 100 and main 2 with sub 0 both give 200.
std::int32_t alarmCode(std::int32_t main, std::int32_t sub) { return main * 100 + sub; }

AlarmRow alarmRow(std::int32_t main, std::int32_t sub, std::string_view text, std::optional<std::int32_t> history) {
  char start[32];
  std::snprintf(start, sizeof start, "ERR%02d.%d ", static_cast<int>(std::abs(main) % 100), static_cast<int>(sub));
  std::string line = start;
  // The drive's history value is a 16-bit word; a negative one marks no history value.
  const auto value = history ? static_cast<std::int16_t>(*history & 0xFFFF) : std::int16_t{-1};
  // 0xFFFF becomes -1 and gives the queue form, while 0x0123 is 291 and ends the row with " 23".
  if (value >= 0) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(value) & 0xFFU);
    line += padOrCut(text, kHistoryTextWidth) + hex;
  } else {
    line += text;
  }
  return {std::move(line), alarmCode(main, sub), main, sub};
}

// With no rows the result is still the heading line.
std::string alarmListText(std::string_view caption, std::string_view modeText, std::span<const AlarmRow> rows) {
  std::string text;
  text.append(caption).append("[").append(modeText).append("]\r\n");
  for (const AlarmRow& row : rows) text.append(row.text).append("\r\n");
  return text;
}

codepage::CodePage alarmListCodePage(std::int32_t language) {
  switch (language) {
    case 2:
      return codepage::CodePage::Gbk;
    case 3:
      return codepage::CodePage::Big5;
    default:
      return codepage::CodePage::ShiftJis;
  }
}

std::int32_t wSaveAlarmList(const std::string& path, std::int32_t language, std::string_view caption,
                            std::string_view modeText, std::span<const AlarmRow> rows) {
  const codepage::BytesResult bytes =
      codepage::encodeFromUtf8(alarmListCodePage(language), alarmListText(caption, modeText, rows));
  // Leaving here, before the writer is called, keeps an existing file untouched when the encoding
  // fails.
  if (!bytes.ok) return -1;
  return atomicfile::writeFile(path, bytes.bytes) ? 0 : -1;
}

std::string withTxtExtension(std::string name) {
  // A name shorter than four characters is compared whole, so it always gets the extension;
  // "a.TXT" stays as it is.
  std::string last = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (last != ".txt") name += ".txt";
  return name;
}

// A path that ends in a separator gives an empty name.
std::string fileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace tev::terminal
