#pragma once
// The reader of the drive data text files (.prm, .tbl, .ioc, .wha, any
// encoding the text-file reader detects). It checks the file's first line and
// drive family, takes the values back into the tables and hands the file's
// lines, as they are (empty lines too), to the buffer.
//
// Modes:
//   0  viewer: values go to the viewer tables; the live tables stay untouched.
//      The viewer takes the file alone: every parameter record keeps its
//      value but carries the viewer mark ("do not write") unless the file
//      lists it, and the operation table and I/O tables start empty. Each
//      table entry with a line is marked loaded, and each I/O part (input and
//      output assignment, input and output logic, the initial maps) when its
//      section appeared and, for assignment and logic, the file gave the bit
//      count and a line for every position it requires.
//   1  live, and while no port is open the loaded parameters are checked
//      against their ranges and the missing ones listed (the load report)
//   2  live, no check
// While a port is open a live load keeps the connected drive's I/O counts;
// elsewhere a file's counts are taken, held to 0-64 bits and 0-8 registers.
// Table lines always go to the viewer's operation table.
// The drive the file's header block names goes with the values: to the
// viewer's identity in mode 0; in modes 1 and 2 to the live parameters'
// identity, when the file has a parameter section.
//
// A file is taken whole or not at all: the values go to a copy of the target
// tables that replaces them only when the whole file was read (result 0). A
// refused file (-1) changes no table. Lines whose table, block, bit or
// register index lies outside its table are skipped and listed; the list
// is shown with the load report; a file cut short loses at most its cut last
// line, which is skipped and listed too (see wholeParameterSet for the loads
// that refuse it instead).
//
// Every refusal says why (failure()), in the UI language where the language
// tables have the reason (load_reasons.h); a line's reason starts with
// "Line n: ". A load the user declined at the other-family question is
// refused too, but declined() tells it apart: nothing is wrong with the file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/line_parse.h"
#include "tool/services/datafile/text_buffer.h"

namespace tev::datafile {

inline constexpr std::int32_t kLoadViewer = 0;
inline constexpr std::int32_t kLoadChecked = 1;
inline constexpr std::int32_t kLoadLive = 2;

// Message ids and the label text of the load report.
inline constexpr std::int32_t kMsgOtherFamily = 29;
inline constexpr std::int32_t kTextLoadRemarks = 5400;
// Why a file was refused, and the line of a skipped or refusing line.
inline constexpr std::int32_t kTextFileUnreadable = 7702;
inline constexpr std::int32_t kTextNoSeriesLine = 7703;
inline constexpr std::int32_t kTextOtherFamilyFile = 7704;
inline constexpr std::int32_t kTextLineRefused = kTextLineReason;  // "Line %1: %2"
inline constexpr std::int32_t kTextLineSkipped = 7706;  // "Line %1 skipped: %2"

struct SkippedLine {
  std::int32_t line = 0;  // 1-based line number in the file
  std::string reason;
};

class DataFileReader {
 public:
  explicit DataFileReader(const DataFileContext& context) : ctx_(context) {}

  // 0, or -1 when the file cannot be read or is refused.
  std::int32_t wLoadBackupText(std::int32_t mode, TextBuffer& buffer, const std::filesystem::path& path);
  std::int32_t wViewBackupText(TextBuffer& buffer, const std::filesystem::path& path) {
    return wLoadBackupText(kLoadViewer, buffer, path);
  }

  // A load that replaces the parameter set a window edits and saves (the
  // parameter editor's). Such a file must give values of the working list's
  // parameters (one of another kind, or cut before its parameter section, is
  // refused), and a file that ends inside a line that cannot be read whole (a
  // file without a final line break whose last line is not read) is refused
  // as cut short instead of being taken up to the cut, which would mix the
  // file's values with the set before.
  void wholeParameterSet(bool on) { wholeParameterSet_ = on; }

  // Of the last load: the lines skipped, and why the file was refused ("" when
  // it was not).
  const std::vector<SkippedLine>& skippedLines() const { return skipped_; }
  const std::string& failure() const { return failure_; }
  // The last load was refused because the user answered No to the
  // other-family question.
  bool declined() const { return declined_; }

 private:
  DataFileContext ctx_;
  std::vector<SkippedLine> skipped_;
  std::string failure_;
  bool declined_ = false;
  bool wholeParameterSet_ = false;
};

// The load report's parts, on the model's live tables. csCheckLoadedParams
// checks each working-list entry with a range against it and replaces a
// failing value (normally by the default): one line "[no]old--->new(alias)"
// for each. csListMissingParams lists the entries of the drive-type file that
// the load did not supply: "Nothing= no(alias)".
std::string csCheckLoadedParams(model::DriveModel& model);
std::string csListMissingParams(const model::DriveModel& model);
// The skipped lines, one "Line n: reason" each.
std::string skippedLinesReport(const std::vector<SkippedLine>& lines);

}  // namespace tev::datafile
