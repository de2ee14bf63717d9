#pragma once
// The terminal's reference lists without widgets: the parameter list
// frmTermParam, its list-view form frmTermParamEx, the monitor list
// frmTermMon and the command list frmTermCom.
//
// At load the parameter and monitor lists read status word 1 for the hidden
// rule (a failed read leaves the word the program last knew); the model then
// gives the rows, each keeping its number, and the row to preselect: the one
// of the remembered number (never an extended monitor; the list view
// preselects nothing). A choice (Click) gives what the pane shows of the
// entry and remembers its number in the settings (wLastParamNo, wLastMonNo
// for a standard monitor, wLastComNo); a read (DblClick, Enter) gives the
// value line: a standard number read from the drive (a failed read shows
// "=error" after the prompt, never a value), an extended monitor by its
// formula through the program's parameter reader.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/services/common/drive_globals.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/model/drive_model.h"
#include "tool/terminal/reference_lists.h"

namespace tev::terminal {

enum class ReferenceKind {
  Parameters,     // frmTermParam
  Monitors,       // frmTermMon
  ParameterView,  // frmTermParamEx
  Commands,       // frmTermCom
};

// The drive operations of the lists (the link wrappers on the channel in use).
class ReferenceListLink {
 public:
  virtual ~ReferenceListLink() = default;
  // GetStatusReg1: its result, and status word 1 as the program then knows it
  // (the last known word when the read failed).
  virtual std::int32_t readStatusWord1(std::uint32_t& word) = 0;
  // csAmpGetParam of `number`: the answer's prompt (the error answer's text),
  // with the value's display format and the value; `result` 0 when read.
  virtual std::string readValue(std::int32_t number, std::int32_t& format, std::int32_t& value,
                                std::int32_t& result) = 0;
};

// The program's data the lists read, and the settings that remember the choice.
struct ReferenceListSources {
  const model::DriveModel& model;
  services::AppSettings& settings;
  const services::DriveGlobals& drive;  // the drive kind value of the extended monitors
};

class ReferenceListModel {
 public:
  ReferenceListModel(ReferenceKind kind, ReferenceListSources sources, ReferenceListLink& link)
      : kind_(kind), sources_(sources), link_(link) {}

  // Load: the status read (not for the command list) and the rows.
  void load();

  ReferenceKind kind() const { return kind_; }
  // The rows of a list box (the parameter, monitor and command lists).
  const std::vector<ReferenceRow>& rows() const { return rows_; }
  // The items of the list view.
  const std::vector<ReferenceItem>& items() const { return items_; }
  // The row of the remembered number, or -1.
  std::int32_t preselectedRow() const { return preselected_; }

  // Click: what the pane shows of the entry `number` (the memo alone for a
  // command), remembered; nothing, and nothing remembered, when the list has
  // no such entry.
  std::optional<ReferenceInfo> choose(std::int32_t number);
  // DblClick, Enter: the value line of the entry `number`; "" in the command list.
  std::string valueLineOf(std::int32_t number);

 private:
  bool parameters() const { return kind_ == ReferenceKind::Parameters || kind_ == ReferenceKind::ParameterView; }

  ReferenceKind kind_;
  ReferenceListSources sources_;
  ReferenceListLink& link_;
  std::vector<ReferenceRow> rows_;
  std::vector<ReferenceItem> items_;
  std::int32_t preselected_ = -1;
};

}  // namespace tev::terminal
