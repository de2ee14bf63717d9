#pragma once
// Page 1 of the parameter editor: the register page. The option buttons
// optReg(0..8) with their hex boxes txtReg(0..8) at the left, the sheet frames
// fReg(0..8) to their right (each with its heading Label5 and one row per bit
// field), and the page's write button cmdRegist(1); all built from the
// register tables by the window builder. A thin view over RegisterPageModel.

#include <QObject>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "tool/params/editor_view.h"
#include "tool/params/register_page_model.h"
#include "tool/params/register_tables.h"
#include "tool/ui/cut_text_tip.h"
#include "tool/ui/window_builder.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tev::params {

class SetParamWindow;

// The face of the hex boxes: the fixed-pitch Japanese face at 9 points (boxes
// 0 to 6 then take the list font at load).
inline constexpr char kHexFontFamily[] = "Noto Sans Mono CJK JP";
inline constexpr int kHexFontPoints = 9;
inline constexpr std::int32_t kRegistTextId = 4083;

class RegisterPage : public QObject, public EditorPage, private RegisterView {
  Q_OBJECT
 public:
  RegisterPage(SetParamWindow& window, QWidget* frame);
  ~RegisterPage() override;

  RegisterPageModel& model() { return model_; }
  QWidget* widget() const { return page_; }

  // The page's controls by name and index (the sheets' rows included).
  QRadioButton* option(std::int32_t sheet) const;
  QLineEdit* hexBox(std::int32_t sheet) const;
  QWidget* sheetFrame(std::int32_t sheet) const;
  QPushButton* registButton() const;
  // The label and the box of a row (position on its sheet, 0 for row 1).
  QLabel* rowLabel(std::int32_t sheet, std::int32_t row) const;
  QWidget* rowBox(std::int32_t sheet, std::int32_t row) const;
  QComboBox* choiceBox(std::int32_t sheet, std::int32_t row) const;
  QLineEdit* numberBox(std::int32_t sheet, std::int32_t row) const;

  // EditorPage.
  void load() override;
  void show() override;
  void shown() override;
  void redraw() override;

  // vFillRegLists: every choice box filled with its list, in the fill order.
  void vFillRegLists();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // RegisterView.
  void setHexText(std::int32_t sheet, const std::string& text) override;
  void setOptionVisible(std::int32_t sheet, bool visible) override;
  void setSheetVisible(std::int32_t sheet, bool visible) override;
  std::int32_t selectedOption() const override;
  void selectChoice(std::int32_t sheet, std::int32_t row, std::int32_t value) override;
  void setNumberText(std::int32_t sheet, std::int32_t row, const std::string& text) override;
  void setNumberTip(std::int32_t sheet, std::int32_t row, const std::string& tip) override;
  void setRowVisible(std::int32_t sheet, std::int32_t row, bool visible) override;
  void setRowCaption(std::int32_t sheet, std::int32_t row, std::int32_t textId) override;
  void moveRow(std::int32_t sheet, std::int32_t row, std::int32_t place) override;
  std::string validateNumber(std::int32_t sheet, std::int32_t row, std::int32_t code, std::int32_t maxLength,
                             std::int32_t minimum, std::int32_t maximum, std::int32_t previous) override;

  void buildSheets();
  void connectControls();

  SetParamWindow& window_;
  QPointer<QWidget> page_;
  ui::ControlMap controls_;
  std::array<ui::ControlMap, reg::kSheetCount> sheetControls_;
  ui::CutTextTips* cutTips_ = new ui::CutTextTips(this);
  RegisterPageModel model_;
};

// The page maker of page 1 (PageMaker of set_param_window.h).
std::unique_ptr<EditorPage> makeRegisterPage(SetParamWindow& window, QWidget* frame);

}  // namespace tev::params
