/*
 * Gives a set of test functions buttons and shows their results in a text box, a combo box or a
 * list. The constructor creates the buttons from a table and then finds them by object name to
 * connect their work. The functions act on the shell's live drive model, so loading a definition
 * or repairing values changes the data that the program works with. The text box can be absent,
 * which the text helpers and the resizing allow for.
 */
#include "tool/shell/windows/qt/experiment_window.h"

#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <vector>

#include "platform/codepage/utf.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/services/util/com_ports.h"
#include "tool/shell/windows/model/experiment_model.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/box_text_buffer.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::windows {
namespace {

constexpr std::int32_t kMsgReadFailed = 6;
constexpr std::int32_t kTextParamFileFilter = 6008;

// One button of the window, placed in twips. The name becomes the object name by which the
// constructor finds the button again, so it must be unique in the table and match the name given
// to onClick.
struct ButtonRow {
  const char* name;
  std::int32_t textId;    // caption text; 0: the fixed caption
  const char* caption;
  std::int32_t left;
  std::int32_t top;
  std::int32_t width = 1335;
};
constexpr std::int32_t kTextTitle = 9960;
constexpr ButtonRow kButtons[] = {
    {"cmdLoad", 9961, "", 120, 120},           {"cmdPrmLoad", 9962, "", 1560, 120},
    {"cmdPrmPrint", 9963, "", 3000, 120},      {"CommandButton3", 9964, "", 5880, 120},
    {"CommandButton1", 9965, "", 120, 600},    {"CommandButton2", 9966, "", 1560, 600},
    {"CommandButton4", 9967, "", 3000, 600},   {"CommandButton5", 9968, "", 4440, 600},
    {"Command1", 0, "ListViewTest", 5880, 600}, {"Command2", 0, "frmTermParamEx", 7320, 600, 1575},
};
constexpr std::int32_t kComboWidth = 1335;
constexpr std::int32_t kButtonHeight = 375;

// One opener shared by all windows of this class. As a local static it is constructed at its first
// use, and it stays empty until setWindowOpener is called.
ExperimentWindow::WindowOpener& windowOpener() {
  static ExperimentWindow::WindowOpener opener;
  return opener;
}

}  // namespace

void ExperimentWindow::setWindowOpener(WindowOpener opener) { windowOpener() = std::move(opener); }

ExperimentWindow::ExperimentWindow(ShellAccess& access, QWidget* owner) : QWidget(owner, Qt::Window), access_(access) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmTest"));
  setWindowTitle(services::uiText(services::csGetLangText(kTextTitle)));
  for (const ButtonRow& buttonRow : kButtons) {
    // A text number above 0 takes its caption from the language table; the two rows with 0 use the
    // fixed caption.
    auto* button = new QPushButton(buttonRow.textId > 0 ? services::mnemonicCaption(services::csGetLangText(buttonRow.textId))
                                                   : QString::fromLatin1(buttonRow.caption),
                                   this);
    button->setObjectName(QString::fromLatin1(buttonRow.name));
    button->setGeometry(ui::twipsRect(buttonRow.left, buttonRow.top, buttonRow.width, kButtonHeight));
  }
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("Combo1"));
  combo_->setGeometry(ui::twipsRect(4440, 150, kComboWidth, 315));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setRootIsDecorated(false);
  list_->setGeometry(ui::twipsRect(5880, 1140, 3015, 3840));
  resize(ui::twipsSize(9015, 5100));
  // Created after the resize above, because the margins below are taken from the window's final
  // starting size.
  box_ = ui::RichTextBox::create(this, "txtView", 120, 1140, 5655, 3840);
  if (box_) {
    // What the window has beyond the box, kept constant by resizeEvent. In twips this is 9015 -
    // 5655 = 3360 across and 5100 - 3840 = 1260 down, so at 15 twips a pixel 224 and 84 pixels.
    boxMargins_ = size() - box_->widget()->size();
    box_->setEnabled(true);
  }
  combo_->clear();

  // Connects a button's click to its work, with this window as context, so the connection ends
  // with the window. The name must be one from kButtons, or there is no button to connect.
  const auto onClick = [this](const char* name, auto work) {
    connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this, work);
  };
  onClick("cmdLoad", [this] {
    // An empty path means that no file was chosen, and the click then does nothing.
    const std::filesystem::path file = chooseFile();
    if (!file.empty()) loadDefinitionFile(file);
  });
  onClick("cmdPrmLoad", [this] {
    const std::filesystem::path file = chooseFile();
    if (!file.empty()) loadDataFile(file);
  });
  onClick("CommandButton1", [this] { listWorkingList(); });
  onClick("CommandButton2", [this] { listViewerFlags(); });
  onClick("CommandButton3", [this] { fillComPorts(); });
  onClick("CommandButton4", [this] { listMissingNumbers(); });
  onClick("CommandButton5", [this] { repairValues(); });
  onClick("Command1", [this] { listViewTest(); });
  onClick("Command2", [] {
    // Without an opener the button has no effect, and an opener that returns null is accepted too.
    // The terminal is asked for without an owner.
    if (!windowOpener()) return;
    if (QWidget* terminal = windowOpener()("frmTermParamEx", nullptr)) terminal->show();
  });
  // Paired with the removal in the destructor, so the list does not keep a pointer to a destroyed
  // window.
  ui::WindowList::instance().add(this);
}

ExperimentWindow::~ExperimentWindow() { ui::WindowList::instance().remove(this); }

// The guard sees each event first. When it postpones one, the event counts as handled and must not
// reach QWidget, which would otherwise carry out the destruction.
bool ExperimentWindow::event(QEvent* event) {
  if (destroyGuard_.postponed(*this, *event)) return true;
  return QWidget::event(event);
}

QString ExperimentWindow::text() const { return box_ ? box_->text() : QString(); }

void ExperimentWindow::setText(const QString& text) {
  if (box_) box_->setText(text);
}

// Gives the box all growth of the window, while the other controls keep their place and size. A
// window smaller than the margins yields 0 and not a negative size. Resizing before the box exists
// is ignored.
void ExperimentWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (box_ && box_->widget()) {
    box_->widget()->resize(std::max(0, width() - boxMargins_.width()), std::max(0, height() - boxMargins_.height()));
  }
}

// Passes the name in lastFile_ to the chooser. Both file buttons come through here, but only a
// loaded definition file updates that name.
std::filesystem::path ExperimentWindow::chooseFile() {
  const std::string file = ui::fileChooser().openFile(this, services::dialogFolder(access_.drive().wDriveFamily),
                                                      services::csGetLangText(kTextParamFileFilter), lastFile_);
  return std::filesystem::path(file);
}

void ExperimentWindow::showReadFailure() {
  services::wShowMessage(services::uiText(services::csGetMsgText(kMsgReadFailed)), services::kMbOk, windowTitle(),
                         this);
}

void ExperimentWindow::loadDefinitionFile(const std::filesystem::path& path) {
  // Zero means success. The definition goes straight into the shell's working parameters.
  if (model::wLoadPrmDefFile(access_.driveModel().params, path, model::prmDefKey()) != 0) {
    showReadFailure();
    return;
  }
  // Only the file name is kept, without its folder, and only after a successful load; a failed one
  // leaves the earlier name in place.
  lastFile_ = path.filename().string();
}

// The reader gets two outlets: the buffer wraps the text box for the file's text, and the report,
// owned by this window, goes in through the data file context. Both are locals declared before the
// reader and so outlive it.
void ExperimentWindow::loadDataFile(const std::filesystem::path& path) {
  ui::BoxTextBuffer buffer(box_.get());
  ViewStatusLoadReport report(this);
  datafile::DataFileReader reader(access_.dataFileContext(report));
  if (reader.wLoadBackupText(datafile::kLoadChecked, buffer, path) != 0) showReadFailure();
}

void ExperimentWindow::listWorkingList() {
  setText(services::uiText(workingListLines(access_.driveModel().params)));
}

void ExperimentWindow::listViewerFlags() {
  setText(services::uiText(
      viewerFlagLines(access_.driveModel().values, access_.viewerTables().udViewParamValues.data())));
}

void ExperimentWindow::fillComPorts() {
  std::vector<std::string> ports;
  services::boGetComPortIfList(ports);
  // Cleared first, so that repeated clicks do not list a port twice.
  combo_->clear();
  for (const std::string& port : ports) combo_->addItem(QString::fromStdString(port));
  if (combo_->count() > 0) combo_->setCurrentIndex(0);
}

void ExperimentWindow::listMissingNumbers() {
  setText(services::uiText(missingNumberLines(access_.driveModel().params)));
}

// Not just a listing: the repair works on the live values and returns the lines that are shown.
void ExperimentWindow::repairValues() {
  model::DriveModel& data = access_.driveModel();
  setText(services::uiText(repairOutOfRangeValues(data.params, data.values)));
}

void ExperimentWindow::listViewTest() {
  list_->clear();
  list_->setHeaderLabels({QStringLiteral("Path"), QStringLiteral("Info1"), QStringLiteral("Info2"),
                          QStringLiteral("Info3")});
  // Four equal columns share the list's width less 300 twips. For the starting width of 3015 that
  // is 2715 / 4, about 678 twips or 45 pixels at 15 twips a pixel. A list narrower than 300 twips
  // would give a negative width, hence the lower limit of 0 below.
  const int column = ui::twipsToPixels((ui::pixelsToTwips(list_->width()) - 300) / 4);
  for (int i = 0; i < 4; ++i) list_->setColumnWidth(i, std::max(0, column));
  for (int row = 1; row <= 20; ++row) {
    const QString n = QString::number(row);
    // The tree takes ownership of each item, and the clear() above deletes those of the previous
    // click.
    list_->addTopLevelItem(new QTreeWidgetItem(
        {QStringLiteral("Path") + n, QStringLiteral("Info1-") + n, QStringLiteral("Info2-") + n,
         QStringLiteral("Info3-") + n}));
  }
}

}  // namespace tev::windows
