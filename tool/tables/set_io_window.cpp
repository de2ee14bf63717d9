/*
 * Shows the I/O assignment for editing, online with a button that writes it to the drive, offline
 * with files to load and save. The editor holds the edited copies; handlers pass it selections and
 * clicks, and rows are redrawn from what it returns. A refresh runs as a chain in which setting
 * the page list fills the block list, whose selection fills the rows. boUpdating_ mutes the
 * handlers while code changes the lists, and the last step of each stage is done with it down so
 * that the next stage runs. The window also serves the transfer as its port.
 */
#include "tool/tables/set_io_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "tool/services/config/window_rect.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/form_icon.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/common/clear_drive_windows.h"
#include "tool/shell/common/close_question.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tables/set_io_layout.h"
#include "tool/ui/dropped_files.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/rich_text_box.h"

namespace tev::tables {
namespace {

constexpr ui::ToolWindowOptions kOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::SetIO),
                                         .group = ui::MenuGroup::Set};

}  // namespace

SetIoWindow::SetIoWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, setIoWindowLayout(), kOptions, owner),
      context_(context),
      progress_(context.commonWindows, this, {.caption = shell::ProgressLook::Caption::AfterShow}),
      link_(context, context.connection.boPortOpen,
            [this] {
              services::wShowMessage(services::uiText(services::csGetMsgText(shell::kMsgRestart)), services::kMbOk,
                                     QString(), this);
            }),
      editor_(context.driveModel().io),
      transfer_(editor_, context.driveModel().io, *this),
      online_(context.connection.boPortOpen) {
  // Brings this window back to the front once the progress window is gone, but not while it is
  // closing or hidden, where raising it would be out of place.
  progress_.onClosed = [this] {
    if (!closing() && isVisible()) {
      raise();
      activateWindow();
    }
  };
  services::vSetFormIcon(this, context_.settings.wCorp);
  txtView_ = ui::RichTextBox::create(this, "txtView", 6120, 6360, 1440, 375);
  if (txtView_ && txtView_->widget()) txtView_->widget()->setVisible(false);
  // Created after the hidden text box, because it is given that box's pointer.
  files_ = std::make_unique<IoFiles>(*this, txtView_.get(), editor_, transfer_, context_, online_);
  for (const char* name : {"txtPBlock", "txtLBlock"}) {
    for (int b = 0; b < 2; ++b) box(name, b)->setReadOnly(true);
  }
  for (int j = 0; j < kPageRows; ++j) {
    box("txtPBit", j)->setReadOnly(true);
    box("txtLBit", j)->setReadOnly(true);
    box("txtLName", j)->setReadOnly(true);
    // Rows start hidden and appear only when fillPage finds content for them.
    for (const char* name : kPhysRowControls) controls().find(name, j)->setVisible(false);
    for (const char* name : kLogiRowControls) controls().find(name, j)->setVisible(false);
  }
  // Filled before the signals are connected, so these additions do not reach directionChanged.
  combo("cmbIO")->addItem(QStringLiteral("IN"), kDirIn);
  combo("cmbIO")->addItem(QStringLiteral("OUT"), kDirOut);

  connect(button("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(button("cmdApply"), &QPushButton::clicked, this, [this] { (void)transfer_.apply(); });
  connect(button("cmdLoad"), &QPushButton::clicked, this, [this] { files_->loadCommand(); });
  connect(button("cmdSave"), &QPushButton::clicked, this, [this] { (void)files_->saveCommand(); });
  connect(combo("cmbType"), &QComboBox::currentIndexChanged, this, [this] { pageChanged(); });
  connect(combo("cmbIO"), &QComboBox::currentIndexChanged, this, [this] { directionChanged(); });
  connect(combo("cmbBlock"), &QComboBox::currentIndexChanged, this, [this] { blockChanged(); });
  for (int j = 0; j < kPageRows; ++j) {
    connect(combo("cmbPName", j), &QComboBox::currentIndexChanged, this, [this, j] { targetChanged(j); });
    // The clicked signal comes from the user and not from setChecked, so filling the check boxes
    // in code does not count as an edit.
    connect(check("chkPNaga", j), &QCheckBox::clicked, this, [this, j] { negativeClicked(j); });
    connect(check("chkInit", j), &QCheckBox::clicked, this, [this, j] { initialClicked(j); });
  }

  // Online the window writes to the drive; offline it works on files.
  button("cmdApply")->setVisible(online_);
  button("cmdLoad")->setVisible(!online_);
  button("cmdSave")->setVisible(!online_);
  button("cmdSave")->setEnabled(false);
  setAcceptDrops(!online_);
  new ui::FileDropFilter(
      this, [this] { return !online_; }, [this](const std::vector<std::string>& files) { return files_->dropFiles(files); });
}

SetIoWindow::~SetIoWindow() = default;

QPushButton* SetIoWindow::button(const char* name) const { return controls().get<QPushButton>(name); }
QComboBox* SetIoWindow::combo(const char* name, int index) const { return controls().get<QComboBox>(name, index); }
QCheckBox* SetIoWindow::check(const char* name, int index) const { return controls().get<QCheckBox>(name, index); }
QLineEdit* SetIoWindow::box(const char* name, int index) const { return controls().get<QLineEdit>(name, index); }

// Life of the window.

void SetIoWindow::firstActivate() {
  if (!online_ && !files_->fileOpened()) {
    // Nothing to show until a file is opened.
    services::vEnableFormCtrls(this, false);
    // Disabling the form took these two with it; without them the user could neither open a file
    // nor leave by the button.
    button("cmdLoad")->setEnabled(true);
    button("cmdClose")->setEnabled(true);
  }
  transfer_.vRefreshIoWindow(files_->fileOpened());
}

bool SetIoWindow::event(QEvent* event) {
  // The first activation runs in the base (firstActivate); a later one while
  // a transfer runs hands the focus to the progress window.
  const bool later = event->type() == QEvent::WindowActivate && firstActivationDone();
  // The base call may itself run the first activation, so whether this is a later one has to be
  // settled before it.
  const bool handled = ui::ToolWindow::event(event);
  if (later && transfer_.boBusy() && progress_.shown()) progress_.focus();
  return handled;
}

bool SetIoWindow::queryUnload() {
  if (closeForced()) {
    // A forced close cannot be refused: it stops the transfer and skips the question about unsaved
    // changes. An ordinary close is refused while the transfer is busy.
    transfer_.stop();
    return true;
  }
  if (transfer_.boBusy()) {
    if (progress_.shown()) progress_.focus();
    return false;
  }
  // Offline, edits of an opened file not yet saved: save, drop them, or stay.
  return shell::closeWithUnsavedChanges(*this, unsavedChanges(), kMsgSaveChangedIo,
                                        [this] { return files_->saveCommand(); });
}

// Online edits are never asked about here, since they have no file to go to.
bool SetIoWindow::unsavedChanges() const { return !online_ && files_->fileOpened() && editor_.edited(); }

// The lists and pages.

void SetIoWindow::fillList(QComboBox* list, const std::vector<ListEntry>& entries) {
  // Clearing a list and adding its first item both change the current index and so emit signals;
  // callers raise boUpdating_ around this.
  list->clear();
  for (const ListEntry& e : entries) list->addItem(services::uiText(e.text), e.value);
}

std::int32_t SetIoWindow::selectedValue(QComboBox* list) {
  const int index = list->currentIndex();
  // No selection and an item without a number both give -1, which the list handlers take as
  // nothing to do.
  if (index < 0) return -1;
  return services::itemNumber(list, index).value_or(-1);
}

void SetIoWindow::refreshed() {
  boUpdating_ = true;
  fillList(combo("cmbType"), editor_.pageList());
  boUpdating_ = false;
  // Without pages there is nothing to select, and the rest of the chain is not started.
  if (combo("cmbType")->count() == 0) return;
  // Each list at its first entry: the first page, the inputs, the first block pair.
  boUpdating_ = true;
  // Filling has already put the list at entry 0, and Qt emits nothing when the index stays the
  // same. Going to -1 while muted makes the later step to 0 a real change that runs pageChanged.
  combo("cmbType")->setCurrentIndex(-1);
  combo("cmbIO")->setCurrentIndex(0);
  // Set by hand because directionChanged is muted while the list goes back to its first entry.
  editor_.wIoDir = kDirIn;
  boUpdating_ = false;
  combo("cmbType")->setCurrentIndex(0);
}

void SetIoWindow::pageChanged() {
  if (boUpdating_) return;
  const std::int32_t page = selectedValue(combo("cmbType"));
  if (page < 0) return;
  // The editor must know the page before fillBlockList, which takes both the block list and the
  // state of cmbIO from it.
  editor_.wPageMode = page;
  controls().find("fPhys")->setVisible(page == kPagePhysical);
  controls().find("fLogi")->setVisible(page == kPageLogical);
  fillBlockList();
}

void SetIoWindow::directionChanged() {
  if (boUpdating_) return;
  const std::int32_t dir = selectedValue(combo("cmbIO"));
  if (dir < 0) return;
  editor_.wIoDir = dir;
  fillBlockList();
}

void SetIoWindow::fillBlockList() {
  boUpdating_ = true;
  QComboBox* blocks = combo("cmbBlock");
  fillList(blocks, editor_.blockList());
  blocks->setEnabled(true);
  QComboBox* io = combo("cmbIO");
  if (editor_.wPageMode == kPageLogical) {
    io->setCurrentIndex(0);
    io->setEnabled(false);
  } else {
    io->setEnabled(true);
  }
  // The same step through -1 as in refreshed: the move to 0 after the flag is down runs
  // blockChanged, which fills the rows. An empty list stays at -1 and leaves the rows as they are.
  blocks->setCurrentIndex(-1);
  boUpdating_ = false;
  blocks->setCurrentIndex(0);
}

void SetIoWindow::blockChanged() {
  if (boUpdating_) return;
  const std::int32_t first = selectedValue(combo("cmbBlock"));
  if (first < 0) return;
  // The item's number is the first block of the pair shown, not its position in the list.
  editor_.hFirstBlock = first;
  fillPage();
}

void SetIoWindow::fillPage() {
  boUpdating_ = true;
  const PageBlocks blocks = editor_.pageBlocks();
  const bool physical = editor_.wPageMode == kPagePhysical;
  const char* blockBox = physical ? "txtPBlock" : "txtLBlock";
  box(blockBox, 0)->setText(QString::number(blocks.first));
  // The second box is the next block, so a first block of 2 gives 2 and 3. Its text is set even
  // when the box is then hidden.
  box(blockBox, 1)->setText(QString::number(blocks.first + 1));
  box(blockBox, 1)->setVisible(blocks.secondShown);
  if (physical) {
    const auto rows = editor_.physicalRows(context_.settings.wLanguage);
    for (int j = 0; j < kPageRows; ++j) fillPhysicalRow(j, rows[static_cast<std::size_t>(j)]);
  } else {
    const auto rows = editor_.logicalRows(context_.settings.wLanguage);
    for (int j = 0; j < kPageRows; ++j) {
      const LogicalRow& row = rows[static_cast<std::size_t>(j)];
      for (const char* name : kLogiRowControls) controls().find(name, j)->setVisible(row.shown);
      QLineEdit* name = box("txtLName", j);
      // Hidden rows are emptied, unchecked and disabled as well, so nothing of the previous block
      // pair remains in them.
      name->setText(row.shown ? services::uiText(row.name) : QString());
      name->setToolTip(name->text());
      check("chkInit", j)->setChecked(row.shown && row.initial);
      check("chkInit", j)->setEnabled(row.shown && row.initialEnabled);
    }
  }
  boUpdating_ = false;
}

void SetIoWindow::fillPhysicalRow(int row, const PhysicalRow& content) {
  // Callers may already have the flag up, as fillPage does for all its rows. Restoring the earlier
  // value instead of clearing it keeps them muted after this returns.
  const bool updating = boUpdating_;
  boUpdating_ = true;
  for (const char* name : kPhysRowControls) controls().find(name, row)->setVisible(content.shown);
  QComboBox* list = combo("cmbPName", row);
  fillList(list, content.targets);
  if (content.shown) list->setCurrentIndex(content.selected);
  services::vSetComboTip(list);
  check("chkPNaga", row)->setChecked(content.shown && content.negative);
  boUpdating_ = updating;
}

void SetIoWindow::targetChanged(int row) {
  QComboBox* list = combo("cmbPName", row);
  // Done before the flag is looked at, so the tip follows the selection whoever changed it.
  services::vSetComboTip(list);
  if (boUpdating_) return;
  const std::int32_t value = selectedValue(list);
  if (value < 0) return;
  boUpdating_ = true;
  // The editor decides whether the target is accepted. The flag stays up through the message and
  // the refill, so putting the old target back is not taken as another change.
  if (!editor_.changeTarget(row, value)) {
    services::wShowMessage(services::uiText(services::csGetMsgText(kMsgDuplicateTarget)), services::kMbOk, QString(),
                           this);
    // The row shows its previous target again.
    const auto rows = editor_.physicalRows(context_.settings.wLanguage);
    fillPhysicalRow(row, rows[static_cast<std::size_t>(row)]);
  }
  boUpdating_ = false;
}

void SetIoWindow::negativeClicked(int row) {
  if (boUpdating_) return;
  // The box has already switched when the click arrives, so its state is the wanted one. Without a
  // selected target the editor is given -1.
  editor_.changeNegative(row, selectedValue(combo("cmbPName", row)), check("chkPNaga", row)->isChecked());
  // The box shows the copy: a row without a target keeps its box as it was.
  const auto rows = editor_.physicalRows(context_.settings.wLanguage);
  boUpdating_ = true;
  check("chkPNaga", row)->setChecked(rows[static_cast<std::size_t>(row)].negative);
  boUpdating_ = false;
}

void SetIoWindow::initialClicked(int row) {
  if (boUpdating_) return;
  boUpdating_ = true;
  // The row is the position on the page; the editor holds the block that it counts from.
  editor_.changeInitial(row, check("chkInit", row)->isChecked());
  boUpdating_ = false;
}

// IoTransferPort.

bool SetIoWindow::clearDriveWindows() { return shell::clearDriveWindows(this, QString()); }

void SetIoWindow::setPointer(std::int16_t pointer) {
  // Without a menu host the pointer is left alone.
  if (ui::MenuHost* host = ui::menuHost()) host->ChangeMousePointer(pointer);
}

void SetIoWindow::enableControls(bool enable) {
  // Enabling acts on the whole form, so the two buttons with conditions of their own have to be
  // set after it, not before.
  services::vEnableFormCtrls(this, enable);
  if (!enable) return;
  // Register writes only what a whole refresh read; Save needs an opened file.
  button("cmdApply")->setEnabled(transfer_.readComplete());
  button("cmdSave")->setEnabled(files_->fileOpened());
}

void SetIoWindow::writeFailed(const std::string& report) {
  services::wShowMessage(services::uiText(report), services::kMbOk | services::kMbIconError, QString(), this);
}

shell::JobRegistry::Job SetIoWindow::beginJob() {
  // The owner is cast to QWidget here and in holdDrive, so both kinds of job carry the same
  // pointer for this window.
  return context_.jobs.begin(ui::jobName(this), static_cast<QWidget*>(this), {}, shell::JobKind::Named);
}

void SetIoWindow::refreshCutOff() {
  // Closed as a window the program closes: nothing of it is to be kept.
  post([this] { ui::forceCloseWindow(this); });
}

shell::JobRegistry::Job SetIoWindow::holdDrive(const std::string& what) {
  return context_.jobs.begin(what, static_cast<QWidget*>(this));
}

bool SetIoWindow::askReadAgain(const std::string& failedReads) {
  // The failed reads follow the question on a new line. Any answer other than Yes counts as no.
  const std::string text = services::csGetMsgText(kMsgReadAgain) + "\n" + failedReads;
  return services::wShowMessage(services::uiText(text), services::kMbYesNo | services::kMbIconQuestion, windowTitle(),
                                this) == services::kIdYes;
}

void SetIoWindow::post(std::function<void()> step) {
  // Runs when control is back in the event loop. With the window as context, Qt drops the call if
  // the window is destroyed first; the check inside covers a window that still exists but is
  // already closing.
  QTimer::singleShot(0, this, [this, step = std::move(step)] {
    if (!closing()) step();
  });
}

}  // namespace tev::tables
