/*
 * Shows the reference lists: one window class serves the parameter list, its list view and the
 * monitor list, another the command list. Fixed tables give the controls and rectangles in twips,
 * and the model supplies rows, entry details and value lines. Selecting an entry passes its number
 * to the model's choose() and fills the pane or memo; a double click or Enter in the first class
 * asks for the value line. Both constructors connect the selection handler and create the memo
 * before filling the list, because the preselection already triggers that handler.
 */
#include "tool/terminal/reference_list_window.h"

#include <QGroupBox>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <iterator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include "tool/services/config/window_rect.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"

namespace tev::terminal {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Item data slot for the entry's number. Handlers look entries up by this number, since a row's
// position says nothing about it.
constexpr int kNumberRole = Qt::UserRole;

// The parameter list at its design size (twips).
constexpr ControlRow kParamControls[] = {
    {.name = "lstList", .kind = ControlKind::ListBox, .left = 60, .top = 60, .width = 6075, .height = 2205},
    {.name = "fmInfo1", .kind = ControlKind::Frame, .left = 120, .top = 2400, .width = 6015, .height = 735},
    {.name = "Label1", .kind = ControlKind::Label, .left = 0, .top = 60, .width = 640, .height = 255, .textId = 3013,
     .index = 1, .container = "fmInfo1"},
    {.name = "txtMin", .kind = ControlKind::TextBox, .left = 660, .top = 0, .width = 1035, .height = 315,
     .container = "fmInfo1"},
    {.name = "Label1", .kind = ControlKind::Label, .left = 1920, .top = 60, .width = 700, .height = 255, .textId = 3014,
     .index = 2, .container = "fmInfo1"},
    {.name = "txtMax", .kind = ControlKind::TextBox, .left = 2640, .top = 0, .width = 1035, .height = 315,
     .container = "fmInfo1"},
    {.name = "Label1", .kind = ControlKind::Label, .left = 0, .top = 420, .width = 640, .height = 255, .textId = 3015,
     .index = 0, .container = "fmInfo1"},
    {.name = "txtUnit", .kind = ControlKind::TextBox, .left = 660, .top = 360, .width = 3035, .height = 315,
     .container = "fmInfo1"},
    {.name = "txtResult", .kind = ControlKind::TextBox, .left = 120, .top = 5610, .width = 4455, .height = 315},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 4680, .top = 5580, .width = 1455, .height = 375,
     .textId = 1152},
};
constexpr ui::WindowLayout kParamWindow = {
    .name = "frmTermParam", .titleTextId = 3011, .width = 6240, .height = 6030, .fixedSize = false,
    .controls = kParamControls};
// The same rectangles as in the control table, as the starting point for layoutFor(). The unit
// rectangles count from the pane's corner, not the window's, because those controls lie inside
// fmInfo1.
constexpr ReferenceLayout kParamLayout = {
    .window = {0, 0, 6240, 6030},
    .list = {60, 60, 6075, 2205},
    .pane = {120, 2400, 6015, 735},
    .memo = {60, 3180, 6075, 2295},
    .result = {120, 5610, 4455, 315},
    .close = {4680, 5580, 1455, 375},
    .unitLabel = {0, 420, 640, 255},
    .unitBox = {660, 360, 3035, 315},
    .unitLabelRow = {3840, 60, 640, 255},
    .unitBoxRow = {4500, 0, 1035, 315},
};

// The parameter list view at its design size (twips): the list view in
// place of the list box, the pane, memo and boxes of the parameter list.
constexpr auto kViewControls = [] {
  // Built from the parameter list's rows so that the two stay alike. Pane, result box and button
  // move by 60 twips each way, for example the pane from 120, 2400 to 180, 2460. The controls
  // inside the pane need no change, as their positions are relative to it.
  std::array<ControlRow, std::size(kParamControls)> controls{};
  std::copy(std::begin(kParamControls), std::end(kParamControls), controls.begin());
  for (ControlRow& c : controls) {
    if (c.name == "lstList") {
      // Replaces the whole row, so nothing of the list box, not even its name, carries over.
      c = {.name = "lvList", .kind = ControlKind::ListView, .left = 120, .top = 120, .width = 6015, .height = 2175};
    } else if (c.name == "fmInfo1") {
      c.left = 180;
      c.top = 2460;
    } else if (c.name == "txtResult") {
      c.left = 180;
      c.top = 5670;
    } else if (c.name == "cmdClose") {
      c.left = 4740;
      c.top = 5640;
    }
  }
  return controls;
}();
constexpr ui::WindowLayout kViewWindow = {.name = "frmTermParamEx", .width = 6285, .height = 6075, .fixedSize = false,
                                      .controls = kViewControls, .title = "Form1"};
// Must agree with the moved rows above: place() applies these rectangles at the end of
// construction and overrides the positions of the control table.
constexpr ReferenceLayout kViewLayout = {
    .window = {0, 0, 6285, 6075},
    .list = {120, 120, 6015, 2175},
    .pane = {180, 2460, 6015, 735},
    .memo = {120, 3240, 6015, 2295},
    .result = {180, 5670, 4455, 315},
    .close = {4740, 5640, 1455, 375},
    .unitLabel = kParamLayout.unitLabel,
    .unitBox = kParamLayout.unitBox,
    .unitLabelRow = kParamLayout.unitLabelRow,
    .unitBoxRow = kParamLayout.unitBoxRow,
};

// The monitor list at its design size (twips).
constexpr ControlRow kMonControls[] = {
    {.name = "lstList", .kind = ControlKind::ListBox, .left = 60, .top = 60, .width = 6075, .height = 2220},
    {.name = "fmInfo1", .kind = ControlKind::Frame, .left = 0, .top = 2400, .width = 6255, .height = 495},
    {.name = "Label1", .kind = ControlKind::Label, .left = 60, .top = 60, .width = 600, .height = 255, .textId = 3015,
     .container = "fmInfo1"},
    {.name = "txtUnit", .kind = ControlKind::TextBox, .left = 660, .top = 0, .width = 5415, .height = 315,
     .container = "fmInfo1"},
    {.name = "txtResult", .kind = ControlKind::TextBox, .left = 120, .top = 5190, .width = 4455, .height = 315},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 4740, .top = 5160, .width = 1455, .height = 375,
     .textId = 1152},
};
constexpr ui::WindowLayout kMonWindow = {
    .name = "frmTermMon", .titleTextId = 3021, .width = 6240, .height = 5610, .fixedSize = false,
    .controls = kMonControls};
// The row rectangles repeat the normal ones, as this list has no second arrangement for its unit
// box.
constexpr ReferenceLayout kMonLayout = {
    .window = {0, 0, 6240, 5610},
    .list = {60, 60, 6075, 2220},
    .pane = {0, 2400, 6255, 495},
    .memo = {60, 2820, 6075, 2235},
    .result = {120, 5190, 4455, 315},
    .close = {4740, 5160, 1455, 375},
    .unitLabel = {60, 60, 600, 255},
    .unitBox = {660, 0, 5415, 315},
    .unitLabelRow = {60, 60, 600, 255},
    .unitBoxRow = {660, 0, 5415, 315},
    .hasRowLayout = false,
};

// Fixed scale of 15 twips to the pixel, with the fraction dropped: a window width of 6240 gives
// 416, a label width of 640 gives 42. resizeEvent() uses the same factor to go back, so the two
// must change together.
constexpr int referenceListWindowPx(std::int32_t twips) { return twips / 15; }
void referenceListWindowSetRect(QWidget* w, const TwipsRect& r) { w->setGeometry(referenceListWindowPx(r.left), referenceListWindowPx(r.top), referenceListWindowPx(r.width), referenceListWindowPx(r.height)); }

QString qText(const std::string& text) { return services::uiText(text); }

// The memo isn't in the control tables and is created separately. Creation can yield null, which
// is why the users of memo_ test it first. The box is locked against typing but stays enabled.
std::unique_ptr<ui::RichTextBox> makeMemo(QWidget* window, const TwipsRect& r) {
  auto memo = ui::RichTextBox::create(window, "txtMemo", r.left, r.top, r.width, r.height);
  if (memo) {
    memo->setText(QString());
    memo->setLocked(true);
    memo->setEnabled(true);
    memo->setBackColor(QStringLiteral("buttonface"));
  }
  return memo;
}

// The command list is CommandListWindow, with a layout of its own.
const ui::WindowLayout& windowOf(ReferenceKind kind) {
  // Names each kind and has no default, so a compiler can warn when a new kind is added but not
  // handled here.
  switch (kind) {
    case ReferenceKind::Monitors: return kMonWindow;
    case ReferenceKind::ParameterView: return kViewWindow;
    case ReferenceKind::Parameters:
    case ReferenceKind::Commands: break;
  }
  return kParamWindow;
}

const ReferenceLayout& layoutOf(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::Monitors: return kMonLayout;
    case ReferenceKind::ParameterView: return kViewLayout;
    case ReferenceKind::Parameters:
    case ReferenceKind::Commands: break;
  }
  return kParamLayout;
}

// The result holds references, so the context must outlive the model built on it. A number the
// model remembers is written straight into the program's settings.
ReferenceListSources sourcesOf(shell::ProgramContext& context) {
  return {context.driveModel(), context.settings, context.drive};
}

// True for the command list too; in ReferenceListWindow it serves to tell the two parameter forms
// from the monitor list.
bool isParameterKind(ReferenceKind kind) { return kind != ReferenceKind::Monitors; }

// The number kept by the selected row of a list box, or nothing.
std::optional<std::int32_t> selectedRowNumber(const QListWidget* list) {
  // Empty while the list is being cleared or before a first choice, so callers must expect no
  // number.
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return selected.front()->data(kNumberRole).toInt();
}

// Fills a list box with the model's rows, each keeping its number, and
// selects the preselected one (which shows its entry).
void fillRows(QListWidget* list, const ReferenceListModel& model) {
  list->clear();
  for (const ReferenceRow& row : model.rows()) {
    auto* item = new QListWidgetItem(qText(row.text), list);
    item->setData(kNumberRole, row.number);
    if (!row.tip.empty()) item->setToolTip(qText(row.tip));
  }
  if (model.preselectedRow() >= 0) list->setCurrentRow(model.preselectedRow());
}

}  // namespace

// link_ is set up before model_, which keeps a reference to it. The body then connects the
// handlers, creates the memo, loads the model, fills the list and places the controls. Loading
// must precede filling, and filling must precede placing, because the list view's column widths
// are set only once its columns exist.
ReferenceListWindow::ReferenceListWindow(shell::ProgramContext& context, ReferenceKind kind, QWidget* owner)
    : ui::ToolWindow(context.settings, windowOf(kind),
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(
                                               isParameterKind(kind) ? services::WindowSlot::TermParam
                                                                     : services::WindowSlot::TermMon)},
                     owner),
      link_(context, *this),
      model_(kind, sourcesOf(context), link_),
      kind_(kind),
      atLoad_(layoutOf(kind)) {
  // Passes the length along with the data, so the name needs no terminating zero.
  setObjectName(QString::fromUtf8(windowOf(kind).name.data(), static_cast<qsizetype>(windowOf(kind).name.size())));
  QAbstractItemView* entries = nullptr;
  if (kind_ == ReferenceKind::ParameterView) {
    view_ = controls().get<ui::ReportView>("lvList");
    entries = view_;
    connect(view_, &ui::ReportView::itemChosen, this, [this] { showInfo(); });
    connect(view_, &QTreeWidget::itemDoubleClicked, this, [this] { showValue(); });
  } else {
    list_ = controls().get<QListWidget>("lstList");
    entries = list_;
    // A mouse press makes the row current before it selects it, so the
    // selection, not the current row, tells which entry was chosen.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { showInfo(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { showValue(); });
  }
  services::vSetListFont(entries);
  // The design size is also the smallest size, 416 by 402 pixels for the parameter list, so
  // layoutFor() isn't normally asked for less than it was drawn for.
  setMinimumSize(referenceListWindowPx(atLoad_.window.width), referenceListWindowPx(atLoad_.window.height));
  auto* pane = controls().get<QGroupBox>("fmInfo1");
  pane->setFlat(true);
  // The selector names fmInfo1, so that the style stays with the frame itself and doesn't spread
  // to the controls inside it.
  pane->setStyleSheet(QStringLiteral("QGroupBox#fmInfo1 { border: 0; margin: 0; padding: 0; }"));
  memo_ = makeMemo(this, atLoad_.memo);
  for (const char* box : {"txtMin", "txtMax", "txtUnit"}) {
    // The monitor list has only txtUnit of these three, so a box that isn't found is skipped.
    if (auto* edit = qobject_cast<QLineEdit*>(controls().find(box))) edit->clear();
  }
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  // Enter is caught in eventFilter(), because the key press goes to the list and not to this
  // window.
  entries->installEventFilter(this);
  model_.load();
  fill();
  place(layoutFor(atLoad_, atLoad_.window.width, atLoad_.window.height));
}

ReferenceListWindow::~ReferenceListWindow() = default;

void ReferenceListWindow::fill() {
  if (view_) {
    static const ui::ReportColumn kColumns[] = {{QStringLiteral("No"), QStringLiteral("No")},
                                                {QStringLiteral("Prompt"), QStringLiteral("Prompt")},
                                                {QStringLiteral("Subject"), QStringLiteral("Subject")}};
    // Columns come before the items; place() relies on there being exactly three of them.
    view_->setColumns(kColumns);
    for (const ReferenceItem& item : model_.items()) {
      view_->addItem(qText(item.key), qText(item.text), {qText(item.name), qText(item.alias)});
    }
    // No row is selected here: the model preselects nothing for the list view, so the pane stays
    // empty until a choice.
    return;
  }
  fillRows(list_, model_);
}

std::optional<std::int32_t> ReferenceListWindow::selectedNumber() const {
  if (view_) {
    // The view keeps no number of its own: it is read back from the item text.
    const QTreeWidgetItem* item = view_->selectedItem();
    if (!item) return std::nullopt;
    // Relies on the text in the first column keeping the form the model gave it; a change to that
    // form must be matched in referenceItemNumber().
    return referenceItemNumber(item->text(0).toStdString());
  }
  return selectedRowNumber(list_);
}

// Runs at every change of selection, including the one made by filling the list. choose() both
// looks the entry up and remembers its number, so merely selecting an entry alters the settings.
// Without a selection or a matching entry the boxes keep what they showed.
void ReferenceListWindow::showInfo() {
  const auto number = selectedNumber();
  if (!number) return;
  const auto info = model_.choose(*number);
  if (!info) return;
  // The monitor list's layout has no txtMin or txtMax, so they may be touched only for the
  // parameter kinds.
  if (isParameterKind(kind_)) {
    controls().get<QLineEdit>("txtMin")->setText(qText(info->min));
    controls().get<QLineEdit>("txtMax")->setText(qText(info->max));
  }
  controls().get<QLineEdit>("txtUnit")->setText(qText(info->unit));
  if (memo_) memo_->setText(qText(info->memo));
}

void ReferenceListWindow::showValue() {
  const auto number = selectedNumber();
  if (!number) return;
  // For a parameter or a standard monitor this reads the drive each time, so repeating the double
  // click refreshes the value. The box keeps its line until the next such read; selecting another
  // entry doesn't clear it.
  controls().get<QLineEdit>("txtResult")->setText(qText(model_.valueLineOf(*number)));
}

QString ReferenceListWindow::memoText() const { return memo_ ? memo_->text() : QString(); }

bool ReferenceListWindow::eventFilter(QObject* watched, QEvent* event) {
  // One of list_ and view_ is null in each window, so a null watched would match it; the extra
  // test rules that out.
  if ((watched == list_ || watched == view_) && watched && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The Enter key of the number pad carries the keypad modifier. It is masked out so that this
    // key counts as plain Enter, while Shift or Ctrl with Enter still goes to the base class.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      showValue();
      // Consumes the key, so the list doesn't act on it as well.
      return true;
    }
  }
  return ui::ToolWindow::eventFilter(watched, event);
}

void ReferenceListWindow::resizeEvent(QResizeEvent* event) {
  ui::ToolWindow::resizeEvent(event);
  // A minimized window has no useful size to lay out for; the controls keep their places until it
  // is restored.
  if (isMinimized()) return;
  // Starts from the design layout each time, not from the current one, so rounding doesn't build
  // up over many resizes. A width of 416 pixels gives 6240 twips, the design width again.
  place(layoutFor(atLoad_, width() * 15, height() * 15));
}

// Moves the controls to a finished layout; the rectangles are in twips and converted one by one.
// The list or view, pane, memo, result box and button are set for each kind.
void ReferenceListWindow::place(const ReferenceLayout& l) {
  if (view_) {
    referenceListWindowSetRect(view_, l.list);
    // Before the columns exist no widths are set.
    if (view_->columnCount() == 3) {
      const auto widths = referenceColumnWidths(l.list.width);
      for (int c = 0; c < 3; ++c) view_->setColumnWidthTwips(c, widths[static_cast<std::size_t>(c)]);
    }
  } else {
    referenceListWindowSetRect(list_, l.list);
  }
  referenceListWindowSetRect(controls().find("fmInfo1"), l.pane);
  if (memo_ && memo_->widget()) referenceListWindowSetRect(memo_->widget(), l.memo);
  referenceListWindowSetRect(controls().find("txtResult"), l.result);
  referenceListWindowSetRect(controls().find("cmdClose"), l.close);
  // Only the parameter forms switch the unit label and box between two places. Label1 occurs three
  // times there, and index 0 is the unit label. In the monitor list both stay where the control
  // table put them.
  if (isParameterKind(kind_)) {
    referenceListWindowSetRect(controls().find("Label1", 0), l.unitLabel);
    referenceListWindowSetRect(controls().find("txtUnit"), l.unitBox);
  }
}

// ---- command list ----

namespace {

constexpr ControlRow kComControls[] = {
    {.name = "lstList", .kind = ControlKind::ListBox, .left = 60, .top = 60, .width = 6075, .height = 2715},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 4680, .top = 5340, .width = 1455, .height = 375,
     .textId = 1152},
};
constexpr ui::WindowLayout kComLayout = {
    .name = "frmTermCom", .titleTextId = 3022, .width = 6240, .height = 5820, .controls = kComControls};
// Fills the gap between list and button: the list ends at 60 + 2715 = 2775, the memo runs from
// 2880 to 5220, and the button starts at 5340. Changing one of the heights means checking the
// others.
constexpr TwipsRect kComMemo = {60, 2880, 6075, 2340};

}  // namespace

// The model needs a link to be built, but for the command kind neither load() nor choose() calls
// the drive. The memo and the selection handler have to be in place before fillRows(), or the
// remembered command would be selected without its memo being shown.
CommandListWindow::CommandListWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kComLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::TermCom)},
                     owner),
      link_(context, *this),
      model_(ReferenceKind::Commands, sourcesOf(context), link_) {
  setObjectName(QStringLiteral("frmTermCom"));
  // A fixed tool window: a title, no close box, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  list_ = controls().get<QListWidget>("lstList");
  services::vSetListFont(list_);
  memo_ = makeMemo(this, kComMemo);
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { showMemo(); });
  model_.load();
  fillRows(list_, model_);
}

CommandListWindow::~CommandListWindow() = default;

// Choosing also stores the number as the last command, so the next window opens on it. With no
// selection or no matching command the memo stays as it was.
void CommandListWindow::showMemo() {
  const auto index = selectedRowNumber(list_);
  if (!index) return;
  const auto info = model_.choose(*index);
  if (!info) return;
  if (memo_) memo_->setText(qText(info->memo));
}

QString CommandListWindow::memoText() const { return memo_ ? memo_->text() : QString(); }

}  // namespace tev::terminal
