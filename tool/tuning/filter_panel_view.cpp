/*
 * Lays out the filter panel from a table of controls and ties the widgets to a FilterPanel. Typed
 * text goes straight into the panel's strings, while check boxes go through its click methods,
 * whose onChanged callback leads back to refresh(), which sets the widgets from the panel. The
 * view occupies the panel's single onChanged slot, so the panel must outlive the view and can
 * notify just one view at a time.
 */
#include "tool/tuning/filter_panel_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Twips: one row every 300; labels left, boxes right, each filter's check box
// on the row above its boxes.
constexpr std::int32_t kRow = 300;
constexpr std::int32_t kFirstRow = 270;
constexpr std::int32_t kLabelLeft = 360;
constexpr std::int32_t kLabelWidth = 1560;
constexpr std::int32_t kFilterPanelViewBoxLeft = 1980;
constexpr std::int32_t kFilterPanelViewBoxWidth = 900;
constexpr std::int32_t kHeight = 285;
constexpr std::int32_t kFrameWidth = 3000;
// Room for rows 0 to 14 and a margin: 270 + 15 * 300 + 60 = 4830.
constexpr std::int32_t kFrameHeight = kFirstRow + 15 * kRow + 60;

constexpr std::int32_t rowTop(int row) { return kFirstRow + row * kRow; }

// Placed 30 below the row's top to line up with the text in the box: in row 1 the label is at 600
// and the box at 570.
constexpr ControlRow label(int index, int row, std::string_view caption) {
  return {.name = "lblPrm", .kind = ControlKind::Label, .left = kLabelLeft, .top = rowTop(row) + 30,
          .width = kLabelWidth, .height = kHeight, .index = index, .container = "frmFilterSim", .caption = caption};
}
constexpr ControlRow box(int index, int row) {
  return {.name = "txtPrm", .kind = ControlKind::TextBox, .left = kFilterPanelViewBoxLeft, .top = rowTop(row), .width = kFilterPanelViewBoxWidth,
          .height = kHeight, .index = index, .container = "frmFilterSim"};
}
// Spans the frame with 120 free on both sides: 120 + 2760 = 2880 of 3000.
constexpr ControlRow check(int index, int row) {
  return {.name = "cbFilter", .kind = ControlKind::CheckBox, .left = 120, .top = rowTop(row),
          .width = kFrameWidth - 240, .height = kHeight, .textId = kFilterCaptionIds[static_cast<std::size_t>(index)],
          .index = index, .container = "frmFilterSim"};
}

// The constructor and refresh() look these rows up by name and index, so a changed name or index
// has to be changed there too. The hidden box 8 shares row 11 with box 7, and the row numbers must
// stay below the 15 that the frame's height allows for.
constexpr ControlRow kControls[] = {
    {.name = "frmFilterSim", .kind = ControlKind::Frame, .left = 0, .top = 0, .width = kFrameWidth,
     .height = kFrameHeight, .caption = "Filter simulator"},
    check(0, 0), label(0, 1, kParamLabels[0]), box(0, 1), label(1, 2, kParamLabels[1]), box(1, 2),
    check(1, 3), label(2, 4, kParamLabels[2]), box(2, 4), label(3, 5, kParamLabels[3]), box(3, 5),
    check(2, 6), label(4, 7, kParamLabels[4]), box(4, 7), label(5, 8, kParamLabels[5]), box(5, 8),
    check(3, 9), label(6, 10, kParamLabels[6]), box(6, 10),
    label(7, 11, kParamLabels[7]), box(7, 11),
    {.name = "txtPrm", .kind = ControlKind::TextBox, .left = kFilterPanelViewBoxLeft, .top = rowTop(11), .width = kFilterPanelViewBoxWidth,
     .height = kHeight, .index = 8, .container = "frmFilterSim", .visible = false},
    {.name = "cbServoRigidAuto", .kind = ControlKind::CheckBox, .left = 120, .top = rowTop(12), .width = 1200,
     .height = kHeight, .container = "frmFilterSim", .caption = "Auto"},
    {.name = "lbServoRigid", .kind = ControlKind::Label, .left = kLabelLeft, .top = rowTop(13) + 30,
     .width = kLabelWidth, .height = kHeight, .container = "frmFilterSim", .caption = "#1 ServoRigid",
     .visible = false},
    {.name = "txtServoRigid", .kind = ControlKind::TextBox, .left = kFilterPanelViewBoxLeft, .top = rowTop(13), .width = kFilterPanelViewBoxWidth,
     .height = kHeight, .container = "frmFilterSim", .visible = false},
    {.name = "cmdUpdate", .kind = ControlKind::CommandButton, .left = kFilterPanelViewBoxLeft - 300, .top = rowTop(14) - 30,
     .width = kFilterPanelViewBoxWidth + 300, .height = 330, .textId = kTextUpdate, .container = "frmFilterSim"},
};

constexpr ui::WindowLayout kLayout = {
    .name = "FilterPanel", .width = kFrameWidth + 30, .height = kFrameHeight + 30, .controls = kControls};

}  // namespace

FilterPanelView::FilterPanelView(FilterPanel& panel, QWidget* parent)
    : QWidget(parent), panel_(panel), controls_(ui::buildWindow(*this, kLayout)) {
  for (int i = 0; i < kParamBoxes; ++i) {
    auto* text = controls_.get<QLineEdit>("txtPrm", i);
    // textEdited fires for the user's typing but not for setText, so refresh() needs no guard
    // here. The raw text is stored as typed; limits are applied only when the boxes are read as a
    // FilterSet.
    connect(text, &QLineEdit::textEdited, this,
            [this, i](const QString& value) { panel_.txtPrm[static_cast<std::size_t>(i)] = value.toStdString(); });
  }
  connect(controls_.get<QLineEdit>("txtServoRigid"), &QLineEdit::textEdited, this,
          [this](const QString& value) { panel_.txtServoRigid = value.toStdString(); });
  for (int k = 0; k < kFilterCount; ++k) {
    connect(controls_.get<QCheckBox>("cbFilter", k), &QCheckBox::toggled, this, [this, k](bool checked) {
      // toggled also fires for setChecked. Without the flag, refresh() would set off
      // cbFilterClick, which calls refresh() again through onChanged.
      if (!boUpdating_) panel_.cbFilterClick(k, checked);
    });
  }
  connect(controls_.get<QCheckBox>("cbServoRigidAuto"), &QCheckBox::toggled, this, [this](bool checked) {
    if (!boUpdating_) panel_.cbServoRigidAutoClick(checked);
  });
  auto* update = controls_.get<QPushButton>("cmdUpdate");
  // In a dialog, an auto-default button could be pressed by Enter typed in one of the boxes.
  update->setAutoDefault(false);
  connect(update, &QPushButton::clicked, this, [this] {
    // Looked up at the click, so the window can set onUpdate after construction; until then a
    // click does nothing.
    if (onUpdate) onUpdate();
  });
  // From here on each change in the panel redraws the view. The refresh() after it is still needed
  // to show the state the panel already has.
  panel_.onChanged = [this] { refresh(); };
  refresh();
}

// The callback holds this view's pointer, and the panel may live longer, so it must not stay set.
FilterPanelView::~FilterPanelView() { panel_.onChanged = nullptr; }

QWidget* FilterPanelView::frame() const { return controls_.get<QGroupBox>("frmFilterSim"); }

void FilterPanelView::refresh() {
  boUpdating_ = true;
  const auto show = [](QLineEdit* text, const std::string& value) {
    const QString shown = QString::fromStdString(value);
    // setText would move the cursor to the end and drop the undo history, so a box whose text
    // already matches is left alone.
    if (text->text() != shown) text->setText(shown);
  };
  for (int i = 0; i < kParamBoxes; ++i) {
    auto* text = controls_.get<QLineEdit>("txtPrm", i);
    show(text, panel_.txtPrm[static_cast<std::size_t>(i)]);
    text->setEnabled(panel_.boxEnabled(i));
  }
  for (int k = 0; k < kFilterCount; ++k) controls_.get<QCheckBox>("cbFilter", k)->setChecked(panel_.cbFilter(k));
  controls_.get<QCheckBox>("cbServoRigidAuto")->setChecked(panel_.cbServoRigidAuto());
  show(controls_.get<QLineEdit>("txtServoRigid"), panel_.txtServoRigid);
  // Label and box show only while "Auto" is ticked; the text itself stays in the panel when they
  // are hidden.
  controls_.get<QLabel>("lbServoRigid")->setVisible(panel_.servoRigidShown());
  controls_.get<QLineEdit>("txtServoRigid")->setVisible(panel_.servoRigidShown());
  boUpdating_ = false;
}

}  // namespace tev::tuning
