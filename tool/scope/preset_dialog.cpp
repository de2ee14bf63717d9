/*
 * Builds the widgets for the preset list, its read-only preview and the OK and Cancel buttons,
 * while the data and the decisions stay in picker_. The constructor wires the signals and shows a
 * disabled list, which the first activation then fills. A change of the list's index goes to
 * select(), after which showList() and showPreview() copy the picker's state back into the
 * widgets. Controls are found by the names and indexes of the layout table, so the table and the
 * code must agree on both.
 */
#include "tool/scope/preset_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "tool/scope/settings_files.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/cut_text_tip.h"

namespace tev::scope {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kPresetDialogRow = 285;
constexpr std::int32_t kNameLeft = 1080;
constexpr std::int32_t kUnitLeft = 3240;
constexpr std::int32_t kOffsetLeft = 4380;
constexpr std::int32_t kRowsTop = 1740;
constexpr std::int32_t kRowStep = 330;

// The 30 units added lower a label against the boxes given the same top: CH1's label lies at 1770,
// its boxes at 1740. The labels share one name, so the index is what tells them apart.
constexpr ControlRow caption(std::int32_t index, std::int32_t left, std::int32_t top, std::int32_t width,
                              std::string_view text) {
  return {.name = "lblCaption", .kind = ControlKind::Label, .left = left, .top = top + 30, .width = width,
          .height = kPresetDialogRow, .index = index, .caption = text};
}
// Index -1 is passed for a box that stands alone, such as txtTime, which is fetched by name
// without an index. Boxes numbered from 0 form arrays.
constexpr ControlRow presetDialogBox(std::string_view name, std::int32_t index, std::int32_t left, std::int32_t top,
                          std::int32_t width) {
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = width, .height = kPresetDialogRow,
          .index = index};
}
// Row 4, MATH, starts at 1740 + 330 * 4 = 3060 and ends at 3345, above the TIME row at 3540. A
// sixth row would start at 3390 and run into TIME.
constexpr std::int32_t rowTop(std::int32_t row) { return kRowsTop + kRowStep * row; }

// clang-format off
constexpr ControlRow kPresetDialogControls[] = {
    {.name = "cmbList", .kind = ControlKind::ComboBox, .left = 120, .top = 120, .width = 5400, .height = 315},
    caption(0, 120, 600, 900, "MEMO"),
    {.name = "txtMemo", .kind = ControlKind::MultiLineText, .left = kNameLeft, .top = 600, .width = 4440,
     .height = 720},
    caption(1, kNameLeft, 1440, 2000, "SOURCE"),
    caption(2, kUnitLeft, 1440, 1000, "UNIT/DIV"),
    caption(3, kOffsetLeft, 1440, 1000, "Offset"),
    caption(4, 120, rowTop(0), 900, "CH1"),
    presetDialogBox("txtName", 0, kNameLeft, rowTop(0), 2040), presetDialogBox("txtUnit", 0, kUnitLeft, rowTop(0), 1020),
    presetDialogBox("txtOffset", 0, kOffsetLeft, rowTop(0), 1140),
    caption(5, 120, rowTop(1), 900, "CH2"),
    presetDialogBox("txtName", 1, kNameLeft, rowTop(1), 2040), presetDialogBox("txtUnit", 1, kUnitLeft, rowTop(1), 1020),
    presetDialogBox("txtOffset", 1, kOffsetLeft, rowTop(1), 1140),
    caption(6, 120, rowTop(2), 900, "CH3"),
    presetDialogBox("txtName", 2, kNameLeft, rowTop(2), 2040), presetDialogBox("txtUnit", 2, kUnitLeft, rowTop(2), 1020),
    presetDialogBox("txtOffset", 2, kOffsetLeft, rowTop(2), 1140),
    caption(7, 120, rowTop(3), 900, "CH4"),
    presetDialogBox("txtName", 3, kNameLeft, rowTop(3), 2040), presetDialogBox("txtUnit", 3, kUnitLeft, rowTop(3), 1020),
    presetDialogBox("txtOffset", 3, kOffsetLeft, rowTop(3), 1140),
    caption(8, 120, rowTop(4), 900, "MATH"),
    presetDialogBox("txtName", 4, kNameLeft, rowTop(4), 800), presetDialogBox("txtName", 6, 1920, rowTop(4), 360),
    presetDialogBox("txtName", 5, 2320, rowTop(4), 800), presetDialogBox("txtUnit", 4, kUnitLeft, rowTop(4), 1020),
    presetDialogBox("txtOffset", 4, kOffsetLeft, rowTop(4), 1140),
    caption(9, 120, 3540, 900, "TIME"),
    presetDialogBox("txtTime", -1, kNameLeft, 3540, 2040),
    caption(10, 120, 4020, 900, "TRIGGER"),
    caption(11, kNameLeft, 4020, 2000, "SOURCE"),
    caption(12, kUnitLeft, 4020, 1000, "LEVEL"),
    caption(13, kOffsetLeft, 4020, 1000, "POSITION"),
    presetDialogBox("txtSource", -1, kNameLeft, 4350, 2040),
    presetDialogBox("txtLevel", -1, kUnitLeft, 4350, 1020),
    presetDialogBox("txtPosi", -1, kOffsetLeft, 4350, 1140),
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 2640, .top = 4920, .width = 1320, .height = 375,
     .textId = 1151},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 4200, .top = 4920, .width = 1320,
     .height = 375, .textId = 1150},
};
// clang-format on

constexpr ui::WindowLayout kPresetDialogLayout = {.name = "frmOscilloEasy",
                                  .titleTextId = kPresetCaptionId,
                                  .width = 5640,
                                  .height = 5460,
                                  .controls = kPresetDialogControls,
                                  .title = "EASY SETTING"};

QString text(const std::string& s) { return QString::fromStdString(s); }

// The lambdas outlive this call, so the first holds its own copy of env and the second a pointer
// to the program context, which must outlive the picker. Folder and language are read once here;
// the drive kind value is read again for each label.
PresetPicker::Env pickerEnv(const ScopeDialogEnv& env) {
  PresetPicker::Env e;
  e.condContext = [env] { return dialogCondContext(env); };
  e.datFolder = scopeSettingsFolder(env.context.drive.wDriveFamily);
  e.wLanguage = env.context.settings.wLanguage;
  shell::ProgramContext* context = &env.context;
  e.label = [context](std::int32_t source) {
    return model::csGetParamLabel(context->driveModel(), source, context->drive.wDriveKindValue);
  };
  return e;
}

}  // namespace

// env_ is declared before picker_ in the class and so is initialised first. picker_ is built from
// it, and swapping the two members would hand it an env_ not yet constructed.
PresetDialog::PresetDialog(const ScopeDialogEnv& env, QWidget* owner)
    : CommonDialog(kPresetDialogLayout, owner, {.controlBox = false, .escapeCloses = false, .deleteOnClose = true}),
      env_(env),
      picker_(env_.scope, pickerEnv(env_)) {
  const ui::ControlMap& c = controls();
  // static_cast checks nothing at run time, so the layout must keep building these boxes as
  // QLineEdit.
  for (QWidget* w : c.array("txtName")) static_cast<QLineEdit*>(w)->setReadOnly(true);
  for (const char* name : {"txtUnit", "txtOffset"}) {
    for (QWidget* w : c.array(name)) {
      auto* b = static_cast<QLineEdit*>(w);
      b->setReadOnly(true);
      b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
  }
  c.get<QPlainTextEdit>("txtMemo")->setReadOnly(true);
  c.get<QLineEdit>("txtTime")->setReadOnly(true);
  c.get<QLineEdit>("txtTime")->setAlignment(Qt::AlignCenter);
  c.get<QLineEdit>("txtSource")->setReadOnly(true);
  for (const char* name : {"txtLevel", "txtPosi"}) {
    c.get<QLineEdit>(name)->setReadOnly(true);
    c.get<QLineEdit>(name)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  auto* list = c.get<QComboBox>("cmbList");
  // Runs for changes made by the user and by code alike, which is why showList() blocks the list's
  // signals. select() comes first because both show methods read what it leaves in the picker. Row
  // -1, no selection, is turned away by select().
  connect(list, &QComboBox::currentIndexChanged, this, [this](int row) {
    picker_.select(row);
    showList();
    showPreview();
  });
  // With no preset loaded ok() changes nothing, yet the dialog still closes as accepted, so the
  // result code does not tell whether settings were applied.
  connect(c.get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] {
    picker_.ok();
    accept();
  });
  connect(c.get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, [this] { reject(); });
  // Load() only resets the picker; the preset files are scanned at the first activation.
  picker_.Load();
  showList();
}

// Activate() returns true only when it built the list, so a later call leaves the list and the
// user's selection as they are.
void PresetDialog::firstActivate() {
  if (!picker_.Activate()) return;
  showList();
  showPreview();
}

void PresetDialog::showList() {
  auto* list = controls().get<QComboBox>("cmbList");
  const model::ListRows& rows = picker_.list();
  {
    // Without the blocker, clear(), addItem() and setCurrentIndex() could emit
    // currentIndexChanged, and the handler would call select() and this method again. On an empty
    // combo box the first addItem() alone moves the index from -1 to 0.
    const QSignalBlocker mute(list);
    // The items are rebuilt only when the count or a label differs. A plain change of selection
    // also ends up here and keeps them, so the combo box is not emptied inside its own signal
    // handler.
    bool same = list->count() == static_cast<int>(rows.rows.size());
    for (int i = 0; same && i < list->count(); ++i) {
      same = list->itemText(i) == text(rows.rows[static_cast<std::size_t>(i)].label);
    }
    if (!same) {
      list->clear();
      for (const model::ListRow& row : rows.rows) list->addItem(text(row.label), row.number);
    }
    // Set on both paths, since a rebuild moves the index; -1 leaves nothing selected.
    list->setCurrentIndex(rows.selected);
  }
  list->setEnabled(picker_.listEnabled());
  list->setToolTip(text(picker_.listTip()));
}

void PresetDialog::showPreview() {
  const ui::ControlMap& c = controls();
  const PresetPreview& p = picker_.preview();
  c.get<QPlainTextEdit>("txtMemo")->setPlainText(text(p.txtMemo));
  // This loop runs over more boxes than the next one because MATH takes three names, at indexes 4,
  // 5 and 6, but one unit and one offset.
  for (std::size_t i = 0; i < p.txtName.size(); ++i) {
    ui::showName(*c.get<QLineEdit>("txtName", static_cast<int>(i)), text(p.txtName[i]));
  }
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    c.get<QLineEdit>("txtUnit", static_cast<int>(i))->setText(text(p.txtUnit[i]));
    c.get<QLineEdit>("txtOffset", static_cast<int>(i))->setText(text(p.txtOffset[i]));
  }
  c.get<QLineEdit>("txtTime")->setText(text(p.txtTime));
  c.get<QLineEdit>("txtSource")->setText(text(p.txtSource));
  c.get<QLineEdit>("txtLevel")->setText(text(p.txtLevel));
  c.get<QLineEdit>("txtPosi")->setText(text(p.txtPosi));
}

}  // namespace tev::scope
