#pragma once
// Page 2 of frmSetParam, the parameter list by group: the group combo
// cmbParam, the edit box txtParam with its caption, the page's Regist button
// cmdRegist(2), the grid lstParam over the records of RsParam and the hint
// line, on frame fParam(2). A thin view over ListPageModel.

#include <QObject>
#include <memory>

#include "tool/params/editor_view.h"
#include "tool/params/list_page_model.h"
#include "tool/ui/window_builder.h"

class QComboBox;
class QLineEdit;

namespace tev::ui {
class RecordGrid;
class RecordGridModel;
}  // namespace tev::ui

namespace tev::params {

class SetParamWindow;

class ListPage : public QObject, public EditorPage, private ListPageView {
  Q_OBJECT
 public:
  ListPage(SetParamWindow& window, QWidget* frame);
  ~ListPage() override;

  ListPageModel& model() { return model_; }
  QComboBox* groupCombo() const;
  QLineEdit* valueBox() const;
  ui::RecordGrid* grid() const;
  ui::RecordGridModel* records() const { return records_.get(); }

  // EditorPage.
  void load() override;
  void show() override { model_.show(); }
  void redraw() override { model_.redraw(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ListPageView.
  void showRecords(const std::vector<ListRecord>& records) override;
  void updateRecord(std::int32_t row, const std::string& data) override;
  std::int32_t currentRow() const override;
  void setBox(const std::string& text, const std::string& toolTip) override;
  void setBoxText(const std::string& text) override;
  std::int32_t selectedGroup() const override;

  SetParamWindow& window_;
  QWidget* body_;
  ui::ControlMap controls_;
  std::unique_ptr<ui::RecordGridModel> records_;
  ListPageModel model_;
};

}  // namespace tev::params
