/*
 * Turns the scrambled definition file of a drive variant into entries of the variant list and
 * merges them. The file is read and descrambled whole, then a small state machine walks its lines,
 * hands each to the parser for its place in the entry, and appends the entry after its third line.
 * The merge runs only when the whole text was read without a fault. Because that merge uses the
 * variant list only with file definitions present and no drive list, the PARAM file has to be
 * loaded before.
 */
#include "tool/services/model/prm_def_file.h"

#include <fstream>
#include <iterator>
#include <span>

#include "platform/codepage/utf.h"
#include "tool/services/common/program_identity.h"
#include "tool/services/common/system_message.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/field_number.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/text_lines.h"

namespace tev::model {
namespace {

// Descriptions of the faults, as the message shows them (language tables).
constexpr std::int32_t kTextFaultNotFound = 7735;
constexpr std::int32_t kTextFaultEmpty = 7736;
constexpr std::int32_t kTextFaultOverflow = 7737;
constexpr std::int32_t kTextFaultTypeMismatch = 7738;
constexpr std::int32_t kTextFaultMissingField = 7739;

std::string faultText(std::int32_t id) { return services::csGetLangText(id); }
constexpr std::int32_t kCodePageShiftJis = 932;

// Tells which line of the current entry was read last; Looking means that no entry is open.
enum class ParseState { Looking, NumberRead, LimitsRead };

std::string utf8(std::u16string_view text) { return codepage::toUtf8(text); }

// The substring is cut at the end of the line, so a line shorter than the prefix compares unequal
// and does not throw.
bool startsWith(std::u16string_view line, std::u16string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Gives for example "text:( 12". The number counts non-empty lines, so it can be lower than the
// line's place in the file.
std::string message(std::string_view fault, std::int32_t lines) {
  return std::string(fault) + ":( " + std::to_string(lines);
}

bool limitField(const std::u16string& field, std::int32_t& out, std::string& fault) {
  auto value = roundToInt32(leadingValue(utf8(field)));
  if (!value) {
    fault = faultText(kTextFaultOverflow);
    return false;
  }
  out = *value;
  return true;
}

bool byteField(const std::u16string& field, std::uint8_t& out, std::string& fault) {
  FieldFault why = FieldFault::None;
  auto value = fieldToByte(utf8(field), &why);
  if (!value) {
    // Only a number outside the byte range is called an overflow; other faults of the field count
    // as a wrong type.
    fault = why == FieldFault::OutOfRange ? faultText(kTextFaultOverflow) : faultText(kTextFaultTypeMismatch);
    return false;
  }
  out = *value;
  return true;
}

}  // namespace

std::uint8_t prmDefKey(const settings::Store& store) {
  // Only the low eight bits of the setting count: 0x10F acts as 0x0F.
  return static_cast<std::uint8_t>(store.intOr(services::kSettingsKey, kPrmDefKeyValue, kDefaultPrmDefKey) & 0xFF);
}

std::uint8_t prmDefKey() {
  settings::Store store(settings::userFile());
  store.load();
  return prmDefKey(store);
}

// Exclusive or undoes itself: with key 0x0F, 0x41 becomes 0x4E and a second pass gives 0x41 again.
std::string scrambleBytes(std::string_view bytes, std::uint8_t key) {
  std::string out(bytes);
  for (char& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ key);
  return out;
}

ScrambledText csReadScrambledText(const std::filesystem::path& path, std::uint8_t key) {
  ScrambledText result;
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  // On some platforms a directory opens like a file, so it is tested separately. The error code
  // variant does not throw.
  if (!in || std::filesystem::is_directory(path, ec)) {
    result.fault = faultText(kTextFaultNotFound);
    return result;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= kPrmDefMaxBytes) {
    result.fault = faultText(kTextFaultOverflow);
    return result;
  }
  if (bytes.empty()) {
    result.fault = faultText(kTextFaultEmpty);
    return result;
  }
  // Descrambling has to come before the conversion, because code page 932 has two-byte characters
  // that are recognised by their plain bytes.
  std::string plain = scrambleBytes(bytes, key);
  auto data = std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
  result.text = services::csBytesToText(kCodePageShiftJis, data);
  result.ok = true;
  return result;
}

std::int32_t wPrmDefNumber(std::u16string_view line) {
  std::u16string_view digits = line.size() > 4 ? line.substr(4, 3) : std::u16string_view();
  return roundToInt32(leadingValue(utf8(digits))).value_or(0);
}

bool vPrmDefRange(std::u16string_view line, std::int32_t& wMin, std::int32_t& wMax, std::int32_t& wDefault,
                  bool& defined, std::string& fault) {
  // The test goes by position: "  { 0," drops the entry, "  { 10," does not. A dropped entry still
  // needs four fields that can be read as numbers.
  defined = !(line.size() >= 6 && line.substr(4, 2) == u"0,");
  auto fields = services::splitFields<char16_t>(line);
  if (fields.size() < 4) {
    fault = faultText(kTextFaultMissingField);
    return false;
  }
  // The chain stops at the first bad field, so fault describes that one; limits read before it are
  // already written.
  return limitField(fields[1], wMin, fault) && limitField(fields[2], wMax, fault) &&
         limitField(fields[3], wDefault, fault);
}

bool csPrmDefName(std::u16string_view line, std::uint8_t& boHidden, std::uint8_t& boRange, std::string& csName,
                  std::string& fault) {
  auto fields = services::splitFields<char16_t>(line);
  if (fields.size() < 5) {
    fault = faultText(kTextFaultMissingField);
    return false;
  }
  std::uint8_t size = 0;
  std::uint8_t visible = 0;
  std::uint8_t range = 0;
  // The second field must fit a byte but is not used further. The file states visibility, so 1
  // there gives boHidden 0.
  if (!byteField(fields[1], size, fault) || !byteField(fields[2], visible, fault) ||
      !byteField(fields[4], range, fault)) {
    return false;
  }
  boHidden = visible == 0 ? 1 : 0;
  boRange = range;
  // The name comes from the raw line, between its first two quotes. With quotes at 4 and 9 that is
  // four characters from 5 on. A missing closing quote gives an empty name, not a fault.
  std::size_t open = line.find(u'"');
  std::size_t close = open == std::u16string_view::npos ? open : line.find(u'"', open + 1);
  csName = close == std::u16string_view::npos ? std::string() : utf8(line.substr(open + 1, close - open - 1));
  return true;
}

std::int32_t parsePrmDefText(std::u16string_view text, ParamList& params, std::string& messageText) {
  params.wPrmDefCount = 0;
  // One entry is reused for the whole text. Its three lines overwrite each parsed field before it
  // is appended, so nothing carries over from the entry before.
  ParamDef entry;
  ParseState state = ParseState::Looking;
  std::int32_t counted = 0;
  std::string fault;
  for (const std::u16string& line : services::textLines<char16_t>(text)) {
    if (line.empty()) continue;
    ++counted;
    if (counted == 1 && utf8(line).find(kPrmDefKeyword) == std::string::npos) {
      messageText = message("", counted);
      return -1;
    }
    if (startsWith(line, u"/*")) {
      entry.wNo = wPrmDefNumber(line);
      state = ParseState::NumberRead;
      continue;
    }
    switch (state) {
      case ParseState::Looking:
        break;
      case ParseState::NumberRead: {
        // Falling back first means that a line of another form abandons the entry without a fault.
        state = ParseState::Looking;
        if (!startsWith(line, u"  {")) break;
        bool defined = false;
        if (!vPrmDefRange(line, entry.wMin, entry.wMax, entry.wDefault, defined, fault)) {
          messageText = message(fault, counted);
          return -1;
        }
        if (defined) state = ParseState::LimitsRead;
        break;
      }
      case ParseState::LimitsRead:
        state = ParseState::Looking;
        if (!startsWith(line, u"    \"")) break;
        if (!csPrmDefName(line, entry.boHidden, entry.boRange, entry.csName, fault)) {
          messageText = message(fault, counted);
          return -1;
        }
        // A full list does not stop the parsing: the entry is counted as refused and the result
        // stays 0.
        params.vAddPrmDef(entry);
        break;
    }
  }
  params.vMergeParamList();
  return 0;
}

std::int32_t wLoadPrmDefFile(ParamList& params, const std::filesystem::path& path, std::uint8_t key,
                             const PrmDefMessage& onFault) {
  auto report = [&onFault](const std::string& text) {
    if (onFault) {
      onFault(services::kProgramTitle, text);
    } else {
      services::showSystemError(services::kProgramTitle, text);
    }
  };
  // Emptied here too, because a read fault returns before the parser does it. After a parse fault
  // the entries read before the fault stay in the list, but the working list is not rebuilt.
  params.wPrmDefCount = 0;
  ScrambledText scrambled = csReadScrambledText(path, key);
  if (!scrambled.ok) {
    report(message(scrambled.fault, 0));
    return -1;
  }
  std::string text;
  if (parsePrmDefText(scrambled.text, params, text) != 0) {
    report(text);
    return -1;
  }
  return 0;
}

}  // namespace tev::model
