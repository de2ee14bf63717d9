#pragma once
// The parameter areas of the operation-table entry editor as controls: the
// six stacked parameter-0 frames fParam0(0..5) and the four parameter-1
// frames fParam1(0..3) with their fields, captions, value boxes and set
// buttons as one control table, and the procedures that put the Qt-free
// field logic onto them: vFillChoiceLists, vShowFrames (entry_frames.h),
// vShowFields (entry_fields.h), vSetEditEnable, and the controls as the
// completeness check (entry_check.h) reads them. The editor dialog adds its
// register frame, preview boxes, txtNo, OK and Close to the same table.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/tables/entry_check.h"
#include "tool/tables/entry_choices.h"
#include "tool/tables/entry_fields.h"
#include "tool/tables/entry_frames.h"
#include "tool/tables/entry_words.h"
#include "tool/ui/control_table.h"
#include "tool/ui/window_builder.h"

class QComboBox;

namespace tev::model {
class DriveModel;
class TableModel;
struct ValueTables;
}

namespace tev::tables {

class TableSet;

// The height of the parameter-0 and parameter-1 areas (twips).
inline constexpr std::int32_t kParam0AreaHeight = 3960;
inline constexpr std::int32_t kParam1AreaHeight = 1815;
inline constexpr std::int32_t kParamAreaWidth = 9315;

// The control table of both parameter areas, the parameter-0 frames at
// (left, top) and the parameter-1 frames below them.
std::vector<ui::ControlRow> entryParamControls(std::int32_t left, std::int32_t top);

// The editor's controls as the completeness check reads them.
class EntryControlsView final : public EntryFieldsView {
 public:
  explicit EntryControlsView(const ui::ControlMap& controls) : controls_(controls) {}
  std::optional<std::int32_t> selectedPosition(const EntryControl& list) const override;
  std::optional<std::int32_t> selectedValue(const EntryControl& list) const override;
  std::string text(const EntryControl& box) const override;
  void focus(const EntryControl& control) override;

 private:
  const ui::ControlMap& controls_;
};

// The sources of the lists vShowFields refills.
struct EntryListSources {
  const model::DriveModel& model;
  const TableSet& tables;  // MakeTableList2 for cmbTableNo
  std::int32_t language = 1;
  std::int32_t statusReg1 = 0;
};

// The value boxes txtData(0..2).
inline constexpr std::size_t kEntryValueBoxes = 3;

// The editor's working entry, the entry as it came (its words keep the bits
// no field shows, entry_words.h), and its busy guard: while boEditBusy is
// set the editor's change handlers, OK and the set buttons do nothing.
// `emptied` marks the value boxes the user emptied: such a box shows no
// number, whatever refreshes it, until a number is typed into it, so that OK
// finds it empty (message 12) instead of taking a value the user cleared.
struct EntryEdit {
  model::DecodedTableEntry udEditEntry;
  EntryOrigin origin;
  bool boEditBusy = false;
  std::array<bool, kEntryValueBoxes> emptied{};
};

// Sets boEditBusy for its lifetime and clears it at the end (also when the
// caller had set it: the refresh procedures clear it on return).
class EditBusy {
 public:
  explicit EditBusy(EntryEdit& edit) : edit_(edit) { edit_.boEditBusy = true; }
  ~EditBusy() { edit_.boEditBusy = false; }
  EditBusy(const EditBusy&) = delete;
  EditBusy& operator=(const EditBusy&) = delete;

 private:
  EntryEdit& edit_;
};

// vShowFrames and vShowFields of the editor: the frames, and the fields with
// the drive reads of the selectors (`reads` Skip: without them, the value
// boxes beside the selectors keep what they show), both under boEditBusy. An
// emptied value box stays empty.
enum class EntryReads { Run, Skip };
void vShowFrames(EntryEdit& edit, const ui::ControlMap& controls, bool tableFormat);
void vShowFields(EntryEdit& edit, const ui::ControlMap& controls, bool tableFormat, bool portOpen, EntryDrive& drive,
                 const EntryListSources& sources, EntryReads reads = EntryReads::Run);
// vShowEntryWords: txtReg, txtP0 and txtP1 (those the table holds) from the
// words OK writes (editedWords under `codec`'s table format); an emptied
// value box counts as 0 there.
void vShowEntryWords(const EntryEdit& edit, const ui::ControlMap& controls, const model::TableModel& codec);

// The set buttons cmdSeitei(0|5), cmdAccSel(0|5), cmdDecSel(0|5) and
// cmdSpeedSel(0): nothing while boEditBusy is set; otherwise `open` runs the
// one-parameter dialog for the parameter the list beside the button chooses
// (no choice: nothing), and afterwards the value box of the same index shows
// the parameter's drive value from `values`.
void connectSetButtons(const ui::ControlMap& controls, EntryEdit& edit, const model::ValueTables& values,
                       std::function<void(std::int32_t hNo)> open);

// vFillCodeList: one line per present operation-type name, the line of
// `type` selected (none when the type has no name).
void vFillCodeList(QComboBox* list, const model::TableModel& names, std::int32_t language, std::int32_t type);
// vFillYesNoList: the two lines "No" (0) and "Yes" (1), the flag's selected.
void vFillYesNoList(QComboBox* list, bool flag, std::int32_t language, const TextOf& text);
// vFillChoiceLists: every fixed list, nothing selected.
void vFillChoiceLists(const ui::ControlMap& controls, std::int32_t language, const TextOf& text);
// vShowFrames on the controls.
void applyFrames(const ui::ControlMap& controls, const FrameChoice& frames);
// vShowFields on the controls: the plan, with the value boxes' texts of its
// reads (runEntryReads).
void applyFields(const ui::ControlMap& controls, const FieldPlan& plan, const std::vector<std::string>& readTexts,
                 const EntryListSources& sources);
// vSetEditEnable: the register fields follow boEdit (those the table holds),
// the fourteen value boxes and set buttons are shown only while the port is open.
void vSetEditEnable(const ui::ControlMap& controls, bool boEdit, bool portOpen);

}  // namespace tev::tables
