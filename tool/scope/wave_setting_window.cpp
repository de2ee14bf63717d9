/*
 * Puts the WAVE SETTING dialog on screen from a constexpr control table and keeps its widgets in
 * step with WaveSettingModel. A user's change runs through act(), which calls the model's handler
 * and then showControls(), so the widgets take their state from the model's answer. OK and Cancel
 * go round act() because they close the window. The showing_ flag is shared by these paths: while
 * showControls() writes to the widgets, act(), ChangeEnable() and a second showControls() return
 * at once. The constructor needs its order: fixed lists, model load, connections, first display.
 */
#include "tool/scope/wave_setting_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <array>
#include <string>

#include "tool/scope/scope_panel_window.h"
#include "tool/services/lang/language.h"

namespace tev::scope {

namespace {

using ui::ControlKind;
using ui::ControlRow;

// Placed on a grid of 15 twips (one pixel at 96 dpi).
using ui::px;

// Columns inside a row's frame; the frames stand 4 pixels from the left.
constexpr std::int32_t kFrameLeft = 4;
// The k...X columns count from the left edge of a row's frame, because the row's controls are
// placed inside that frame. Column captions stand on the window itself, so head() adds kFrameLeft
// to line up: SOURCE is at 98 in its frame and its caption at 4 + 98 = 102.
constexpr std::int32_t kChX = 4;
constexpr std::int32_t kSourceX = 98;
constexpr std::int32_t kAnalogX = 334;
constexpr std::int32_t kDigitalX = 402;
constexpr std::int32_t kAssignX = 468;
constexpr std::int32_t kUnitX = 536;
constexpr std::int32_t kOffsetX = 642;
constexpr std::int32_t kPrm1X = 98;
constexpr std::int32_t kOpeX = 212;
constexpr std::int32_t kPrm2X = 316;
constexpr std::int32_t kWaveRowTop = 44;
constexpr std::int32_t kWaveRowStep = 38;
// The MATH captions start below the fourth channel row: 44 + 4 * 38 + 4 = 200. The MATH frame then
// stands at 240, which leaves room for two caption lines.
constexpr std::int32_t kMathHeadTop = kWaveRowTop + 4 * kWaveRowStep + 4;
constexpr std::int32_t kMathTop = kMathHeadTop + 40;

// Indexed by row, 0-3 for the channels and 4 for MATH. inRow() and channelButton() name their
// container from here, so the order must match the row numbers.
constexpr const char* kFrames[] = {"fCh0", "fCh1", "fCh2", "fCh3", "fMath"};
// The position in this list is the operator number that the model keeps in opeIndex, so reordering
// the texts would change the meaning of a selection.
constexpr const char* kOperators[] = {"+", "-", "*", "/"};

constexpr ControlRow head(std::string_view name, std::int32_t index, std::int32_t x, std::int32_t top,
                           std::int32_t width, std::string_view caption) {
  return {.name = name, .kind = ControlKind::Label, .left = px(kFrameLeft + x), .top = px(top), .width = px(width),
          .height = px(18), .index = index, .caption = caption};
}
constexpr ControlRow frame(std::int32_t i) {
  // Row 4 does not follow the 38 pixel step: 44 + 4 * 38 = 196 would put its frame on top of the
  // MATH captions.
  return {.name = kFrames[i], .kind = ControlKind::Frame, .left = px(kFrameLeft),
          .top = px(i < 4 ? kWaveRowTop + i * kWaveRowStep : kMathTop), .width = px(732), .height = px(34)};
}
constexpr ControlRow inRow(std::int32_t row, std::string_view name, ControlKind kind, std::int32_t x,
                            std::int32_t width, std::int32_t index = -1, std::string_view caption = {}) {
  // Both heights centre on pixel 17 of the 34 pixel frame: 8 + 18 / 2 for option buttons and 6 +
  // 22 / 2 for the rest. channelButton() gets the same centre from 5 + 24 / 2.
  return {.name = name, .kind = kind, .left = px(x), .top = px(kind == ControlKind::OptionButton ? 8 : 6),
          .width = px(width), .height = px(kind == ControlKind::OptionButton ? 18 : 22), .index = index,
          .container = kFrames[row], .caption = caption};
}
constexpr ControlRow channelButton(std::int32_t row) {
  return {.name = "cmdCh", .kind = ControlKind::CommandButton, .left = px(kChX), .top = px(5), .width = px(88),
          .height = px(24), .index = row, .container = kFrames[row]};
}

// Row i of CH1-CH4 in table order: frame, button, source, style, ASSIGN, UNIT/DIV, OFFSET.
#define TEV_WAVE_ROW(i)                                                               \
  frame(i), channelButton(i), inRow(i, "cmbSource", ControlKind::ComboBox, kSourceX, 230, i), \
      inRow(i, "optAnalog", ControlKind::OptionButton, kAnalogX + 24, 20, i),          \
      inRow(i, "optDigital", ControlKind::OptionButton, kDigitalX + 24, 20, i),        \
      inRow(i, "cmdAssign", ControlKind::CommandButton, kAssignX, 62, i, "ASSIGN"),   \
      inRow(i, "cmbUnit", ControlKind::ComboBox, kUnitX, 100, i),                      \
      inRow(i, "txtOffset", ControlKind::TextBox, kOffsetX, 84, i)

// A control is looked up by name and index, so controls with the same name are told apart by the
// index, which is the row for those inside a frame. The constructor's loops rely on eight lblHead
// and seven lblMath entries numbered from 0.
constexpr ControlRow kWaveControls[] = {
    head("lblHead", 0, kChX, 4, 88, "CH"),
    head("lblHead", 1, kSourceX, 4, 230, "SOURCE"),
    head("lblHead", 2, kAnalogX, 4, 196, "STYLE"),
    head("lblHead", 3, kAnalogX, 24, 66, "ANALOG"),
    head("lblHead", 4, kDigitalX, 24, 64, "DIGITAL"),
    head("lblHead", 5, kAssignX, 24, 62, "ASSIGN"),
    head("lblHead", 6, kUnitX, 4, 100, "UNIT/DIV"),
    head("lblHead", 7, kOffsetX, 4, 84, "OFFSET"),
    TEV_WAVE_ROW(0),
    TEV_WAVE_ROW(1),
    TEV_WAVE_ROW(2),
    TEV_WAVE_ROW(3),
    head("lblMath", 0, kChX, kMathHeadTop, 88, "CH"),
    head("lblMath", 1, kPrm1X, kMathHeadTop, 328, "MATH SETTING"),
    head("lblMath", 2, kPrm1X, kMathHeadTop + 20, 110, "PARAM1"),
    head("lblMath", 3, kOpeX, kMathHeadTop + 20, 100, "OPERATOR"),
    head("lblMath", 4, kPrm2X, kMathHeadTop + 20, 110, "PARAM2"),
    head("lblMath", 5, kUnitX, kMathHeadTop, 100, "UNIT/DIV"),
    head("lblMath", 6, kOffsetX, kMathHeadTop, 84, "OFFSET"),
    frame(4),
    channelButton(4),
    inRow(4, "cmbPrm1", ControlKind::ComboBox, kPrm1X, 110),
    inRow(4, "cmbOpe", ControlKind::ComboBox, kOpeX, 100),
    inRow(4, "cmbPrm2", ControlKind::ComboBox, kPrm2X, 110),
    inRow(4, "cmbUnit", ControlKind::ComboBox, kUnitX, 100, 4),
    inRow(4, "txtOffset", ControlKind::TextBox, kOffsetX, 84, 4),
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = px(524), .top = px(kMathTop + 44),
     .width = px(100), .height = px(28), .textId = kWaveOkText},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = px(636), .top = px(kMathTop + 44),
     .width = px(100), .height = px(28), .textId = kWaveCancelText},
};

#undef TEV_WAVE_ROW

// The height follows from the MATH row: 240 + 80 = 320. The two buttons end at 240 + 44 + 28 =
// 312, which leaves 8 pixels below them.
constexpr ui::WindowLayout kWaveLayout{.name = "frmOscilloWave", .titleTextId = 5020, .width = px(744),
                               .height = px(kMathTop + 80), .fixedSize = true, .controls = kWaveControls,
                               .title = "WAVE SETTING"};

// Checks or clears an option button without touching its partner.
void setOption(QRadioButton* option, bool checked) {
  const QSignalBlocker block(option);
  // Qt does not let the checked button of an exclusive group be cleared, so exclusivity is off
  // during the change. Without this a row could not show both buttons clear.
  option->setAutoExclusive(false);
  option->setChecked(checked);
  option->setAutoExclusive(true);
}

// An index past the end selects nothing instead of a wrong entry: 12 in a list of 10 becomes -1. A
// -1 passes through unchanged and clears the selection.
void selectRow(QComboBox* box, std::int32_t index) {
  if (box->currentIndex() != index) box->setCurrentIndex(index < box->count() ? index : -1);
}

}  // namespace

// The model is held by reference and must outlive the window. load() comes before
// connectControls() and showControls(), since the first display needs the controls it fills.
WaveSettingWindow::WaveSettingWindow(WaveSettingModel& model, QWidget* owner)
    : CommonDialog(kWaveLayout, owner, {.controlBox = false, .escapeCloses = false, .deleteOnClose = true}),
      model_(model) {
  setObjectName(QStringLiteral("frmOscilloWave"));
  const ui::ControlMap& c = controls();
  for (int i = 0; i < 8; ++i) c.get<QLabel>("lblHead", i)->setAlignment(Qt::AlignCenter);
  for (int i = 0; i < 7; ++i) c.get<QLabel>("lblMath", i)->setAlignment(Qt::AlignCenter);
  for (int i = 0; i < 5; ++i) {
    c.get<QPushButton>("cmdCh", i)->setIconSize(QSize(80, 18));
    c.get<QLineEdit>("txtOffset", i)->setAlignment(Qt::AlignRight);
  }
  // Enter in an OFFSET box commits it; no button may take it as the default.
  for (auto* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  fillLists();
  model_.load();
  connectControls();
  showControls();
}

WaveSettingWindow::~WaveSettingWindow() {
  // The boxes lose their focus while they are destroyed: no commit then.
  const ui::ControlMap& c = controls();
  for (int i = 0; i < 5; ++i) c.get<QLineEdit>("txtOffset", i)->removeEventFilter(this);
  for (int i = 0; i < 4; ++i) c.get<QComboBox>("cmbSource", i)->removeEventFilter(this);
}

// Fills the lists whose entries do not change while the window is open. The source and parameter
// lists come from the model and are filled in showControls(). The entry number of UNIT/DIV equals
// the step in dScopeScales, so unitIndex can be used as a list index without conversion.
void WaveSettingWindow::fillLists() {
  const ui::ControlMap& c = controls();
  for (int i = 0; i < 5; ++i) {
    auto* unit = c.get<QComboBox>("cmbUnit", i);
    const QSignalBlocker block(unit);
    unit->clear();
    for (std::size_t s = 0; s < dScopeScales.size(); ++s) unit->addItem(QString::fromStdString(unitDivText(s)));
  }
  auto* ope = c.get<QComboBox>("cmbOpe");
  const QSignalBlocker block(ope);
  for (std::int32_t k = 0; k < 4; ++k) ope->addItem(QString::fromLatin1(kOperators[k]), k);
}

template <class F>
void WaveSettingWindow::act(F step) {
  // Filling the widgets can itself raise events, such as the focus leaving a box that is being
  // disabled. They are not the user's changes and must not reach the model.
  if (showing_) return;
  // ASSIGN runs the digital dialog's own event loop, in which the plot
  // window may unload this dialog.
  const QPointer<WaveSettingWindow> alive(this);
  step();
  // The pointer turns null if the window was deleted during the step; touching a member after that
  // would read freed memory.
  if (alive) showControls();
}

// Connects to activated and clicked, which Qt sends for the user's actions but not for
// setCurrentIndex() or setChecked(). Writing the model's state into the widgets therefore does not
// come back as a change.
void WaveSettingWindow::connectControls() {
  const ui::ControlMap& c = controls();
  // The lambdas capture this by reference, which binds to the model itself and not to a local, so
  // they stay valid after this method returns. Row and widget pointers are captured by value for
  // the same reason.
  WaveSettingModel& m = model_;
  for (int i = 0; i < 5; ++i) {
    const auto row = static_cast<std::size_t>(i);
    connect(c.get<QPushButton>("cmdCh", i), &QPushButton::clicked, this, [this, &m, row] { act([&] { m.cmdChClick(row); }); });
    auto* unit = c.get<QComboBox>("cmbUnit", i);
    auto* offset = c.get<QLineEdit>("txtOffset", i);
    // The box is read when the user picks a step, not when the connection is made, so the model
    // also gets text that has been typed but not yet committed.
    connect(unit, &QComboBox::activated, this, [this, &m, row, offset](int entry) {
      act([&] { m.cmbUnitClick(row, entry, offset->text().toStdString()); });
    });
    // Enter does not itself move the focus, so the same text is handed in again when the box is
    // left later.
    connect(offset, &QLineEdit::returnPressed, this, [this, &m, row, offset] {
      act([&] { m.txtOffsetCommit(row, offset->text().toStdString()); });
    });
    offset->installEventFilter(this);
  }
  // Stops at row 3: the MATH row has no source list, style buttons or ASSIGN button, and looking
  // them up for index 4 would find nothing.
  for (int i = 0; i < 4; ++i) {
    const auto row = static_cast<std::size_t>(i);
    auto* source = c.get<QComboBox>("cmbSource", i);
    connect(source, &QComboBox::activated, this, [this, &m, row](int entry) { act([&] { m.cmbSourceClick(row, entry); }); });
    source->installEventFilter(this);
    connect(c.get<QRadioButton>("optAnalog", i), &QRadioButton::clicked, this,
            [this, &m, row] { act([&] { m.optAnalogClick(row); }); });
    connect(c.get<QRadioButton>("optDigital", i), &QRadioButton::clicked, this,
            [this, &m, row] { act([&] { m.optDigitalClick(row); }); });
    connect(c.get<QPushButton>("cmdAssign", i), &QPushButton::clicked, this,
            [this, &m, row] { act([&] { m.cmdAssignClick(row); }); });
  }
  connect(c.get<QComboBox>("cmbPrm1"), &QComboBox::activated, this, [this, &m](int e) { act([&] { m.cmbPrm1Click(e); }); });
  connect(c.get<QComboBox>("cmbPrm2"), &QComboBox::activated, this, [this, &m](int e) { act([&] { m.cmbPrm2Click(e); }); });
  connect(c.get<QComboBox>("cmbOpe"), &QComboBox::activated, this, [this, &m](int e) { act([&] { m.cmbOpeClick(e); }); });
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] {
    if (showing_) return;
    // The working copy is applied before accept(), because the window is deleted on closing. No
    // showControls() follows, as the widgets are about to go.
    model_.cmdOKClick();
    accept();
  });
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] {
    if (showing_) return;
    // Nothing is undone here: edits that wait for OK exist only in the working copy, which the
    // next load() takes anew. UNIT/DIV and OFFSET values already committed stay in force.
    reject();
  });
}

bool WaveSettingWindow::eventFilter(QObject* watched, QEvent* event) {
  const ui::ControlMap& c = controls();
  for (int i = 0; i < 5; ++i) {
    auto* offset = c.get<QLineEdit>("txtOffset", i);
    if (watched != offset || event->type() != QEvent::FocusOut) continue;
    // Leaving the box commits it, also for the Cancel button; a popup menu over it does not.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !unloaded())
      act([&] { model_.txtOffsetCommit(static_cast<std::size_t>(i), offset->text().toStdString()); });
    // The box still has to process the event itself, so it is not swallowed.
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (watched != c.get<QComboBox>("cmbSource", i)) continue;
    const auto row = static_cast<std::size_t>(i);
    if (event->type() == QEvent::FocusIn) {
      // Called without act(), which would drop the event when showControls() itself moves the
      // focus here, since showing_ is still set then.
      model_.cmbSourceGotFocus(row);
    } else if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      // Only a single ASCII character goes to the model. Arrow keys carry no text and a letter
      // such as é (233) is out of range, so both stay with the list.
      if (text.size() == 1 && text[0].unicode() < 128) {
        // Stays false when act() returns early, and the list then handles the key. When true, the
        // key is swallowed, so the list's own search does not also jump to an entry.
        bool taken = false;
        act([&] { taken = model_.cmbSourceKeyPress(row, static_cast<char>(text[0].unicode())); });
        return taken;
      }
    }
    return false;
  }
  return CommonDialog::eventFilter(watched, event);
}

// For state changes that come from outside the dialog. An OFFSET text being typed survives this,
// because showControls() rewrites a box only when the model's text for it has changed.
void WaveSettingWindow::ChangeEnable() {
  if (showing_) return;
  model_.ChangeEnable();
  showControls();
}

void WaveSettingWindow::showControls() {
  if (showing_) return;
  showing_ = true;
  const ui::ControlMap& c = controls();
  const WaveControls& k = model_.controls();
  for (int i = 0; i < 5; ++i) {
    const WaveRowControls& r = k.rows[static_cast<std::size_t>(i)];
    auto* button = c.get<QPushButton>("cmdCh", i);
    button->setIcon(QIcon(channelPicture(i, r.chPictureOn && r.chEnabled)));
    button->setEnabled(r.chEnabled);
    auto* unit = c.get<QComboBox>("cmbUnit", i);
    {
      const QSignalBlocker block(unit);
      selectRow(unit, r.unitIndex);
      unit->setEnabled(r.unitEnabled);
    }
    auto* offset = c.get<QLineEdit>("txtOffset", i);
    {
      // The model's text once it changes; the user's typing stays until then.
      const QString text = QString::fromStdString(r.offsetText);
      // The property holds the text last written by this method, not what the box shows. If the
      // model says 1.0 and the user types 2.5, both sides of the comparison are 1.0 and the typing
      // stays; once the commit makes the model say 2.5, box and property are written. On the first
      // pass the property is invalid, so the text is written in any case.
      const QVariant shown = offset->property("tevModelText");
      if (!shown.isValid() || shown.toString() != text) {
        const QSignalBlocker block(offset);
        offset->setText(text);
        offset->setProperty("tevModelText", text);
      }
      // Disabling the box that has the focus makes Qt move the focus away. The resulting FocusOut
      // reaches eventFilter(), where act() drops it because showing_ is set.
      offset->setEnabled(r.offsetEnabled);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const WaveRowControls& r = k.rows[static_cast<std::size_t>(i)];
    auto* source = c.get<QComboBox>("cmbSource", i);
    {
      const QSignalBlocker block(source);
      // The entries are rebuilt only when their number differs from the model's, as on the first
      // pass with its empty box. Clearing loses the selection, so selectRow() has to come
      // afterwards.
      if (source->count() != static_cast<int>(k.sources.size())) {
        source->clear();
        for (const model::ListRow& s : k.sources) source->addItem(QString::fromStdString(s.label), s.number);
      }
      selectRow(source, r.sourceIndex);
      source->setToolTip(QString::fromStdString(r.sourceTip));
      source->setEnabled(r.sourceEnabled);
    }
    auto* analog = c.get<QRadioButton>("optAnalog", i);
    auto* digital = c.get<QRadioButton>("optDigital", i);
    setOption(analog, r.analog);
    setOption(digital, r.digital);
    analog->setEnabled(r.styleEnabled);
    digital->setEnabled(r.styleEnabled);
    c.get<QPushButton>("cmdAssign", i)->setEnabled(r.assignEnabled);
  }
  for (const char* name : {"cmbPrm1", "cmbPrm2"}) {
    auto* box = c.get<QComboBox>(name);
    const QSignalBlocker block(box);
    // The channels on offer can change with the model's state, so both lists are rebuilt on each
    // pass. An index counts entries, not channels: with prmItems 0 and 2, index 1 is CH3. Adding
    // to an empty box selects its first entry, so the index must be set afterwards even when it is
    // -1.
    box->clear();
    for (std::int32_t ch : k.prmItems) box->addItem(QStringLiteral("CH%1").arg(ch + 1), ch);
    box->setCurrentIndex(std::string_view(name) == "cmbPrm1" ? k.prm1Index : k.prm2Index);
    box->setEnabled(k.mathListsEnabled);
  }
  auto* ope = c.get<QComboBox>("cmbOpe");
  {
    const QSignalBlocker block(ope);
    selectRow(ope, k.opeIndex);
    ope->setEnabled(k.mathListsEnabled);
  }
  auto* ok = c.get<QPushButton>("cmdOK");
  ok->setVisible(k.okVisible);
  ok->setEnabled(k.okEnabled);
  const std::string cancel = services::csGetLangText(k.cancelTextId);
  // The model switches the caption through its text number. When the language table gives no text,
  // the button keeps the caption it has.
  if (!cancel.empty()) c.get<QPushButton>("cmdCancel")->setText(QString::fromStdString(cancel));
  // Runs after the enabling above, since a disabled widget cannot take the focus. The request is
  // cleared even if the target is disabled, so it does not fire on a later pass.
  if (k.focusRequest >= 0) {
    QWidget* target = k.focusRequest < 4 ? c.find("cmbSource", k.focusRequest) : c.find("cmbPrm1");
    model_.focusDone();
    if (target != nullptr && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
  }
  // Cleared only after the focus move, so the events which that move raises do not start a second
  // pass inside this one.
  showing_ = false;
}

}  // namespace tev::scope
