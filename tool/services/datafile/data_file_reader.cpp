#include "tool/services/datafile/data_file_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/codepage/utf.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/datafile/io_lines.h"
#include "tool/services/datafile/load_reasons.h"
#include "tool/services/datafile/param_line.h"
#include "tool/services/datafile/table_lines.h"
#include "tool/services/datafile/text_columns.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/load_text.h"
#include "tool/services/text/text_lines.h"

namespace tev::datafile {
namespace {

enum class Section {
  Header = 0,
  Params = 1,
  IoCounts = 2,
  IoInit = 3,
  AssignIn = 4,
  AssignOut = 5,
  RegIn = 6,
  RegOut = 7,
  LogicIn = 8,
  LogicOut = 9,
  Tables = 10,
};

// A "{" line selects the first section whose text its lower-cased form holds.
constexpr std::array<std::pair<std::u16string_view, Section>, 10> kSections = {{
    {u"parameter data", Section::Params},
    {u"physical i/o information", Section::IoCounts},
    {u"logical i/o initial", Section::IoInit},
    {u"physical - logical i/o assign (bit in)", Section::AssignIn},
    {u"physical - logical i/o assign (bit out)", Section::AssignOut},
    {u"physical - logical i/o assign (register in)", Section::RegIn},
    {u"physical - logical i/o assign (register out)", Section::RegOut},
    {u"physical i/o bit logic setting (bit in)", Section::LogicIn},
    {u"physical i/o bit logic setting (bit out)", Section::LogicOut},
    {u"operation table data", Section::Tables},
}};

Section selectSection(std::u16string_view line, Section current) {
  const std::u16string lower = lowerAscii(line);
  for (const auto& [text, section] : kSections) {
    if (lower.find(text) != std::u16string::npos) return section;
  }
  return current;
}

// The family tags of the model line, in the order they are tested.
constexpr std::array<std::pair<std::u16string_view, std::int32_t>, 3> kFamilyTags = {{
    {u"tevl6", 1},
    {u"tevj6", 0},
    {u"tevn6", 2},
}};

std::int32_t familyOfPair(std::u16string_view pair) {
  if (pair == u"j6") return 0;
  if (pair == u"l6") return 1;
  if (pair == u"n6") return 2;
  return -1;
}

// The tables a load fills, copied from their targets first and stored back
// only when the whole file was read.
struct Staging {
  std::array<model::ParamValue, model::kValueSlots> params{};
  IoTables io;
  IoLoaded ioLoaded;
  std::array<model::OperationTableEntry, model::kTableSlots> tableEntries{};
  std::array<model::DecodedTableEntry, model::kTableSlots> decodedTable{};
  std::array<std::uint8_t, model::kTableSlots> tableLoaded{};
  std::int32_t tableMax = 0;
  std::int32_t viewFamily = 0;
  // The file's own header block; a file without one names no drive.
  model::SetIdentity identity{};
};

// What the I/O lines of a file gave: which sections appeared, which counts,
// and the physical positions (block * 8 + bit) each assignment and logic
// section covered. An I/O part counts as loaded only when it is complete.
struct IoCoverage {
  bool inCount = false;
  bool outCount = false;
  bool init = false;
  bool assignInSection = false;
  bool assignOutSection = false;
  bool logicInSection = false;
  bool logicOutSection = false;
  std::uint64_t assignIn = 0;
  std::uint64_t assignOut = 0;
  std::uint64_t logicIn = 0;
  std::uint64_t logicOut = 0;

  static std::uint64_t bit(std::int32_t block, std::int32_t bit) {
    const std::int32_t k = block * 8 + bit;
    return k >= 0 && k < 64 ? (std::uint64_t{1} << k) : 0;
  }
  // Every position below `count` (at most 64) covered.
  static bool complete(bool section, bool counted, std::int16_t count, std::uint64_t covered) {
    if (!section || !counted) return false;
    const std::int32_t n = std::clamp<std::int32_t>(count, 0, 64);
    const std::uint64_t need = n == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
    return (covered & need) == need;
  }
  IoLoaded result(const IoTables& io) const {
    IoLoaded loaded;
    loaded.assignIn = complete(assignInSection, inCount, io.hInBitCount, assignIn);
    loaded.assignOut = complete(assignOutSection, outCount, io.hOutBitCount, assignOut);
    loaded.logicIn = complete(logicInSection, inCount, io.hInBitCount, logicIn);
    loaded.logicOut = complete(logicOutSection, outCount, io.hOutBitCount, logicOut);
    loaded.init = init;
    return loaded;
  }
};

// The text of a cell line (columns 1-23) without its padding, and without the
// blank the writer sets before a leading "#" or "{".
std::string cellText(std::u16string_view line) {
  std::u16string_view cell = columnText(line, 1, kCellWidth);
  while (!cell.empty() && cell.back() == u' ') cell.remove_suffix(1);
  if (cell.size() > 1 && cell[0] == u' ' && (cell[1] == u'#' || cell[1] == u'{')) cell.remove_prefix(1);
  return codepage::toUtf8(cell);
}

// The value of a key row (columns 12-23) without its padding.
std::string keyValue(std::u16string_view line) {
  std::u16string_view value = columnText(line, 12, 12);
  while (!value.empty() && value.back() == u' ') value.remove_suffix(1);
  return codepage::toUtf8(value);
}

class Load {
 public:
  Load(const DataFileContext& ctx, std::int32_t mode, std::vector<SkippedLine>& skipped)
      : ctx_(ctx),
        live_(mode != kLoadViewer),
        keepDriveCounts_(live_ && ctx.drive.boPortOpen()),
        skipped_(skipped) {
    const ViewerTables& viewer = ctx.viewer;
    stage_.viewFamily = viewer.wViewFamily;
    if (live_) {
      stage_.params = ctx.model.values.udParamValues;
      stage_.io = liveIoTables(ctx.model.io);
      stage_.tableEntries = viewer.udViewTableEntries;
      stage_.decodedTable = viewer.udViewDecodedTable;
      stage_.tableLoaded = viewer.boViewTableLoaded;
      stage_.tableMax = viewer.wViewTableMax;
      // The loaded-from-file marks of the live table start cleared, over the
      // whole table.
      for (model::ParamValue& entry : stage_.params) entry.boLoaded = model::kFlagOff;
    } else {
      // The viewer takes the file alone: every parameter keeps its value but
      // is marked "do not write" until the file lists it; the operation table
      // and the I/O tables start empty and unmarked, so that nothing of an
      // earlier upload or file mixes with this one.
      stage_.params = viewer.udViewParamValues;
      for (model::ParamValue& entry : stage_.params) entry.boViewer = model::kFlagOn;
    }
  }

  // Handles one data line; false with `failure` when the file is refused.
  // `cut`: the line is the last of a file without a final line break, in a
  // load of a whole parameter set.
  bool line(std::int32_t lineNo, std::u16string_view text, bool cut, std::string& failure) {
    cut_ = cut;
    if (text.front() == u'{') {
      section_ = selectSection(text, section_);
      noteSection();
      return true;
    }
    switch (section_) {
      case Section::Header: header(text); return true;
      case Section::Params: {
        LineParse<ParamLineData> parsed = parseParamLine(text);
        // A cut line that lost its "#" column is cut all the same.
        if (cut_ && parsed.verdict == LineVerdict::Ignored && holdsData(text)) parsed.verdict = LineVerdict::Skipped;
        return apply(lineNo, parsed, failure, [&](const ParamLineData& d) { return storeParam(lineNo, d); });
      }
      case Section::IoCounts: return apply(lineNo, parseIoCountLine(text), failure, [&](const IoCountData& d) {
          storeCount(d);
        });
      case Section::IoInit: return apply(lineNo, parseInitLine(text), failure, [&](const InitRowData& d) {
          applyInitRow(d, stage_.io.wIoMap1, stage_.io.wIoMap2);
        });
      case Section::AssignIn: return apply(lineNo, parseAssignLine(text), failure, [&](const AssignRowData& d) {
          storeAssign(stage_.io.udIoAssignIn, d);
          cover_.assignIn |= IoCoverage::bit(d.block, d.bit);
        });
      case Section::AssignOut: return apply(lineNo, parseAssignLine(text), failure, [&](const AssignRowData& d) {
          storeAssign(stage_.io.udIoAssignOut, d);
          cover_.assignOut |= IoCoverage::bit(d.block, d.bit);
        });
      case Section::RegIn: return apply(lineNo, parseRegAssignLine(text), failure, [&](const RegAssignRowData& d) {
          stage_.io.udRegAssignIn[static_cast<std::size_t>(d.index)].hLReg = d.number;
        });
      case Section::RegOut: return apply(lineNo, parseRegAssignLine(text), failure, [&](const RegAssignRowData& d) {
          stage_.io.udRegAssignOut[static_cast<std::size_t>(d.index)].hLReg = d.number;
        });
      case Section::LogicIn: return apply(lineNo, parseLogicLine(text), failure, [&](const LogicRowData& d) {
          storeLogic(stage_.io.udIoAssignIn, d);
          cover_.logicIn |= logicCover(d);
        });
      case Section::LogicOut: return apply(lineNo, parseLogicLine(text), failure, [&](const LogicRowData& d) {
          storeLogic(stage_.io.udIoAssignOut, d);
          cover_.logicOut |= logicCover(d);
        });
      case Section::Tables: return apply(lineNo, parseTableLine(text), failure, [&](const TableLineData& d) {
          storeTable(d);
        });
    }
    return true;
  }

  // Whether a value of the working list's parameters was taken.
  bool gaveParameters() const { return paramsTaken_ > 0; }

  void commit() {
    ViewerTables& viewer = ctx_.viewer;
    if (live_) {
      ctx_.model.values.udParamValues = stage_.params;
      // The drive the parameters came from; a file without parameters (an
      // I/O file) leaves the parameters and their drive as they were.
      if (paramSection_) ctx_.model.values.udSetIdentity = stage_.identity;
      storeLiveIoTables(ctx_.model.io, stage_.io);
    } else {
      viewer.udViewParamValues = stage_.params;
      viewer.udViewIdentity = stage_.identity;
      viewer.io = stage_.io;
      viewer.ioLoaded = cover_.result(stage_.io);
    }
    viewer.udViewTableEntries = stage_.tableEntries;
    viewer.udViewDecodedTable = stage_.decodedTable;
    viewer.boViewTableLoaded = stage_.tableLoaded;
    viewer.wViewTableMax = stage_.tableMax;
    viewer.wViewFamily = stage_.viewFamily;
  }

 private:
  // Runs `store` on a parsed line; notes a skipped one; false on a refusal.
  template <typename T, typename Store>
  bool apply(std::int32_t lineNo, const LineParse<T>& parsed, std::string& failure, Store&& store) {
    switch (parsed.verdict) {
      case LineVerdict::Ignored: return true;
      case LineVerdict::Skipped:
        // At the end of a file without a final line break the line was cut
        // short, and with it whatever followed.
        if (cut_) {
          failure = services::lineRefusal(kMsgLoadCutShort, lineNo).text();
          return false;
        }
        skip(lineNo, parsed.reason);
        return true;
      case LineVerdict::Refused: failure = parsed.reasonAt(lineNo); return false;
      case LineVerdict::Parsed: break;
    }
    if constexpr (std::is_same_v<decltype(store(parsed.data)), bool>) {
      return store(parsed.data);
    } else {
      store(parsed.data);
      return true;
    }
  }

  // A line with something to read: not a comment, not blanks and "|" alone.
  static bool holdsData(std::u16string_view text) {
    if (text.front() == u'#') return false;
    return text.find_first_not_of(u" |") != std::u16string_view::npos;
  }

  void skip(std::int32_t lineNo, std::string reason) { skipped_.push_back({lineNo, std::move(reason)}); }

  void noteSection() {
    switch (section_) {
      case Section::Params: paramSection_ = true; break;
      case Section::IoInit: cover_.init = true; break;
      case Section::AssignIn: cover_.assignInSection = true; break;
      case Section::AssignOut: cover_.assignOutSection = true; break;
      case Section::LogicIn: cover_.logicInSection = true; break;
      case Section::LogicOut: cover_.logicOutSection = true; break;
      default: break;
    }
  }

  static std::uint64_t logicCover(const LogicRowData& d) {
    std::uint64_t covered = 0;
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      if (d.mask & (1u << bit)) covered |= IoCoverage::bit(d.block, bit);
    }
    return covered;
  }

  void header(std::u16string_view text) {
    if (isIgnoredDataLine(text)) return;
    identityLine(text);
    if (lowerAscii(text).find(u"tev") == std::u16string::npos) return;
    const std::int32_t family = familyOfPair(lowerAscii(columnText(text, 4, 2)));
    if (family >= 0) stage_.viewFamily = family;
  }

  // The version block's key rows ("ID", "Ver", "RomSum", "SerialNo") and the
  // two cell lines after "[MotorType]" (base and adjustment string).
  void identityLine(std::u16string_view text) {
    model::SetIdentity& id = stage_.identity;
    if (motorLines_ > 0) {
      (motorLines_ == 2 ? id.csBaseString : id.csAdjustString) = cellText(text);
      --motorLines_;
      return;
    }
    if (cellText(text) == "[MotorType]") {
      motorLines_ = 2;
      return;
    }
    if (columnText(text, 9, 3) != u" : ") return;
    const std::u16string_view key = trimBlanks(columnText(text, 1, 8));
    if (key == u"ID") id.csDriveId = keyValue(text);
    else if (key == u"Ver") id.csDriveVer = keyValue(text);
    else if (key == u"RomSum") id.csRomSum = keyValue(text);
    else if (key == u"SerialNo") id.csSerialNo = keyValue(text);
  }

  bool storeParam(std::int32_t lineNo, const ParamLineData& d) {
    // Only numbers of the working list are taken; others are dropped quietly.
    if (!ctx_.model.params.findParam(d.no)) return true;
    if (!model::ValueTables::inRange(d.no)) {
      skip(lineNo, outsideReason(kTextParamNumber, d.no, model::kValueSlots - 1));
      return true;
    }
    model::ParamValue& entry = stage_.params[static_cast<std::size_t>(d.no)];
    entry.wValue = d.value;
    entry.wDataExp = d.form;
    entry.boViewer = model::kFlagOff;
    if (live_) entry.boLoaded = model::kFlagOn;
    ++paramsTaken_;
    return true;
  }

  void storeCount(const IoCountData& d) {
    // The live counts are the connected drive's, read at the connection: a
    // file's counts (another drive's, or this one's of another time) would
    // size the next reads and the backup by what the drive does not have.
    if (keepDriveCounts_) return;
    switch (d.kind) {
      case IoCountData::Kind::InBit:
        stage_.io.hInBitCount = d.count;
        cover_.inCount = true;
        break;
      case IoCountData::Kind::OutBit:
        stage_.io.hOutBitCount = d.count;
        cover_.outCount = true;
        break;
      case IoCountData::Kind::InReg: stage_.io.hInRegCount = d.count; break;
      case IoCountData::Kind::OutReg: stage_.io.hOutRegCount = d.count; break;
    }
  }

  static void storeAssign(model::BlockBitTable<model::IoAssign>& table, const AssignRowData& d) {
    model::IoAssign& record = table.at(d.block, d.bit);
    record.boAssign = model::flagOf(d.assigned);
    record.hLBlock = d.logicalBlock;
    record.hLBit = d.logicalBit;
  }

  static void storeLogic(model::BlockBitTable<model::IoAssign>& table, const LogicRowData& d) {
    for (std::int32_t bit = 0; bit < 8; ++bit) {
      if (d.mask & (1u << bit)) table.at(d.block, bit).boLogic = model::flagOf((d.bits & (1u << bit)) != 0);
    }
  }

  void storeTable(const TableLineData& d) {
    const auto n = static_cast<std::size_t>(d.number);
    stage_.tableEntries[n] = d.words;
    model::DecodedTableEntry decoded;
    ctx_.model.tables.vDecodeTableEntry(decoded, d.words.hReg, d.words.hParam0, d.words.wParam1);
    stage_.decodedTable[n] = decoded;
    stage_.tableLoaded[n] = model::kFlagOn;
    stage_.tableMax = std::max(stage_.tableMax, d.number);
    ctx_.ui.advanceMainProgress();
  }

  const DataFileContext& ctx_;
  const bool live_;
  const bool keepDriveCounts_;  // a live load while a port is open
  std::vector<SkippedLine>& skipped_;
  Staging stage_;
  IoCoverage cover_;
  Section section_ = Section::Header;
  std::int32_t motorLines_ = 0;  // cell lines of the motor block still to come
  bool paramSection_ = false;    // the file has a parameter section
  bool cut_ = false;             // the line in hand ends a file cut short
  std::int32_t paramsTaken_ = 0;  // parameter values taken from the file
};

}  // namespace

std::int32_t DataFileReader::wLoadBackupText(std::int32_t mode, TextBuffer& buffer,
                                             const std::filesystem::path& path) {
  skipped_.clear();
  failure_.clear();
  declined_ = false;
  std::error_code ec;
  auto refuse = [&](std::string why) {
    failure_ = std::move(why);
    return -1;
  };
  if (mode < kLoadViewer || mode > kLoadLive) return refuse("Unknown load mode " + std::to_string(mode));
  // The checks every text file of the program gets first: it opens, holds
  // something, is text in a coding the reader reads, and holds no character
  // that is not text. A file of blank lines alone (or a byte-order mark) is
  // read as holding nothing, except by a load that must give parameters.
  const services::LoadText file = services::readLoadText(path);
  if (file.refusal) {
    const bool blank = file.refusal->message == services::kMsgLoadEmpty && std::filesystem::file_size(path, ec) > 0;
    if (!blank || wholeParameterSet_) return refuse(file.refusal->text());
  }
  const std::vector<std::u16string> lines = services::textLines(file.text);
  const bool endsWithBreak = file.text.ends_with(u'\n');
  if (const std::optional<std::int32_t> line = services::firstNonTextLine(file.text)) {
    // A file cut inside its last character ends in one that is not text: its
    // last line is a cut line like any other (below). A character that is
    // not text anywhere else refuses the file.
    const std::u16string_view whole = std::u16string_view(file.text).substr(0, file.text.size() - 1);
    const bool cutCharacter = !endsWithBreak && !services::firstNonTextLine(whole);
    if (!cutCharacter) return refuse(services::lineRefusal(services::kMsgLoadNotText, *line).text());
  }

  auto load = std::make_unique<Load>(ctx_, mode, skipped_);
  std::u16string display;
  std::int32_t counted = 0;
  std::int32_t lineNo = 0;
  for (const std::u16string& line : lines) {
    ++lineNo;
    // The display shows the file's lines as they are, the empty ones too.
    display += line;
    display += kCrLf;
    if (line.empty()) continue;
    ++counted;
    if (counted == 1 && lowerAscii(line).find(u"-- tev09") == std::u16string::npos) {
      return refuse(services::csGetLangText(kTextNoSeriesLine));
    }
    if (counted == 2) {
      const std::u16string lower = lowerAscii(line);
      for (const auto& [tag, family] : kFamilyTags) {
        if (lower.find(tag) == std::u16string::npos || ctx_.globals.wDriveFamily == family) continue;
        if (!ctx_.ui.askYesNo(services::csGetMsgText(kMsgOtherFamily))) {
          declined_ = true;
          return refuse(services::csGetLangText(kTextOtherFamilyFile));
        }
      }
    }
    const bool cut = wholeParameterSet_ && !endsWithBreak && static_cast<std::size_t>(lineNo) == lines.size();
    if (!load->line(lineNo, line, cut, failure_)) return -1;
    ctx_.ui.pumpMessages();
  }
  if (wholeParameterSet_ && !load->gaveParameters()) return refuse(services::LoadRefusal{kMsgLoadNoParameters}.text());
  load->commit();
  load.reset();

  std::string report;
  const bool check = mode == kLoadChecked && !ctx_.drive.boPortOpen();
  if (check) report = csCheckLoadedParams(ctx_.model) + csListMissingParams(ctx_.model);
  report += skippedLinesReport(skipped_);
  if (check || !report.empty()) ctx_.ui.showLoadStatus();
  if (!report.empty()) {
    ctx_.ui.showLoadRemarks(services::csGetLangText(kTextLoadRemarks), report);
  } else if (check) {
    ctx_.ui.closeLoadStatus();
  }
  // A file of empty lines alone shows nothing.
  buffer.setText(counted > 0 ? display : std::u16string());
  return 0;
}

std::string csCheckLoadedParams(model::DriveModel& model) {
  std::string report;
  const model::ParamList& params = model.params;
  const std::int32_t count = std::clamp(params.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < count; ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    if (!def.boRange) continue;
    model::ParamValue* entry = model.values.valueFor(def.wNo);
    if (!entry) continue;
    const std::int32_t old = entry->wValue;
    std::int32_t checked = old;
    if (params.boCheckParamInput(def.wNo, std::to_string(old), def.wDefault, checked)) continue;
    entry->wValue = checked;
    report += "[" + std::to_string(def.wNo) + "]" + std::to_string(old) + "--->" + std::to_string(checked) + "(" +
              def.csAlias + ")\r\n";
  }
  return report;
}

std::string csListMissingParams(const model::DriveModel& model) {
  std::string report;
  const model::ParamList& params = model.params;
  const std::int32_t count = std::clamp(std::min(params.wPrmDefCount, params.wParamCount), 0, model::kDefSlots);
  for (std::int32_t i = 0; i < count; ++i) {
    const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
    const model::ParamValue* entry = model.values.value(def.wNo);
    if (entry && entry->boLoaded == model::kFlagOn) continue;
    report += "Nothing=" + std::string(def.wNo >= 0 ? " " : "") + std::to_string(def.wNo) + "(" + def.csAlias + ")\r\n";
  }
  return report;
}

std::string skippedLinesReport(const std::vector<SkippedLine>& lines) {
  std::string report;
  for (const SkippedLine& line : lines) {
    report += services::csGetLangTextFilled(kTextLineSkipped, {std::to_string(line.line), line.reason}) + "\r\n";
  }
  return report;
}

}  // namespace tev::datafile
