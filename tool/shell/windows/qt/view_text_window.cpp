/*
 * Shows a file as read-only plain text in a window of its own. The Open button and a drop on the
 * window both lead to showFile, which reads the file, converts its text for display and puts the
 * file name into the title. The window is entered in the shared ui::WindowList from the end of its
 * construction until its destruction.
 */
#include "tool/shell/windows/qt/view_text_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "tool/services/qt/localize.h"
#include "tool/services/text/text_file.h"
#include "tool/ui/twips.h"
#include "tool/ui/window_list.h"

namespace tev::windows {

ViewTextWindow::ViewTextWindow() : QWidget(nullptr, Qt::Window) {
  // Closing deletes the object, so it has to be created with new and not kept on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setAcceptDrops(true);
  setObjectName(QStringLiteral("frmViewText"));
  setWindowTitle(QStringLiteral("Text Viewer"));
  auto* open = new QPushButton(QStringLiteral("Open..."), this);
  open->setObjectName(QStringLiteral("cmdOpen"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("txtView"));
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  services::vSetListFont(text_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(open, 0, Qt::AlignLeft);
  layout->addWidget(text_);
  resize(ui::twipsSize(9000, 6000));
  connect(open, &QPushButton::clicked, this, &ViewTextWindow::chooseFile);
  ui::WindowList::instance().add(this);
}

// Takes the pointer out of the list while the object still exists, so that no entry for a
// destroyed window stays behind.
ViewTextWindow::~ViewTextWindow() { ui::WindowList::instance().remove(this); }

bool ViewTextWindow::showFile(const std::filesystem::path& path) {
  const services::TextFileResult file = services::csReadTextFile(path);
  if (!file.ok) {
    // The text of an earlier file must not stay, as it would pass for the content of the one that
    // failed.
    text_->clear();
    return false;
  }
  text_->setPlainText(services::uiText(file.utf8()));
  setWindowTitle(QStringLiteral("Text Viewer - ") + QString::fromStdString(path.filename().string()));
  return true;
}

QString ViewTextWindow::text() const { return text_->toPlainText(); }

void ViewTextWindow::chooseFile() {
  const QString file = QFileDialog::getOpenFileName(this, windowTitle(), QString(),
                                                    QStringLiteral("Data files (*.prm *.tbl *.ioc *.wha);;All files (*)"));
  if (!file.isEmpty()) showFile(file.toStdString());
}

void ViewTextWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ViewTextWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Of several dropped files only the first is shown; a URL that is not a local file is ignored,
  // though dragEnterEvent accepts the drag.
  if (!urls.isEmpty() && urls.first().isLocalFile()) showFile(urls.first().toLocalFile().toStdString());
}

}  // namespace tev::windows
