#pragma once
// frmViewText, the offline text viewer: a saved data file shown as text
// while no port is open. The four maintenance buttons of the main window
// open it (modeless, without owner) or give it the focus. It takes no menu
// slot, talks to no drive and changes no data of the program: Open chooses a
// file in the family's PARAM folder, a drop takes the first dropped file of
// the data-file kinds. The title is "---" until a file is shown, then the
// file's path. The window is never smaller than 6360 x 3570 twips; the Open
// button keeps its distance from the right edge and the text fills the rest.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tool/ui/tool_window.h"

namespace tev::shell {
class ProgramContext;
}
namespace tev::ui {
class RichTextBox;
}

class QPushButton;

namespace tev::maintenance {

inline constexpr std::int32_t kTextViewerFilter = 6302;
inline constexpr std::int32_t kViewerMinWidth = 6360;  // twips
inline constexpr std::int32_t kViewerMinHeight = 3570;

// The viewer's sizes at load and the places they give at a window size, in
// one unit (the window uses pixels).
struct ViewerMeasure {
  int openOffset = 0;    // window width - cmdOpen's left edge
  int widthMargin = 0;   // window width - txtView's width
  int heightMargin = 0;  // window height - txtView's height
};
struct ViewerLayout {
  int openLeft = 0;
  int textWidth = 0;
  int textHeight = 0;
  friend bool operator==(const ViewerLayout&, const ViewerLayout&) = default;
};
// The places for a window of `width` x `height`, at least the minimum.
ViewerLayout layoutViewer(const ViewerMeasure& measure, int width, int height, int minWidth, int minHeight);

// The first of `files` a drop shows: its name ends in .prm, .ioc, .tbl,
// .wha, .csv or .cnd in any case; "" when none does.
std::string viewerDropFile(const std::vector<std::string>& files);

class TextViewerWindow : public ui::ToolWindow {
  Q_OBJECT
 public:
  explicit TextViewerWindow(shell::ProgramContext& context);
  ~TextViewerWindow() override;

  // Shows the file's text with its path as the title. An empty path does
  // nothing; a file that cannot be read changes nothing and says so
  // (message 6); an EUC file (refused by the reader with its own message)
  // empties the view and takes the path as title.
  void vShowTextFile(const std::string& path);
  void openCommand();
  // What a drop does with its files: true when it showed one.
  bool dropFiles(const std::vector<std::string>& files);

  const std::string& csLastFile() const { return csLastFile_; }
  QString viewText() const;
  ui::RichTextBox* textView() const { return txtView_.get(); }
  QPushButton* openButton() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layOut();

  shell::ProgramContext& context_;
  std::unique_ptr<ui::RichTextBox> txtView_;
  std::string csLastFile_;
  ViewerMeasure measure_;
};

}  // namespace tev::maintenance
