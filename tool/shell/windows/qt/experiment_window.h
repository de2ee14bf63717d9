#pragma once
// frmTest, the developers' experiment window (experiment_model.h): loose test
// functions over the data model, written into a Unicode text box, with a
// list-view demonstration. Its texts are fixed. No control of the program
// makes its opener visible.

#include <QWidget>

#include "tool/ui/destroy_guard.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

class QComboBox;
class QTreeWidget;

namespace tev::ui {
class RichTextBox;
}

namespace tev::windows {

class ShellAccess;

class ExperimentWindow : public QWidget {
  Q_OBJECT
 public:
  // Shown without modality; it deletes itself when it closes, once nothing
  // may still hold it (ui::DestroyGuard).
  ExperimentWindow(ShellAccess& access, QWidget* owner);
  ~ExperimentWindow() override;

  // The text box's text.
  QString text() const;
  QComboBox* combo() const { return combo_; }
  QTreeWidget* listView() const { return list_; }

  // The buttons' work, also reachable without clicking (the file buttons with
  // the file already chosen).
  void loadDefinitionFile(const std::filesystem::path& path);  // cmdLoad
  void loadDataFile(const std::filesystem::path& path);        // cmdPrmLoad
  void listWorkingList();                                       // CommandButton1
  void listViewerFlags();                                       // CommandButton2
  void fillComPorts();                                          // CommandButton3
  void listMissingNumbers();                                    // CommandButton4
  void repairValues();                                          // CommandButton5
  void listViewTest();                                          // Command1

  // How Command2 opens the extended parameter terminal (frmTermParamEx) by
  // name; the program sets its window catalog.
  using WindowOpener = std::function<QWidget*(std::string_view name, QWidget* owner)>;
  static void setWindowOpener(WindowOpener opener);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ShellAccess& access_;
  ui::DestroyGuard destroyGuard_;
  std::filesystem::path chooseFile();
  void setText(const QString& text);
  void showReadFailure();

  std::unique_ptr<ui::RichTextBox> box_;
  QComboBox* combo_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QSize boxMargins_;            // the window's size minus the text box's
  std::string lastFile_;        // the file last loaded by cmdLoad
};

}  // namespace tev::windows
