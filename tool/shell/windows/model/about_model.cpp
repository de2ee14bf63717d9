/*
 * Turns a corp number, layout positions, the drive's state and label captions into plain values
 * for a version window. The functions keep no state between calls, and only aboutDriveText asks
 * the shell for anything. The two address functions share the trimming and the host check, and
 * answer nullopt as soon as one test fails, so a caller has an address to open only when the whole
 * caption passed.
 */
#include "tool/shell/windows/model/about_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/lang/language.h"
#include "platform/codepage/utf.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {
namespace {

// The blank fails too, not only control characters. Bytes from 0x80 up fail whichever way char is
// signed: as negatives at the first test, as large values at the second.
bool isPrintableAscii(char c) { return c > ' ' && c < 0x7F; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// A host name: letters, digits, dots and hyphens, with at least one dot.
bool isHostName(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.back() == '.' || host.find('.') == std::string_view::npos) {
    return false;
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
  });
}

}  // namespace

AboutBrand aboutBrand(std::int32_t corp) {
  AboutBrand brand;
  if (corp == 0 || corp == 1) {
    brand.brand0 = corp == 0;
    brand.brand1 = corp == 1;
    brand.contacts = true;
    // Each brand owns four consecutive text ids: corp 1 gives 9920 to 9923. Any other corp skips
    // this block and keeps the defaults, with no contacts and ids of 0.
    const std::int32_t base = corp == 0 ? 9910 : 9920;
    brand.mailId = base;
    brand.webId = base + 1;
    brand.noticeId = base + 2;
    brand.telId = base + 3;
  }
  return brand;
}

AboutGap aboutGap(std::int32_t infoTop, std::int32_t copy1Top, std::int32_t driveBoxHeight) {
  AboutGap gap;
  gap.shift = infoTop - copy1Top;
  // With infoTop 300, copy1Top 100 and a box height of 100, shift is 200 and shrink is 200 + 33 =
  // 233.
  gap.shrink = gap.shift + static_cast<std::int32_t>(std::lround(driveBoxHeight / 3.0));
  return gap;
}

std::u16string aboutDriveText(ShellAccess& access) {
  if (access.boPortOpen() && access.boChActive()) {
    datafile::DataFileUi quiet;
    datafile::StringTextBuffer buffer;
    datafile::DataFileWriter(access.dataFileContext(quiet)).vWriteBackupHeader(buffer);
    return buffer.text();
  }
  // At least one of the two conditions failed here, so an open port means that the channel is the
  // inactive one.
  const std::int32_t id = access.boPortOpen() ? kMsgNoChannel : kMsgPortClosed;
  return codepage::toUtf16(services::csGetMsgText(id));
}

std::optional<std::string> mailAddressUrl(std::string_view caption) {
  const std::string_view address = trimmed(caption);
  const std::size_t at = address.find('@');
  // Exactly one '@' may occur, and not in first place. An empty part behind it is left for
  // isHostName to refuse.
  if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  // Only the characters of a plain address: no query, no second address, no
  // other scheme.
  const std::string_view local = address.substr(0, at);
  const bool localOk = std::all_of(local.begin(), local.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '+';
  });
  if (!localOk || !isHostName(address.substr(at + 1))) return std::nullopt;
  return "mailto:" + std::string(address);
}

std::optional<std::string> webAddressUrl(std::string_view caption) {
  const std::string_view address = trimmed(caption);
  std::size_t schemeLength = 0;
  if (startsWithNoCase(address, "https://")) {
    schemeLength = 8;
  } else if (startsWithNoCase(address, "http://")) {
    schemeLength = 7;
  } else {
    return std::nullopt;
  }
  if (!std::all_of(address.begin(), address.end(), isPrintableAscii)) return std::nullopt;
  const std::string_view rest = address.substr(schemeLength);
  // Without a path, query or fragment find_first_of gives npos, and substr then takes the whole
  // rest. For "x.y:80/z" the authority is "x.y:80" and the host below is "x.y".
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // A host, optionally with a port; no user information.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  const std::string_view host = authority.substr(0, authority.find(':'));
  if (!isHostName(host)) return std::nullopt;
  return std::string(address);
}

}  // namespace tev::windows
