/*
 * Builds the measurement dialog from a constant control table and fills its read-only boxes with
 * texts computed elsewhere. The constructor styles the boxes, lists the channels and measures the
 * first one; after that each choice in the list runs the measurement again. Samples and settings
 * are read from the shared scope state at that moment, and nothing is written back to it.
 */
#include "tool/scope/measure_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "tool/services/qt/localize.h"

namespace tev::scope {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The right edges meet at 3620: 1200 + 2420 for the wide boxes, 2520 + 1100 for the second time
// box and 2220 + 1400 for the button.
constexpr std::int32_t kBoxLeft = 1200;
constexpr std::int32_t kMeasureDialogRow = 285;

// Takes the same `top` as the box of its row and adds 30, which sets the caption slightly lower
// than the box edge.
constexpr ControlRow measureDialogLabel(std::int32_t index, std::int32_t left, std::int32_t top, std::int32_t width,
                            std::string_view caption) {
  return {.name = "lblLabel", .kind = ControlKind::Label, .left = left, .top = top + 30, .width = width,
          .height = kMeasureDialogRow, .index = index, .caption = caption};
}
// The two txtTime boxes share a name and are told apart by index 0 and 1; a box with a name of its
// own passes -1.
constexpr ControlRow box(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                          std::int32_t width) {
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = width, .height = kMeasureDialogRow,
          .index = index};
}

constexpr ControlRow kMeasureDialogControls[] = {
    measureDialogLabel(0, 120, 120, 1000, "CH"),
    {.name = "cmbCh", .kind = ControlKind::ComboBox, .left = kBoxLeft, .top = 120, .width = 1400, .height = 315},
    measureDialogLabel(5, 120, 600, 1000, "TIME"),
    box("txtTime", 0, kBoxLeft, 600, 1100),
    measureDialogLabel(6, 2360, 600, 150, "-"),
    box("txtTime", 1, 2520, 600, 1100),
    measureDialogLabel(1, 120, 1020, 1000, "MAXIMUM"),
    box("txtMax", -1, kBoxLeft, 1020, 2420),
    measureDialogLabel(2, 120, 1380, 1000, "MINIMUM"),
    box("txtMin", -1, kBoxLeft, 1380, 2420),
    measureDialogLabel(3, 120, 1740, 1000, "AVERAGE"),
    box("txtAve", -1, kBoxLeft, 1740, 2420),
    measureDialogLabel(4, 120, 2100, 1000, "RMS"),
    box("txtRMS", -1, kBoxLeft, 2100, 2420),
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 2220, .top = 2580, .width = 1400,
     .height = 375, .textId = 1153},
};

constexpr ui::WindowLayout kMeasureDialogLayout = {
    .name = "frmOscilloMea", .titleTextId = kMeasureCaptionId, .width = 3780, .height = 3120, .controls = kMeasureDialogControls};

// These names must match the rows of the control table, since the constructor looks the boxes up
// by them.
constexpr const char* kValueBoxes[] = {"txtMax", "txtMin", "txtAve", "txtRMS"};

}  // namespace

MeasureDialog::MeasureDialog(const ScopeDialogEnv& env, QWidget* owner)
    : CommonDialog(kMeasureDialogLayout, owner, {.controlBox = false, .escapeCloses = false, .deleteOnClose = true}), env_(env) {
  const ui::ControlMap& c = controls();
  std::vector<QLineEdit*> boxes = {c.get<QLineEdit>("txtTime", 0), c.get<QLineEdit>("txtTime", 1)};
  for (const char* name : kValueBoxes) boxes.push_back(c.get<QLineEdit>(name));
  for (QLineEdit* b : boxes) {
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = b->palette();
    // The base colour is taken from the button colour, so the boxes look like display fields and
    // not like inputs.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    b->setPalette(palette);
    b->clear();
  }
  auto* list = c.get<QComboBox>("cmbCh");
  for (const MeasureEntry& entry : measureEntries(env_.scope.udScopeChannels)) {
    // The channel number travels as item data, so the measurement does not depend on the row an
    // entry has in the list.
    list->addItem(QString::fromStdString(entry.label), entry.channel);
  }
  // `activated` fires on a user's choice, even of the same entry, but not on setCurrentIndex;
  // hence the explicit first measurement below.
  connect(list, &QComboBox::activated, this, [this] { vMeasure(); });
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] { reject(); });
  if (list->count() > 0) {
    list->setCurrentIndex(0);
    vMeasure();
  }
}

void MeasureDialog::vMeasure() {
  const ui::ControlMap& c = controls();
  auto* list = c.get<QComboBox>("cmbCh");
  // With no entry in the list the index is -1 and the boxes stay blank.
  if (list->currentIndex() < 0) return;
  const Oscillo& s = env_.scope;
  // The `scope::` prefix is needed: inside the class the plain name finds this method, not the
  // free function.
  const MeasureResult r = scope::vMeasure(s.udScopeAcqBuf, s.udScopeChannels, s.udScopeTrigger,
                                          list->currentData().toInt());
  c.get<QLineEdit>("txtTime", 0)->setText(QString::fromStdString(r.txtTimeFrom));
  c.get<QLineEdit>("txtTime", 1)->setText(QString::fromStdString(r.txtTimeTo));
  c.get<QLineEdit>("txtMax")->setText(QString::fromStdString(r.txtMax));
  c.get<QLineEdit>("txtMin")->setText(QString::fromStdString(r.txtMin));
  c.get<QLineEdit>("txtAve")->setText(QString::fromStdString(r.txtAve));
  c.get<QLineEdit>("txtRMS")->setText(QString::fromStdString(r.txtRMS));
}

}  // namespace tev::scope
