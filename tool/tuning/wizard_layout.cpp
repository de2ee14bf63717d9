/*
 * Describes the wizard's window as one constant table of controls, which wizardLayout hands out
 * together with the title and size. The small constexpr builders turn positions into rows, so that
 * controls of one sort share their size and container. A row names its container as text, with the
 * index in brackets for an indexed one, and its position counts from that container's corner. The
 * names and indexes are also what ties a box to its drive parameter in udParamBind and to its
 * filter group in kGroupBoxes, so renumbering a box here means changing those tables as well.
 */
#include "tool/tuning/wizard_layout.h"

#include "tool/tuning/fra_window.h"

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The page frames within fmSvTop, and the bottom row below them.
constexpr std::int32_t kPageLeft = 120;
// The four page frames share this one rectangle and lie on top of each other, so the wizard can
// show only one at a time.
constexpr std::int32_t kPageTop = 60;
// The right edge is at 120 + 9480 = 9600, which the Next button also ends on.
constexpr std::int32_t kPageWidth = 9480;
constexpr std::int32_t kPageHeight = 5580;
// The pages end at 60 + 5580 = 5640, which leaves 150 free above the buttons. A taller page would
// run into them.
constexpr std::int32_t kRowTop = 5790;
// The Next button at 8265 ends at 9600, level with the pages; Back at 6840 ends at 8175, 90 before
// Next begins.
constexpr std::int32_t kButtonW = 1335;
constexpr std::int32_t kButtonH = 495;

// A parameter row: its label box and its value box.
constexpr std::int32_t kNameW = 2760;
// A whole parameter row is 2760 + 60 + 1080 = 3900 wide. Started at 120 it ends at 4020, just
// short of the button at 4140 in fraAutoParam, so a wider box would run under that button.
constexpr std::int32_t kValueW = 1080;
// Parameter rows follow each other at a distance of 345, which leaves 45 between two boxes.
constexpr std::int32_t kBoxH = 300;

// The container names of the five filter groups, ready as literals because a constant row can hold
// only a view of text that already exists. Their order has to match the index that group() gives
// each frame.
constexpr std::string_view kGroupNames[] = {"fFilter(0)", "fFilter(1)", "fFilter(2)", "fFilter(3)", "fFilter(4)"};

// Builds a page frame. The index is the page number, and the controls of that page refer to it as
// "fmCategory(0)" to "fmCategory(3)".
constexpr ControlRow page(int index) {
  return {.name = "fmCategory", .kind = ControlKind::Frame, .left = kPageLeft, .top = kPageTop, .width = kPageWidth,
          .height = kPageHeight, .index = index, .container = "fmSvTop"};
}
// A label box (filled with the parameter's label) and a value box.
constexpr ControlRow nameBox(std::string_view name, int index, std::int32_t left, std::int32_t top,
                              std::string_view container) {
  // The designated initializers have to keep the order in which ControlRow declares its members,
  // here and in the other builders; a new field goes in at its declared place or the row does not
  // compile.
  return {.name = name, .kind = ControlKind::TextBox, .left = left, .top = top, .width = kNameW, .height = kBoxH,
          .index = index, .container = container};
}
// Takes the same left and top as the nameBox beside it and moves itself to the right, so both
// calls of a pair are written with equal positions. The txtData boxes pass false for `enabled`:
// they stay locked until chkFilterClick opens the boxes of their group.
constexpr ControlRow valueBox(std::string_view name, int index, std::int32_t left, std::int32_t top,
                               std::string_view container, bool enabled = true) {
  // The value box begins 60 after the label box: for a left of 90 that is 90 + 2760 + 60 = 2910,
  // and it ends at 3990, inside the 4440 wide filter group.
  return {.name = name, .kind = ControlKind::TextBox, .left = left + kNameW + 60, .top = top, .width = kValueW,
          .height = kBoxH, .index = index, .container = container, .enabled = enabled};
}
// Builds a filter group's frame on the by-hand panel. Two stand side by side: the second column
// starts at 4560, 120 after the first one's end, and ends at 9000, exactly the panel's width. Only
// the height varies, as the last group holds a single parameter row and the others are made for
// two.
constexpr ControlRow group(int index, std::int32_t left, std::int32_t top, std::int32_t height) {
  return {.name = "fFilter", .kind = ControlKind::Frame, .left = left, .top = top, .width = 4440, .height = height,
          .index = index, .container = "frmFilterManual"};
}
// Builds the check box at the top edge of its own group frame. The group index picks both the
// control's index and its container; an index above 4 is refused when the table is compiled, since
// it would read past kGroupNames.
constexpr ControlRow wizardCheck(int index, std::int32_t textId) {
  return {.name = "chkFilter", .kind = ControlKind::CheckBox, .left = 90, .top = 0, .width = 4200, .height = 285,
          .textId = textId, .index = index, .container = kGroupNames[index]};
}
// Builds a button of page 1, the container being fixed. An index of -1 marks a control that stands
// alone under its name. cmdErrorReset passes 1 because page 3 has a button of that name with index
// 0. cmdWrite passes false and so starts disabled.
constexpr ControlRow pageButton(std::string_view name, std::int32_t top, std::int32_t textId, int index = -1,
                                 bool enabled = true) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = 600, .top = top, .width = 2400, .height = 375,
          .textId = textId, .index = index, .container = "fmCategory(1)", .enabled = enabled};
}

// Builds a state lamp to the left of a page 1 button: it ends at 525, and the buttons begin at
// 600. Its top is chosen per lamp to sit about mid-height of the button: 1837 to 2137 beside
// cmdSirial's 1800 to 2175.
constexpr ControlRow lamp(std::string_view name, std::int32_t top) {
  return {.name = name, .kind = ControlKind::PictureBox, .left = 240, .top = top, .width = 285, .height = 300,
          .container = "fmCategory(1)"};
}

// The controls of page 3's test rows, each row 375 twips below the one before.
constexpr std::int32_t wizardRowTop(int index) { return 540 + index * 375; }
// The list that chooses a test row's table. The 15 added to the row's top centres its height of
// 315 on the row's buttons, which are 345 high.
constexpr ControlRow tableList(int index) {
  return {.name = "cmbTableNo", .kind = ControlKind::ComboBox, .left = 120, .top = wizardRowTop(index) + 15, .width = 900,
          .height = 315, .index = index, .container = "fraTableTest"};
}
// The text vShowTableName fills in for the chosen table. It ends at 1140 + 3600 = 4740, as the
// last table heading does.
constexpr ControlRow moveCode(int index) {
  return {.name = "txtMoveCode", .kind = ControlKind::TextBox, .left = 1140, .top = wizardRowTop(index) + 15, .width = 3600,
          .height = 315, .index = index, .container = "fraTableTest"};
}
// Builds one of a test row's two buttons, which differ in name, left and text. The rows start at
// 540, 915 and 1290, so the last button ends at 1635, where the tall cmdEmStop beside the three
// rows ends too.
constexpr ControlRow tableButton(std::string_view name, int index, std::int32_t left, std::int32_t textId) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = left, .top = wizardRowTop(index), .width = 1140,
          .height = 345, .textId = textId, .index = index, .container = "fraTableTest"};
}

// A container's row stands above the rows it holds; keep that when adding controls. Three panels
// start hidden, frmFilterManual, frmMoreParam and frmTechnical, and the model's matching Shown
// flags change with the choice or check box that belongs to them. The txtPrmValAuto boxes are
// placed by parameter number, not by index: top to bottom they are 2, 0, 1 and 5, which
// udParamBind ties to #0, #1, #51 and #53, followed by 3 and 4 for #2 and #8. Each has to stay
// beside the label box of its own parameter.
constexpr ControlRow kWizardLayoutControls[] = {
    {.name = "fmSvTop", .kind = ControlKind::Frame, .left = 0, .top = 0, .width = kWizardWidth, .height = kWizardHeight},
    page(0),
    page(1),
    page(2),
    page(3),
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = kPageLeft, .top = kRowTop, .width = kButtonW,
     .height = kButtonH, .textId = 1150, .container = "fmSvTop"},
    {.name = "cmdBack", .kind = ControlKind::CommandButton, .left = 6840, .top = kRowTop, .width = kButtonW,
     .height = kButtonH, .textId = kTextBack, .container = "fmSvTop"},
    {.name = "cmdNext", .kind = ControlKind::CommandButton, .left = 8265, .top = kRowTop, .width = kButtonW,
     .height = kButtonH, .textId = kTextNext, .container = "fmSvTop"},

    // --- page 0: filter start ---
    {.name = "lbTitle", .kind = ControlKind::Label, .left = 240, .top = 180, .width = 4000, .height = 375,
     .textId = 1525, .container = "fmCategory(0)"},
    {.name = "Label11", .kind = ControlKind::Label, .left = 240, .top = 660, .width = 9000, .height = 300, .textId = 1510,
     .container = "fmCategory(0)"},
    {.name = "obInitFilter", .kind = ControlKind::OptionButton, .left = 480, .top = 1020, .width = 8000, .height = 285,
     .textId = 1506, .index = 0, .container = "fmCategory(0)"},
    {.name = "obInitFilter", .kind = ControlKind::OptionButton, .left = 480, .top = 1350, .width = 8000, .height = 285,
     .textId = 1507, .index = 1, .container = "fmCategory(0)"},
    {.name = "obInitFilter", .kind = ControlKind::OptionButton, .left = 480, .top = 1680, .width = 8000, .height = 285,
     .textId = 1524, .index = 2, .container = "fmCategory(0)"},
    {.name = "frmFilterManual", .kind = ControlKind::Frame, .left = 240, .top = 2040, .width = 9000, .height = 3420,
     .container = "fmCategory(0)", .visible = false},
    {.name = "Label1", .kind = ControlKind::Label, .left = 0, .top = 0, .width = 4000, .height = 255, .textId = 1511,
     .index = 1, .container = "frmFilterManual"},
    group(0, 0, 300, 1020),
    group(1, 4560, 300, 1020),
    group(2, 0, 1380, 1020),
    group(3, 4560, 1380, 1020),
    group(4, 0, 2460, 660),
    wizardCheck(0, 4705),
    wizardCheck(1, 4706),
    wizardCheck(2, 4707),
    wizardCheck(3, 4708),
    wizardCheck(4, 0),
    nameBox("txtName", 0, 90, 300, "fFilter(0)"),
    valueBox("txtData", 0, 90, 300, "fFilter(0)", false),
    nameBox("txtName", 1, 90, 645, "fFilter(0)"),
    valueBox("txtData", 1, 90, 645, "fFilter(0)", false),
    nameBox("txtName", 2, 90, 300, "fFilter(1)"),
    valueBox("txtData", 2, 90, 300, "fFilter(1)", false),
    nameBox("txtName", 3, 90, 645, "fFilter(1)"),
    valueBox("txtData", 3, 90, 645, "fFilter(1)", false),
    nameBox("txtName", 4, 90, 300, "fFilter(2)"),
    valueBox("txtData", 4, 90, 300, "fFilter(2)", false),
    nameBox("txtName", 5, 90, 645, "fFilter(2)"),
    valueBox("txtData", 5, 90, 645, "fFilter(2)", false),
    nameBox("txtName", 6, 90, 300, "fFilter(3)"),
    valueBox("txtData", 6, 90, 300, "fFilter(3)", false),
    nameBox("txtName", 7, 420, 240, "fFilter(4)"),
    valueBox("txtData", 7, 420, 240, "fFilter(4)", false),

    // --- page 1: auto tuning ---
    {.name = "Label3", .kind = ControlKind::Label, .left = 240, .top = 180, .width = 4000, .height = 375, .textId = 3116,
     .container = "fmCategory(1)"},
    {.name = "Label4", .kind = ControlKind::Label, .left = 240, .top = 660, .width = 9000, .height = 300, .textId = 1512,
     .container = "fmCategory(1)"},
    {.name = "lblAutoNote", .kind = ControlKind::Label, .left = 240, .top = 1020, .width = 9000, .height = 300,
     .textId = 1531, .container = "fmCategory(1)"},
    lamp("picRS", 1837),
    lamp("picSvr", 2310),
    lamp("picAction", 2797),
    {.name = "picAdvice", .kind = ControlKind::PictureBox, .left = 3060, .top = 1680, .width = 315, .height = 3375,
     .container = "fmCategory(1)"},
    pageButton("cmdSirial", 1800, 3124),
    pageButton("cmdServo", 2280, 3117),
    pageButton("cmdMoveStart", 2760, 3116),
    pageButton("cmdWrite", 3240, 1522, -1, false),
    pageButton("cmdErrorReset", 4440, 3108, 1),
    {.name = "chkAutoMoreDetails", .kind = ControlKind::CheckBox, .left = 3720, .top = 1800, .width = 3000, .height = 300,
     .textId = 1518, .container = "fmCategory(1)"},
    {.name = "frmMoreParam", .kind = ControlKind::Frame, .left = 3720, .top = 2160, .width = 5580, .height = 3300,
     .container = "fmCategory(1)", .visible = false},
    {.name = "fraAutoParam", .kind = ControlKind::Frame, .left = 0, .top = 0, .width = 5580, .height = 2040,
     .container = "frmMoreParam", .caption = "Parameter"},
    {.name = "fraAutoCheck", .kind = ControlKind::Frame, .left = 0, .top = 2160, .width = 5580, .height = 1080,
     .container = "frmMoreParam", .caption = "Check"},
    nameBox("txtParam000", -1, 120, 300, "fraAutoParam"),
    valueBox("txtPrmValAuto", 2, 120, 300, "fraAutoParam"),
    nameBox("txtParam001", -1, 120, 645, "fraAutoParam"),
    valueBox("txtPrmValAuto", 0, 120, 645, "fraAutoParam"),
    nameBox("txtParam051", -1, 120, 990, "fraAutoParam"),
    valueBox("txtPrmValAuto", 1, 120, 990, "fraAutoParam"),
    nameBox("txtParam053", -1, 120, 1335, "fraAutoParam"),
    valueBox("txtPrmValAuto", 5, 120, 1335, "fraAutoParam"),
    {.name = "cmdAutoRegist", .kind = ControlKind::CommandButton, .left = 4140, .top = 1560, .width = 1320, .height = 375,
     .textId = 1523, .container = "fraAutoParam"},
    nameBox("txtParam002", -1, 120, 300, "fraAutoCheck"),
    valueBox("txtPrmValAuto", 3, 120, 300, "fraAutoCheck"),
    nameBox("txtParam008", -1, 120, 645, "fraAutoCheck"),
    valueBox("txtPrmValAuto", 4, 120, 645, "fraAutoCheck"),

    // --- page 2: frequency response ---
    {.name = "lbFftTitle", .kind = ControlKind::Label, .left = 240, .top = 180, .width = 4000, .height = 375,
     .container = "fmCategory(2)", .caption = "FFT"},
    {.name = "lbFftNote", .kind = ControlKind::Label, .left = 240, .top = 660, .width = 9000, .height = 300,
     .textId = 1513, .container = "fmCategory(2)"},
    {.name = "cmdFFT", .kind = ControlKind::CommandButton, .left = 600, .top = 1140, .width = 2400, .height = 495,
     .container = "fmCategory(2)", .caption = "FFT"},
    {.name = "cbTechnical", .kind = ControlKind::CheckBox, .left = 240, .top = 2040, .width = 6000, .height = 300,
     .textId = 1517, .container = "fmCategory(2)"},
    {.name = "frmTechnical", .kind = ControlKind::Frame, .left = 240, .top = 2400, .width = 9000, .height = 1320,
     .container = "fmCategory(2)", .visible = false},
    nameBox("txtFraTogether", 0, 120, 120, "frmTechnical"),
    valueBox("txtFraTogetherVal", 0, 120, 120, "frmTechnical"),
    nameBox("txtFraTogether", 1, 120, 465, "frmTechnical"),
    valueBox("txtFraTogetherVal", 1, 120, 465, "frmTechnical"),
    nameBox("txtFraTogether", 2, 120, 810, "frmTechnical"),
    valueBox("txtFraTogetherVal", 2, 120, 810, "frmTechnical"),
    {.name = "cmdFraParamRegist", .kind = ControlKind::CommandButton, .left = 4320, .top = 120, .width = 1320,
     .height = 375, .textId = 3123, .container = "frmTechnical"},
    {.name = "cmdAutoLimit", .kind = ControlKind::CommandButton, .left = 4320, .top = 735, .width = 1320,
     .height = 375, .textId = 4601, .container = "frmTechnical"},
    {.name = "cbFF_Next", .kind = ControlKind::CheckBox, .left = 240, .top = 4920, .width = 6000, .height = 300,
     .textId = 1514, .container = "fmCategory(2)"},

    // --- page 3: feed forward ---
    {.name = "lbFFTitle", .kind = ControlKind::Label, .left = 240, .top = 180, .width = 4000, .height = 375,
     .textId = 1529, .container = "fmCategory(3)"},
    {.name = "lbFFNote", .kind = ControlKind::Label, .left = 240, .top = 600, .width = 9000, .height = 300,
     .textId = 1515, .container = "fmCategory(3)"},
    {.name = "fraFFParam", .kind = ControlKind::Frame, .left = 240, .top = 960, .width = 9000, .height = 1440,
     .container = "fmCategory(3)", .caption = "FF Parameter"},
    nameBox("txtParamMsg", 0, 120, 300, "fraFFParam"),
    valueBox("txtParamVal", 0, 120, 300, "fraFFParam"),
    nameBox("txtParamMsg", 1, 120, 645, "fraFFParam"),
    valueBox("txtParamVal", 1, 120, 645, "fraFFParam"),
    nameBox("txtParamMsg", 2, 120, 990, "fraFFParam"),
    valueBox("txtParamVal", 2, 120, 990, "fraFFParam"),
    {.name = "cmdEntryFF", .kind = ControlKind::CommandButton, .left = 4320, .top = 945, .width = 1320, .height = 375,
     .textId = 3123, .container = "fraFFParam"},
    {.name = "fraTableTest", .kind = ControlKind::Frame, .left = 240, .top = 2520, .width = 9000, .height = 1800,
     .container = "fmCategory(3)"},
    {.name = "lblTableHead", .kind = ControlKind::Label, .left = 120, .top = 240, .width = 900, .height = 255,
     .textId = 3104, .index = 0, .container = "fraTableTest"},
    {.name = "lblTableHead", .kind = ControlKind::Label, .left = 1140, .top = 240, .width = 900, .height = 255,
     .index = 1, .container = "fraTableTest", .caption = "Table No"},
    {.name = "lblTableHead", .kind = ControlKind::Label, .left = 2100, .top = 240, .width = 2640, .height = 255,
     .textId = 4102, .index = 2, .container = "fraTableTest"},
    tableList(0),
    moveCode(0),
    tableButton("cmdTableSetting", 0, 4860, 4109),
    tableButton("cmdTableExec", 0, 6060, 1508),
    tableList(1),
    moveCode(1),
    tableButton("cmdTableSetting", 1, 4860, 4109),
    tableButton("cmdTableExec", 1, 6060, 1508),
    tableList(2),
    moveCode(2),
    tableButton("cmdTableSetting", 2, 4860, 4109),
    tableButton("cmdTableExec", 2, 6060, 1508),
    {.name = "cmdEmStop", .kind = ControlKind::CommandButton, .left = 7380, .top = 540, .width = 1500, .height = 1095,
     .textId = 1509, .container = "fraTableTest"},
    {.name = "cmdOscilloscope", .kind = ControlKind::CommandButton, .left = 240, .top = 4620, .width = 2400,
     .height = 495, .textId = 1221, .container = "fmCategory(3)"},
    {.name = "cmdErrorReset", .kind = ControlKind::CommandButton, .left = 2880, .top = 4620, .width = 2400,
     .height = 495, .textId = 3108, .index = 0, .container = "fmCategory(3)"},
};

}  // namespace

const ui::WindowLayout& wizardLayout() {
  // Built at the first call and kept until the program ends, so the returned reference stays valid
  // and later calls give the same layout. The control table has static storage as well.
  static const ui::WindowLayout layout = {.name = kWizardWindow,
                                      .titleTextId = kTextTitle,
                                      .width = kWizardWidth,
                                      .height = kWizardHeight,
                                      .controls = kWizardLayoutControls};
  return layout;
}

}  // namespace tev::tuning
