#pragma once
// Conversion between the byte encodings that drives and data files use and
// Unicode text (UTF-16 or UTF-8). Code pages carry the numbers Windows gives
// them, because files and callers name them by those numbers.
//
// Behaviour common to every page:
//  - Decoding never stops early: each invalid or truncated byte sequence
//    becomes one U+FFFD, is counted in `invalid`, and decoding carries on.
//  - Encoding never stops early: each character that the page cannot hold
//    becomes '?' (U+FFFD on the UTF pages, which hold every character but not
//    an ill-formed input sequence) and is counted in `unmappable`.
//  - Nothing throws, nothing reads outside the input, and every function may be
//    called from several threads at once.
//
// The pages and what each maps, where it matters:
//  - ShiftJis (932): the Windows extension of Shift-JIS, not JIS X 0208 plain:
//    0x5C is U+005C (backslash, not yen) and 0x7E is U+007E (tilde, not
//    overline); 0x8160 is U+FF5E (full-width tilde, not wave dash U+301C),
//    0x8161 U+2225, 0x817C U+FF0D, 0x8191/0x8192 U+FFE0/U+FFE1, 0x81CA U+FFE2;
//    NEC row 13 (0x87xx), NEC-selected IBM (0xED/0xEE) and IBM extensions
//    (0xFA-0xFC) are included; 0xF040-0xF9FC are the user-defined area
//    U+E000-U+E757. Encoding also accepts the JIS-standard forms of those
//    characters (U+301C -> 0x8160, U+2016 -> 0x8161, U+2212 -> 0x817C,
//    U+00A2/U+00A3/U+00AC -> 0x8191/0x8192/0x81CA) and U+00A5 -> 0x5C,
//    U+203E -> 0x7E, as Windows does.
//  - Jis (50221): ISO-2022-JP with half-width katakana, decoded through the
//    932 table above (so JIS 0x2141 reads as U+FF5E, like 0x8160). Reading
//    accepts ESC ( B, ESC ( J (read as ASCII, as 932 reads 0x5C), ESC ( I
//    (half-width katakana), SO/SI (katakana shift), ESC $ @, ESC $ B,
//    ESC & @ (ignored), ESC $ D and ESC $ ( D (JIS X 0212), and bare 8-bit
//    katakana bytes 0xA1-0xDF. Control characters and space pass through in
//    every mode. Writing uses ESC $ B for double-byte characters (IBM
//    extensions are written as their NEC-selected equivalents in rows 89-92),
//    ESC ( I for half-width katakana, ESC ( B for ASCII, and ends the text in
//    ASCII. It writes what 932 holds except the user-defined area; JIS X 0212
//    characters are read but never written (unmappable, as in Windows).
//  - EucJp (51932): EUC-JP read and written through the Windows-compatible
//    table (0xA1C1 is U+FF5E, NEC row 13 at 0xADxx, JIS X 0212 via 0x8F).
//  - Gbk (936): GBK as Windows has it (0x80 is U+20AC).
//  - Big5 (950): Big5 as Windows has it (with the 0xF9D6-0xF9FE extensions).
//  - Windows1252 (1252): Western European; bytes undefined in it are invalid.
//  - Utf7 (65000): RFC 2152. Reading accepts every ASCII byte as a direct
//    character and "+-" as "+"; a base64 run that leaves a partial character,
//    and a '+' followed by neither base64 nor '-', count as invalid. Writing keeps letters, digits, '(),-./:? space, tab,
//    CR and LF direct, writes '+' as "+-", and closes each base64 run with '-'.
//  - Utf8 (65001), Utf16Le (1200): without byte-order mark handling (a mark
//    is an ordinary U+FEFF here; the file reader strips it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/utf.h"

namespace tev::codepage {

enum class CodePage : std::int32_t {
  ShiftJis = 932,
  Gbk = 936,
  Big5 = 950,
  Utf16Le = 1200,
  Windows1252 = 1252,
  Jis = 50221,
  EucJp = 51932,
  Utf7 = 65000,
  Utf8 = 65001,
};

// Bytes in a code page and how many characters could not be represented.
// `ok` is false only when the conversion could not run at all.
struct BytesResult {
  std::string bytes;
  std::size_t unmappable = 0;
  bool ok = true;
};

// The page with this Windows number, if it is one of ours.
std::optional<CodePage> codePageFromNumber(std::int32_t number);

// Whether this platform can convert the page (the UTF pages always; the others
// need the system's conversion modules).
bool isSupported(CodePage page);

Utf16Result decodeToUtf16(CodePage page, std::string_view bytes);
Utf8Result decodeToUtf8(CodePage page, std::string_view bytes);

BytesResult encodeFromUtf16(CodePage page, std::u16string_view text);
// Ill-formed UTF-8 in `text` counts as unmappable.
BytesResult encodeFromUtf8(CodePage page, std::string_view text);
// Like encodeFromUtf8, but without the substitutes above: a character that
// the page writes as the bytes of another one (U+00A2 as 0x8191, which reads
// back as U+FFE0) is unmappable too, written '?' and counted. Text written
// this way reads back as written or with '?'. Meant for short texts: each
// character is converted on its own first.
BytesResult encodeExactFromUtf8(CodePage page, std::string_view text);

// The code page that stands for the system's "ANSI" page: text fields of the
// drives, the terminal's command lines and plain-text lists are in it. It is
// 932 unless the program sets another one at start-up.
CodePage ansiCodePage();
void setAnsiCodePage(CodePage page);

}  // namespace tev::codepage
