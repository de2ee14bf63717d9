#pragma once
// The full frequency-response window's rules without widgets: the layout
// chosen once at load (online with the port open, offline otherwise) as a
// table of control visibility, the widths of tbSetting with its key chord,
// and the classifier of files dropped on the window.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/windows/model/key_state.h"

namespace tev::tuning {

// --- layout ---
enum class Shown { AsDesigned, Hidden, Visible };

struct FraLayoutRow {
  std::string_view control;  // a control, or a control array element as "name(index)"
  Shown online;
  Shown offline;
};

// vSetFraLayout's table.
std::span<const FraLayoutRow> fraLayoutTable();
// Whether `control` shows in the layout, given how it was designed.
bool layoutShows(const FraLayoutRow& row, bool boOnline, bool designed);

// --- widths (twips) ---
inline constexpr std::int32_t kFraNormalWidth = 9435;
inline constexpr std::int32_t kFraSettingWidth = 12150;
inline constexpr std::int32_t kFraLogWidth = 14730;
// The design size.
inline constexpr std::int32_t kFraDesignWidth = 14670;
inline constexpr std::int32_t kFraDesignHeight = 7080;

// tbSetting pressed: Esc is sampled, pending events run (`pump`), then left
// Ctrl and Shift; the log area shows only with all three down. A key counts
// as down when it is down or was pressed since its previous query.
std::int32_t settingWidth(windows::KeySource& keys, const std::function<void()>& pump);

// --- drops ---
inline constexpr std::int32_t kMsgBadDrop = 36;

struct DropPlan {
  // Message 36 to show instead of any load; `programTitle` says whether its
  // title is the program's (too many files, two of a kind) or the window's
  // caption (two files that are not one CSV and one parameter file).
  bool refused = false;
  bool programTitle = false;
  std::string paramFile;  // loaded first
  std::string csvFile;
};

DropPlan classifyDrop(const std::vector<std::string>& files);

}  // namespace tev::tuning
