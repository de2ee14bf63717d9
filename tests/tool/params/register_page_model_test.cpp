// The register page without widgets: the decode of each register word into
// its rows (the edge cases of the tables), the edits of choice and number
// rows with the flags, the hex view and the drive value offline, the
// visibility of the options, of #39 rows 9 and 10 and of the #110 rows, and
// the update flag after a decode.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tests/tool/params/null_editor_view.h"
#include "tool/params/param_editor.h"
#include "tool/params/register_codec.h"
#include "tool/params/register_page_model.h"
#include "tool/params/register_tables.h"
#include "tool/services/util/typed_number.h"
#include "tool/shell/context/program_context.h"

namespace tev::params {
namespace {

using reg::kSheet110;
using reg::kSheet119;
using reg::kSheet120;
using reg::kSheet38;
using reg::kSheet39;

// The editor's window, of which the page uses only the Regist buttons; it
// counts their refreshes and answers every question with Yes.
class QuietEditorView : public testing::NullEditorView {
 public:
  // Counts the calls of enableRegistButtons, so a test can tell that a refresh took place even if
  // the button states came out the same.
  int registRefreshes = 0;
  // The base version still runs, because the tests read the button states from the inherited
  // regist.
  void enableRegistButtons(const std::array<bool, kPageColumns>& enabled) override {
    NullEditorView::enableRegistButtons(enabled);
    ++registRefreshes;
  }
  // Answering at once keeps a question from stopping a test or refusing a change.
  std::int32_t ask(std::int32_t, std::int32_t) override { return kAnswerYes; }
};

using Place = std::pair<std::int32_t, std::int32_t>;  // sheet, row

// The page's widgets as a record. A choice box selects as vSelectListByNo
// does, over the list it was filled with (list Y by the language of the fill).
class RecordingRegisterView : public RegisterView {
 public:
  // Options start visible and sheets hidden, so a test that expects the opposite proves that the
  // model made the call. The language is kept for the life of the view, as a box keeps the list it
  // was filled with.
  explicit RecordingRegisterView(std::int32_t language) : language_(language) {
    optionVisible.fill(true);
    sheetVisible.fill(false);
  }
  std::array<std::string, reg::kSheetCount> hex;
  std::array<bool, reg::kSheetCount> optionVisible{};
  std::array<bool, reg::kSheetCount> sheetVisible{};
  std::int32_t selected = -1;
  // The selected entry's text ("<id>" for a language text), "" for none.
  std::map<Place, std::string> choice;
  // This map works in both directions: the model writes decoded numbers to it, and a test puts the
  // typed text here before it calls numberLeft.
  std::map<Place, std::string> number;
  std::map<Place, std::string> tip;
  std::map<Place, bool> rowVisible;
  std::map<Place, std::int32_t> caption;
  std::map<Place, std::int32_t> movedTo;
  // Holds the value of boUpdating at the moment a row was selected, which can no longer be seen
  // after the decode has cleared the flag.
  std::map<Place, std::uint8_t> updatingAtSelect;
  // Not owned. make() points it at the state of the current editor; while it is null, selectChoice
  // records no flag.
  const EditorState* state = nullptr;

  // A row that the model has not touched counts as visible, so a missing entry means shown and not
  // hidden.
  bool visible(std::int32_t sheet, std::int32_t row) const {
    const auto it = rowVisible.find({sheet, row});
    return it == rowVisible.end() || it->second;
  }

  void setHexText(std::int32_t sheet, const std::string& text) override { hex[static_cast<std::size_t>(sheet)] = text; }
  void setOptionVisible(std::int32_t sheet, bool v) override { optionVisible[static_cast<std::size_t>(sheet)] = v; }
  void setSheetVisible(std::int32_t sheet, bool v) override { sheetVisible[static_cast<std::size_t>(sheet)] = v; }
  std::int32_t selectedOption() const override { return selected; }
  // Takes the first entry with the given value. If none matches, the text stays empty and stands
  // for a blank box: 7 in list G, which has five entries, selects nothing.
  void selectChoice(std::int32_t sheet, std::int32_t row, std::int32_t value) override {
    std::string text;
    const reg::FieldRow& r = reg::sheet(sheet).rows[static_cast<std::size_t>(row)];
    for (const reg::ChoiceEntry& e : reg::listEntries(r.list, language_)) {
      if (e.value == value) {
        text = reg::entryText(e, [](std::int32_t id) { return "<" + std::to_string(id) + ">"; });
        break;
      }
    }
    choice[{sheet, row}] = text;
    if (state) updatingAtSelect[{sheet, row}] = state->boUpdating;
  }
  void setNumberText(std::int32_t sheet, std::int32_t row, const std::string& text) override { number[{sheet, row}] = text; }
  void setNumberTip(std::int32_t sheet, std::int32_t row, const std::string& t) override { tip[{sheet, row}] = t; }
  void setRowVisible(std::int32_t sheet, std::int32_t row, bool v) override { rowVisible[{sheet, row}] = v; }
  void setRowCaption(std::int32_t sheet, std::int32_t row, std::int32_t id) override { caption[{sheet, row}] = id; }
  void moveRow(std::int32_t sheet, std::int32_t row, std::int32_t place) override { movedTo[{sheet, row}] = place; }
  std::string validateNumber(std::int32_t sheet, std::int32_t row, std::int32_t code, std::int32_t maxLength,
                             std::int32_t minimum, std::int32_t maximum, std::int32_t previous) override {
    // text is a reference into the number map, so the checked text replaces the typed one in the
    // box as well as being returned. previous supplies the number to go back to when the typed
    // text is refused.
    std::string& text = number[{sheet, row}];
    text = services::checkTypedNumber(text, code, maxLength, minimum, maximum, previous);
    return text;
  }

 private:
  std::int32_t language_;
};

class RegisterModelTest : public ::testing::Test {
 protected:
  // Builds a new editor, view and page and may be called repeatedly within a test. The context is
  // not rebuilt: register words, the drive's family and interface and the status word carry over,
  // so a loop has to set again whatever its case depends on.
  void make(bool online, std::int32_t language = services::kLanguageEnglish) {
    context.settings.wLanguage = language;
    editor = std::make_unique<ParamEditor>(
        EditorSources{context.wrappers, context.cAmp(), context.registers, context.settings, context.driveModel()},
        editorView, online, editorView.progress);
    // No tab strip exists here to choose the page, so the register page is made the current one by
    // hand.
    editor->state().wPageNo = kPageRegister;
    view = std::make_unique<RecordingRegisterView>(language);
    view->state = &editor->state();
    page = std::make_unique<RegisterPageModel>(
        *editor, RegisterSources{context.wrappers, context.registers, context.settings, context.drive}, *view);
  }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  // Setting both values to the same word starts a test without a pending edit; afterwards the
  // tests can see which of the two a change reached. boChanged is left as it was.
  void setWord(int no, std::int32_t word) {
    value(no).wValue = word;
    value(no).wEditValue = word;
  }
  // The cast lets words with bit 31 set be compared with hex literals, for example 0x80000000
  // instead of a negative number.
  std::uint32_t edited(int no) { return static_cast<std::uint32_t>(value(no).wEditValue); }
  // The map's operator[] adds an empty text for a row that was not selected, so "" can mean a
  // blank box or a row the model did not reach.
  std::string choice(std::int32_t sheet, std::int32_t row) { return view->choice[{sheet, row}]; }
  // Returns a reference so that a test can type by assigning to it.
  std::string& number(std::int32_t sheet, std::int32_t row) { return view->number[{sheet, row}]; }

  shell::ProgramContext context;
  QuietEditorView editorView;
  std::unique_ptr<ParamEditor> editor;
  std::unique_ptr<RecordingRegisterView> view;
  std::unique_ptr<RegisterPageModel> page;
};

// row counts from 0 while the case names count from 1, so "row 15" of #110 has 14 here.
struct DecodeCase {
  const char* name;
  std::int32_t sheet;
  std::uint32_t word;
  std::int32_t language;
  std::int32_t row;  // position, 0 for row 1
  const char* shown;  // the selected entry's text, or the number box's text
};

// A value without an entry leaves the box blank. List H starts at 1, so control mode 0 shows
// nothing. With all ones in #38 the three-bit action fields hold 7, which is beyond their list,
// while the one-bit rows show 4107. Number boxes show what the word holds even outside their input
// range: 7 appears in a box that accepts 0 to 5, and 0 in one that accepts 1 to 500.
TEST_F(RegisterModelTest, DecodeEdgeCases) {
  const DecodeCase cases[] = {
      {"#110 control mode 0 leaves row 15 blank", kSheet110, 0x0, 1, 14, ""},
      {"#110 control mode 1", kSheet110, 0x1, 1, 14, "<4074>"},
      {"#110 control mode 2", kSheet110, 0x2, 1, 14, "<4075>"},
      {"#110 control mode 3", kSheet110, 0x3, 1, 14, "<4076>"},
      {"#110 list D value 15 is 170ms", kSheet110, 0xF0000000u, 1, 0, "170ms"},
      {"#110 list D value 0 is 20ms", kSheet110, 0x0, 1, 0, "20ms"},
      {"#38 all ones row 1", kSheet38, 0xFFFFFFFFu, 1, 0, "<4107>"},
      {"#38 all ones row 2 (action 7)", kSheet38, 0xFFFFFFFFu, 1, 1, ""},
      {"#38 all ones row 3", kSheet38, 0xFFFFFFFFu, 1, 2, "<4107>"},
      {"#38 all ones row 4", kSheet38, 0xFFFFFFFFu, 1, 3, ""},
      {"#38 all ones row 5", kSheet38, 0xFFFFFFFFu, 1, 4, "<4107>"},
      {"#38 all ones row 6", kSheet38, 0xFFFFFFFFu, 1, 5, ""},
      {"#38 all ones row 7", kSheet38, 0xFFFFFFFFu, 1, 6, ""},
      {"#38 all ones row 8", kSheet38, 0xFFFFFFFFu, 1, 7, ""},
      {"#38 all ones row 9", kSheet38, 0xFFFFFFFFu, 1, 8, "<4107>"},
      {"#38 all ones row 10", kSheet38, 0xFFFFFFFFu, 1, 9, ""},
      {"#38 all ones row 11", kSheet38, 0xFFFFFFFFu, 1, 10, "<4107>"},
      {"#38 all ones row 12", kSheet38, 0xFFFFFFFFu, 1, 11, ""},
      {"#38 all ones row 13", kSheet38, 0xFFFFFFFFu, 1, 12, "<4107>"},
      {"#38 all ones row 14", kSheet38, 0xFFFFFFFFu, 1, 13, ""},
      {"#120 bit 31: row 1", kSheet120, 0x80000000u, 1, 0, "<4107>"},
      {"#120 bit 31: row 2", kSheet120, 0x80000000u, 1, 1, "2048"},
      {"#120 bit 31: row 3", kSheet120, 0x80000000u, 1, 2, "0"},
      {"#120 bit 31: row 4", kSheet120, 0x80000000u, 1, 3, "0"},
      {"#119 bits 16-24 at 500", kSheet119, 500u << 16, 1, 3, "500"},
      {"#119 bits 16-24 at 0", kSheet119, 0x0, 1, 3, "0"},
      {"#119 bits 12-14 at 7", kSheet119, 7u << 12, 1, 2, "7"},
      {"#83 row 8 English off", reg::kSheet83, 0x0, 1, 7, "<4159>"},
      {"#83 row 8 English on", reg::kSheet83, 1u << 11, 1, 7, "<4160>"},
      {"#83 row 8 Japanese off", reg::kSheet83, 0x0, 0, 7, "<4108>"},
      {"#83 row 8 Japanese on", reg::kSheet83, 1u << 11, 0, 7, "<4107>"},
  };
  for (const DecodeCase& c : cases) {
    // A new view for each case matches the language of list Y and drops the texts of the case
    // before.
    make(false, c.language);
    setWord(reg::sheet(c.sheet).paramNo, static_cast<std::int32_t>(c.word));
    page->vShowRegPage(c.sheet);
    const reg::FieldRow& row = reg::sheet(c.sheet).rows[static_cast<std::size_t>(c.row)];
    // The two kinds of row are recorded in separate maps, so the row's kind decides where to look.
    const std::string shown = row.kind == reg::RowKind::Number ? number(c.sheet, c.row) : choice(c.sheet, c.row);
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

// The second change builds on the first: 3 << 28 is 0x30000000, and with bit 31 still set the word
// becomes 0xB0000000.
TEST_F(RegisterModelTest, ChoosingAnEntryWritesItsFieldAndMarksTheRegister) {
  make(false);
  setWord(38, 0);
  page->choiceChanged(kSheet38, 0, 1);  // text 4107 in row 1
  EXPECT_EQ(edited(38), 0x80000000u);
  EXPECT_EQ(view->hex[kSheet38], "#038:80000000");
  EXPECT_EQ(value(38).boChanged, model::kFlagOn);
  EXPECT_TRUE(editor->state().edited(kPageRegister));
  EXPECT_TRUE(editorView.regist[kPageRegister]) << "the write button of page 1";
  EXPECT_EQ(static_cast<std::uint32_t>(value(38).wValue), 0x80000000u) << "offline the drive value follows";

  page->choiceChanged(kSheet38, 1, 3);  // list G value 3 in row 2
  EXPECT_EQ(edited(38), 0xB0000000u) << "011 in bits 28-30, bit 31 kept";
}

// 10 << 28 is 0xA0000000. Setting bit 2 makes it 0xA0000004, and clearing that bit has to lead
// back to exactly the word before.
TEST_F(RegisterModelTest, RowsOf110ChangeTheirOwnBits) {
  make(false);
  setWord(110, 0);
  page->choiceChanged(kSheet110, 0, 15);  // the last entry of row 1, 170ms
  EXPECT_EQ(edited(110), 0xF0000000u);
  page->choiceChanged(kSheet110, 0, 10);
  const std::uint32_t before = edited(110);
  page->choiceChanged(kSheet110, 13, 1);  // row 14, bit 2
  EXPECT_EQ(edited(110), before | 0x4u);
  page->choiceChanged(kSheet110, 13, 0);
  EXPECT_EQ(edited(110), before);
  EXPECT_EQ(edited(110) >> 28, 10u) << "bits 28-31 keep the value of row 1";
}

// The low 20 bits start as 0x12345 and have to come through each edit unchanged, since the box
// owns bits 20-31 alone.
TEST_F(RegisterModelTest, NumberBoxOfBits20To31) {
  make(false);
  setWord(120, 0x00012345);
  const std::int32_t sheet = kSheet120;
  page->vShowRegPage(sheet);
  ASSERT_EQ(choice(sheet, 0), "<4108>");
  // The steps depend on their order: a refused text goes back to the number left by the step
  // before, so "4096" and "12345" return to 4095. Accepted fractions stay in the box as typed
  // while the word takes the rounded number: 3.5 goes in as 4, which is 0x00400000 on top of
  // 0x12345.
  struct Step {
    const char* typed;
    const char* shown;
    std::uint32_t word;
  };
  const Step steps[] = {
      {"4095", "4095", 0xFFF12345u},  // all ones
      {"4096", "4095", 0xFFF12345u},  // out of range: restored
      {"12345", "4095", 0xFFF12345u},  // too long: restored
      {"3.5", "3.5", 0x00412345u},  // rounded to 4
      {"2.5", "2.5", 0x00212345u},  // halves to even
      {"2048", "2048", 0x80012345u},  // bit 31 set
  };
  for (const Step& s : steps) {
    number(sheet, 1) = s.typed;
    // numberLeft checks the text that stands in the box, so the typed text has to be set before
    // the call.
    page->numberLeft(sheet, 1);
    EXPECT_EQ(number(sheet, 1), s.shown) << s.typed;
    EXPECT_EQ(edited(120), s.word) << s.typed;
    EXPECT_EQ(view->hex[kSheet120], reg::hexText("#120:", static_cast<std::int32_t>(s.word))) << s.typed;
  }
  EXPECT_EQ(choice(sheet, 0), "<4108>") << "row 1 keeps its entry until the sheet is decoded again";
  // The last step stored 2048, which set bit 31, so this decode moves row 1 from 4108 to 4107.
  page->vShowRegPage(sheet);
  EXPECT_EQ(choice(sheet, 0), "<4107>");
}

// The 7 came from the register and lies above the box's maximum of 5. The check refuses it but
// goes back to the previous number, which is also 7, so the word stays at 0x7000. The register is
// marked all the same, because marking does not depend on a difference.
TEST_F(RegisterModelTest, LeavingAnUnchangedOutOfRangeBoxWritesItAgainAndMarksTheRegister) {
  make(false);
  setWord(119, 7 << 12);
  page->vShowRegPage(kSheet119);
  ASSERT_EQ(number(kSheet119, 2), "7");
  ASSERT_EQ(value(119).boChanged, 0);
  page->numberLeft(kSheet119, 2);
  EXPECT_EQ(number(kSheet119, 2), "7");
  EXPECT_EQ(edited(119), 7u << 12);
  EXPECT_EQ(value(119).boChanged, model::kFlagOn) << "a leave always marks the register";
  EXPECT_TRUE(editor->state().edited(kPageRegister));
}

// Offline there is no drive whose value could differ from the edit, so wValue moves along with
// wEditValue. Online wValue has to keep the old word, here 0, while the edit is pending. A choice
// row and a number row are both tried because they enter through different handlers.
TEST_F(RegisterModelTest, OfflineAChangeUpdatesTheDriveValueOnlineOnlyTheEditedValue) {
  for (const bool online : {false, true}) {
    make(online);
    setWord(98, 0);
    // 1 << 16 is 0x10000.
    page->choiceChanged(reg::kSheet98, 4, 1);  // notch filter 1, bit 16
    EXPECT_EQ(edited(98), 0x10000u) << online;
    EXPECT_EQ(value(98).wValue, online ? 0 : 0x10000) << online;
    setWord(99, 0);
    // Row 4 sits at the bottom of the word, so the typed 17 appears there unshifted.
    number(kSheet120, 3) = "17";
    setWord(120, 0);
    page->numberLeft(kSheet120, 3);
    EXPECT_EQ(edited(120), 17u) << online;
    EXPECT_EQ(value(120).wValue, online ? 0 : 17) << online;
  }
}

// While boUpdating is on, both handlers have to return before they touch the word or the box,
// since a change may then come from the page's own decode and not from the user.
TEST_F(RegisterModelTest, HandlersReturnWhileUpdatingAndWithoutASelection) {
  make(false);
  setWord(38, 0);
  editor->state().boUpdating = model::kFlagOn;
  page->choiceChanged(kSheet38, 0, 1);
  number(kSheet120, 1) = "5";
  page->numberLeft(kSheet120, 1);
  EXPECT_EQ(edited(38), 0u);
  EXPECT_EQ(edited(120), 0u);
  EXPECT_EQ(number(kSheet120, 1), "5") << "the box is not checked either";
  // The flag is cleared first, so the next call can be stopped just by its missing selection,
  // which is passed as nullopt.
  editor->state().boUpdating = 0;
  page->choiceChanged(kSheet38, 0, std::nullopt);
  EXPECT_EQ(edited(38), 0u);
  EXPECT_EQ(value(38).boChanged, 0);
}

// vShowRegPage sets the flag while it selects entries and clears it at the end without restoring
// an earlier state. In a real box a selection can raise the change handler, and the flag keeps
// that from being taken as an edit.
TEST_F(RegisterModelTest, DecodeRunsUnderTheUpdateFlagAndLeavesItCleared) {
  make(false);
  setWord(38, -1);
  editor->state().boUpdating = model::kFlagOn;
  page->vShowRegPage(kSheet38);
  EXPECT_EQ(editor->state().boUpdating, 0) << "also when it was set before";
  // The flag has to be read from the record made during the selection, because by now it is
  // cleared.
  EXPECT_EQ((view->updatingAtSelect[{kSheet38, 0}]), model::kFlagOn);
  EXPECT_EQ(value(38).boChanged, 0) << "a decode changes nothing";
}

// The status values single out bit 4: 0x10 has that bit alone, 0xEF has the other seven of the low
// byte, and 0 and 0xFF are the two extremes. Position 5 follows this bit, 6 needs interface 1, and
// 7 and 8 need interface 3. Trying all pairs shows that the two conditions do not affect each
// other.
TEST_F(RegisterModelTest, OptionsByInterfaceAndStatusBit) {
  for (const std::int32_t interface : {-1, 0, 1, 2, 3}) {
    for (const std::int32_t status : {0, 0x10, 0xEF, 0xFF}) {
      make(false);
      context.drive.wDriveInterface = interface;
      context.registers.wStatusReg1 = status;
      page->vShowRegHex();
      const std::string at = "interface " + std::to_string(interface) + " status " + std::to_string(status);
      for (std::int32_t i = 0; i < 5; ++i) EXPECT_TRUE(view->optionVisible[static_cast<std::size_t>(i)]) << at;
      EXPECT_EQ(view->optionVisible[5], (status & 0x10) != 0) << at;
      EXPECT_EQ(view->optionVisible[6], interface == 1) << at;
      EXPECT_EQ(view->optionVisible[7], interface == 3) << at;
      EXPECT_EQ(view->optionVisible[8], interface == 3) << at;
    }
  }
}

// A hex refresh decides about the options and an option click about the sheets. A sheet that is
// already open therefore stays open when its option disappears.
TEST_F(RegisterModelTest, ClearingTheStatusBitHidesOption5ButKeepsItsSheet) {
  make(false);
  context.registers.wStatusReg1 = 0x10;
  page->vShowRegHex();
  // The view reports the chosen option through selectedOption, so it is set to match before the
  // click is passed on.
  view->selected = kSheet120;
  page->optionClicked(kSheet120);
  EXPECT_TRUE(view->sheetVisible[kSheet120]);
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    if (i != kSheet120) {
      EXPECT_FALSE(view->sheetVisible[static_cast<std::size_t>(i)]) << i;
    }
  }
  context.registers.wStatusReg1 = 0;
  page->vShowRegHex();
  EXPECT_FALSE(view->optionVisible[kSheet120]);
  EXPECT_TRUE(view->sheetVisible[kSheet120]) << "the frames are not touched by the hex refresh";
}

// caption is the text id expected for row 9; 0 means that no caption call was made.
struct Rows39Case {
  std::int32_t family;
  std::int32_t interface;
  bool shown;
  std::int32_t caption;  // 0: left as it was
};

// Family 1 hides the two rows when the interface is 0 or -1 and shows them with caption 4067 for 1
// to 3. For the other families tried, including -1, the rows appear with caption 4027 whatever the
// interface is.
TEST_F(RegisterModelTest, Rows9And10Of39) {
  const Rows39Case cases[] = {
      {1, 0, false, 0},    {1, -1, false, 0},   {1, 1, true, 4067}, {1, 2, true, 4067}, {1, 3, true, 4067},
      {0, 0, true, 4027},  {0, 2, true, 4027},  {2, 3, true, 4027}, {-1, 0, true, 4027},
  };
  for (const Rows39Case& c : cases) {
    make(false);
    context.drive.wDriveFamily = c.family;
    context.drive.wDriveInterface = c.interface;
    page->vShowRegPage(kSheet39);
    const std::string at = "family " + std::to_string(c.family) + " interface " + std::to_string(c.interface);
    EXPECT_EQ(view->visible(kSheet39, 8), c.shown) << at;
    EXPECT_EQ(view->visible(kSheet39, 9), c.shown) << at;
    const auto caption = view->caption.find({kSheet39, 8});
    // find is used instead of operator[] so that a caption that was not set can be told from one
    // that was.
    EXPECT_EQ(caption == view->caption.end() ? 0 : caption->second, c.caption) << at;
    // Positions 7 and 10 are the direct neighbours of the two rows and would show a range that is
    // off by one.
    for (std::int32_t row : {0, 7, 10, 11}) EXPECT_TRUE(view->visible(kSheet39, row)) << at << " row " << row + 1;
  }
}

// condition1 goes into wDrvCondition1, of which the expected results follow the lowest bit alone.
struct Row19Case {
  std::int32_t baseParam22;
  std::int32_t condition1;
  bool shown;
};

// Row 19 appears when wBaseParam22 is exactly 1 and bit 0 of the condition is set. So 3 and -1
// show it, as both have that bit, while 2 does not, and a base value of 2 or -1 hides it even with
// condition 1. The family has no effect on this row but hides six others when it is 1.
TEST_F(RegisterModelTest, Rows18And19Of110) {
  const Row19Case cases[] = {
      {0, 0, false}, {1, 0, false}, {1, 1, true},  {1, 2, false}, {1, 3, true},
      {2, 1, false}, {0, 1, false}, {1, -1, true}, {-1, 1, false},
  };
  for (const std::int32_t family : {0, 1, 2}) {
    for (const Row19Case& c : cases) {
      make(false);
      context.drive.wDriveFamily = family;
      editor->state().wBaseParam22 = c.baseParam22;
      editor->state().wDrvCondition1 = c.condition1;
      page->vShowRegPage(kSheet110);
      const std::string at = "family " + std::to_string(family) + " #22 " + std::to_string(c.baseParam22) +
                             " condition " + std::to_string(c.condition1);
      EXPECT_FALSE(view->visible(kSheet110, 17)) << at << ": row 18 is never shown";
      EXPECT_EQ(view->visible(kSheet110, 18), c.shown) << at;
      // The move is expected in hidden cases too, so it must not depend on whether row 19 is
      // shown.
      EXPECT_EQ((view->movedTo[{kSheet110, 18}]), 17) << at << ": row 19 stands in the place of row 18";
      // These are the positions that family 1 hides; the loop after it checks that the remaining
      // rows stay visible.
      for (std::int32_t row : {14, 11, 9, 10, 15, 16}) {
        EXPECT_EQ(view->visible(kSheet110, row), family != 1) << at << " row " << row + 1;
      }
      for (std::int32_t row : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13}) EXPECT_TRUE(view->visible(kSheet110, row)) << at;
    }
  }
}

// The tips are set by the decode of a sheet, so both sheets are shown first. The limits are those
// of the input range and can be narrower than the field: bits 12-14 could hold 7, but the tip says
// 5.
TEST_F(RegisterModelTest, ToolTipsOfTheNumberBoxes) {
  make(false);
  page->vShowRegPage(kSheet120);
  page->vShowRegPage(kSheet119);
  EXPECT_EQ((view->tip[{kSheet120, 1}]), "Min:0  Max:4095");
  EXPECT_EQ((view->tip[{kSheet120, 2}]), "Min:0  Max:4095");
  EXPECT_EQ((view->tip[{kSheet120, 3}]), "Min:0  Max:255");
  EXPECT_EQ((view->tip[{kSheet119, 2}]), "Min:0  Max:5");
  EXPECT_EQ((view->tip[{kSheet119, 3}]), "Min:1  Max:500");
}

TEST_F(RegisterModelTest, HexViewOfEverySheet) {
  make(false);
  const std::array<int, 9> numbers = {38, 39, 110, 98, 99, 120, 119, 82, 83};
  // Each sheet gets a different word, 0x10 times its position plus 1, so position 2 has 0x21. Two
  // sheets mixed up would show in the hex texts. The words of #38 and #82 are replaced below to
  // cover leading zeros and a negative word.
  for (std::size_t i = 0; i < numbers.size(); ++i) setWord(numbers[i], static_cast<std::int32_t>(0x10 * i + 1));
  setWord(38, 416);
  setWord(82, -1);
  page->vShowRegHex();
  EXPECT_EQ(view->hex[0], "#038:000001A0");
  EXPECT_EQ(view->hex[1], "#039:00000011");
  EXPECT_EQ(view->hex[2], "#110:00000021");
  EXPECT_EQ(view->hex[3], "#098:00000031");
  EXPECT_EQ(view->hex[4], "#099:00000041");
  EXPECT_EQ(view->hex[5], "#120:00000051");
  EXPECT_EQ(view->hex[6], "#119:00000061");
  EXPECT_EQ(view->hex[7], "#82:FFFFFFFF");
  EXPECT_EQ(view->hex[8], "#83:00000081");
  // The hex refresh also has to refresh the Regist buttons; how many times it does so is left
  // open.
  EXPECT_GE(editorView.registRefreshes, 1);
}

}  // namespace
}  // namespace tev::params
