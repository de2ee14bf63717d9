#pragma once
// The rows of the alarm monitor and its list file, without widgets:
//   - a row's text: "ERR" + the main code's last two decimal digits + "." +
//     the sub code + " " + the alarm's text; a history row pads or cuts the
//     text to 24 characters and ends with " " and the low byte of its
//     history value in two upper-case hexadecimal digits; the history value
//     is taken as a signed 16-bit number, and a negative one gives the
//     queue row;
//   - a row's hidden code main x 100 + sub, kept in 32 bits so that it never
//     wraps, and beside it the main and sub codes themselves, which the
//     detail pane looks the alarm up by (the code does not split back into
//     them when the sub code is 100 or more or the main code is negative);
//   - the list file: the caption, "[", the mode text, "]", then the rows as
//     shown, each line ended by CR LF, in the code page of the UI language
//     (932 for Japanese and English, 936 simplified and 950 traditional
//     Chinese); a character the page cannot hold is written as "?".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/codepage/code_page.h"

namespace tev::terminal {

struct AlarmRow {
  std::string text;       // column 0, as shown
  std::int32_t code = 0;  // hidden column 2: main x 100 + sub
  std::int32_t main = 0;  // the record's main and sub codes, for the details
  std::int32_t sub = 0;

  friend bool operator==(const AlarmRow&, const AlarmRow&) = default;
};

// The width a history row's text is padded or cut to, in characters.
inline constexpr std::size_t kHistoryTextWidth = 24;

// The row of one alarm record; `history` is the history record's value (its
// low 16 bits, signed: a negative value gives the queue row, any other shows
// its low byte), none for a record of the current-alarm queue.
AlarmRow alarmRow(std::int32_t main, std::int32_t sub, std::string_view text, std::optional<std::int32_t> history);

std::int32_t alarmCode(std::int32_t main, std::int32_t sub);

// The list file's lines, in UTF-8, each ended by CR LF.
std::string alarmListText(std::string_view caption, std::string_view modeText, std::span<const AlarmRow> rows);
// The code page the list file is written in for UI language `language`.
codepage::CodePage alarmListCodePage(std::int32_t language);

// Writes the list file atomically (an old file stays whole when the write
// fails): 0 when written, -1 on any file error.
std::int32_t wSaveAlarmList(const std::string& path, std::int32_t language, std::string_view caption,
                            std::string_view modeText, std::span<const AlarmRow> rows);

// A save name with ".txt" appended unless its last four characters are
// ".txt" in any letter case.
std::string withTxtExtension(std::string name);
// The file name after the last "/" or "\" of a path (the whole name when it has none).
std::string fileNameOf(std::string_view path);

}  // namespace tev::terminal
