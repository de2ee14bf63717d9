#include "tool/tuning/fra_csv.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/atomicfile/atomic_file.h"
#include "platform/codepage/utf.h"
#include "tool/services/text/load_text.h"
#include "tool/services/text/text_lines.h"
#include "tool/services/text/write_failure.h"
#include "tool/services/util/str_number.h"

namespace tev::tuning {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The messages of the reasons only this file gives.
constexpr std::int32_t kMsgNotFraFile = 105;
constexpr std::int32_t kMsgNoPoints = 112;
constexpr std::int32_t kMsgTooManyPoints = 113;

std::string plainBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isSevenBit(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A header line's fields as the comparison takes them: blanks around each
// field and empty fields at the end dropped, letters in lower case.
std::vector<std::string> headerFields(std::string_view line) {
  std::vector<std::string> fields;
  for (const std::string& field : services::splitFields(std::string(line))) {
    const std::size_t b = field.find_first_not_of(" \t");
    const std::size_t e = field.find_last_not_of(" \t");
    fields.push_back(b == std::string::npos ? std::string() : lowerAscii(field.substr(b, e - b + 1)));
  }
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// The column names of line 2, which name a field in a reason.
std::vector<std::string> columnNames() { return services::splitFields(std::string(kCsvHeader2)); }

// Reads the point lines of a file's text into `points`; the refusal when the
// file is not one the reader takes.
class CsvReader {
 public:
  std::optional<services::LoadRefusal> read(const std::string& text, std::vector<FraRecord>& points) {
    const std::vector<std::string> header1 = headerFields(kCsvHeader1);
    const std::vector<std::string> header2 = headerFields(kCsvHeader2);
    std::int32_t lineNo = 0;
    std::int32_t headerLines = 0;
    for (const std::string& line : services::textLines(text)) {
      ++lineNo;
      if (line.empty()) continue;
      // The two header lines first, as the writer writes them.
      if (headerLines < 2) {
        if (headerFields(line) != (headerLines == 0 ? header1 : header2))
          return services::lineRefusal(kMsgNotFraFile, lineNo);
        ++headerLines;
        continue;
      }
      const std::vector<std::string> fields = services::splitFields(line);
      // A line whose first field is not a number is no point (a note, another
      // header line): skipped. A first field that is a number too large for
      // its field is a point that does not fit.
      if (services::readFieldNumber(fields.front(), true).verdict == services::NumberVerdict::NotANumber) continue;
      if (points.size() >= static_cast<std::size_t>(kFraRecords))
        return services::LoadRefusal{kMsgTooManyPoints, std::to_string(kFraRecords)};
      FraRecord record;
      if (std::optional<services::LoadRefusal> why = fillRecord(record, lineNo, fields)) return why;
      points.push_back(record);
    }
    if (headerLines < 2) return services::lineRefusal(kMsgNotFraFile, lineNo + 1);
    if (points.empty()) return services::LoadRefusal{kMsgNoPoints};
    return std::nullopt;
  }

 private:
  // Fills `record` from the sixteen first fields of a point line (further
  // fields are not read); the refusal when one is missing or does not read.
  std::optional<services::LoadRefusal> fillRecord(FraRecord& record, std::int32_t lineNo,
                                                  const std::vector<std::string>& fields) {
    if (fields.size() < static_cast<std::size_t>(kCsvFields)) {
      return services::lineRefusal(services::kMsgLoadFieldCount, lineNo, std::to_string(fields.size()),
                                   std::to_string(kCsvFields));
    }
    std::int32_t* ints[] = {&record.wRawF, &record.wRawReRef, &record.wRawImRef, &record.wRawReTest, &record.wRawImTest};
    double* reals[] = {&record.dF,         &record.dReRef,  &record.dImRef,    &record.dReTest,
                       &record.dImTest,    &record.dRefMag, &record.dRefPhase, &record.dTestMag,
                       &record.dTestPhase, &record.dMag,    &record.dPhase};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCsvFields); ++i) {
      const bool integer = i < std::size(ints);
      const services::FieldNumber n = services::readFieldNumber(fields[i], integer);
      if (n.verdict != services::NumberVerdict::Number) {
        const std::int32_t message = n.verdict == services::NumberVerdict::NotANumber ? services::kMsgLoadNotANumber
                                                                                      : services::kMsgLoadOutOfRange;
        return services::lineRefusal(message, lineNo, names_[i] + " (" + std::to_string(i + 1) + ")");
      }
      if (integer)
        *ints[i] = static_cast<std::int32_t>(n.value);
      else
        *reals[i - std::size(ints)] = n.value;
    }
    return std::nullopt;
  }

  const std::vector<std::string> names_ = columnNames();
};

}  // namespace

std::optional<double> csvNumber(std::string_view field) {
  const services::FieldNumber n = services::readFieldNumber(field, false);
  if (n.verdict != services::NumberVerdict::Number) return std::nullopt;
  return n.value;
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
    if (error) *error = services::writeFailureText(written, path);
    return -1;
  }
  return 0;
}

bool boLoadFraCsv(FraData& data, const std::filesystem::path& path, std::string* why) {
  const auto refused = [why](const services::LoadRefusal& refusal) {
    if (why != nullptr) *why = refusal.text();
    return false;
  };
  const services::LoadText file = services::readLoadText(path);
  if (file.refusal) return refused(*file.refusal);
  std::u16string text = file.text;
  if (file.encoding == services::EncodingTag::UTF7) {
    // The writer's numbers ("1E+15,-3") look like UTF-7 shifts to the
    // encoding guess, which would turn them into other characters. A file
    // of 7-bit bytes that the guess takes for UTF-7 is read as it stands.
    const std::string bytes = plainBytes(path);
    if (isSevenBit(bytes)) text = codepage::toUtf16(bytes);
  }
  if (const std::optional<std::int32_t> line = services::firstNonTextLine(text))
    return refused(services::lineRefusal(services::kMsgLoadNotText, *line));

  // The points go into the buffer only when the whole file reads.
  std::vector<FraRecord> points;
  points.reserve(static_cast<std::size_t>(kFraRecords));
  if (std::optional<services::LoadRefusal> refusal = CsvReader().read(codepage::toUtf8(text), points))
    return refused(*refusal);
  data.vClearFraData();
  std::copy(points.begin(), points.end(), data.records().begin());
  data.wFraCount = static_cast<std::int32_t>(points.size());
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
