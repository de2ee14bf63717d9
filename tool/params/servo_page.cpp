/*
 * Builds the servo page from a table of places in twips, passes user input to the model and puts
 * the model's results back into the widgets. Enter, loss of focus, the step buttons, the slider
 * and the limiter button each lead to one model method, which answers through the view methods
 * further down, mostly by redrawing all rows. A redraw also sets the slider, whose signal then
 * comes back into the model and is dropped there while the updating flag is set. The slider range
 * has to be loaded before the first redraw, because values are clamped to it.
 */
#include "tool/params/servo_page.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <vector>

#include "tool/params/editor_sources.h"
#include "tool/params/set_param_window.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/cut_text_tip.h"
#include "tool/ui/twips.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Height of the step buttons. It is 30 more than the 300 of the text boxes, so the buttons start
// 15 higher to stay centred on their row.
constexpr std::int32_t kLine = 330;
constexpr std::int32_t kButton = 330;

struct Place {
  std::int32_t left;  // of the name box within the frame
  std::int32_t top;
  std::int32_t nameWidth;
};

// Left edges of the two columns, then the design widths of a name box in a single-column and in a
// two-column frame.
constexpr std::int32_t kLeft = 120;
constexpr std::int32_t kRight = 4560;
constexpr std::int32_t kWide = 3300;
constexpr std::int32_t kNarrow = 2400;
// From the name box's right edge to the right edge of the row's + button.
constexpr std::int32_t kRowTail = 60 + 1320 + kButton;
// The widest name boxes that leave a row's value box and buttons in place:
// left of the slider of the first frame, and left of the right-hand column
// (and inside the frame) for the two-column frames.
constexpr std::int32_t kWideMost = 6000 - 60 - kRowTail - kLeft;
// Comes to min(2670, 2685) = 2670. One limit serves both columns, so the tighter one, the left
// column running into the right, decides.
constexpr std::int32_t kNarrowMost = std::min(kRight - 60 - kRowTail - kLeft, 9015 - 60 - kRowTail - kRight);

// Where each row stands in its frame.
Place placeOf(std::int32_t row) {
  // These places are relative to the frame that servoFrameOf gives for the row, so the row limits
  // here and there have to change together.
  if (row <= 1) return {kLeft, 300 + row * 360, kWide};
  if (row == 17) return {kLeft, 300, kWide};
  if (row >= 14) return {kLeft, 300 + (row - 14) * 360, kWide};
  // Two columns of three, filled downwards. Row 12 gives (12 - 2) % 6 = 4, which is the right
  // column, second line, top 660.
  const std::int32_t inFrame = (row - 2) % 6;
  return {inFrame < 3 ? kLeft : kRight, 300 + (inFrame % 3) * 360, kNarrow};
}

const std::vector<ControlRow>& servoPageControlTable() {
  // Built on the first call and kept, so later calls return the same table.
  static const std::vector<ControlRow> table = [] {
    std::vector<ControlRow> t;
    t.push_back({.name = "cmdLimitter", .kind = ControlKind::CommandButton, .left = 5940, .top = 0, .width = 1455, .height = 375, .textId = 4601});
    t.push_back({.name = "cmdRegist", .kind = ControlKind::CommandButton, .left = 7560, .top = 0, .width = 1455, .height = 375, .textId = 4083, .index = kServoRegistFirst});
    t.push_back({.name = "cmdRegist", .kind = ControlKind::CommandButton, .left = 7560, .top = 1440, .width = 1455, .height = 375, .textId = 4083, .index = kServoRegistSecond});
    // The first frame ends at 420 + 1020 = 1440 and the second starts at 1860; the second Regist
    // button fills 1440 to 1815 in between.
    constexpr std::array<std::int32_t, kServoFrames> kTops = {420, 1860, 3300, 4740, 6180};
    constexpr std::array<std::int32_t, kServoFrames> kHeights = {1020, 1380, 1380, 1380, 720};
    constexpr std::array<std::int32_t, kServoFrames> kCaptions = {0, 4602, 4603, 4604, 0};
    for (std::int32_t k = 0; k < kServoFrames; ++k) {
      const auto i = static_cast<std::size_t>(k);
      t.push_back({.name = "fSrv", .kind = ControlKind::Frame, .left = 0, .top = kTops[i], .width = 9015,
                   .height = kHeights[i], .textId = kCaptions[i], .index = k});
    }
    for (std::int32_t row = 0; row < kServoRows; ++row) {
      const Place p = placeOf(row);
      // For row 2 this is 120 + 2400 + 60 = 2580. The buttons then start at 3540 and 3900, and the
      // row ends at 4230, which is kRowTail past the name box.
      const std::int32_t dataLeft = p.left + p.nameWidth + 60;
      t.push_back({.name = "txtSrvName", .kind = ControlKind::TextBox, .left = p.left, .top = p.top, .width = p.nameWidth, .height = 300, .index = row});
      t.push_back({.name = "txtSrvData", .kind = ControlKind::TextBox, .left = dataLeft, .top = p.top, .width = 900, .height = 300, .index = row});
      // Row 0 gets no step buttons, so code that walks all rows has to expect null for them.
      if (row >= 1) {
        t.push_back({.name = "cmdSrvMs", .kind = ControlKind::CommandButton, .left = dataLeft + 960, .top = p.top - 15, .width = kButton, .height = kLine, .index = row, .caption = "-"});
        t.push_back({.name = "cmdSrvPs", .kind = ControlKind::CommandButton, .left = dataLeft + 1320, .top = p.top - 15, .width = kButton, .height = kLine, .index = row, .caption = "+"});
      }
    }
    t.push_back({.name = "slSrvData", .kind = ControlKind::Slider, .left = 6000, .top = 645, .width = 2900, .height = 330, .index = kServoSliderRow});
    return t;
  }();
  return table;
}

}  // namespace

// The model receives this page as its view while the page is still being built. Its constructor
// only keeps the reference; the first call back into the view comes later, with load or show.
ServoPage::ServoPage(SetParamWindow& window, QWidget* frame)
    : window_(window),
      body_(new QWidget(frame)),
      controls_(ui::buildWindow(*body_, ui::WindowLayout{.name = "fParamServo", .width = 9075, .height = 7275, .controls = servoPageControlTable()},
                                ui::BuildOptions{.localize = true})),
      model_(window.editor(), editorSourcesOf(window.context()), *this) {
  // The rows lie in their frames (places in the table are the frame's): the
  // builder places a control in a frame by name only, so each row's controls
  // move into their member of the frame array fSrv here.
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    QWidget* box = this->frame(servoFrameOf(row));
    for (QWidget* w : {static_cast<QWidget*>(nameBox(row)), static_cast<QWidget*>(valueBox(row)),
                       static_cast<QWidget*>(minusButton(row)), static_cast<QWidget*>(plusButton(row))}) {
      if (!w) continue;
      // setParent moves a widget to the new parent's origin and hides it, so the place is saved
      // first and the widget is shown again afterwards.
      const QRect place = w->geometry();
      w->setParent(box);
      w->setGeometry(place);
      w->show();
    }
  }
  {
    QWidget* box = this->frame(0);
    const QRect place = slider()->geometry();
    slider()->setParent(box);
    slider()->setGeometry(place);
    slider()->show();
  }
  // The index given with each button is the group number that servoGroupOf returns, which ties a
  // row's edit mark to its button.
  window.addRegistButton(kServoRegistFirst, controls_.get<QPushButton>("cmdRegist", kServoRegistFirst));
  window.addRegistButton(kServoRegistSecond, controls_.get<QPushButton>("cmdRegist", kServoRegistSecond));
  // Decided once, here; a later change of the online state does not show or hide the button.
  limiterButton()->setVisible(window.editor().online());
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    nameBox(row)->setReadOnly(true);
    valueBox(row)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLineEdit has no signal for focus loss alone, so eventFilter watches for it. Only Enter
    // takes a typed value over.
    valueBox(row)->installEventFilter(this);
    connect(valueBox(row), &QLineEdit::returnPressed, this,
            [this, row] { model_.enter(row, valueBox(row)->text().toStdString()); });
    if (QPushButton* ms = minusButton(row)) connect(ms, &QPushButton::clicked, this, [this, row] { model_.step(row, -1); });
    if (QPushButton* ps = plusButton(row)) connect(ps, &QPushButton::clicked, this, [this, row] { model_.step(row, 1); });
  }
  // valueChanged also fires when the program moves the slider, not just the user; the model's
  // flags tell the two apart.
  connect(slider(), &QSlider::valueChanged, this, [this](int v) { model_.slider(v); });
  connect(limiterButton(), &QPushButton::clicked, this, [this] { model_.limiter(); });
  connect(&window.servoRedrawTimer(), &QTimer::timeout, this, [this] {
    if (!model_.redrawTimer()) window_.servoRedrawTimer().start();  // skipped its turn: fire again
  });
}

QLineEdit* ServoPage::nameBox(int row) const { return controls_.get<QLineEdit>("txtSrvName", row); }
QLineEdit* ServoPage::valueBox(int row) const { return controls_.get<QLineEdit>("txtSrvData", row); }
// Null for row 0, as qobject_cast passes a null pointer through; callers test before use.
QPushButton* ServoPage::minusButton(int row) const { return qobject_cast<QPushButton*>(controls_.find("cmdSrvMs", row)); }
QPushButton* ServoPage::plusButton(int row) const { return qobject_cast<QPushButton*>(controls_.find("cmdSrvPs", row)); }
QSlider* ServoPage::slider() const { return controls_.get<QSlider>("slSrvData", kServoSliderRow); }
QPushButton* ServoPage::limiterButton() const { return controls_.get<QPushButton>("cmdLimitter"); }
QWidget* ServoPage::frame(int k) const { return controls_.find("fSrv", k); }

// Losing focus makes the model put the stored value back over whatever was typed. The event still
// goes on to the box, which needs it for its own focus handling.
bool ServoPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (std::int32_t row = 0; row < kServoRows; ++row) {
      if (watched == valueBox(row)) model_.leave(row);
    }
  }
  return QObject::eventFilter(watched, event);
}

// The window's Save button serves as the sign that a set is loaded; no separate flag is kept here.
bool ServoPage::setLoaded() const {
  const QPushButton* save = window_.controls().get<QPushButton>("cmdSave");
  return save && save->isEnabled();
}

void ServoPage::fitNames() {
  // Each box takes the width of the longest name of its kind (the narrow
  // boxes of the two-column frames, the wide ones of the others), as far as
  // the row's value box and buttons leave room; a name longer still shows
  // whole as the box's tool tip.
  const auto needed = [](const QLineEdit& box) {
    // A line edit's room around its text, as its own size hint counts it.
    const QFontMetrics metrics(box.font());
    const int chrome = box.sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    return metrics.horizontalAdvance(box.text()) + chrome;
  };
  // Starting from the design widths at every call lets the boxes shrink again when shorter names
  // arrive, but never below the design.
  int narrow = ui::twipsToPixels(kNarrow);
  int wide = ui::twipsToPixels(kWide);
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    int& width = placeOf(row).nameWidth == kNarrow ? narrow : wide;
    width = std::max(width, needed(*nameBox(row)));
  }
  // The cap comes after the search for the longest name. In twips, a narrow box can grow from 2400
  // to 2670 at most.
  narrow = std::min(narrow, ui::twipsToPixels(kNarrowMost));
  wide = std::min(wide, ui::twipsToPixels(kWideMost));
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    QLineEdit* name = nameBox(row);
    // Measured against the present width, not the design width, so a second call with the same
    // names gives 0 and nothing drifts.
    const int shift = (placeOf(row).nameWidth == kNarrow ? narrow : wide) - name->width();
    if (shift == 0) continue;
    name->resize(name->width() + shift, name->height());
    for (QWidget* w : {static_cast<QWidget*>(valueBox(row)), static_cast<QWidget*>(minusButton(row)),
                       static_cast<QWidget*>(plusButton(row))}) {
      if (w) w->move(w->x() + shift, w->y());
    }
  }
}

void ServoPage::showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) {
  const QString name = services::uiText(label);
  // Has to be compared before the new name goes into the box. Refitting walks all rows, so a
  // redraw with unchanged names skips it.
  const bool renamed = nameBox(row)->text() != name;
  ui::showName(*nameBox(row), name);
  if (renamed) fitNames();
  valueBox(row)->setText(QString::fromStdString(data));
  valueBox(row)->setToolTip(services::uiText(tip));
}

void ServoPage::setRowText(std::int32_t row, const std::string& data) { valueBox(row)->setText(QString::fromStdString(data)); }

// Until setSliderRange has run, the bounds are Qt's defaults of 0 to 99, and a larger value would
// end up at 99.
void ServoPage::setSlider(std::int32_t value) {
  // A value outside the bounds puts the slider at the nearer end.
  slider()->setValue(std::clamp(value, slider()->minimum(), slider()->maximum()));
}

void ServoPage::setSliderRange(std::int32_t lo, std::int32_t hi) {
  // setRange can pull the current value inside the new bounds and emit valueChanged. The model's
  // load does not set the updating flag, so without the blocker that would count as a user's move
  // and, online, be written to the drive.
  const QSignalBlocker quiet(slider());
  slider()->setRange(lo, hi);
  slider()->setSingleStep(1);
  slider()->setPageStep(1);
  slider()->setTickInterval(1);
  slider()->setTickPosition(QSlider::NoTicks);
}

// Row controls are children of their frame, and Qt keeps children of a disabled frame disabled.
// With #110 = 9, rows 9 and 12 are switched on here but stay greyed, because frame 2 is off.
void ServoPage::applyEnables(const ServoEnables& enables) {
  for (std::int32_t k = 0; k < kServoFrames; ++k) frame(k)->setEnabled(enables.frames[static_cast<std::size_t>(k)]);
  for (std::int32_t row = 0; row < kServoRows; ++row) {
    const bool on = enables.rows[static_cast<std::size_t>(row)];
    nameBox(row)->setEnabled(on);
    valueBox(row)->setEnabled(on);
    if (QPushButton* ms = minusButton(row)) ms->setEnabled(on);
    if (QPushButton* ps = plusButton(row)) ps->setEnabled(on);
  }
}

// Starting a running QTimer begins its interval anew, so restarting it at every slider step would
// put the re-read off for as long as the slider moves.
void ServoPage::startRedraw() {
  // A start while the re-read is pending keeps it pending.
  if (!window_.servoRedrawTimer().isActive()) window_.servoRedrawTimer().start();
}

void ServoPage::enableLimiter(bool enable) { limiterButton()->setEnabled(enable); }

// The limiter calls this after disabling its button, so that pending events get their turn before
// the long adjustment begins.
void ServoPage::pump() { services::pumpEvents(); }

}  // namespace tev::params
