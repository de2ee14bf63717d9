#pragma once
// The parameter monitor's behaviour without widgets: its four sources (kept
// in M_PARAM.DAT, param_monitor_sources.h), the source lists and the number
// typed into them, and the stream of the four numbers with their display
// formats.
//
// The first activation reads status word 1 (so that the hidden flag is
// current), then gives each list its starting number (a stand-in for a
// monitor the drive lacks) and its rows; a failed read leaves the word as
// last stored. The read lets window events run; when the window began to
// close meanwhile, nothing is taken. A choice made in a list replaces the
// stand-in for good. START takes the display format of each number, then
// starts the stream of the four numbers. At close the choices are stored,
// and a failed save is ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tool/services/model/list_rows.h"
#include "tool/terminal/monitor_link.h"
#include "tool/terminal/param_monitor_sources.h"

namespace tev::terminal {

class ParamMonitorModel {
 public:
  static constexpr std::size_t kSources = 4;

  // `drive`: the definitions the lists and formats come from; `closing`:
  // whether the window has begun to close.
  ParamMonitorModel(MonitorLink& link, const model::DriveModel& drive, std::function<bool()> closing);

  // Load: the choices stored in `folder` (the defaults when the file is
  // missing or cannot be read).
  void load(const std::filesystem::path& folder);
  // Unload: stores the choices in `folder`; a failed save is ignored.
  void save(const std::filesystem::path& folder) const;

  // The first activation: reads status word 1, then makes each list's rows
  // with its starting number selected; false when the window began to close
  // during the read (nothing taken).
  bool fillLists();
  const model::ListRows& rows(std::size_t list) const { return rows_[list]; }

  // A number chosen in list `list`.
  void choose(std::size_t list, std::int32_t number);
  // List `list` got the focus: the typed number starts anew.
  void startTyping(std::size_t list) { typed_[list].clear(); }
  // A digit typed into list `list`: the row to select, if any begins with
  // the number typed so far.
  std::optional<std::size_t> typeDigit(std::size_t list, char digit);

  // START: takes each source's display format, then starts the stream of the
  // four numbers; 0 when it runs.
  std::int32_t start();
  // STOP: the stream's stop; 0 when it stopped.
  std::int32_t stop() { return link_.stopStream(); }
  // A stop refused at close: the program's stop keeper takes the stream over.
  void keepRefusedStop() { link_.keepRefusedStop(); }
  // The link ended the stream: the program's stop keeper stops it.
  void stopEndedStream(const std::string& job) { link_.stopEndedStream(job); }
  // A drawn record's four values, each in its source's display format.
  std::array<std::string, kSources> valueTexts(const std::array<std::int32_t, kSources>& values) const;

  // wSourceNo(0..4).
  const SourceNumbers& sources() const { return sources_; }
  // wSourceFormat(0..3), as taken at the last START.
  const std::array<std::int32_t, kSources>& formats() const { return formats_; }

 private:
  MonitorLink& link_;
  const model::DriveModel& drive_;
  std::function<bool()> closing_;
  SourceNumbers sources_ = kDefaultSources;
  // The numbers as loaded, and the lists that start with a stand-in for a
  // number the drive lacks (the loaded number is stored back for them).
  SourceNumbers stored_ = kDefaultSources;
  std::array<bool, kSources> standIn_{};
  std::array<model::ListRows, kSources> rows_{};
  std::array<std::string, kSources> typed_{};
  std::array<std::int32_t, kSources> formats_{};
};

}  // namespace tev::terminal
