// The main window's controls as drawn, in twips: the port, channel and mode
// frames of the upper half, the four menu groups and the Tools frame of the
// lower half. The toolbar sits above them (main_window.cpp).
#include "tool/shell/main/main_window_layout.h"

namespace tev::shell {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// At 96 dpi a pixel is 15 twips, so 480 is 32 pixels, just clear of the 30 pixel height that
// buildToolBar gives the toolbar. The upper frames, cmdInit and lblDriver are all placed from this
// value, so they move together.
constexpr std::int32_t kTop = 480;  // below the toolbar
// The upper half must end above this: fMode runs from 480 + 540 = 1020 down to 2820, and picMenu
// starts 120 above this line, at 2880. That leaves 60 twips, and moving kTop down by more makes
// the two halves overlap.
constexpr std::int32_t kMenuTop = 3000;
// Pitch of the menu rows, not a button's height: with buttons of 390 it leaves a gap of 60.
constexpr std::int32_t kRow = 450;
constexpr std::int32_t kButtonW = 2520;
// Pitch of the menu columns, which leaves 160 between buttons 2520 wide.
constexpr std::int32_t kColumn = 2680;

// The connection half: the port frame, the channel frame and, on the right, the
// Init button over the mode frame. The channel list holds "CH9:" and a base
// string of 23 characters, the longest the drives give, at the default font;
// the start button sits beside it. The menu columns below line up with the
// three frames.
constexpr std::int32_t kPortLeft = 600;
// The frame ends at 600 + 2560 = 3160, 120 short of the channel frame.
constexpr std::int32_t kPortW = 2560;
// Equals column(1), 600 + 2680, but is written out as a number: a change to kPortLeft or kColumn
// has to be repeated here, or the Set group no longer stands under the channel frame.
constexpr std::int32_t kChLeft = 3280;
// Width of cmbCh and also of lblDriver2, the hidden label that occupies the same rectangle. The
// start button's position and the frame's width follow from it.
constexpr std::int32_t kChListW = 3680;
// Measured from the channel frame's left edge, not the window's, because cmdChOpe has fCh as its
// container: 120 margin, the list, 120 gap, which gives 3920.
constexpr std::int32_t kChStartLeft = 120 + kChListW + 120;
// Start button of 1200 plus a right margin of 120, giving 5240. The frame then ends at 3280 + 5240
// = 8520, only 120 before kModeLeft, so a list widened by more than that pushes the frame into
// cmdInit and the mode frame unless kModeLeft moves too.
constexpr std::int32_t kChW = kChStartLeft + 1200 + 120;
// Equals column(3), 600 + 3 * 2680, again as a plain number that must be kept in step with
// kPortLeft and kColumn. The window's width is derived from it.
constexpr std::int32_t kModeLeft = 8640;
// Same as kButtonW, so cmdInit and the mode frame have both edges in line with the Mnt buttons
// below.
constexpr std::int32_t kModeW = 2520;

// Left edge of menu group i, counted from 0: 600, 3280, 5960 and 8640 for the four groups.
constexpr std::int32_t column(int i) { return kPortLeft + i * kColumn; }
constexpr std::int32_t kButtonH = 390;

// Top of button row i, counted from 0. The 360 clears the group label, which is 300 high, so
// row(0) is 3360 and row(5), the last one used, is 5610.
constexpr std::int32_t row(int i) { return kMenuTop + 360 + i * kRow; }

// A row with a container is placed relative to that frame, the others relative to the window.
// Names are the lookup keys of connectControls, and a menu button's must match mainControlName;
// where a name repeats, as with optCh, the index tells the rows apart. cmdDspFFT and cmdDspFRA
// share one cell and one text and both start hidden, so showing both would lay one over the other.
// The designated initialisers must follow the order in which ControlRow declares its fields.
constexpr ControlRow kControls[] = {
    // The connection half.
    {.name = "picComm", .kind = ControlKind::PictureBox, .left = 120, .top = kTop, .width = 360, .height = 360},
    {.name = "fPort", .kind = ControlKind::Frame, .left = kPortLeft, .top = kTop, .width = kPortW, .height = 1380},
    {.name = "Label2", .kind = ControlKind::Label, .left = 120, .top = 60, .width = 2280, .height = 255,
     .textId = 1100, .index = 1, .container = "fPort"},
    {.name = "optPortOff", .kind = ControlKind::OptionButton, .left = 120, .top = 420, .width = 1140, .height = 300,
     .textId = 1101, .container = "fPort"},
    {.name = "optPortOn", .kind = ControlKind::OptionButton, .left = 1320, .top = 420, .width = 1140, .height = 300,
     .textId = 1102, .container = "fPort"},
    {.name = "cmbPort", .kind = ControlKind::ComboBox, .left = 120, .top = 840, .width = 2280, .height = 360,
     .container = "fPort"},
    {.name = "fCh", .kind = ControlKind::Frame, .left = kChLeft, .top = kTop, .width = kChW, .height = 1380},
    {.name = "Label2", .kind = ControlKind::Label, .left = 120, .top = 60, .width = kChW - 240, .height = 255,
     .textId = 1105, .index = 0, .container = "fCh"},
    {.name = "optCh", .kind = ControlKind::OptionButton, .left = 120, .top = 420, .width = 1500, .height = 300,
     .textId = 1106, .index = 0, .container = "fCh"},
    {.name = "optCh", .kind = ControlKind::OptionButton, .left = 1680, .top = 420, .width = 2100, .height = 300,
     .textId = 1107, .index = 1, .container = "fCh"},
    {.name = "cmbCh", .kind = ControlKind::ComboBox, .left = 120, .top = 840, .width = kChListW, .height = 360,
     .container = "fCh"},
    {.name = "lblDriver2", .kind = ControlKind::Label, .left = 120, .top = 840, .width = kChListW, .height = 360,
     .container = "fCh", .visible = false},
    {.name = "cmdChOpe", .kind = ControlKind::CommandButton, .left = kChStartLeft, .top = 810, .width = 1200,
     .height = 420, .textId = 1108, .container = "fCh"},
    {.name = "cmdInit", .kind = ControlKind::CommandButton, .left = kModeLeft, .top = kTop + 60, .width = kModeW,
     .height = 390, .textId = 1134},
    {.name = "fMode", .kind = ControlKind::Frame, .left = kModeLeft, .top = kTop + 540, .width = kModeW,
     .height = 1800},
    {.name = "Label2", .kind = ControlKind::Label, .left = 120, .top = 60, .width = 2280, .height = 255,
     .textId = 1103, .index = 2, .container = "fMode"},
    {.name = "picMode1", .kind = ControlKind::PictureBox, .left = 120, .top = 420, .width = 240, .height = 240,
     .container = "fMode"},
    {.name = "txtMode", .kind = ControlKind::Label, .left = 420, .top = 390, .width = 2040, .height = 300,
     .textId = 1121, .index = 0, .container = "fMode"},
    {.name = "picMode2", .kind = ControlKind::PictureBox, .left = 120, .top = 780, .width = 240, .height = 240,
     .container = "fMode"},
    {.name = "txtMode", .kind = ControlKind::Label, .left = 420, .top = 750, .width = 2040, .height = 300,
     .textId = 1122, .index = 1, .container = "fMode"},
    {.name = "cmdMode", .kind = ControlKind::CommandButton, .left = 120, .top = 1200, .width = 2280, .height = 390,
     .textId = 1104, .container = "fMode"},
    {.name = "lblDriver", .kind = ControlKind::Label, .left = kPortLeft, .top = kTop + 1500,
     .width = kChLeft + kChW - kPortLeft, .height = 300},
    // The menu half: four groups, each with its label.
    {.name = "picMenu", .kind = ControlKind::PictureBox, .left = 120, .top = kMenuTop - 120, .width = 360,
     .height = 360},
    {.name = "lblGroup", .kind = ControlKind::Label, .left = column(0), .top = kMenuTop, .width = kButtonW, .height = 300,
     .textId = 1200, .index = 0},
    {.name = "cmdOpeOpe", .kind = ControlKind::CommandButton, .left = column(0), .top = row(0), .width = kButtonW,
     .height = kButtonH, .textId = 1203},
    {.name = "cmdOpeTerm", .kind = ControlKind::CommandButton, .left = column(0), .top = row(1), .width = kButtonW,
     .height = kButtonH, .textId = 1201},
    {.name = "lblGroup", .kind = ControlKind::Label, .left = column(1), .top = kMenuTop, .width = kButtonW, .height = 300,
     .textId = 1210, .index = 1},
    {.name = "cmdSetParam", .kind = ControlKind::CommandButton, .left = column(1), .top = row(0), .width = kButtonW,
     .height = kButtonH, .textId = 1211},
    {.name = "cmdSetTable", .kind = ControlKind::CommandButton, .left = column(1), .top = row(1), .width = kButtonW,
     .height = kButtonH, .textId = 1212},
    {.name = "cmdSetIO", .kind = ControlKind::CommandButton, .left = column(1), .top = row(2), .width = kButtonW,
     .height = kButtonH, .textId = 1213},
    {.name = "lblGroup", .kind = ControlKind::Label, .left = column(2), .top = kMenuTop, .width = kButtonW, .height = 300,
     .textId = 1220, .index = 2},
    {.name = "cmdDspOscillo", .kind = ControlKind::CommandButton, .left = column(2), .top = row(0), .width = kButtonW,
     .height = kButtonH, .textId = 1221},
    {.name = "cmdDspParam", .kind = ControlKind::CommandButton, .left = column(2), .top = row(1), .width = kButtonW,
     .height = kButtonH, .textId = 1222},
    {.name = "cmdDspIO", .kind = ControlKind::CommandButton, .left = column(2), .top = row(2), .width = kButtonW,
     .height = kButtonH, .textId = 1223},
    {.name = "cmdDspAxis", .kind = ControlKind::CommandButton, .left = column(2), .top = row(3), .width = kButtonW,
     .height = kButtonH, .textId = 1224},
    {.name = "cmdDspAlarm", .kind = ControlKind::CommandButton, .left = column(2), .top = row(4), .width = kButtonW,
     .height = kButtonH, .textId = 1225},
    {.name = "cmdDspFFT", .kind = ControlKind::CommandButton, .left = column(2), .top = row(5), .width = kButtonW,
     .height = kButtonH, .textId = 1226, .visible = false},
    {.name = "cmdDspFRA", .kind = ControlKind::CommandButton, .left = column(2), .top = row(5), .width = kButtonW,
     .height = kButtonH, .textId = 1226, .visible = false},
    {.name = "lblGroup", .kind = ControlKind::Label, .left = column(3), .top = kMenuTop, .width = kButtonW, .height = 300,
     .textId = 1230, .index = 3},
    {.name = "cmdMntParam", .kind = ControlKind::CommandButton, .left = column(3), .top = row(0), .width = kButtonW,
     .height = kButtonH, .textId = 1233},
    {.name = "cmdMntTable", .kind = ControlKind::CommandButton, .left = column(3), .top = row(1), .width = kButtonW,
     .height = kButtonH, .textId = 1234},
    {.name = "cmdMntIO", .kind = ControlKind::CommandButton, .left = column(3), .top = row(2), .width = kButtonW,
     .height = kButtonH, .textId = 1235},
    {.name = "cmdMntBackup", .kind = ControlKind::CommandButton, .left = column(3), .top = row(3), .width = kButtonW,
     .height = kButtonH, .textId = 1231},
    {.name = "cmdMntVersion", .kind = ControlKind::CommandButton, .left = column(3), .top = row(4), .width = kButtonW,
     .height = kButtonH, .textId = 1232},
    {.name = "fmTools", .kind = ControlKind::Frame, .left = column(0), .top = row(3), .width = kButtonW + 120,
     .height = 900, .textId = 1237},
    {.name = "cmdServoWiz", .kind = ControlKind::CommandButton, .left = 60, .top = 360, .width = kButtonW,
     .height = kButtonH, .textId = 1505, .container = "fmTools"},
    // Developer buttons, hidden.
    {.name = "cmdTest", .kind = ControlKind::CommandButton, .left = column(1), .top = row(4), .width = kButtonW,
     .height = kButtonH, .caption = "Test", .visible = false},
    {.name = "cmdTest2", .kind = ControlKind::CommandButton, .left = column(1), .top = row(5), .width = kButtonW,
     .height = kButtonH, .caption = "Listing", .visible = false},
};

// The size follows from the constants: width 8640 + 2520 + 120 = 11280, height 3000 + 360 + 6 *
// 450 + 240 = 6300. The 6 counts rows 0 to 5, whose last button ends at 6000; a seventh row needs
// this factor raised, since the window has a fixed size.
constexpr ui::WindowLayout kLayout = {.name = "frmMain",
                                  .titleTextId = 9904,
                                  .width = kModeLeft + kModeW + 120,
                                  .height = kMenuTop + 360 + 6 * kRow + 240,
                                  .fixedSize = true,
                                  .controls = kControls};

}  // namespace

// The table is a compile-time constant with static storage, so the reference stays valid for the
// whole run and can be used even during static initialisation.
const ui::WindowLayout& mainWindowLayout() { return kLayout; }

}  // namespace tev::shell
