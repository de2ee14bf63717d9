#pragma once
// frmViewText, the offline text viewer, as a stand-in until the maintenance
// windows bring their own: a saved data file chosen in the file dialog (or
// dropped on the window) shown as plain text. It takes no menu slot, locks no
// menu, talks to no drive and changes no data.

#include <QString>
#include <QWidget>
#include <filesystem>

class QPlainTextEdit;

namespace tev::windows {

class ViewTextWindow : public QWidget {
  Q_OBJECT
 public:
  // Shown without modality and without owner; it deletes itself when it
  // closes.
  ViewTextWindow();
  ~ViewTextWindow() override;

  // Shows the file's text; false (and the text box emptied) when it cannot
  // be read.
  bool showFile(const std::filesystem::path& path);
  QString text() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void chooseFile();

  QPlainTextEdit* text_;
};

}  // namespace tev::windows
