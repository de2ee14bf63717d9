#pragma once
// Page 2 of the parameter editor without widgets: the group combo's rows, the
// records of the grid for a group (number, the alias or the name where there
// is none, edited value in decimal), the edit box's text and tool tip for the
// selected row, the Enter step (the typed-number check, the parameter's own
// check, online a write at once with the option flags 0, 0, 0, offline the
// value table and a page read), leaving the box, and vSetListValue. The Qt
// page (list_page.h) shows it. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "tool/params/param_editor.h"

namespace tev::params {

// One row of the group combo: the title in the UI language and the group
// index (column 2).
struct GroupRow {
  std::string title;
  std::int32_t group = 0;
};

// vMakeGroupCombo: one row per group whose file was found, in ascending group
// index; the title by `language` (0 Japanese, 2 and 3 the Chinese ones, any
// other the English).
std::vector<GroupRow> vMakeGroupCombo(const model::ParamGroups& groups, std::int32_t language);

// One record of the grid (fields "No", "Prompt", "Data").
struct ListRecord {
  std::int32_t no = 0;
  std::string prompt;
  std::string data;
};

// Texts of the page.
inline constexpr std::int32_t kTextBoxCaption = 4003;
inline constexpr std::int32_t kTextHint = 4095;
inline constexpr std::int32_t kTextPromptHeader = 4004;
inline constexpr std::int32_t kTextDataHeader = 4005;
inline constexpr std::int32_t kListRegist = kPageList;

// What the model does on the page's widgets.
class ListPageView {
 public:
  virtual ~ListPageView() = default;
  // Rebuilds the grid: the records, the header, row 1 current and selected
  // (when there is one), the focus on the grid.
  virtual void showRecords(const std::vector<ListRecord>& records) = 0;
  // The "Data" of record `row` (0-based).
  virtual void updateRecord(std::int32_t row, const std::string& data) = 0;
  // The grid's current row: 1 .. records; 0 without a record.
  virtual std::int32_t currentRow() const = 0;
  virtual void setBox(const std::string& text, const std::string& toolTip) = 0;
  virtual void setBoxText(const std::string& text) = 0;
  // The group index of the combo's selected row; -1 without a selection.
  virtual std::int32_t selectedGroup() const = 0;
};

class ListPageModel {
 public:
  ListPageModel(ParamEditor& editor, EditorSources sources, ListPageView& view);

  const std::vector<ListRecord>& records() const { return records_; }

  // The page is shown, or its group chosen: the group change.
  void show();
  void groupSelected(std::int32_t group);
  // The page read's redraw: the grid of the current group.
  void redraw() { vMakeParamGrid(editor_.state().wParamGroupNo); }

  void vMakeParamGrid(std::int32_t group);
  // Row click (grid row, 1-based).
  void rowClicked(std::int32_t row);
  // Enter in txtParam with its text.
  void enter(const std::string& text);
  // txtParam lost the focus.
  void leave();
  void vSetListValue(std::int32_t number, std::int32_t value);

 private:
  void loadBox(std::int32_t row);
  std::int32_t editValue(std::int32_t number) const;

  ParamEditor& editor_;
  EditorSources sources_;
  ListPageView& view_;
  std::vector<ListRecord> records_;
};

}  // namespace tev::params
