#pragma once
// frmSetTableEdit, the modal editor of one operation-table entry. It works on
// a private decoded copy of entry hTableNo (udEditEntry, taken from the drive
// copy while the port is open, else from the file copy); each choice list
// and value box edits one field of it, and the three preview boxes show the
// words it encodes to. OK checks the copy, encodes it and, with the port
// open, writes it to the drive; with the port closed it hands the words back
// through the table set. Close writes nothing.
//
// How another window opens it (the table list window's Edit and
// double-click, the servo tuning wizard's table buttons):
//
//   const bool changed = tables::editTableEntry(context, set, no, boEdit, owner);
//
//   `set`     the program's table set (installTablesWindows returns it, or the
//             one the list window works on); it carries the contract:
//             boRedraw is cleared, hTableNo := `no` (0..64) and boEdit :=
//             `boEdit` before the editor opens.
//   `boEdit`  the register choices (type, M, M parameter, in-position,
//             continue, next table) may be changed; the list window passes
//             no < 60, the wizard always true.
//   `owner`   the window the editor is modal over and centred on.
//   result    set.boRedraw after the editor closed: true when OK stored the
//             entry. Port open: the entry is already in the drive; the opener
//             reads the tables again. Port closed: set.hReg, set.hParam0 and
//             set.wParam1 hold the new words (16-bit words held signed); the
//             opener applies them (TableListModel::applyStep). False: Close,
//             or every OK failed; nothing was written.
//   set.boWorkEnding
//             with a true result: the write was asked to end the drive work
//             (Stop or the close of the main window waits for it); the
//             opener reads nothing more.
//
// The call returns when the editor has closed; it runs a nested event loop.

#include <cstdint>
#include <memory>

#include "tool/shell/windows/qt/common_dialog.h"
#include "tool/tables/entry_frames_view.h"

class QComboBox;
class QLineEdit;

namespace tev::shell {
class ProgramContext;
}

namespace tev::tables {

class ProgramEntryLink;
class TableSet;

// Messages of OK: the drive refused the entry (the lost link has its own,
// shell::kMsgWriteLinkLost); the entry is incomplete; a field holds a value
// its bits cannot carry (its name and range filled in).
inline constexpr std::int32_t kMsgEntryRefused = 11;
inline constexpr std::int32_t kMsgEntryIncomplete = 12;
inline constexpr std::int32_t kMsgEntryOutOfRange = 82;

// Opens the editor as described above; returns set.boRedraw.
bool editTableEntry(shell::ProgramContext& context, TableSet& set, std::int32_t no, bool boEdit, QWidget* owner);

class SetTableEditDialog : public windows::CommonDialog {
  Q_OBJECT
 public:
  // Loads entry set.hTableNo with set.boEdit; the caller runs exec().
  SetTableEditDialog(shell::ProgramContext& context, TableSet& set, QWidget* owner);
  ~SetTableEditDialog() override;

  const model::DecodedTableEntry& entry() const { return edit_.udEditEntry; }
  bool busy() const { return edit_.boEditBusy; }
  QComboBox* list(const char* name, std::int32_t index = -1) const;
  QLineEdit* box(const char* name, std::int32_t index = -1) const;

  // cmdOK and cmdClose.
  void ok();
  void closeEditor();
  // The lost-focus step of value box txtData(index) (also Enter in it): its
  // leading number into the field, then the words and the fields shown again
  // without a drive read. An empty box stays empty, for OK to name.
  void dataLostFocus(std::int32_t index);

  // A row of the change-handler table.
  struct Handler;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void load();
  void connectHandlers();
  void changed(const Handler& handler);
  void refresh(const char* steps);
  void nextTableList();
  bool tableFormat() const;
  EntryListSources sources() const;

  shell::ProgramContext& context_;
  TableSet& set_;
  EntryEdit edit_;
  std::unique_ptr<ProgramEntryLink> drive_;
};

}  // namespace tev::tables
