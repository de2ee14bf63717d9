/*
 * Turns text between bytes and UTF-16 in both directions. Reading goes through csReadTextFile: the
 * whole file, the detected tag, decodeText, and uniformLineEnds as the last step, so that text
 * from there has a CR before every LF. Faults come back as ok false with an error text; an EUC
 * file is reported to the user on the spot instead. Writing uses byTextToBytes, which only makes
 * bytes and leaves line ends as they are. csBytesToText skips both the detection and the line-end
 * step.
 */
#include "tool/services/text/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/codepage/code_page.h"
#include "tool/services/common/system_message.h"
#include "tool/services/common/program_identity.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::services {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::string_view asChars(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A failed conversion and an empty text look the same to the caller.
std::u16string convert(codepage::CodePage page, std::string_view bytes) {
  codepage::Utf16Result result = codepage::decodeToUtf16(page, bytes);
  return result.ok ? std::move(result.text) : std::u16string();
}

// UTF-16 little-endian code units, without any U+FEFF (pairs FF FE at even
// offsets). A lone last byte is dropped.
std::u16string unicodeText(Bytes bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first: 42 30 gives 0x3042.
    char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit != 0xFEFF) text.push_back(unit);
  }
  return text;
}

// The bytes without any EF BB BF, scanning from the front.
std::string withoutUtf8Marks(Bytes bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    if (i + 2 < bytes.size() && bytes[i] == 0xEF && bytes[i + 1] == 0xBB && bytes[i + 2] == 0xBF) {
      i += 3;
      continue;
    }
    out.push_back(static_cast<char>(bytes[i]));
    ++i;
  }
  return out;
}

void appendUnit(std::string& out, char16_t unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::string TextFileResult::utf8() const { return codepage::toUtf8(text); }

// "a" CR LF "b" LF gives "a" CR LF "b" CR LF. A second pass changes nothing, because the CR before
// an LF is dropped and then put back.
std::u16string uniformLineEnds(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // CR LF -> LF first
    if (c == u'\n') out.push_back(u'\r');
    out.push_back(c);
  }
  return out;
}

std::u16string decodeText(Bytes bytes, EncodingTag tag) {
  std::u16string text;
  switch (tag) {
    case EncodingTag::SJIS: text = convert(codepage::CodePage::ShiftJis, asChars(bytes)); break;
    case EncodingTag::JIS: text = convert(codepage::CodePage::Jis, asChars(bytes)); break;
    case EncodingTag::EUC: return {};
    case EncodingTag::UNICODE: text = unicodeText(bytes); break;
    case EncodingTag::UTF7: text = convert(codepage::CodePage::Utf7, asChars(bytes)); break;
    // The temporary string lives until the end of the statement, long enough for the view that
    // convert takes.
    case EncodingTag::UTF8: text = convert(codepage::CodePage::Utf8, withoutUtf8Marks(bytes)); break;
  }
  return uniformLineEnds(text);
}

TextFileResult csReadTextFile(const std::filesystem::path& path) {
  TextFileResult result;
  std::error_code ec;
  // Tested first, because on some systems a folder opens as a stream and fails only when it is
  // read.
  if (std::filesystem::is_directory(path, ec)) {
    result.error = csGetLangTextFilled(kTextReadIsFolder, {path.string()});
    return result;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.error = csGetLangTextFilled(kTextReadCannotOpen, {path.string(), std::strerror(errno)});
    return result;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    result.error = csGetLangTextFilled(kTextReadFailed, {path.string()});
    return result;
  }
  if (bytes.empty()) {
    result.error = csGetLangTextFilled(kTextReadEmpty, {path.string()});
    return result;
  }
  result.ok = true;
  result.encoding = csDetectEncoding(bytes);
  // ok is already true here, so callers must look at the encoding to tell a refused EUC file from
  // other empty text.
  if (result.encoding == EncodingTag::EUC) {
    showSystemError(kProgramTitle, kEucRefusedMessage);
    return result;
  }
  result.text = decodeText(bytes, result.encoding);
  return result;
}

std::u16string csBytesToText(std::int32_t codePage, Bytes bytes) {
  auto page = codepage::codePageFromNumber(codePage);
  if (!page) return {};
  return convert(*page, asChars(bytes));
}

std::string byTextToBytes(std::u16string_view text, bool withMark) {
  std::string out;
  out.reserve(text.size() * 2 + 2);
  // 0xFEFF written low byte first is FF FE.
  if (withMark) appendUnit(out, 0xFEFF);
  for (char16_t unit : text) appendUnit(out, unit);
  return out;
}

std::string byTextToBytes(std::string_view utf8, bool withMark) {
  return byTextToBytes(codepage::toUtf16(utf8), withMark);
}

}  // namespace tev::services
