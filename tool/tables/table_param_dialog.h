#pragma once
// frmSetTableParam, the modal one-parameter dialog of the entry editor's set
// buttons: a thin view over TableParamModel (table_param_model.h). The
// caller makes it for parameter hNo, runs it with exec() and reads the
// parameter's drive value from the value table afterwards.

#include <memory>

#include "tool/shell/windows/qt/common_dialog.h"
#include "tool/tables/table_param_model.h"

class QLineEdit;

namespace tev::tables {

class TableParamDialog : public windows::CommonDialog, private TableParamView {
  Q_OBJECT
 public:
  TableParamDialog(TableParamSources sources, std::int32_t hNo, QWidget* owner);

  TableParamModel& model() { return model_; }
  QLineEdit* nameBox() const;
  QLineEdit* valueBox() const;

 private:
  void showLabel(const std::string& text) override;
  void showValue(const std::string& text) override;
  void setValueToolTip(const std::string& text) override;
  std::string valueText() const override;
  void tell(std::int32_t message) override;
  void closeDialog() override;

  TableParamModel model_;
};

}  // namespace tev::tables
