/*
 * Builds the panel's widgets from a constant layout table and keeps them in step with the panel
 * model. A user's change runs from the widget's signal to a handler of the model or the
 * acquisition controller, after which showControls copies the model's whole state back to the
 * widgets. Calls from other windows and the drive's records take the same route through the public
 * methods. No setting is stored here: the widgets can be rewritten from the model at any moment.
 * The flag showing_ is shared by the refresh and the event entry points, so that an event raised
 * during a refresh is not taken for user input.
 */
#include "tool/scope/scope_panel_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <string>

#include "tool/scope/plot_pipeline.h"
#include "tool/scope/scope_session.h"
#include "tool/services/config/window_rect.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::scope {

namespace {

using ui::ControlKind;
using ui::ControlRow;

// Placed on a grid of 15 twips (one pixel at 96 dpi): labels in a left
// column, lists in a right column, the three group headings across.
using ui::px;
// The two columns and the full width share one right edge: kRight + kList is 110 + 90 = 200
// pixels, and kLeft + kFull is 4 + 196 = 200. That leaves 4 pixels to the window's width of 204,
// so a change to one of these needs the others adjusted.
constexpr std::int32_t kLeft = px(4);
constexpr std::int32_t kRight = px(110);
constexpr std::int32_t kHalf = px(102);
constexpr std::int32_t kList = px(90);
constexpr std::int32_t kFull = px(196);
constexpr std::int32_t kRow = px(22);
// Channel rows start at 48 and repeat every 26 pixels. The fifth button starts at 48 + 4 * 26 =
// 152 and ends at 176, just above the SOURCE, UNIT/DIV label at 180.
constexpr std::int32_t kChTop = px(48);
constexpr std::int32_t kChStep = px(26);

constexpr ControlRow label(std::int32_t index, std::int32_t left, std::int32_t top, std::int32_t width,
                            std::string_view caption) {
  return {.name = "lblLable", .kind = ControlKind::Label, .left = left, .top = top, .width = width,
          .height = px(18), .index = index, .caption = caption};
}
constexpr ControlRow channel(std::int32_t i) {
  return {.name = "cmdCh", .kind = ControlKind::CommandButton, .left = kLeft, .top = kChTop + i * kChStep,
          .width = kHalf, .height = px(24), .index = i};
}
// One pixel lower than the channel button of the same row, which centres the 22 pixel list on the
// 24 pixel button.
constexpr ControlRow position(std::int32_t i) {
  return {.name = "cmbPosi", .kind = ControlKind::ComboBox, .left = kRight, .top = kChTop + i * kChStep + px(1),
          .width = kList, .height = kRow, .index = i};
}
// The position counts from the corner of the fMode frame, not of the window. The index is the
// trigger mode number the model works with, so the rows may change places on screen but must keep
// their indexes.
constexpr ControlRow mode(std::int32_t index, std::int32_t top, std::string_view caption) {
  return {.name = "optMode", .kind = ControlKind::OptionButton, .left = px(8), .top = top, .width = px(80),
          .height = px(20), .index = index, .container = "fMode", .caption = caption};
}

// Both frames start here and are 86 pixels high, so they end at 420, 6 pixels above the lamp and
// SOURCE row at 426.
constexpr std::int32_t kTrigTop = px(334);
// The trigger lamp's picture, in pixels.
constexpr int kTriggerLampSize = 20;

// The name and index of a row are the key by which the code below fetches the widget, so renaming
// or renumbering a row means changing those lookups too. The entries txtTriggerLevel and
// cmbTriggerNo occupy the same rectangle on purpose: the model's levelVisible and bitVisible
// decide which one is seen, and the list starts hidden.
constexpr ControlRow kControls[] = {
    label(0, 0, px(4), px(204), " VERTICAL"),
    label(3, kLeft, px(26), kHalf, "ON/OFF"),
    label(5, kRight, px(26), kList, "POSITION"),
    channel(0), channel(1), channel(2), channel(3), channel(4),
    position(0), position(1), position(2), position(3), position(4),
    label(4, kLeft, px(180), kFull, "SOURCE, UNIT/DIV"),
    {.name = "cmdWave", .kind = ControlKind::CommandButton, .left = kLeft, .top = px(200), .width = kFull,
     .height = px(24), .textId = 5020},

    label(1, 0, px(234), px(204), " HORIZONTAL"),
    label(7, kLeft, px(256), kHalf, "TIME/DIV"),
    {.name = "cmbTime", .kind = ControlKind::ComboBox, .left = kRight, .top = px(254), .width = kList,
     .height = kRow},
    label(6, kLeft, px(282), kHalf, "GRAPH REFRESH"),
    {.name = "cmbGraph", .kind = ControlKind::ComboBox, .left = kRight, .top = px(280), .width = kList,
     .height = kRow},

    label(2, 0, px(312), px(204), "TRIGGER"),
    {.name = "fMode", .kind = ControlKind::Frame, .left = kLeft, .top = kTrigTop, .width = kHalf, .height = px(86),
     .caption = "MODE"},
    mode(2, px(18), "SINGLE"),
    mode(1, px(40), "NORMAL"),
    mode(0, px(62), "AUTO"),
    {.name = "fEdge", .kind = ControlKind::Frame, .left = kRight, .top = kTrigTop, .width = kList,
     .height = px(86), .caption = "EDGE"},
    {.name = "picEdge", .kind = ControlKind::PictureBox, .left = px(6), .top = px(22), .width = px(20),
     .height = px(18), .index = 0, .container = "fEdge"},
    {.name = "optEdge", .kind = ControlKind::OptionButton, .left = px(30), .top = px(20), .width = px(56),
     .height = px(20), .index = 0, .container = "fEdge", .caption = "RISE"},
    {.name = "picEdge", .kind = ControlKind::PictureBox, .left = px(6), .top = px(54), .width = px(20),
     .height = px(18), .index = 1, .container = "fEdge"},
    {.name = "optEdge", .kind = ControlKind::OptionButton, .left = px(30), .top = px(52), .width = px(56),
     .height = px(20), .index = 1, .container = "fEdge", .caption = "FALL"},

    {.name = "picTrigger", .kind = ControlKind::PictureBox, .left = kLeft, .top = px(426), .width = px(20),
     .height = px(20)},
    label(11, px(30), px(428), px(66), "SOURCE"),
    {.name = "cmbTriggerSource", .kind = ControlKind::ComboBox, .left = kRight, .top = px(426), .width = kList,
     .height = kRow},
    {.name = "lblLevel", .kind = ControlKind::Label, .left = kLeft, .top = px(454), .width = kHalf,
     .height = px(18), .caption = "LEVEL"},
    {.name = "txtTriggerLevel", .kind = ControlKind::TextBox, .left = kRight, .top = px(452), .width = kList,
     .height = kRow},
    {.name = "cmbTriggerNo", .kind = ControlKind::ComboBox, .left = kRight, .top = px(452), .width = kList,
     .height = kRow, .visible = false},
    label(13, kLeft, px(480), kHalf, "POSITION"),
    {.name = "cmbTriggerPosi", .kind = ControlKind::ComboBox, .left = kRight, .top = px(478), .width = kList,
     .height = kRow},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = kLeft, .top = px(510), .width = kFull,
     .height = px(32), .caption = "START"},
};

// The height leaves 6 pixels under the action button, which ends at 510 + 32 = 542.
constexpr ui::WindowLayout kLayout{.name = "frmOscilloC", .titleTextId = 5002, .width = px(204), .height = px(548),
                               .fixedSize = true, .controls = kControls};

constexpr const char* kChannelNames[] = {"CH1", "CH2", "CH3", "CH4", "MATH"};

QColor rgb(const ui::chart::Rgb& c) { return QColor(c.red, c.green, c.blue); }

// Selects by item data, not by row: TIME/DIV 1000 is found at row 9. A negative value clears the
// selection, while a value the list does not hold leaves the current entry selected.
void selectData(QComboBox* box, std::int32_t data) {
  const int row = data < 0 ? -1 : box->findData(data);
  if (row >= 0 || data < 0) box->setCurrentIndex(row);
}

// Rebuilds the list only when its numbers differ from those wanted, so a routine refresh leaves
// the entries untouched. The size is compared first, which keeps the loop from indexing past the
// end of items. A rebuild loses the selection, so the caller has to set the row afterwards and
// block the box's signals meanwhile.
void fillNumbers(QComboBox* box, const std::vector<std::int32_t>& items) {
  bool same = box->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < box->count(); ++i) same = box->itemData(i).toInt() == items[static_cast<std::size_t>(i)];
  if (same) return;
  box->clear();
  for (std::int32_t item : items) box->addItem(QString::number(item), item);
}

}  // namespace

QPixmap channelPicture(std::int32_t ch, bool on) {
  QPixmap picture(80, 18);
  const QColor fill = on ? rgb(scopeChannelColor(ch)) : QColor(192, 192, 192);
  picture.fill(fill);
  QPainter painter(&picture);
  painter.setPen(on ? QColor(0, 0, 0) : QColor(128, 128, 128));
  // A one pixel pen draws one pixel beyond the given width and height, so 79 by 17 puts the border
  // on the outermost pixels of the 80 by 18 picture.
  painter.drawRect(0, 0, 79, 17);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(12);
  painter.setFont(font);
  // A channel outside 0 to 4 gets the name CH1, which keeps the lookup inside the table.
  const int index = ch >= 0 && ch < 5 ? ch : 0;
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(kChannelNames[index]));
  return picture;
}

// Pixel rows count downwards, so the low signal level is the larger number: a rising edge runs
// from row 15 up to row 3.
QPixmap edgePicture(bool rise) {
  QPixmap picture(20, 18);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(QPen(QColor(0, 0, 0), 2));
  const int low = 15;
  const int high = 3;
  const int first = rise ? low : high;
  const int second = rise ? high : low;
  painter.drawLine(2, first, 10, first);
  painter.drawLine(10, first, 10, second);
  painter.drawLine(10, second, 18, second);
  // The arrow on the edge.
  const int tip = (low + high) / 2 + (rise ? -2 : 2);
  // The barbs lie behind the tip, seen in the direction of the edge. For a rise the tip is at row
  // 9 - 2 = 7 and the barbs end at 10, so the arrow points up; for a fall the tip is at 11 and
  // they end at 8.
  const int back = rise ? 3 : -3;
  painter.drawLine(10, tip, 7, tip + back);
  painter.drawLine(10, tip, 13, tip + back);
  return picture;
}

// The order of the last steps matters: the lists need their entries before a stored setting can be
// selected by its item data, and the model must be loaded before showControls has anything to
// show. Loading the model does not touch the widgets by itself.
ScopePanelWindow::ScopePanelWindow(ScopeSession& session, QWidget* owner)
    : ui::ToolWindow(session.context().settings, kLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::OscilloC)},
                     owner),
      session_(session) {
  setObjectName(QStringLiteral("frmOscilloC"));
  // A fixed border with a title and no control box: the panel closes with
  // the plot window.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const ui::ControlMap& c = controls();
  // The headings on their colours, the column labels bold and centred; all bordered.
  const char* headings[] = {"#FF8080", "#FFC080", "#80FF80"};
  // These two loops style by index, so in kControls the labels 0 to 2 must stay the group headings
  // and 3 to 5 the column labels.
  for (int i = 0; i < 3; ++i) {
    auto* heading = c.get<QLabel>("lblLable", i);
    heading->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid black; font-weight: bold; }")
                               .arg(QString::fromLatin1(headings[i])));
  }
  for (int i : {3, 4, 5}) {
    auto* column = c.get<QLabel>("lblLable", i);
    column->setAlignment(Qt::AlignCenter);
    column->setStyleSheet(QStringLiteral("QLabel { border: 1px solid gray; font-weight: bold; }"));
  }
  for (int i = 0; i < 2; ++i) c.get<QLabel>("picEdge", i)->setPixmap(edgePicture(i == 0));
  // Same size as the pixmap from channelPicture, so that the icon is not scaled down to the
  // style's default size.
  for (int i = 0; i < 5; ++i) c.get<QPushButton>("cmdCh", i)->setIconSize(QSize(80, 18));
  fillLists();
  connectControls();
  session_.link().setReceiver(this);
  session_.acquisition().panelLoaded();
  session_.panelModel().load();
  showControls();
}

// Covers a window destroyed without unloading() having run; otherwise the session has already been
// told and must not be told again from here.
ScopePanelWindow::~ScopePanelWindow() {
  if (!unloaded_) session_.panelWindowClosing();
}

void ScopePanelWindow::unloading() {
  unloaded_ = true;
  session_.panelWindowClosing();
}

// Every entry carries its setting value as item data, and the handlers and selectData work with
// that value alone, so the visible texts can change freely. The channel POSITION lists run from 0
// to 10, the trigger position only from 0 to 9.
void ScopePanelWindow::fillLists() {
  const ui::ControlMap& c = controls();
  for (int i = 0; i < 5; ++i) {
    auto* box = c.get<QComboBox>("cmbPosi", i);
    for (int n = 0; n <= 10; ++n) box->addItem(QString::number(n), n);
  }
  auto* time = c.get<QComboBox>("cmbTime");
  for (std::int32_t ms : kTimeDivItems) time->addItem(QString::number(ms) + QStringLiteral("ms"), ms);
  auto* graph = c.get<QComboBox>("cmbGraph");
  // The item data is the refresh time in units of 100 ms: code 5 reads "500ms".
  for (std::int32_t code : kRefreshItems) graph->addItem(QString::number(code * 100) + QStringLiteral("ms"), code);
  auto* posi = c.get<QComboBox>("cmbTriggerPosi");
  for (int n = 0; n <= 9; ++n) posi->addItem(QString::number(n), n);
}

// Common path of the setting handlers: one step on the model, then a full refresh, because a
// single change can alter the enabling or content of other controls. Events that arrive while
// showControls is writing are dropped.
template <class F>
void ScopePanelWindow::act(F step) {
  if (showing_) return;
  step();
  showControls();
}

// The handlers capture m by reference, which binds them to the session's model itself and not to
// this local name. They therefore stay valid after this method returns, for as long as the session
// keeps its model.
void ScopePanelWindow::connectControls() {
  const ui::ControlMap& c = controls();
  ScopePanelModel& m = session_.panelModel();
  for (int i = 0; i < 5; ++i) {
    connect(c.get<QPushButton>("cmdCh", i), &QPushButton::clicked, this, [this, &m, i] { act([&] { m.cmdChClick(i); }); });
    auto* box = c.get<QComboBox>("cmbPosi", i);
    // The signal activated comes from a user's choice and not from setCurrentIndex, so a refresh
    // does not come back as a change. It passes the row, which is translated to item data before
    // the model sees it.
    connect(box, &QComboBox::activated, this, [this, &m, box, i](int row) {
      act([&] { m.cmbPosiClick(i, box->itemData(row).toInt()); });
    });
  }
  for (int i = 0; i < 3; ++i) {
    connect(c.get<QRadioButton>("optMode", i), &QRadioButton::clicked, this,
            [this, &m, i] { act([&] { m.optModeClick(i); }); });
  }
  for (int i = 0; i < 2; ++i) {
    connect(c.get<QRadioButton>("optEdge", i), &QRadioButton::clicked, this,
            [this, &m, i] { act([&] { m.optEdgeClick(i); }); });
  }
  // The reference c is used only while the connections are made; the inner handler holds the box
  // pointer and its own copy of the handler.
  const auto list = [this, &c](const char* name, auto handler) {
    auto* box = c.get<QComboBox>(name);
    connect(box, &QComboBox::activated, this, [this, box, handler](int row) {
      act([&] { handler(box->itemData(row).toInt()); });
    });
  };
  list("cmbTime", [&m](std::int32_t d) { m.cmbTimeClick(d); });
  list("cmbGraph", [&m](std::int32_t d) { m.cmbGraphClick(d); });
  list("cmbTriggerSource", [&m](std::int32_t d) { m.cmbTriggerSourceClick(d); });
  list("cmbTriggerNo", [&m](std::int32_t d) { m.cmbTriggerNoClick(d); });
  list("cmbTriggerPosi", [&m](std::int32_t d) { m.cmbTriggerPosiClick(d); });
  auto* level = c.get<QLineEdit>("txtTriggerLevel");
  // Fires on Return and when the box loses focus, so the model receives the finished text and not
  // each keystroke.
  connect(level, &QLineEdit::editingFinished, this, [this, &m, level] {
    act([&] { m.txtTriggerLevelLostFocus(level->text().toStdString()); });
  });
  connect(c.get<QPushButton>("cmdAction"), &QPushButton::clicked, this, [this] { pressAction(); });
  connect(c.get<QPushButton>("cmdWave"), &QPushButton::clicked, this, [this] {
    ScopePlotForm* form = session_.plotForm();
    // The dialog opens over the plot window, so without a plot form the click does nothing. The
    // availability is asked again at the click, as it may have changed since the button was last
    // refreshed.
    if (form != nullptr && session_.available(ScopeDialog::Wave)) session_.show(ScopeDialog::Wave, *form);
  });
}

// Writes the complete state each time, so callers need not know what changed. A nested call
// returns at once, and the flag is cleared only on the last line: an early return added in between
// would leave the panel deaf to its controls.
void ScopePanelWindow::showControls() {
  if (showing_) return;
  showing_ = true;
  const ui::ControlMap& c = controls();
  const PanelControls& k = session_.panelModel().controls();
  for (int i = 0; i < 5; ++i) {
    const auto n = static_cast<std::size_t>(i);
    auto* button = c.get<QPushButton>("cmdCh", i);
    const QSignalBlocker b1(button);
    button->setIcon(QIcon(channelPicture(i, k.chPictureOn[n])));
    button->setEnabled(k.chEnabled[n]);
    auto* box = c.get<QComboBox>("cmbPosi", i);
    const QSignalBlocker b2(box);
    selectData(box, k.posSelected[n]);
    box->setEnabled(k.posEnabled[n]);
  }
  auto* time = c.get<QComboBox>("cmbTime");
  const QSignalBlocker bt(time);
  selectData(time, k.timeSelected);
  time->setEnabled(k.timeEnabled);
  auto* graph = c.get<QComboBox>("cmbGraph");
  const QSignalBlocker bg(graph);
  selectData(graph, k.graphSelected);
  graph->setEnabled(k.graphEnabled);

  c.get<QGroupBox>("fMode")->setEnabled(k.modeEnabled);
  for (int i = 0; i < 3; ++i) {
    auto* option = c.get<QRadioButton>("optMode", i);
    const QSignalBlocker b(option);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so false has
    // no effect on it; the old choice goes out when the loop checks the new one.
    option->setChecked(k.modeSelected == i);
    option->setEnabled(k.modeEnabled);
  }
  c.get<QGroupBox>("fEdge")->setEnabled(k.edgeEnabled);
  for (int i = 0; i < 2; ++i) {
    auto* option = c.get<QRadioButton>("optEdge", i);
    const QSignalBlocker b(option);
    option->setChecked(k.edgeSelected == i);
    option->setEnabled(k.edgeEnabled);
  }

  auto* source = c.get<QComboBox>("cmbTriggerSource");
  {
    const QSignalBlocker b(source);
    // Rebuilt on each refresh. The item data is the channel index from 0 while the text counts
    // from 1, and sourceIndex is a row, not a channel: with channels 0 and 2 listed, row 1 shows
    // CH3.
    source->clear();
    for (std::int32_t ch : k.sourceItems) source->addItem(QStringLiteral("CH%1").arg(ch + 1), ch);
    source->setCurrentIndex(k.sourceIndex);
    source->setEnabled(k.sourceEnabled);
  }
  auto* level = c.get<QLineEdit>("txtTriggerLevel");
  {
    const QSignalBlocker b(level);
    // Setting the text moves the cursor and clears the undo history, so a box that has the focus
    // and already shows the right text is left alone.
    if (!level->hasFocus() || level->text().toStdString() != k.levelText) level->setText(QString::fromStdString(k.levelText));
    level->setVisible(k.levelVisible);
    level->setEnabled(k.levelEnabled);
  }
  c.get<QLabel>("lblLevel")->setText(QString::fromStdString(k.levelCaption));
  auto* bits = c.get<QComboBox>("cmbTriggerNo");
  {
    const QSignalBlocker b(bits);
    fillNumbers(bits, k.bitItems);
    // Set after fillNumbers, since a rebuilt list has lost its former row; -1 leaves nothing
    // selected.
    bits->setCurrentIndex(k.bitIndex);
    bits->setVisible(k.bitVisible);
    bits->setEnabled(k.bitEnabled);
  }
  auto* posi = c.get<QComboBox>("cmbTriggerPosi");
  {
    const QSignalBlocker b(posi);
    selectData(posi, k.posiSelected);
    posi->setEnabled(k.posiEnabled);
  }
  auto* action = c.get<QPushButton>("cmdAction");
  action->setText(k.actionStop ? QStringLiteral("STOP") : QStringLiteral("START"));
  action->setEnabled(k.actionEnabled);
  // WAVE SETTING is enabled only while the session has the wave dialog to open.
  c.get<QPushButton>("cmdWave")->setEnabled(k.waveEnabled && session_.available(ScopeDialog::Wave));
  c.get<QLabel>("picTrigger")->setPixmap(ui::runningPicture(k.lampGreen, kTriggerLampSize));
  showing_ = false;
}

void ScopePanelWindow::WaveSet() {
  session_.panelModel().WaveSet();
  showControls();
}

void ScopePanelWindow::ChangeEnable() {
  session_.panelModel().ChangeEnable();
  showControls();
}

// Goes to the acquisition controller and, unlike its neighbours, does not refresh the widgets.
void ScopePanelWindow::SetParam() { session_.acquisition().SetParam(); }

void ScopePanelWindow::SetUnit() {
  session_.panelModel().SetUnit();
  showControls();
}

void ScopePanelWindow::LockWindow() {
  session_.panelModel().LockWindow();
  showControls();
}

// The refresh runs whether or not the model took the position, so the list shows what the model
// holds; the answer is kept for the caller.
bool ScopePanelWindow::boSetCmbPos(std::int32_t index, std::int32_t position) {
  const bool taken = session_.panelModel().boSetCmbPos(index, position);
  showControls();
  return taken;
}

// Does not go through act, so it repeats the same guard and refresh here. The START/STOP button
// and callers outside the panel both enter by this method.
void ScopePanelWindow::pressAction() {
  if (showing_) return;
  session_.acquisition().cmdActionClick();
  showControls();
}

bool ScopePanelWindow::actionRunning() const { return session_.acquisition().running(); }

void ScopePanelWindow::LoggerStop(bool boMode) {
  session_.acquisition().LoggerStop(boMode);
  showControls();
}

void ScopePanelWindow::RecvCycle(std::int32_t, std::int32_t, std::int32_t wCount, std::int16_t hFinal,
                                 const ui::DriveAnswer& answer) {
  ScopeAcquisition& acq = session_.acquisition();
  // State and lamp are copied before the record is handed on, because the controller may change
  // both while it handles the record.
  const AcqState before = acq.state();
  const bool lamp = session_.panelModel().controls().lampGreen;
  acq.RecvCycle(wCount, hFinal, answer);
  // Rows come every 10 ms: the widgets are shown again only when the run changed.
  if (acq.state() != before || session_.panelModel().controls().lampGreen != lamp) showControls();
}

// Passes only the communication error number on; the other arguments are not used. The refresh is
// unconditional here, unlike in RecvCycle.
void ScopePanelWindow::RecvError(std::int32_t, std::int32_t, std::int32_t wComNo, std::int16_t, std::int16_t,
                                 std::int16_t, const std::string&) {
  session_.acquisition().RecvError(wComNo);
  showControls();
}

}  // namespace tev::scope
