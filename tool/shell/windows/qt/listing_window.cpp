/*
 * Shows the drive model's parameters as a flat table that stays empty until read() runs, each run
 * replacing the rows of the last. The constructor places the controls at fixed positions and takes
 * the margins from them, which resizeEvent then uses to stretch the list with the window. The
 * window stays in the shared window list until its destructor takes it out.
 */
#include "tool/shell/windows/qt/listing_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/model/listing_model.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::windows {

ListingWindow::ListingWindow(ShellAccess& access, QWidget* owner) : QWidget(owner, Qt::Window), access_(access) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmListing"));
  setWindowTitle(QStringLiteral("Form1"));
  auto* readButton = new QPushButton(QStringLiteral("Read"), this);
  readButton->setObjectName(QStringLiteral("cmdRead"));
  readButton->setGeometry(ui::twipsRect(120, 120, 1215, 375));
  auto* saveButton = new QPushButton(QStringLiteral("Save"), this);
  saveButton->setObjectName(QStringLiteral("cmdSave"));
  saveButton->setGeometry(ui::twipsRect(1440, 120, 1215, 375));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("lvObj"));
  list_->setProperty("tevKind", QStringLiteral("ListView"));
  list_->setRootIsDecorated(false);
  list_->setColumnCount(0);
  list_->header()->setStretchLastSection(false);
  list_->setGeometry(ui::twipsRect(120, 600, 9360, 4320));
  // Window and list must both have their drawn size before the margins are taken: 9600 - 9360
  // leaves 240 twips across, 5040 - 4320 leaves 720 down.
  resize(ui::twipsSize(9600, 5040));
  // The margins as the window was drawn.
  marginWidth_ = width() - list_->width();
  marginHeight_ = height() - list_->height();
  connect(readButton, &QPushButton::clicked, this, &ListingWindow::read);
  ui::WindowList::instance().add(this);
}

ListingWindow::~ListingWindow() { ui::WindowList::instance().remove(this); }

bool ListingWindow::event(QEvent* event) {
  // A postponed event counts as handled, so QWidget never sees it.
  if (destroyGuard_.postponed(*this, *event)) return true;
  return QWidget::event(event);
}

void ListingWindow::read() {
  list_->clear();
  QStringList titles;
  for (const ListingColumn& column : kListingColumns) {
    // The length is passed along, so a title need not end in a null character.
    titles << QString::fromUtf8(column.title.data(), static_cast<qsizetype>(column.title.size()));
  }
  list_->setColumnCount(static_cast<int>(titles.size()));
  list_->setHeaderLabels(titles);
  // Widths come after setColumnCount, since a column must exist before it can be sized.
  for (std::size_t i = 0; i < kListingColumns.size(); ++i) {
    list_->setColumnWidth(static_cast<int>(i), ui::twipsToPixels(kListingColumns[i].width));
  }
  for (const ListingRow& row : listingRows(access_.driveModel().params)) {
    QStringList cells;
    for (const std::string& cell : row) cells << QString::fromStdString(cell);
    list_->addTopLevelItem(new QTreeWidgetItem(cells));
  }
}

void ListingWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A window smaller than its margins gives the list size 0, not a negative one.
  list_->resize(std::max(0, width() - marginWidth_), std::max(0, height() - marginHeight_));
}

}  // namespace tev::windows
