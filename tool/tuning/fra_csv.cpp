#include "tool/tuning/fra_csv.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"
#include "tool/services/util/str_number.h"
#include "tool/tuning/filter_numbers.h"

namespace tev::tuning {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An integer field: the number rounded halves to even, within 32 bits.
std::optional<std::int32_t> csvInteger(std::string_view field) {
  const std::optional<double> v = csvNumber(field);
  if (!v) return std::nullopt;
  const double r = roundHalfEven(*v);
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Fills `record` from the sixteen first fields; false when one does not read.
bool fillRecord(FraRecord& record, const std::vector<std::string>& fields) {
  std::int32_t* ints[] = {&record.wRawF, &record.wRawReRef, &record.wRawImRef, &record.wRawReTest, &record.wRawImTest};
  double* reals[] = {&record.dF,       &record.dReRef,   &record.dImRef,     &record.dReTest,
                     &record.dImTest,  &record.dRefMag,  &record.dRefPhase,  &record.dTestMag,
                     &record.dTestPhase, &record.dMag,   &record.dPhase};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::optional<std::int32_t> v = csvInteger(fields[i]);
    if (!v) return false;
    *ints[i] = *v;
  }
  for (std::size_t i = 0; i < 11; ++i) {
    const std::optional<double> v = csvNumber(fields[5 + i]);
    if (!v) return false;
    *reals[i] = *v;
  }
  return true;
}

std::string plainBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isSevenBit(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<double> csvNumber(std::string_view field) {
  std::size_t b = 0;
  std::size_t e = field.size();
  while (b < e && isBlank(field[b])) ++b;
  while (e > b && isBlank(field[e - 1])) --e;
  std::string text(field.substr(b, e - b));
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  // Digits or a point must follow the sign: no "inf", "nan" or hex form.
  if (first >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.')) {
    return std::nullopt;
  }
  for (char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string fraCsvLine(const FraRecord& r) {
  std::string line;
  line.reserve(256);
  for (std::int32_t v : {r.wRawF, r.wRawReRef, r.wRawImRef, r.wRawReTest, r.wRawImTest}) {
    line += std::to_string(v);
    line += ',';
  }
  const double reals[] = {r.dF,      r.dReRef,    r.dImRef,   r.dReTest, r.dImTest, r.dRefMag,
                          r.dRefPhase, r.dTestMag, r.dTestPhase, r.dMag,  r.dPhase};
  for (std::size_t i = 0; i < std::size(reals); ++i) {
    if (i > 0) line += ',';
    line += services::strDouble(reals[i]);
  }
  return line;
}

std::string fraCsvText(const FraData& data) {
  std::string text;
  text.reserve(64 * 1024);
  text.append(kCsvHeader1).append(kLineEnd);
  text.append(kCsvHeader2).append(kLineEnd);
  const int end = data.walkEnd(0, kFraRecords);
  for (int i = 0; i < end; ++i) text.append(fraCsvLine(data[i])).append(kLineEnd);
  return text;
}

std::int32_t SaveFile(const FraData& data, const std::filesystem::path& path, std::string* error) {
  const atomicfile::WriteResult written = atomicfile::writeFile(path, fraCsvText(data));
  if (!written) {
    if (error) *error = written.error;
    return -1;
  }
  return 0;
}

bool boLoadFraCsv(FraData& data, const std::filesystem::path& path) {
  data.vClearFraData();
  const services::TextFileResult file = services::csReadTextFile(path);
  if (!file.ok) return false;
  std::string text = file.utf8();
  if (file.encoding == services::EncodingTag::UTF7) {
    // The writer's numbers ("1E+15,-3") look like UTF-7 shifts to the
    // encoding guess, which would turn them into other characters. A file
    // of 7-bit bytes that the guess takes for UTF-7 is read as it stands.
    std::string bytes = plainBytes(path);
    if (isSevenBit(bytes)) text = std::move(bytes);
  }
  int n = 0;
  bool ok = true;
  for (const std::string& line : services::textLines(text)) {
    if (line.empty()) continue;
    const std::vector<std::string> fields = services::splitFields(line);
    if (!csvNumber(fields.front())) continue;
    if (static_cast<int>(fields.size()) < kCsvFields || n >= kFraRecords || !fillRecord(data[n], fields)) {
      ok = false;
      break;
    }
    ++n;
  }
  if (!ok) {
    // Nothing of a file that does not read stays in the buffer.
    data.vClearFraData();
    return false;
  }
  data.wFraCount = n;
  return true;
}

std::string lowerTail4(std::string_view name) {
  std::string tail(name.size() >= 4 ? name.substr(name.size() - 4) : name);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail;
}

std::string csvSaveName(const std::string& chosen) { return lowerTail4(chosen) == ".csv" ? chosen : chosen + ".csv"; }

std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string csvBitmapPath(const std::string& csvPath) {
  const std::string stem = csvPath.size() >= 4 ? csvPath.substr(0, csvPath.size() - 4) : std::string();
  const std::size_t slash = stem.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string out = stem;
  std::transform(out.begin() + static_cast<std::ptrdiff_t>(nameStart), out.end(),
                 out.begin() + static_cast<std::ptrdiff_t>(nameStart),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out + ".bmp";
}

}  // namespace tev::tuning
