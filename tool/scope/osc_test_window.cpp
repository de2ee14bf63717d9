/*
 * Connects a mouse-driven drawing area to a model that holds the points and the listing text. The
 * picture passes its mouse events to the model and signals when the text has changed, and the
 * window then copies the text into its edit box. Painting reads the line back from the same model,
 * which the window owns and the picture only references.
 */
#include "tool/scope/osc_test_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "tool/shell/context/program_context.h"
#include "tool/ui/twips.h"

namespace tev::scope {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The picture's place; the picture itself is made by the window (it paints).
constexpr std::int32_t kPictureLeft = 120;
constexpr std::int32_t kPictureTop = 120;
// The layout keeps 120 units between parts: 120 + 4800 + 120 is the text box's left of 5040, and
// 5040 + 1800 + 120 the window width of 6960.
constexpr std::int32_t kPictureWidth = 4800;
constexpr std::int32_t kPictureHeight = 3600;

constexpr ControlRow kOscTestWindowControls[] = {
    {.name = "txtDebugMsg", .kind = ControlKind::MultiLineText, .left = 5040, .top = 120, .width = 1800,
     .height = 2400},
    {.name = "CommandButton1", .kind = ControlKind::CommandButton, .left = 5040, .top = 2640, .width = 1800,
     .height = 375},
};

constexpr ui::WindowLayout kOscTestWindowLayout = {.name = "frmOscEasy",
                                  .width = 6960,
                                  .height = 3840,
                                  .fixedSize = false,
                                  .controls = kOscTestWindowControls,
                                  .title = "Easy OSC"};

// Qt reports the position as floating point, relative to the widget; it is rounded to whole
// pixels.
OscTestPoint pointOf(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

OscTestPicture::OscTestPicture(OscTestModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName("picOscWindow");
  // Qt does not clear the background of an opaque widget, so paintEvent must fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void OscTestPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(Qt::black);
  const OscTestPoint from = model_.lineFrom();
  const OscTestPoint to = model_.lineTo();
  painter.drawLine(from.x, from.y, to.x, to.y);
}

void OscTestPicture::mousePressEvent(QMouseEvent* event) {
  model_.mouseDown(pointOf(event));
  emit listingChanged();
}

void OscTestPicture::mouseMoveEvent(QMouseEvent* event) {
  // Moves without a pressed button change nothing in the model, so neither the listing nor the
  // picture is refreshed.
  if (!model_.mouseMove(pointOf(event))) return;
  emit listingChanged();
  // Paints before returning, where update() would queue the paint and could merge several moves
  // into one.
  repaint();
}

void OscTestPicture::mouseReleaseEvent(QMouseEvent* event) {
  model_.mouseUp(pointOf(event));
  emit listingChanged();
}

OscTestWindow::OscTestWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kOscTestWindowLayout, {.placementSlot = -1, .deleteOnClose = true}, owner) {
  picture_ = new OscTestPicture(model_, this);
  picture_->setGeometry(ui::twipsToPixels(kPictureLeft), ui::twipsToPixels(kPictureTop),
                        ui::twipsToPixels(kPictureWidth), ui::twipsToPixels(kPictureHeight));
  // Tracking delivers moves without a button too; the model filters those out.
  picture_->setMouseTracking(true);
  connect(picture_, &OscTestPicture::listingChanged, this, &OscTestWindow::showListing);
  // Must follow setGeometry, because the margins come from the picture's actual pixel size.
  model_.Load({width(), height()}, {picture_->width(), picture_->height()});
}

void OscTestWindow::showListing() {
  controls().get<QPlainTextEdit>("txtDebugMsg")->setPlainText(QString::fromStdString(model_.txtDebugMsg()));
}

void OscTestWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  // The pointer is null until the constructor has made the picture.
  if (!picture_) return;
  const OscTestSize size = model_.Resize({width(), height()});
  picture_->resize(size.width, size.height);
}

}  // namespace tev::scope
