/*
 * Builds the control table of the I/O assignment window once and hands it out inside the window
 * layout. The fixed controls come first, then addPage adds the same 16-row grid to each of the two
 * page frames, differing in control names and in the kind of the name control. Rows are told apart
 * by index, which the window uses to find them, so names and indexes here must agree with the
 * lookups there.
 */
#include "tool/tables/set_io_layout.h"

#include <vector>

#include "tool/tables/io_assign_editor.h"

namespace tev::tables {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Rows of the two pages, in twips within their frame.
constexpr std::int32_t kSetIoLayoutRowTop = 600;
// The pitch leaves a gap of 30 between rows. Row 15 starts at 600 + 15 * 330 = 5550 and ends at
// 5850, inside the frame height of 6015; a larger pitch must be checked against that.
constexpr std::int32_t kRowPitch = 330;
constexpr std::int32_t kRowHeight = 300;
// The middle of the block number box, which spans 120 to 540, so the tree's trunk hangs from the
// centre of the box.
constexpr std::int32_t kTreeX = 330;
constexpr std::int32_t kBitLeft = 840;
constexpr std::int32_t kNameLeft = 1320;
constexpr std::int32_t kNameWidth = 3000;
constexpr std::int32_t kCheckLeft = 4920;
constexpr std::int32_t kSetIoLayoutButtonLeft = 6120;
constexpr std::int32_t kSetIoLayoutButtonWidth = 1440;
constexpr std::int32_t kButtonHeight = 375;

// Indexed by row modulo 8, so the second block counts from 0 again: row 11 shows "3".
constexpr const char* kBitCaptions[] = {"0", "1", "2", "3", "4", "5", "6", "7"};

std::int32_t rowTop(int row) { return kSetIoLayoutRowTop + row * kRowPitch; }
// The height at which a row's horizontal line meets the trunk: 750 for row 0, 1080 for row 1.
std::int32_t rowCentre(int row) { return rowTop(row) + kRowHeight / 2; }

// The 16 rows of one page: block number boxes, tree lines, bit numbers, the
// row's list or name box and its check box.
struct PageNames {
  const char* frame;
  const char* blockBox;
  const char* lineH;
  const char* lineV;
  const char* bitBox;
  const char* nameControl;
  // The one structural difference between the pages: a list to choose from on one, a text box on
  // the other.
  ControlKind nameKind;
  const char* check;
};

void addPage(std::vector<ControlRow>& c, const PageNames& p) {
  // One box per block of eight bits, beside rows 0 and 8, at tops 600 and 3240.
  for (int b = 0; b < 2; ++b) {
    c.push_back({.name = p.blockBox, .kind = ControlKind::TextBox, .left = 120, .top = rowTop(8 * b), .width = 420,
                 .height = kRowHeight, .index = b, .container = p.frame});
  }
  for (int j = 0; j < kPageRows; ++j) {
    // The vertical line runs from the row above (from the block box below
    // the first row) down to this row; the first row's is a stub under the box.
    const std::int32_t boxBottom = rowTop(j - j % 8) + kRowHeight;
    // With the first box ending at 900, row 1 gets a line from 900 to 1080, and row 2 one from
    // 1080 to 1410. The pieces join without gaps, and each can be hidden together with its row.
    const std::int32_t vTop = j % 8 <= 1 ? boxBottom : rowCentre(j - 1);
    const std::int32_t vHeight = j % 8 == 0 ? 15 : rowCentre(j) - vTop;
    c.push_back({.name = p.lineV, .kind = ControlKind::Line, .left = kTreeX, .top = vTop, .width = 15,
                 .height = vHeight, .index = j, .container = p.frame});
    // The first row of a block starts at the right edge of the block box, 540; the others start at
    // the trunk, 330. All end at the bit box, 840.
    c.push_back({.name = p.lineH, .kind = ControlKind::Line, .left = j % 8 == 0 ? 540 : kTreeX, .top = rowCentre(j),
                 .width = j % 8 == 0 ? kBitLeft - 540 : kBitLeft - kTreeX, .height = 15, .index = j,
                 .container = p.frame});
    c.push_back({.name = p.bitBox, .kind = ControlKind::TextBox, .left = kBitLeft, .top = rowTop(j), .width = 360,
                 .height = kRowHeight, .index = j, .container = p.frame, .caption = kBitCaptions[j % 8]});
    // Slightly taller than the row and moved up by 8, yet at 315 still below the pitch of 330, so
    // neighbouring rows do not overlap.
    c.push_back({.name = p.nameControl, .kind = p.nameKind, .left = kNameLeft, .top = rowTop(j) - 8,
                 .width = kNameWidth, .height = kRowHeight + 15, .index = j, .container = p.frame});
    c.push_back({.name = p.check, .kind = ControlKind::CheckBox, .left = kCheckLeft, .top = rowTop(j) + 20,
                 .width = 255, .height = 255, .index = j, .container = p.frame});
  }
}

std::vector<ControlRow> setIoLayoutMakeControls() {
  std::vector<ControlRow> c = {
      {.name = "lblType", .kind = ControlKind::Label, .left = 120, .top = 120, .width = 2055, .height = 255, .textId = 4203},
      {.name = "cmbType", .kind = ControlKind::ComboBox, .left = 120, .top = 360, .width = 2055, .height = 315},
      {.name = "lblIO", .kind = ControlKind::Label, .left = 2280, .top = 120, .width = 1095, .height = 255, .caption = "I/O"},
      {.name = "cmbIO", .kind = ControlKind::ComboBox, .left = 2280, .top = 360, .width = 1095, .height = 315},
      {.name = "lblBlock", .kind = ControlKind::Label, .left = 3480, .top = 120, .width = 1455, .height = 255, .textId = 4211},
      {.name = "cmbBlock", .kind = ControlKind::ComboBox, .left = 3480, .top = 360, .width = 1455, .height = 315},
      {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = kSetIoLayoutButtonLeft, .top = 120, .width = kSetIoLayoutButtonWidth, .height = kButtonHeight, .textId = 1152},
      {.name = "cmdApply", .kind = ControlKind::CommandButton, .left = kSetIoLayoutButtonLeft, .top = 600, .width = kSetIoLayoutButtonWidth, .height = kButtonHeight, .textId = 4083},
      {.name = "cmdLoad", .kind = ControlKind::CommandButton, .left = kSetIoLayoutButtonLeft, .top = 600, .width = kSetIoLayoutButtonWidth, .height = kButtonHeight, .textId = 5010},
      {.name = "cmdSave", .kind = ControlKind::CommandButton, .left = kSetIoLayoutButtonLeft, .top = 1080, .width = kSetIoLayoutButtonWidth, .height = kButtonHeight, .textId = 5011},
      {.name = "fPhys", .kind = ControlKind::Frame, .left = 120, .top = 780, .width = 5880, .height = 6015, .textId = kTextPhysicalPage},
      {.name = "lblPHead", .kind = ControlKind::Label, .left = kNameLeft, .top = 300, .width = kNameWidth, .height = 255, .textId = 4207, .index = 0, .container = "fPhys"},
      {.name = "lblPHead", .kind = ControlKind::Label, .left = 4440, .top = 300, .width = 1335, .height = 255, .textId = 4208, .index = 1, .container = "fPhys"},
      {.name = "fLogi", .kind = ControlKind::Frame, .left = 120, .top = 780, .width = 5880, .height = 6015, .textId = kTextLogicalPage, .visible = false},
      {.name = "lblLHead", .kind = ControlKind::Label, .left = kNameLeft, .top = 300, .width = kNameWidth, .height = 255, .textId = kTextLogicalPage, .index = 0, .container = "fLogi"},
      {.name = "lblLHead", .kind = ControlKind::Label, .left = 4440, .top = 300, .width = 1335, .height = 255, .textId = 4210, .index = 1, .container = "fLogi"},
  };
  // The values are matched to the PageNames fields by position, so a change in the order of the
  // fields must be made here too.
  addPage(c, {"fPhys", "txtPBlock", "linePH", "linePV", "txtPBit", "cmbPName", ControlKind::ComboBox, "chkPNaga"});
  addPage(c, {"fLogi", "txtLBlock", "lineLH", "lineLV", "txtLBit", "txtLName", ControlKind::TextBox, "chkInit"});
  return c;
}

// Built on the first call and kept for the rest of the run, so later windows reuse it.
const std::vector<ControlRow>& controlTable() {
  static const std::vector<ControlRow> table = setIoLayoutMakeControls();
  return table;
}

}  // namespace

ui::WindowLayout setIoWindowLayout() {
  return ui::WindowLayout{.name = "frmSetIO",
                        .titleTextId = kTextIoCaption,
                        .width = 7680,
                        .height = 6915,
                        .fixedSize = true,
                        .controls = controlTable()};
}

}  // namespace tev::tables
