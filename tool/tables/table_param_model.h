#pragma once
// frmSetTableParam without widgets: the one-parameter dialog behind the
// entry editor's set buttons (positioning width 90-97, acceleration 72-75,
// deceleration 76-79, speed 64-71). Load reads the parameter; OK checks the
// typed value against the parameter's range and its final check and, when
// it differs from the drive value, writes it inside the protected-parameter
// bracket; Close never writes.
//
// A value the box cannot take falls back to the drive value as read at load
// (after a failed read, the value table's drive value), never to an edit
// left in the value table by the parameter editor, so the dialog writes only
// what the user typed. A refused opening of the protected parameters or a
// refused write shows message 11 (the lost link's message when the link to
// the drive was lost); a refused closing after the write shows message 47.
// The write holds the program's drive work from the opening of the
// protected parameters to their closing.

#include <cstdint>
#include <string>

#include "tool/shell/context/job_registry.h"

namespace tev::shell {
class LinkWrappers;
struct ConnectionState;
struct LinkRegisters;
}  // namespace tev::shell
namespace tev::model {
class DriveModel;
}

namespace tev::tables {

// Messages of the dialog.
inline constexpr std::int32_t kMsgParamWriteRefused = 11;
inline constexpr std::int32_t kMsgProtectedNotClosed = 47;
inline constexpr std::int32_t kTextParamCaption = 4195;
// The write as drive work: "Write of parameter #%1".
inline constexpr std::int32_t kTextWorkParamWrite = 7218;

// The set buttons: the parameter a choice of their list stands for.
enum class SetButton { Seitei, AccSel, DecSel, SpeedSel };
std::int32_t setButtonParam(SetButton button, std::int32_t choice);

class TableParamView {
 public:
  virtual ~TableParamView() = default;
  // txtName and its tool tip.
  virtual void showLabel(const std::string& text) = 0;
  // txtData's text, and its tool tip.
  virtual void showValue(const std::string& text) = 0;
  virtual void setValueToolTip(const std::string& text) = 0;
  virtual std::string valueText() const = 0;
  virtual void tell(std::int32_t message) = 0;
  virtual void closeDialog() = 0;
};

struct TableParamSources {
  shell::LinkWrappers& wrappers;
  const std::int32_t& channel;
  const std::int32_t& statusReg1;  // status word 1 as the wrappers last read it
  model::DriveModel& model;
  const shell::ConnectionState& connection;
  const shell::LinkRegisters& registers;
  shell::JobRegistry& work;
};

class TableParamModel {
 public:
  TableParamModel(TableParamSources sources, TableParamView& view, std::int32_t hNo);

  std::int32_t hNo() const { return hNo_; }
  // Load: the read of the parameter and the boxes.
  void load();
  // OK; nothing while the load runs.
  void ok();
  bool changed() const { return changed_; }

 private:
  void write(std::int32_t value);

  TableParamSources src_;
  TableParamView& view_;
  std::int32_t hNo_;
  bool loading_ = false;
  bool changed_ = false;
  std::int32_t fallback_ = 0;
};

}  // namespace tev::tables
