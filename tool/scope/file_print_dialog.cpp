/*
 * Puts the FILE & PRINT dialog on the screen and serves as the view its OscilloFileModel calls
 * back into. Button clicks and drops go to the model, which decides the steps and returns here for
 * the file and printer choosers, the messages and the picture of the plot window. The picture is
 * either saved as a bitmap or painted on printer_, the printer that choosePrinter() passes to the
 * chooser.
 */
#include "tool/scope/file_print_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <cmath>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/window_bitmap.h"

namespace tev::scope {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// All buttons share one column: 240 on the left plus 2280 of width leaves 240 on the right of the
// window's 2760.
constexpr ControlRow button(std::string_view name, std::int32_t top, std::int32_t textId) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = 240, .top = top, .width = 2280, .height = 420,
          .textId = textId};
}

constexpr ControlRow kFilePrintDialogControls[] = {
    button("cmdLoad", 240, 5010),
    button("cmdSave", 780, 5011),
    {.name = "chkData", .kind = ControlKind::CheckBox, .left = 360, .top = 1260, .width = 2160, .height = 300,
     .textId = 5017},
    button("cmdBitmap", 1680, 5013),
    button("cmdPrint", 2220, 5012),
    button("cmdCancel", 2880, 1153),
};

constexpr ui::WindowLayout kFilePrintDialogLayout = {
    .name = "frmOscilloFile", .width = 2760, .height = 3540, .controls = kFilePrintDialogControls, .title = kFilePrintCaption};

OscilloFileModel::Env modelEnv(const ScopeDialogEnv& env) {
  OscilloFileModel::Env e;
  e.plot = env.plot;
  // The closure holds its own copy of env, so it does not depend on the reference passed in. The
  // context is built anew at each call and so describes the moment of saving.
  e.condContext = [env] { return dialogCondContext(env); };
  shell::ProgramContext* context = &env.context;
  // The drive family is read through the pointer at each call, so a change made while the dialog
  // is open shows in the next folder proposed.
  e.paramFolder = [context] { return services::dialogFolder(context->drive.wDriveFamily); };
  return e;
}

}  // namespace

QRect fitCentred(const QSize& picture, const QRect& page) {
  // An empty size would make the ratios below divide by zero; the empty rectangle returned means
  // nothing is to be drawn.
  if (picture.isEmpty() || page.isEmpty()) return {};
  const double pictureRatio = static_cast<double>(picture.width()) / picture.height();
  const double pageRatio = static_cast<double>(page.width()) / page.height();
  QSize size;
  // An 800 x 600 picture on a 1000 x 1000 page has ratio 1.33 against 1, so it becomes 1000 x 750
  // with 125 free above and below. A 600 x 800 picture takes the other branch: 750 x 1000, with
  // 125 free on each side.
  if (pictureRatio > pageRatio) {
    size = QSize(page.width(), static_cast<int>(std::lround(page.width() / pictureRatio)));
  } else {
    size = QSize(static_cast<int>(std::lround(page.height() * pictureRatio)), page.height());
  }
  return QRect(page.left() + (page.width() - size.width()) / 2, page.top() + (page.height() - size.height()) / 2,
               size.width(), size.height());
}

bool printPicture(QPaintDevice& device, const QImage& picture) {
  if (picture.isNull()) return false;
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRect page = painter.viewport();
  painter.drawImage(fitCentred(picture.size(), page), picture);
  // Ending the painter ends the document: the one page goes to the printer.
  return painter.end();
}

FilePrintDialog::FilePrintDialog(const ScopeDialogEnv& env, QWidget* owner)
    : CommonDialog(kFilePrintDialogLayout, owner, {.controlBox = false, .escapeCloses = false, .deleteOnClose = true}),
      env_(env),
      model_(env_.scope, *this, modelEnv(env_)) {
  setAcceptDrops(true);
  const ui::ControlMap& c = controls();
  model_.Load();
  auto* data = c.get<QCheckBox>("chkData");
  // Set before the signal is connected, so only later changes to the box write back to the model.
  data->setChecked(model_.chkData);
  connect(data, &QCheckBox::toggled, this, [this](bool on) { model_.chkData = on; });
  connect(c.get<QPushButton>("cmdLoad"), &QPushButton::clicked, this, [this] { model_.cmdLoadClick(); });
  connect(c.get<QPushButton>("cmdSave"), &QPushButton::clicked, this, [this] { model_.cmdSaveClick(); });
  connect(c.get<QPushButton>("cmdBitmap"), &QPushButton::clicked, this, [this] { model_.cmdBitmapClick(); });
  connect(c.get<QPushButton>("cmdPrint"), &QPushButton::clicked, this, [this] { model_.cmdPrintClick(); });
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] { reject(); });
}

void FilePrintDialog::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only after the drag was accepted here. Any URL is let in; the choice by
  // file extension is left to the model's dropFiles().
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void FilePrintDialog::dropEvent(QDropEvent* event) {
  std::vector<std::string> names;
  for (const QUrl& url : event->mimeData()->urls()) {
    // URLs that are not local files are left out, and the rest keep their dropped order, which
    // decides the file the model loads.
    if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
  }
  event->acceptProposedAction();
  model_.dropFiles(names);
}

std::string FilePrintDialog::chooseOpenFile(const std::string& folder, std::string_view filter,
                                            const std::string& proposed) {
  return ui::fileChooser().openFile(this, folder, filter, proposed);
}

std::string FilePrintDialog::chooseSaveFile(const std::string& folder, std::string_view filter,
                                            const std::string& proposed) {
  return ui::fileChooser().saveFile(this, folder, filter, proposed);
}

bool FilePrintDialog::choosePrinter() { return ui::fileChooser().choosePrinter(this, printer_); }

std::int32_t FilePrintDialog::showMessage(const std::string& text, std::int32_t buttons) {
  return services::wShowMessage(QString::fromStdString(text), buttons, QString::fromUtf8(kFilePrintCaption), this);
}

// The dialog hides itself, brings the plot window to the front and lets pending events run before
// it takes the picture. It comes back on both success and failure, so the model's message
// afterwards has a visible owner.
std::int32_t FilePrintDialog::wCapturePlot(const std::filesystem::path& path, bool toFile) {
  hide();
  QWidget* plot = plotWindowWidget();
  const bool shown = plot != nullptr && plot->isVisible();
  if (shown) {
    plot->raise();
    plot->activateWindow();
  }
  {
    // A wait with events running: a window closed in it outlives it.
    const services::EventPumpScope waiting;
    QCoreApplication::processEvents();
  }
  // Stays -1 when the plot window is absent or not visible, so the model treats that like a failed
  // write.
  std::int32_t result = -1;
  // Without the plot window on the screen there is no picture to take.
  if (shown) {
    if (toFile) {
      result = ui::saveWindowBitmap(*plot, path).ok ? 0 : -1;
    } else {
      result = printPicture(printer_, plot->grab().toImage()) ? 0 : -1;
    }
  }
  show();
  raise();
  activateWindow();
  return result;
}

}  // namespace tev::scope
