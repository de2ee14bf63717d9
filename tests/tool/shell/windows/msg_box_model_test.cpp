/*
 * Checks the two functions behind the message box: msgBoxLayout turns a numeric style into visible
 * buttons, caption ids and a picture, and msgBoxResult turns the pressed button into a result
 * code. The numbers follow the Win32 MessageBox styles, where the low four bits choose the button
 * set and the next four the picture. Both tests are driven by tables, so a new style needs just
 * one more row.
 */
#include "tool/shell/windows/model/msg_box_model.h"

#include <gtest/gtest.h>

namespace tev::windows {
namespace {

// name becomes part of the test name, so it has to be unique and hold just letters, digits or
// underscores. The cancel fields have defaults because they matter for the set of three buttons
// alone.
struct LayoutCase {
  const char* name;
  std::int32_t buttons;
  bool ok, yes, no;
  std::int32_t yesText, noText;
  MsgIcon icon;
  bool cancel = false;
  std::int32_t cancelText = 0;
};

class MsgBoxLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MsgBoxLayoutTest, ShowsTheButtonsAndPictureOfTheStyle) {
  const LayoutCase& c = GetParam();
  const MsgBoxLayout layout = msgBoxLayout(c.buttons);
  EXPECT_EQ(layout.okVisible, c.ok);
  EXPECT_EQ(layout.yesVisible, c.yes);
  EXPECT_EQ(layout.noVisible, c.no);
  EXPECT_EQ(layout.yesTextId, c.yesText);
  EXPECT_EQ(layout.noTextId, c.noText);
  EXPECT_EQ(layout.icon, c.icon);
  EXPECT_EQ(layout.cancelVisible, c.cancel);
  EXPECT_EQ(layout.cancelTextId, c.cancelText);
}

// Style 36 is 4 + 32: Yes and No with the question mark. In 0x100 + 4 + 64 the 0x100 is dropped,
// which leaves Yes and No with the information picture. Style 1 reuses the Yes and No buttons
// under the captions 1151 and 1150, so okVisible is false there. Sets 2 and 5 fall back to a
// single OK. A hidden button has caption id 0.
INSTANTIATE_TEST_SUITE_P(
    Styles, MsgBoxLayoutTest,
    ::testing::Values(LayoutCase{"OkAlone", 0, true, false, false, 0, 0, MsgIcon::None},
                      LayoutCase{"OkCancel", 1, false, true, true, 1151, 1150, MsgIcon::None},
                      LayoutCase{"YesNo", 4, false, true, true, 1160, 1161, MsgIcon::None},
                      LayoutCase{"YesNoQuestion", 36, false, true, true, 1160, 1161, MsgIcon::Question},
                      LayoutCase{"OkError", 16, true, false, false, 0, 0, MsgIcon::Error},
                      LayoutCase{"OkWarning", 48, true, false, false, 0, 0, MsgIcon::Warning},
                      LayoutCase{"OkInformation", 64, true, false, false, 0, 0, MsgIcon::Information},
                      LayoutCase{"UnknownIconShowsNone", 80, true, false, false, 0, 0, MsgIcon::None},
                      LayoutCase{"RetryCancelShowsOk", 5, true, false, false, 0, 0, MsgIcon::None},
                      LayoutCase{"YesNoCancelWithWarning", 3 + 48, false, true, true, 1160, 1161,
                                 MsgIcon::Warning, true, 1150},
                      LayoutCase{"AbortRetryIgnoreShowsOk", 2, true, false, false, 0, 0, MsgIcon::None},
                      LayoutCase{"HigherBitsIgnored", 0x100 + 4 + 64, false, true, true, 1160, 1161,
                                 MsgIcon::Information}),
    [](const auto& info) { return std::string(info.param.name); });

// pressed names the button's place in the window, not its caption, so the result has to be worked
// out together with the style.
struct ResultCase {
  const char* name;
  std::int32_t buttons;
  MsgButton pressed;
  std::int32_t result;
};

class MsgBoxResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(MsgBoxResultTest, GivesTheResultCodeOfTheButton) {
  EXPECT_EQ(msgBoxResult(GetParam().buttons, GetParam().pressed), GetParam().result);
}

// The same button gives different codes: Yes is 1 under style 1, where it reads OK, and 6 under
// style 36. Cancel gives 2 whether it is the right button of style 1 or the third button of set 3,
// so a caller can test for one value.
INSTANTIATE_TEST_SUITE_P(Buttons, MsgBoxResultTest,
                         ::testing::Values(ResultCase{"OkOfOkAlone", 0, MsgButton::Ok, 1},
                                           ResultCase{"OkOfInformation", 64, MsgButton::Ok, 1},
                                           ResultCase{"LeftOfOkCancel", 1, MsgButton::Yes, 1},
                                           ResultCase{"RightOfOkCancel", 1, MsgButton::No, 2},
                                           ResultCase{"YesOfQuestion", 36, MsgButton::Yes, 6},
                                           ResultCase{"NoOfQuestion", 36, MsgButton::No, 7},
                                           ResultCase{"YesOfThree", 3 + 32, MsgButton::Yes, 6},
                                           ResultCase{"NoOfThree", 3 + 32, MsgButton::No, 7},
                                           ResultCase{"CancelOfThree", 3 + 32, MsgButton::Cancel, 2},
                                           ResultCase{"OkOfOtherSet", 2, MsgButton::Ok, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::windows
