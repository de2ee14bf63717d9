#pragma once
// The oscilloscope condition file (.cnd), and the preset files CLISTnn.CSV and
// CLIST_ADJUST.CSV that share its format: the channel, trigger, cursor and
// conversion settings as a column-aligned text in sections ({Title}, {Memo},
// {Wave Set}, {Trigger}, {Cursor}, {Expand}), optionally followed by the 100
// samples of the screen ({Data}, and {ExpandValue}, which is written and never
// read). Written as UTF-16LE with the mark FF FE and CR LF line ends; read in
// any encoding the text reader detects.
//
// Reading fills the loaded copy of `Oscillo` (udLoadedChannels,
// udLoadedTrigger, udLoadedBuf, wLoadedRows, csLoadedTitle, csLoadedMemo)
// when the whole file reads, and says why a file is refused; applying copies
// the loaded copy into the live settings, with or without the samples. UI
// thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tool/scope/oscillo.h"
#include "tool/scope/scope_windows.h"
#include "tool/services/model/monitor_list.h"

namespace tev::scope {

// What the condition files take from the rest of the program. The caller fills
// it from the program's state; tests fill it directly.
struct CondFileContext {
  // The extended monitors that an {Expand} line is looked up in.
  const model::MonitorList& monitors;
  // The drive's base and adjustment strings, for the "#Motor[" line.
  std::string csBaseString{};
  std::string csAdjustString{};
  // Not 0: {Expand} writes a channel's second formula.
  std::int32_t wDriveKindValue = 0;
  // The UI language: the memo is written under the header of its variant
  // (condTextVariant), so that it reads back in the language it was typed in.
  std::int32_t wLanguage = 0;
  // The plot window and the acquisition panel while they are loaded.
  ScopePlotWindow* plot = nullptr;
  ScopeAcqPanel* panel = nullptr;
};

// The title and memo variant a UI language reads and writes: 0 Japanese, 2
// simplified and 3 traditional Chinese, any other language English.
std::size_t condTextVariant(std::int32_t wLanguage);

// The memo section's header of each variant: "{Memo}" (Japanese, also read
// from files without a mark), "{!Memo}", "{?Memo}", "{$Memo}".
inline constexpr std::array<std::u16string_view, kScopeLanguages> kMemoHeaders = {u"{Memo}", u"{!Memo}", u"{?Memo}",
                                                                                  u"{$Memo}"};

// Writes the live settings (and with `withData` the frame `udScopeSaveBuf`) to
// `path` with the title and memo given (UTF-8; the memo's lines end in CR LF
// in the file). The old file is replaced only by a complete new one, and no
// window message is handled meanwhile. 0, or -1 when the text cannot be built
// (a converted trigger channel whose multiplier is 0, a converted sample that
// is not a number) or the file cannot be written; the old file then stays as
// it was. A file that cannot be written gives `why` (when given) the file and
// the system's reason in the UI language (services::writeFailureText); a text
// that cannot be built leaves it empty.
std::int32_t wWriteScopeCondFile(const Oscillo& scope, const CondFileContext& context,
                                 const std::filesystem::path& path, std::string_view title, std::string_view memo,
                                 bool withData, std::string* why = nullptr);

// The text wWriteScopeCondFile writes, before its conversion to bytes; nothing
// when it cannot be built.
std::optional<std::u16string> scopeCondText(const Oscillo& scope, const CondFileContext& context,
                                            std::string_view title, std::string_view memo, bool withData);

// Reads `path` into a copy of its own: with `titleOnly` the titles and the
// {Expand} conversion fields only; otherwise every section, and {Data} rows
// only with `withData`. The loaded copy (udLoaded*, wLoadedRows, csLoaded*)
// takes what was read only when the whole file was read; nothing else changes
// (the plot is not touched). 0; or -1 when the file is refused, with `why`
// (when given) saying why in the UI language:
//   - it does not open, is empty, or is not text (a coding the text reader
//     does not read, a character that is not text);
//   - its first line that is not empty or a comment is not a section header
//     of a condition file;
//   - a field the reader takes is not a number, does not fit its field (a
//     32-bit integer, a finite number, a digital slot's bit 0 to 31), or the
//     line ends before it; a {Data} row has fewer than four fields;
//   - a settings read (not `titleOnly`) finds no {Wave Set} section, no
//     {Trigger} line, no {Expand} line for a converted channel it assigns,
//     or, `withData`, a {Data} section of fewer than 100 rows;
//   - a converted trigger channel's level times its multiplier is not a
//     number.
// A line whose channel digit is not 1 to 4, or a MATH line whose operands are
// not CH1 to CH4, is skipped; rows after the 100th are not read.
std::int32_t wReadScopeCondFile(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& path,
                                bool titleOnly, bool withData, std::string* why = nullptr);

// Empties the loaded copy. The converted flags and the conversion records keep
// what the last read gave them.
void vClearLoadedScopeData(Oscillo& scope);

// Copies the loaded copy into the live settings (with `withData` also its
// samples into `udScopeShownBuf` and `udScopeSaveBuf`: the frame shown is the
// frame a save stores), with `boScopeApplying` set meanwhile; then a visible
// acquisition panel and plot window show them. Nothing is saved to
// WAVESET.DAT or TRIGGER.DAT.
void vApplyLoadedScopeData(Oscillo& scope, const CondFileContext& context, bool withData);

}  // namespace tev::scope
