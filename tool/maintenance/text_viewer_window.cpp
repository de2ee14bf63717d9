/*
 * Shows one text file at a time in a locked text box, with the file's path as the window title.
 * The Open button and a file drop both end in vShowTextFile, which replaces the text, the title
 * and the remembered path together, or leaves all three alone when the file can't be read. The
 * constructor takes the margins from the design size, and layOut applies them again at each
 * resize.
 */
#include "tool/maintenance/text_viewer_window.h"

#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/text/text_file.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/twips.h"

namespace tev::maintenance {
namespace {

constexpr std::int32_t kTextViewerWindowTextOpen = 6005;
constexpr std::int32_t kMsgUnreadable = 6;

// The text box in twips. The constructor uses these values both to create the box and to work out
// its margins against the size in kLayout, so a change here also changes the margins kept on
// resizing.
constexpr std::int32_t kTextLeft = 120;
constexpr std::int32_t kTextTop = 120;
constexpr std::int32_t kTextWidth = 4455;
constexpr std::int32_t kTextHeight = 2775;

constexpr ui::ControlRow kTextViewerWindowControls[] = {
    {.name = "cmdOpen", .kind = ui::ControlKind::CommandButton, .left = 4680, .top = 120, .width = 1455,
     .height = 375, .textId = kTextViewerWindowTextOpen},
};

constexpr ui::WindowLayout kLayout = {.name = "frmViewText",
                                  .titleTextId = 0,
                                  .width = 6240,
                                  .height = 3060,
                                  .fixedSize = false,
                                  .controls = kTextViewerWindowControls,
                                  .title = "---"};

}  // namespace

// Sizes below the minimum count as the minimum, so the results stop shrinking there: with width
// 300, minWidth 400 and widthMargin 120 the text is 280 wide, not 180.
ViewerLayout layoutViewer(const ViewerMeasure& m, int width, int height, int minWidth, int minHeight) {
  const int w = std::max(width, minWidth);
  const int h = std::max(height, minHeight);
  return {w - m.openOffset, w - m.widthMargin, h - m.heightMargin};
}

// Picks a single file, so the others in the same drop are ignored.
std::string viewerDropFile(const std::vector<std::string>& files) {
  return ui::firstFileEnding(files, {".prm", ".ioc", ".tbl", ".wha", ".csv", ".cnd"});
}

TextViewerWindow::TextViewerWindow(shell::ProgramContext& context)
    : ui::ToolWindow(context.settings, kLayout, ui::ToolWindowOptions{}, nullptr), context_(context) {
  txtView_ = ui::RichTextBox::create(this, "txtView", kTextLeft, kTextTop, kTextWidth, kTextHeight);
  if (txtView_) {
    txtView_->setLocked(true);
    txtView_->setBackColor(QStringLiteral("buttonface"));
    txtView_->setListFontAttr();
    txtView_->setEnabled(true);  // the read-only text can be scrolled and selected
  }
  services::vLocalizeForm(this);
  setWindowTitle(QStringLiteral("---"));
  // The design size lies below the minimum: the window opens at the minimum.
  const QSize design = size();
  const QRect text = ui::twipsRect(kTextLeft, kTextTop, kTextWidth, kTextHeight);
  const QPushButton* open = openButton();
  // Taken before the minimum size and the resize below, because layOut works from these distances
  // and the larger window would give wrong ones. In twips they are 1560 for the button, 1785 for
  // the text width and 285 for its height.
  measure_ = {design.width() - (open ? open->x() : 0), design.width() - text.width(),
              design.height() - text.height()};
  const QSize minimum = ui::twipsSize(kViewerMinWidth, kViewerMinHeight);
  setMinimumSize(minimum);
  resize(minimum.expandedTo(design));
  connect(openButton(), &QPushButton::clicked, this, [this] { openCommand(); });
  setAcceptDrops(true);
  new ui::FileDropFilter(
      this, [] { return true; }, [this](const std::vector<std::string>& files) { return dropFiles(files); });
}

TextViewerWindow::~TextViewerWindow() = default;

QPushButton* TextViewerWindow::openButton() const { return controls().get<QPushButton>("cmdOpen"); }

QString TextViewerWindow::viewText() const { return txtView_ ? txtView_->text() : QString(); }

void TextViewerWindow::vShowTextFile(const std::string& path) {
  // openCommand hands over the chooser's path unchecked; an empty one ends here without a message.
  if (path.empty()) return;
  const services::TextFileResult file = services::csReadTextFile(std::filesystem::path(path));
  if (!file.ok) {
    // Nothing changes; the window's title is a path, so the message goes
    // under the program's title.
    std::string message = services::csGetMsgText(kMsgUnreadable);
    if (!file.error.empty()) message += "\n" + file.error;
    services::wShowMessage(services::uiText(message), services::kMbOk, QString(), this);
    return;
  }
  // An EUC file gives no text: the view is emptied.
  if (txtView_) txtView_->setText(QString::fromUtf16(file.text.data(), static_cast<qsizetype>(file.text.size())));
  // Remembered only after a successful read, and for dropped files too; the next Open passes it to
  // the chooser.
  csLastFile_ = path;
  setWindowTitle(QString::fromStdString(path));
}

void TextViewerWindow::openCommand() {
  const std::string folder = services::dialogFolder(context_.drive.wDriveFamily);
  const std::string path =
      ui::fileChooser().openFile(this, folder, services::csGetLangText(kTextViewerFilter), csLastFile_);
  vShowTextFile(path);
}

bool TextViewerWindow::dropFiles(const std::vector<std::string>& files) {
  const std::string file = viewerDropFile(files);
  if (file.empty()) return false;
  vShowTextFile(file);
  // True means that a file of a known type was found, even if reading it failed; vShowTextFile has
  // then shown the message.
  return true;
}

void TextViewerWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  layOut();
}

void TextViewerWindow::layOut() {
  // A minimized window keeps its last layout.
  if (isMinimized()) return;
  const QSize minimum = ui::twipsSize(kViewerMinWidth, kViewerMinHeight);
  const ViewerLayout l = layoutViewer(measure_, width(), height(), minimum.width(), minimum.height());
  // Only the horizontal position follows the window's width; the text box below keeps its top left
  // corner and changes only in size.
  if (QPushButton* open = openButton()) open->move(l.openLeft, open->y());
  if (txtView_ && txtView_->widget()) txtView_->widget()->resize(l.textWidth, l.textHeight);
}

}  // namespace tev::maintenance
