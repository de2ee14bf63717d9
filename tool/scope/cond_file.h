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
// udLoadedTrigger, udLoadedBuf, wLoadedRows, csLoadedTitle, csLoadedMemo);
// applying copies the loaded copy into the live settings, with or without the
// samples. UI thread only.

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
// it was.
std::int32_t wWriteScopeCondFile(const Oscillo& scope, const CondFileContext& context,
                                 const std::filesystem::path& path, std::string_view title, std::string_view memo,
                                 bool withData);

// The text wWriteScopeCondFile writes, before its conversion to bytes; nothing
// when it cannot be built.
std::optional<std::u16string> scopeCondText(const Oscillo& scope, const CondFileContext& context,
                                            std::string_view title, std::string_view memo, bool withData);

// Empties the loaded copy, resets a visible plot window's chart, then reads
// `path` into the loaded copy: with `titleOnly` the titles and the {Expand}
// conversion fields only; otherwise every section, and {Data} rows only with
// `withData`. 0, or -1 when the file is missing, empty or cannot be read or
// decoded (an EUC file, which the text reader refuses), or when a converted
// trigger channel's level times its multiplier is not a number; what was
// parsed until then stays in the loaded copy. A line whose channel digit is
// not 1 to 4, or a MATH line whose operands are not CH1 to CH4, is skipped.
std::int32_t wReadScopeCondFile(Oscillo& scope, const CondFileContext& context, const std::filesystem::path& path,
                                bool titleOnly, bool withData);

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
