/*
 * Shows a parameter group as a grid of number, prompt and data, with a combo box to choose the
 * group and a box to edit a value. User actions are passed to the model, which was given this page
 * as its view and answers through methods such as showRecords() and setBox(). The page holds the
 * grid's records and converts between the model's strings and Qt's. load() fills the combo box,
 * and the resulting index change selects the first group.
 */
#include "tool/params/list_page.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "tool/params/editor_sources.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/grid/record_grid.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// clang-format off
constexpr ControlRow kListPageControls[] = {
    {.name = "cmbParam", .kind = ControlKind::ComboBox, .left = 120, .top = 0, .width = 2175, .height = 315},
    {.name = "Label2", .kind = ControlKind::Label, .left = 2340, .top = 60, .width = 855, .height = 255, .textId = kTextBoxCaption, .index = 0},
    {.name = "txtParam", .kind = ControlKind::TextBox, .left = 3240, .top = 0, .width = 1935, .height = 345},
    {.name = "cmdRegist", .kind = ControlKind::CommandButton, .left = 7560, .top = 0, .width = 1455, .height = 375, .textId = 4083, .index = kListRegist},
    {.name = "lstParam", .kind = ControlKind::Grid, .left = 120, .top = 480, .width = 8895, .height = 6135},
    {.name = "Label2", .kind = ControlKind::Label, .left = 120, .top = 6900, .width = 8895, .height = 255, .textId = kTextHint, .index = 1},
};
// clang-format on

constexpr ui::WindowLayout kPageLayout{.name = "fParamList", .width = 9075, .height = 7275, .controls = kListPageControls};

}  // namespace

// The page keeps ownership of records_ and the grid receives a bare pointer, so the records must
// exist for as long as the grid uses them. Their field order, No, Prompt, Data, is what
// showRecords() and updateRecord() rely on.
ListPage::ListPage(SetParamWindow& window, QWidget* frame)
    : window_(window),
      body_(new QWidget(frame)),
      controls_(ui::buildWindow(*body_, kPageLayout, ui::BuildOptions{.localize = true})),
      records_(std::make_unique<ui::RecordGridModel>(std::vector<ui::GridField>{
          {QStringLiteral("No"), ui::FieldType::SmallInt, 0},
          {QStringLiteral("Prompt"), ui::FieldType::Text, 100},
          {QStringLiteral("Data"), ui::FieldType::Text, 20}})),
      model_(window.editor(), editorSourcesOf(window.context()), *this) {
  valueBox()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Needed to notice the box losing the focus, which eventFilter() reports to the model; Enter is
  // handled by the returnPressed connection instead.
  valueBox()->installEventFilter(this);
  grid()->setRecords(records_.get());
  window.addRegistButton(kListRegist, controls_.get<QPushButton>("cmdRegist", kListRegist));
  // Also runs when code changes the index, for example with -1 when load() clears a filled combo
  // box. An index that yields no group number does not reach the model.
  connect(groupCombo(), &QComboBox::currentIndexChanged, this, [this](int index) {
    services::vSetComboTip(groupCombo());
    const std::optional<std::int32_t> group = services::itemNumber(groupCombo(), index);
    if (group) model_.groupSelected(*group);
  });
  connect(grid(), &ui::RecordGrid::rowClicked, this, [this](int row) {
    model_.rowClicked(row);
    grid()->viewport()->update();
  });
  connect(valueBox(), &QLineEdit::returnPressed, this, [this] { model_.enter(valueBox()->text().toStdString()); });
}

// Defined where RecordGridModel is a complete type, which the smart pointer records_ needs to
// delete it.
ListPage::~ListPage() = default;

// These lookups go by control name, so the strings here must match the names in kListPageControls.
QComboBox* ListPage::groupCombo() const { return controls_.get<QComboBox>("cmbParam"); }
QLineEdit* ListPage::valueBox() const { return controls_.get<QLineEdit>("txtParam"); }
ui::RecordGrid* ListPage::grid() const { return controls_.get<ui::RecordGrid>("lstParam"); }

void ListPage::load() {
  // Header texts and column widths, set once.
  records_->setHeaderTexts({QStringLiteral("No."), services::uiText(services::csGetLangText(kTextPromptHeader)),
                            services::uiText(services::csGetLangText(kTextDataHeader))});
  // The fractions add up to 0.95, leaving 0.05 unassigned.
  grid()->setColumnFractions({0.10, 0.65, 0.20});
  QComboBox* combo = groupCombo();
  combo->clear();
  // The group number is stored as item data, from which the handler and selectedGroup() get it
  // back. Qt makes the first item added to an empty combo box current, so the index handler can
  // already run inside this loop.
  for (const GroupRow& row : vMakeGroupCombo(window_.context().driveModel().groups, window_.context().settings.wLanguage)) {
    combo->addItem(services::uiText(row.title), row.group);
  }
  // Signals a change only if index 0 is not current yet.
  if (combo->count() > 0) combo->setCurrentIndex(0);
  // Set here as well, since the handler does not run when the index stays the same.
  services::vSetComboTip(combo);
}

// The event is only observed and then passed on, so the line edit still does its own focus
// handling.
bool ListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == valueBox() && event->type() == QEvent::FocusOut) model_.leave();
  return QObject::eventFilter(watched, event);
}

// Replaces the whole list. With no records the grid's row and column are left alone; otherwise row
// 1 becomes both the top and the current row.
void ListPage::showRecords(const std::vector<ListRecord>& records) {
  records_->deleteAll();
  for (const ListRecord& r : records) {
    records_->addRecord({r.no, services::uiText(r.prompt), QString::fromStdString(r.data)});
  }
  records_->setHeaderTexts({QStringLiteral("No."), services::uiText(services::csGetLangText(kTextPromptHeader)),
                            services::uiText(services::csGetLangText(kTextDataHeader))});
  records_->setAlignments({ui::kAlignRight, ui::kAlignLeft, ui::kAlignRight}, ui::kAlignCentre);
  ui::RecordGrid* g = grid();
  if (!records.empty()) {
    g->setTopRow(1);
    g->setRow(1);
    g->setCol(0);
  }
  // If the value box had the focus, this takes it away, and eventFilter() then calls the model's
  // leave() from within this call.
  g->setFocus();
  g->viewport()->update();
}

// Field 2 is Data; number and prompt of the row stay as they are, and so does the grid's current
// row.
void ListPage::updateRecord(std::int32_t row, const std::string& data) {
  records_->update(row, 2, QString::fromStdString(data));
}

std::int32_t ListPage::currentRow() const { return grid()->Row(); }

// Setting the text from code does not emit returnPressed, so the model's enter() is not triggered.
void ListPage::setBox(const std::string& text, const std::string& toolTip) {
  valueBox()->setText(QString::fromStdString(text));
  valueBox()->setToolTip(services::uiText(toolTip));
}

// Leaves the tool tip as setBox() last set it.
void ListPage::setBoxText(const std::string& text) { valueBox()->setText(QString::fromStdString(text)); }

// Gives -1 when the current item has no group number, as with an empty combo box.
std::int32_t ListPage::selectedGroup() const {
  QComboBox* combo = groupCombo();
  const std::optional<std::int32_t> group = services::itemNumber(combo, combo->currentIndex());
  return group ? *group : -1;
}

}  // namespace tev::params
