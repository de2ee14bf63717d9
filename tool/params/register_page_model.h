#pragma once
// The register page (page 1 of the parameter editor) without widgets: the hex
// view with the visibility of the interface-specific options, the decode of a
// register word into its sheet with the sheet-specific captions and rows, the
// change of a choice box and the leave of a number box, which write one field
// of the register's edited value and mark it changed. The page's widgets
// implement RegisterView. UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "tool/params/register_tables.h"

namespace tev::services {
struct AppSettings;
struct DriveGlobals;
}  // namespace tev::services
namespace tev::shell {
class LinkWrappers;
struct LinkRegisters;
}  // namespace tev::shell

namespace tev::params {

class ParamEditor;

// What the page model does on its widgets. `row` is the row's position on its
// sheet (0 for row 1).
class RegisterView {
 public:
  virtual ~RegisterView() = default;
  virtual void setHexText(std::int32_t sheet, const std::string& text) = 0;
  // optReg(sheet) and txtReg(sheet).
  virtual void setOptionVisible(std::int32_t sheet, bool visible) = 0;
  // fReg(sheet).
  virtual void setSheetVisible(std::int32_t sheet, bool visible) = 0;
  // The option button that is selected, or -1.
  virtual std::int32_t selectedOption() const = 0;
  // vSelectListByNo on the row's choice box (its change handler follows).
  virtual void selectChoice(std::int32_t sheet, std::int32_t row, std::int32_t value) = 0;
  virtual void setNumberText(std::int32_t sheet, std::int32_t row, const std::string& text) = 0;
  virtual void setNumberTip(std::int32_t sheet, std::int32_t row, const std::string& tip) = 0;
  // The row's label and box.
  virtual void setRowVisible(std::int32_t sheet, std::int32_t row, bool visible) = 0;
  virtual void setRowCaption(std::int32_t sheet, std::int32_t row, std::int32_t textId) = 0;
  // Puts the row's label and box at the vertical place of row `place`.
  virtual void moveRow(std::int32_t sheet, std::int32_t row, std::int32_t place) = 0;
  // vValidateTextCtrl on the row's number box (size code, maximum length,
  // range, previous value); the box's text after the check.
  virtual std::string validateNumber(std::int32_t sheet, std::int32_t row, std::int32_t code, std::int32_t maxLength,
                                     std::int32_t minimum, std::int32_t maximum, std::int32_t previous) = 0;
};

// What the page reads of the program.
struct RegisterSources {
  shell::LinkWrappers& wrappers;
  shell::LinkRegisters& registers;
  const services::AppSettings& settings;
  const services::DriveGlobals& drive;
};

// The status bit that shows #120's option.
inline constexpr std::int32_t kStatusSecretOpen = 0x10;
// The interfaces whose options show: CC-Link (#119), MECHATROLINK-II (#82, #83).
inline constexpr std::int32_t kInterfaceCcLink = 1;
inline constexpr std::int32_t kInterfaceMechatrolink = 3;
inline constexpr std::int32_t kFamilyL6 = 1;
// The size code of the number boxes' check: 16-bit signed decimal.
inline constexpr std::int32_t kNumberSizeCode = 2;

class RegisterPageModel {
 public:
  RegisterPageModel(ParamEditor& editor, RegisterSources sources, RegisterView& view);

  // The register word a sheet shows (the edited value of its parameter).
  std::int32_t word(std::int32_t sheet) const;
  // The field value of a row in its register word.
  std::int32_t fieldValue(std::int32_t sheet, std::int32_t row) const;
  bool updating() const;

  // The option buttons whose sheets the drive has (by status word 1 and the
  // interface); the others are hidden.
  bool optionShown(std::int32_t sheet) const;

  void vShowRegHex();
  void vShowRegPage(std::int32_t sheet);
  // Click of optReg(k).
  void optionClicked(std::int32_t sheet);
  // The sheet of the selected option decoded again (after page 1 is chosen or read).
  void showSelected();

  // Change of a choice box, after its tool tip was set: `value` is the
  // selected entry's number, none without a selection.
  void choiceChanged(std::int32_t sheet, std::int32_t row, std::optional<std::int32_t> value);
  // Loss of focus of a number box.
  void numberLeft(std::int32_t sheet, std::int32_t row);

 private:
  void store(std::int32_t sheet, std::int32_t word);
  void sheetSteps(std::int32_t sheet);

  ParamEditor& editor_;
  RegisterSources sources_;
  RegisterView& view_;
};

}  // namespace tev::params
