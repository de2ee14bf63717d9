/*
 * Builds the register page's widgets from the sheet tables and joins them to model_, which decides
 * what they show. Each sheet gives an option with a read-only hex box under it and a frame of
 * labelled rows; the frames all lie at one place and start hidden. Option clicks, list selections
 * and number boxes that lose the focus go to the model as sheet and row numbers, and the setters
 * here turn such numbers back into widgets. load must run before values are selected, because it
 * fills the lists.
 */
#include "tool/params/register_page.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <string>

#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/twips.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The page (its frame fParam(1) is 9075 x 7275 twips).
constexpr std::int32_t kPageWidth = 9075;
constexpr std::int32_t kPageHeight = 7275;
// The option column: optReg(i) with txtReg(i) under it.
constexpr std::int32_t kOptionLeft = 120;
constexpr std::int32_t kOptionTop = 120;
// An option and its hex box take 300 twips each, so a pitch of 720 leaves a gap of 120 before the
// next option.
constexpr std::int32_t kOptionPitch = 720;
constexpr std::int32_t kOptionHeight = 300;
constexpr std::int32_t kHexOffset = 300;
constexpr std::int32_t kHexWidth = 2100;
// The sheet frames, all at one place right of the options, as narrow as
// their rows allow, so that the options' captions have the room left of them.
constexpr std::int32_t kSheetRight = 9045;
constexpr std::int32_t kSheetLeft = 2415;
constexpr std::int32_t kSheetTop = 0;
constexpr std::int32_t kSheetWidth = kSheetRight - kSheetLeft;
// Ends 45 twips short of the sheets: 2415 - 45 - 120 = 2250.
constexpr std::int32_t kOptionWidth = kSheetLeft - 45 - kOptionLeft;
constexpr std::int32_t kSheetHeight = 7215;
// The page's write button at its top right.
constexpr std::int32_t kRegistLeft = 7560;
constexpr std::int32_t kRegistTop = 60;
constexpr std::int32_t kRegistWidth = 1455;
constexpr std::int32_t kRegistHeight = 375;
// Rows of a sheet: 360 twips apart, the label left, the box right of it.
constexpr std::int32_t kHeadingTop = 120;
constexpr std::int32_t kRowTop = 480;
constexpr std::int32_t kRowPitch = 360;
constexpr std::int32_t kLabelLeft = 60;
constexpr std::int32_t kLabelWidth = 3135;
constexpr std::int32_t kRegisterPageBoxLeft = kLabelLeft + kLabelWidth;
constexpr std::int32_t kRegisterPageBoxWidth = 3375;
constexpr std::int32_t kRegisterPageRowHeight = 315;
// The sum is 60 + 3135 + 3375 + 45 = 6615 of the sheet's 6630 twips, so a label or box can grow by
// 15 at most before the sheet itself must.
static_assert(kLabelLeft + kLabelWidth + kRegisterPageBoxWidth + 45 <= kSheetWidth, "the rows lie inside the sheet");
// Hex boxes 0 to 6 take the list font at load.
constexpr std::int32_t kListFontBoxes = 7;

constexpr std::string_view kPageName = "pgRegister";
constexpr std::string_view kOption = "optReg";
constexpr std::string_view kHex = "txtReg";
constexpr std::string_view kSheet = "fReg";
constexpr std::string_view kHeading = "Label5";
constexpr std::string_view kRegist = "cmdRegist";
constexpr std::int32_t kRegistIndex = kPageRegister;

// A slot is a place down the sheet, shared by group headings and rows, and not the row's index in
// the table. Slot 3 starts at 480 + 3 * 360 = 1560; slot 17 is the last whose box (6600 to 6915)
// still fits the sheet's height of 7215.
constexpr std::int32_t slotTop(std::int32_t slot) { return kRowTop + slot * kRowPitch; }

std::vector<ControlRow> pageControls() {
  std::vector<ControlRow> out;
  for (const reg::RegisterSheet& s : reg::sheets()) {
    // The sheet's index sets its place: index 2 has its option at 120 + 2 * 720 = 1560 and its hex
    // box at 1860. Index 9 ends at 7200 and is the last that fits the page's height of 7275.
    const std::int32_t top = kOptionTop + s.index * kOptionPitch;
    out.push_back({.name = kOption, .kind = ControlKind::OptionButton, .left = kOptionLeft, .top = top,
                   .width = kOptionWidth, .height = kOptionHeight, .textId = s.headingTextId, .index = s.index,
                   .toolTipId = s.headingTextId});  // the whole caption, which the column may cut
    out.push_back({.name = kHex, .kind = ControlKind::TextBox, .left = kOptionLeft, .top = top + kHexOffset,
                   .width = kHexWidth, .height = kOptionHeight, .index = s.index});
  }
  for (const reg::RegisterSheet& s : reg::sheets()) {
    out.push_back({.name = kSheet, .kind = ControlKind::Frame, .left = kSheetLeft, .top = kSheetTop,
                   .width = kSheetWidth, .height = kSheetHeight, .index = s.index, .visible = false});
  }
  // The button lies over the sheets' area (7560 to 9015 within 2415 to 9045), so it is listed
  // after the frames: in Qt a child added later is stacked above its earlier siblings.
  out.push_back({.name = kRegist, .kind = ControlKind::CommandButton, .left = kRegistLeft, .top = kRegistTop,
                 .width = kRegistWidth, .height = kRegistHeight, .textId = kRegistTextId, .index = kRegistIndex});
  return out;
}

std::vector<ControlRow> sheetControls(const reg::RegisterSheet& s) {
  std::vector<ControlRow> out;
  // The heading gives up the button's width: it ends at 60 + 5055 = 5115 inside the sheet, and the
  // button starts at 7560 - 2415 = 5145. The button's bottom at 435 also stays above the first row
  // at 480.
  out.push_back({.name = kHeading, .kind = ControlKind::Label, .left = kLabelLeft, .top = kHeadingTop,
                 .width = kLabelWidth + kRegisterPageBoxWidth - kRegistWidth, .height = kRegisterPageRowHeight, .textId = s.headingTextId,
                 .index = s.index});
  for (const reg::GroupHeading& g : s.groups) {
    out.push_back({.name = g.name, .kind = ControlKind::Label, .left = kLabelLeft, .top = slotTop(g.slot),
                   .width = kLabelWidth, .height = kRegisterPageRowHeight, .textId = g.textId, .index = g.index});
  }
  for (const reg::FieldRow& r : s.rows) {
    // The label starts 45 twips lower than its box and is 45 shorter, so both end on the same
    // line. moveRow repeats this offset and must change with it.
    out.push_back({.name = r.label, .kind = ControlKind::Label, .left = kLabelLeft, .top = slotTop(r.slot) + 45,
                   .width = kLabelWidth, .height = kRegisterPageRowHeight - 45, .textId = r.textId, .index = r.labelIndex});
    // Every kind other than Number becomes a list. The accessors below tell the two apart by the
    // widget's type, eventFilter by the row's kind.
    const ControlKind kind = r.kind == reg::RowKind::Number ? ControlKind::TextBox : ControlKind::ComboBox;
    out.push_back({.name = r.control, .kind = kind, .left = kRegisterPageBoxLeft, .top = slotTop(r.slot), .width = kRegisterPageBoxWidth,
                   .height = kRegisterPageRowHeight, .index = r.index});
  }
  return out;
}

// The row is its position in the sheet's table, taken without a range check.
const reg::FieldRow& rowOf(std::int32_t sheet, std::int32_t row) {
  return reg::sheet(sheet).rows[static_cast<std::size_t>(row)];
}

RegisterSources registerPageSourcesOf(shell::ProgramContext& context) {
  return RegisterSources{context.wrappers, context.registers, context.settings, context.drive};
}

}  // namespace

// model_ receives the page while controls_ is still empty, so nothing may call back into the
// widgets before the body has built them.
RegisterPage::RegisterPage(SetParamWindow& window, QWidget* frame)
    : window_(window), page_(new QWidget(frame)), model_(window.editor(), registerPageSourcesOf(window.context()), *this) {
  const std::vector<ControlRow> controls = pageControls();
  controls_ = ui::buildWindow(*page_, ui::WindowLayout{.name = kPageName, .width = kPageWidth, .height = kPageHeight,
                                                     .controls = controls});
  // The order matters: the sheets are filled into frames that the page's layout has just made, and
  // connectControls needs the boxes of both steps.
  buildSheets();
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    QLineEdit* hex = hexBox(i);
    // The box only displays the word. Read-only alone would still let Tab stop in it, hence no
    // focus, and the button colour as background shows that it takes no input.
    hex->setReadOnly(true);
    hex->setAlignment(Qt::AlignCenter);
    hex->setFocusPolicy(Qt::NoFocus);
    QPalette palette = hex->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    hex->setPalette(palette);
  }
  connectControls();
  window_.addRegistButton(kRegistIndex, registButton());
  page_->show();
}

RegisterPage::~RegisterPage() = default;

void RegisterPage::buildSheets() {
  for (const reg::RegisterSheet& s : reg::sheets()) {
    QWidget* frame = sheetFrame(s.index);
    if (auto* box = qobject_cast<QGroupBox*>(frame)) box->setFlat(true);
    const std::vector<ControlRow> controls = sheetControls(s);
    // Built on the frame itself: the frame keeps its name, index and size.
    sheetControls_[static_cast<std::size_t>(s.index)] = ui::buildWindow(
        *frame, ui::WindowLayout{.name = kSheet, .width = kSheetWidth, .height = kSheetHeight, .controls = controls});
    // The captions have a fixed width: a cut one shows whole as a tool tip.
    for (QLabel* label : frame->findChildren<QLabel*>()) cutTips_->watch(label);
  }
}

void RegisterPage::connectControls() {
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    // clicked comes from the user's click and not from setChecked, so checking an option from the
    // program does not reach the model this way.
    connect(option(i), &QRadioButton::clicked, this, [this, i] { model_.optionClicked(i); });
  }
  for (const reg::RegisterSheet& s : reg::sheets()) {
    for (std::size_t n = 0; n < s.rows.size(); ++n) {
      // Copied for the capture, because the handler outlives the loop's variables.
      const std::int32_t sheet = s.index;
      const auto row = static_cast<std::int32_t>(n);
      if (QComboBox* combo = choiceBox(sheet, row)) {
        // The signal also comes when the program changes the selection, as selectChoice does, so
        // the model gets those changes too and must tell them from the user's.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, sheet, row](int index) {
          // The tool tip follows the selection even while the page fills itself.
          services::vSetListTip(combo);
          std::optional<std::int32_t> value;
          // Index -1 (nothing selected) reaches the model as no value, which keeps it apart from
          // an entry whose number is 0.
          if (index >= 0) value = services::itemNumber(combo, index);
          model_.choiceChanged(sheet, row, value);
        });
      } else if (QLineEdit* box = numberBox(sheet, row)) {
        // Number boxes report when they are left and not at each key, so a half-typed number is
        // not judged.
        box->installEventFilter(this);
      }
    }
  }
}

// Finds the row by comparing the watched object with the box of each Number row, since the filter
// receives just the object. It runs before the box handles the event itself.
bool RegisterPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (const reg::RegisterSheet& s : reg::sheets()) {
      for (std::size_t n = 0; n < s.rows.size(); ++n) {
        if (s.rows[n].kind == reg::RowKind::Number && rowBox(s.index, static_cast<std::int32_t>(n)) == watched) {
          model_.numberLeft(s.index, static_cast<std::int32_t>(n));
        }
      }
    }
  }
  // The event is passed on and not swallowed, so the box still finishes its own loss of focus.
  return QObject::eventFilter(watched, event);
}

QRadioButton* RegisterPage::option(std::int32_t sheet) const { return controls_.get<QRadioButton>(kOption, sheet); }
QLineEdit* RegisterPage::hexBox(std::int32_t sheet) const { return controls_.get<QLineEdit>(kHex, sheet); }
QWidget* RegisterPage::sheetFrame(std::int32_t sheet) const { return controls_.find(kSheet, sheet); }
QPushButton* RegisterPage::registButton() const { return controls_.get<QPushButton>(kRegist, kRegistIndex); }

QLabel* RegisterPage::rowLabel(std::int32_t sheet, std::int32_t row) const {
  const reg::FieldRow& r = rowOf(sheet, row);
  // The sheet number serves both as table index and as position in sheetControls_, where
  // buildSheets stored the controls under s.index.
  return qobject_cast<QLabel*>(sheetControls_[static_cast<std::size_t>(sheet)].find(r.label, r.labelIndex));
}

QWidget* RegisterPage::rowBox(std::int32_t sheet, std::int32_t row) const {
  const reg::FieldRow& r = rowOf(sheet, row);
  return sheetControls_[static_cast<std::size_t>(sheet)].find(r.control, r.index);
}

QComboBox* RegisterPage::choiceBox(std::int32_t sheet, std::int32_t row) const {
  // Null when the row holds a number box, as numberBox is null for a list. connectControls and the
  // setters use this to choose or skip a row.
  return qobject_cast<QComboBox*>(rowBox(sheet, row));
}

QLineEdit* RegisterPage::numberBox(std::int32_t sheet, std::int32_t row) const {
  return qobject_cast<QLineEdit*>(rowBox(sheet, row));
}

void RegisterPage::load() {
  // The hex boxes' fixed-pitch face; boxes 0 to 6 then the list font.
  QFont hexFont(QString::fromLatin1(kHexFontFamily), kHexFontPoints);
  // The hint lets Qt pick another fixed-pitch face where the named family is not installed.
  hexFont.setStyleHint(QFont::Monospace);
  hexFont.setFixedPitch(true);
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) hexBox(i)->setFont(hexFont);
  // Must follow the loop above, which would otherwise replace the list font again.
  for (std::int32_t i = 0; i < kListFontBoxes; ++i) services::vSetListFont(hexBox(i));
  vFillRegLists();
}

void RegisterPage::vFillRegLists() {
  const std::int32_t language = window_.context().settings.wLanguage;
  const auto text = [](std::int32_t id) { return services::csGetLangText(id); };
  for (const reg::RegisterSheet& s : reg::sheets()) {
    // Lists are filled in the table's own order, and a row that fillOrder does not name stays
    // empty. A number row named there is skipped below.
    for (const std::int32_t row : s.fillOrder) {
      QComboBox* combo = choiceBox(s.index, row);
      if (!combo) continue;
      // Filling selects nothing and raises no change.
      const QSignalBlocker quiet(combo);
      combo->clear();
      for (const reg::ChoiceEntry& entry : reg::listEntries(rowOf(s.index, row).list, language)) {
        // The value travels with the item as its data, so a selection can be read by number,
        // whatever the entry's position or the language of its text.
        combo->addItem(services::uiText(reg::entryText(entry, text)), entry.value);
      }
      // Qt selects the first item added to an empty list by itself. Taking that back keeps the
      // list from showing a value that nobody has read or chosen.
      combo->setCurrentIndex(-1);
    }
  }
}

void RegisterPage::show() { model_.vShowRegHex(); }

void RegisterPage::shown() { model_.showSelected(); }

// Does the work of show and shown in one call, in that order.
void RegisterPage::redraw() {
  model_.vShowRegHex();
  model_.showSelected();
}

void RegisterPage::setHexText(std::int32_t sheet, const std::string& text) {
  hexBox(sheet)->setText(QString::fromStdString(text));
}

void RegisterPage::setOptionVisible(std::int32_t sheet, bool visible) {
  // The option and its hex box appear and vanish together; the sheet's frame is switched
  // separately by setSheetVisible.
  option(sheet)->setVisible(visible);
  hexBox(sheet)->setVisible(visible);
}

void RegisterPage::setSheetVisible(std::int32_t sheet, bool visible) {
  if (QWidget* frame = sheetFrame(sheet)) frame->setVisible(visible);
}

std::int32_t RegisterPage::selectedOption() const {
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    if (option(i)->isChecked()) return i;
  }
  // No option is checked; callers must test for -1 before using the result as a sheet number.
  return -1;
}

void RegisterPage::selectChoice(std::int32_t sheet, std::int32_t row, std::int32_t value) {
  // A selection that changes the list's index comes back to the model as choiceChanged before this
  // call returns.
  services::vSelectListByNo(choiceBox(sheet, row), value);
}

void RegisterPage::setNumberText(std::int32_t sheet, std::int32_t row, const std::string& text) {
  // Unlike selectChoice this does not call back into the model, because number boxes are watched
  // for the loss of focus and not for text changes.
  if (QLineEdit* box = numberBox(sheet, row)) box->setText(QString::fromStdString(text));
}

void RegisterPage::setNumberTip(std::int32_t sheet, std::int32_t row, const std::string& tip) {
  if (QLineEdit* box = numberBox(sheet, row)) box->setToolTip(QString::fromStdString(tip));
}

// Hiding leaves the slot empty, as the rows below do not move up; moveRow can put another row
// there.
void RegisterPage::setRowVisible(std::int32_t sheet, std::int32_t row, bool visible) {
  if (QLabel* label = rowLabel(sheet, row)) label->setVisible(visible);
  if (QWidget* box = rowBox(sheet, row)) box->setVisible(visible);
}

void RegisterPage::setRowCaption(std::int32_t sheet, std::int32_t row, std::int32_t textId) {
  QLabel* label = rowLabel(sheet, row);
  if (!label) return;
  // The tag goes with the caption, so that a later localisation keeps it.
  label->setProperty(services::kTagProperty, textId);
  label->setText(services::uiText(services::csGetLangText(textId)));
}

// `place` is the index of the row whose slot is taken, not a slot number. If that row has slot 2,
// the box goes to 480 + 2 * 360 = 1200 twips and the label to 1245. The target comes from the
// table and not from the present position, so repeated moves do not add up, and passing the row
// itself as `place` brings it home.
void RegisterPage::moveRow(std::int32_t sheet, std::int32_t row, std::int32_t place) {
  const std::int32_t top = slotTop(rowOf(sheet, place).slot);
  if (QLabel* label = rowLabel(sheet, row)) label->move(label->x(), ui::twipsToPixels(top + 45));
  if (QWidget* box = rowBox(sheet, row)) box->move(box->x(), ui::twipsToPixels(top));
}

std::string RegisterPage::validateNumber(std::int32_t sheet, std::int32_t row, std::int32_t code,
                                         std::int32_t maxLength, std::int32_t minimum, std::int32_t maximum,
                                         std::int32_t previous) {
  QLineEdit* box = numberBox(sheet, row);
  // A row without a number box answers with the previous value, so the caller still gets a number
  // text.
  if (!box) return std::to_string(previous);
  services::vValidateTextCtrl(box, code, maxLength, minimum, maximum, previous);
  // Read back from the box after the check, so the model goes on with the text the user now sees.
  return box->text().toStdString();
}

// The caller owns the returned page, while its widgets are children of `frame`; the frame must
// therefore outlive every use of the page.
std::unique_ptr<EditorPage> makeRegisterPage(SetParamWindow& window, QWidget* frame) {
  return std::make_unique<RegisterPage>(window, frame);
}

}  // namespace tev::params
