#pragma once
// Internal to the codepage library: the iconv charset behind each multibyte
// code page, and the shape of its characters (for resuming after a bad one).

#include "platform/codepage/code_page.h"
#include "platform/codepage/iconv_codec.h"

namespace tev::codepage::detail {

// The byte lies in lo..hi.
inline bool in(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

struct Charset {
  const char* name;  // iconv name
  InvalidLength invalidLength;
};

// Windows 932 (glibc's table of it: 0x5C backslash, 0x7E tilde, 0x8160 U+FF5E).
extern const Charset kShiftJisCharset;
// EUC-JP with the same Windows mappings as 932.
extern const Charset kEucJpCharset;

// The iconv charset for a page, or nullptr for the pages written out here
// (UTF-8, UTF-16, UTF-7, JIS) and for unknown values.
const Charset* charsetFor(CodePage page);

}  // namespace tev::codepage::detail
