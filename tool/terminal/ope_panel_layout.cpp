// The operation panel's controls as drawn, in pixels times 15 (twips): the
// tab strip, the five function frames at one place (only function 5 shown at
// first), each with its table list and buttons in three columns, the
// home-dog frame of function 2, the parameter store of function 5, and the
// bottom row with the operation right, the action mark and Close.
#include "tool/terminal/ope_panel_layout.h"

#include <string_view>

namespace tev::terminal {
namespace {

using ui::ControlKind;
using ui::ControlRow;
using ui::px;

// These sizes are in pixels; px() converts them where a row is built. The frames span 8 to 412,
// which leaves 8 pixels on either side of the window.
constexpr std::int32_t kWidth = 420;
constexpr std::int32_t kFrameTop = 40;
constexpr std::int32_t kFrameW = 404;
constexpr std::int32_t kFrameH = 236;
// 40 + 236 + 10 = 286: the bottom row starts 10 pixels under the frames, and kHeight becomes 322,
// 6 pixels below the end of its 30 high buttons.
constexpr std::int32_t kBottom = kFrameTop + kFrameH + 10;
constexpr std::int32_t kHeight = kBottom + 36;
constexpr std::int32_t kBtnW = 120;
constexpr std::int32_t kBtnH = 30;
// Each column is the one before plus the button width and a 9 pixel gap: 12 + 120 + 9 = 141, then
// 141 + 129 = 270. The last button ends at 390, inside the 404 wide frame; a wider kBtnW needs new
// columns.
constexpr std::int32_t kCol[3] = {12, 141, 270};
constexpr std::int32_t kRowList = 24;
// The button rows are 40 pixels apart, a 30 high button and a 10 pixel gap; the first starts 14
// pixels under the table list.
constexpr std::int32_t kRow1 = 62;
constexpr std::int32_t kRow2 = 102;
constexpr std::int32_t kRow3 = 142;

// Indexed directly by the function number, so entry 0 is only a filler. Each text must match the
// name and index that frame() sets, since buttons and lists name their container this way.
constexpr const char* kFrameNames[6] = {"", "fFunc(1)", "fFunc(2)", "fFunc(3)", "fFunc(4)", "fFunc(5)"};

// col and func index arrays without a check: col must be 0 to 2 and func 1 to 5. In the constexpr
// table below, an index outside the arrays does not compile.
constexpr ControlRow button(std::string_view name, int func, int col, int row, std::int32_t textId) {
  return {.name = name, .kind = ControlKind::CommandButton, .left = px(kCol[col]), .top = px(row),
          .width = px(kBtnW), .height = px(kBtnH), .textId = textId, .index = func,
          .container = kFrameNames[func]};
}

// The five frames take the same place, so only one may be visible at a time; function 5 matches
// the wFunc_ that OpePanelModel::load sets.
constexpr ControlRow frame(int func, std::int32_t textId) {
  return {.name = "fFunc", .kind = ControlKind::Frame, .left = px(8), .top = px(kFrameTop), .width = px(kFrameW),
          .height = px(kFrameH), .textId = textId, .index = func, .visible = func == 5};
}

// Function 1 has this row too, but hidden. The label starts 4 pixels lower than the list, and both
// end at 48.
constexpr ControlRow listLabel(int func) {
  return {.name = "lblTable", .kind = ControlKind::Label, .left = px(12), .top = px(kRowList + 4), .width = px(84),
          .height = px(20), .textId = 3122, .index = func, .container = kFrameNames[func], .visible = func != 1};
}

// Starts disabled; the enable rules turn it on only for function 3. Its right edge, 100 + 290 =
// 390, lines up with the third button column.
constexpr ControlRow list(int func) {
  return {.name = "cmbTable", .kind = ControlKind::ComboBox, .left = px(100), .top = px(kRowList),
          .width = px(290), .height = px(24), .index = func, .container = kFrameNames[func],
          .visible = func != 1, .enabled = false};
}

// The rows common to functions 2 to 5: Start, Stop, Abort, the servo and Reset.
#define TEV_OPE_TABLE_FRAME(n, textId)                                                                         \
  frame(n, textId), listLabel(n), list(n), button("cmdStart", n, 0, kRow1, 3109),                               \
      button("cmdStop", n, 1, kRow1, 3107), button("cmdAbort", n, 2, kRow1, 3110),                              \
      button("cmdSrvOn", n, 0, kRow2, 3117), button("cmdSrvOff", n, 1, kRow2, 3118),                            \
      button("cmdReset", n, 2, kRow2, 3108)

// Measured from the top of fFunc(2), as the controls of fORG are measured from fORG: 8 pixels
// under the second button row, which ends at 132. 140 + 86 = 226 stays inside the 236 high frame.
constexpr std::int32_t kOrgTop = 140;
// Controls that share a name are told apart by index, which is the function number for those made
// by the helpers above. Containers are named in text, so renaming fORG or a frame means changing
// the rows of its children as well.
constexpr ControlRow kOpePanelLayoutControls[] = {
    {.name = "tbFunc", .kind = ControlKind::TabStrip, .left = px(8), .top = px(8), .width = px(kFrameW),
     .height = px(28)},
    // Function 1, jog.
    frame(1, 3102), listLabel(1), list(1), button("cmdJogP", 1, 0, kRow1, 3105), button("cmdJogN", 1, 1, kRow1, 3106),
    button("cmdAbort", 1, 2, kRow1, 3110), button("cmdSrvOn", 1, 0, kRow2, 3117),
    button("cmdSrvOff", 1, 1, kRow2, 3118), button("cmdReset", 1, 2, kRow2, 3108),
    // Function 2, homing, with the home-dog check.
    TEV_OPE_TABLE_FRAME(2, 3103),
    {.name = "fORG", .kind = ControlKind::Frame, .left = px(8), .top = px(kOrgTop), .width = px(388),
     .height = px(86), .textId = 3119, .container = "fFunc(2)"},
    {.name = "lblORG", .kind = ControlKind::Label, .left = px(8), .top = px(24), .width = px(150), .height = px(20),
     .textId = 3120, .index = 0, .container = "fORG"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(160), .top = px(22), .width = px(80),
     .height = px(22), .index = 0, .container = "fORG"},
    {.name = "lblPulse", .kind = ControlKind::Label, .left = px(246), .top = px(24), .width = px(50),
     .height = px(20), .index = 0, .container = "fORG", .caption = "pulse"},
    {.name = "lblORG", .kind = ControlKind::Label, .left = px(8), .top = px(54), .width = px(150), .height = px(20),
     .textId = 3121, .index = 1, .container = "fORG"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(160), .top = px(52), .width = px(80),
     .height = px(22), .index = 1, .container = "fORG"},
    {.name = "lblDash", .kind = ControlKind::Label, .left = px(244), .top = px(54), .width = px(14),
     .height = px(20), .container = "fORG", .caption = "-"},
    {.name = "txtORG", .kind = ControlKind::TextBox, .left = px(258), .top = px(52), .width = px(80),
     .height = px(22), .index = 2, .container = "fORG"},
    {.name = "lblPulse", .kind = ControlKind::Label, .left = px(344), .top = px(54), .width = px(40),
     .height = px(20), .index = 1, .container = "fORG", .caption = "pulse"},
    // Functions 3 to 5; 5 also stores the parameters.
    TEV_OPE_TABLE_FRAME(3, 3104), TEV_OPE_TABLE_FRAME(4, 3115), TEV_OPE_TABLE_FRAME(5, 3116),
    {.name = "cmdEntry", .kind = ControlKind::CommandButton, .left = px(kCol[0]), .top = px(kRow3),
     .width = px(kBtnW * 2 + 9), .height = px(kBtnH), .textId = 3123, .container = "fFunc(5)"},
    // Outside the frames.
    {.name = "picRS", .kind = ControlKind::PictureBox, .left = px(10), .top = px(kBottom + 5), .width = px(kOpeMarkSize),
     .height = px(kOpeMarkSize)},
    {.name = "cmdRS", .kind = ControlKind::CommandButton, .left = px(36), .top = px(kBottom), .width = px(190),
     .height = px(kBtnH), .textId = kOpeTextRightTake},
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = px(240), .top = px(kBottom + 5),
     .width = px(kOpeMarkSize), .height = px(kOpeMarkSize)},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = px(kWidth - 12 - kBtnW), .top = px(kBottom),
     .width = px(kBtnW), .height = px(kBtnH), .textId = 1152},
};
#undef TEV_OPE_TABLE_FRAME

constexpr ui::WindowLayout kOpePanelLayoutLayout = {
    .name = "frmOpe", .titleTextId = 3100, .width = px(kWidth), .height = px(kHeight), .controls = kOpePanelLayoutControls};

}  // namespace

const ui::WindowLayout& opePanelLayout() { return kOpePanelLayoutLayout; }

}  // namespace tev::terminal
