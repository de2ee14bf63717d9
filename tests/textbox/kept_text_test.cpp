// The kept text: what the editor is told to show for each new text, and how
// the user's edits of the document come back into the text with its own line
// ends.

#include "textbox/kept_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace tev::lumokit {
namespace {

// The document's single-unit line end, whichever line end the text itself has.
constexpr char16_t kSep = kBlockSeparator;

// The document a series of updates leaves (as the editor would hold it).
struct Document {
  std::u16string text;
  // Trusts the update's append flag, so a wrong flag shows up as a wrong document in the later
  // comparison.
  void apply(const KeptText::Update& u) {
    if (u.append) {
      text += u.documentText;
    } else {
      text = u.documentText;
    }
  }
  // Replaces like the editor and returns what it would report.
  void edit(KeptText& kept, std::size_t position, std::size_t removed, std::u16string added) {
    // Text and KeptText get the same numbers. replace() cuts a removal that runs past the end, as
    // in "ab" with 10 removed at 1, while applyEdit receives the uncut 10 and must arrive at the
    // same "a".
    text.replace(position, removed, added);
    kept.applyEdit(position, removed, added);
  }
};

// The invariants between text and document.
void expectConsistent(const KeptText& kept, const Document& doc) {
  EXPECT_EQ(kept.documentForm(), doc.text);
  EXPECT_EQ(kept.documentLength(), doc.text.size());
}

struct SetCase {
  const char* name;
  std::vector<std::u16string> texts;  // set in order
  std::u16string document;            // the document afterwards
  // Must be as long as texts: the test indexes both with the same counter.
  std::vector<bool> appended;         // whether each set appended
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class KeptTextSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(KeptTextSet, DocumentFollowsAndTextReadsBackExactly) {
  const SetCase& c = GetParam();
  KeptText kept;
  Document doc;
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    const auto update = kept.set(c.texts[i]);
    EXPECT_EQ(update.append, c.appended[i]) << "set " << i;
    doc.apply(update);
    // The text must read back unchanged after each set, even where the document shows something
    // else for a line end or a frame mark.
    EXPECT_EQ(kept.text(), c.texts[i]) << "set " << i;
  }
  EXPECT_EQ(doc.text, c.document);
  expectConsistent(kept, doc);
}

// In CrLfSplitAcrossAppends, "x\r" already shows as x and a separator; the "\n" that follows
// completes that same line end, so only "y" is new and the document has one separator, not two.
// SameTextAgain counts as appending nothing. A text that does not begin with the whole previous
// one replaces the document.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTextSet,
    ::testing::Values(
        SetCase{"MixedLineEnds", {u"a\r\nb\nc\rd\u2029e"}, std::u16string(u"a") + kSep + u"b" + kSep + u"c" + kSep + u"d" + kSep + u"e", {false}},
        SetCase{"AppendTail", {u"one\r\n", u"one\r\ntwo\r\n"}, std::u16string(u"one") + kSep + u"two" + kSep, {false, true}},
        SetCase{"CrLfSplitAcrossAppends", {u"x\r", u"x\r\ny"}, std::u16string(u"x") + kSep + u"y", {false, true}},
        SetCase{"LoneCrThenOtherTail", {u"x\r", u"x\rz"}, std::u16string(u"x") + kSep + u"z", {false, true}},
        SetCase{"SameTextAgain", {u"abc", u"abc"}, u"abc", {false, true}},
        SetCase{"NotAPrefixReplaces", {u"abc\r\n", u"abd\r\n"}, std::u16string(u"abd") + kSep, {false, false}},
        SetCase{"ShorterReplaces", {u"abc", u"ab"}, u"ab", {false, false}},
        SetCase{"EmptyAfterText", {u"abc", u""}, u"", {false, false}},
        SetCase{"FrameMarksAreNoLineEnds", {u"a\uFDD0b"}, u"a\uFFFDb", {false}},
        SetCase{"OnlyLineEnds", {u"\r\n\r\n\n\r"}, std::u16string(4, kSep), {false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptText, MapsDocumentPositionsPastEachKindOfLineEnd) {
  KeptText kept;
  // The text has ten units and the document nine, because "\r\n" counts as one there. Position 3,
  // the c, is therefore offset 4, and the shift stays 1 after that since "\n" and "\r" are single
  // units.
  kept.set(u"ab\r\ncd\ne\rf");
  // document: a b | c d | e | f
  const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 0}, {2, 2},  {3, 4},  {5, 6},
                                                                  {6, 7}, {7, 8}, {8, 9}, {9, 10}};
  for (const auto& [doc, text] : expected) EXPECT_EQ(kept.textOffset(doc), text) << "document position " << doc;
  // A position past the end gives the end of the text.
  EXPECT_EQ(kept.textOffset(100), kept.text().size());
}

struct EditCase {
  const char* name;
  std::u16string start;
  std::size_t position;
  // Counted in document units, so a "\r\n" counts as one.
  std::size_t removed;
  std::u16string added;  // document form
  std::u16string text;   // the text afterwards
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class KeptTextEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(KeptTextEdit, CarriesTheEditIntoTheText) {
  const EditCase& c = GetParam();
  KeptText kept;
  Document doc;
  doc.apply(kept.set(c.start));
  doc.edit(kept, c.position, c.removed, c.added);
  EXPECT_EQ(kept.text(), c.text);
  expectConsistent(kept, doc);
}

// A typed separator becomes "\r\n", even in a text that uses "\n". Line ends that an edit puts
// back unchanged keep their form, as in ReformatKeepsLineEnds. In JoinedLoneCrAndLfStayTwoLines,
// removing x from "a\rx\nb" would bring "\r" and "\n" together as one line end while the document
// has two, so the "\n" becomes "\r\n".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTextEdit,
    ::testing::Values(
        EditCase{"TypeInSecondLine", u"ab\ncd", 4, 0, u"X", u"ab\ncXd"},
        EditCase{"TypeAfterCrLf", u"ab\r\ncd", 3, 0, u"X", u"ab\r\nXcd"},
        EditCase{"NewLineIsCrLf", u"ab\ncd", 1, 0, std::u16string(1, kSep), u"a\r\nb\ncd"},
        EditCase{"JoinLinesRemovesWholeCrLf", u"ab\r\ncd", 2, 1, u"", u"abcd"},
        EditCase{"DeleteAcrossLines", u"a\r\nb\rc\nd", 1, 5, u"", u"ad"},
        EditCase{"ReformatKeepsLineEnds", u"a\nb\r\nc\rd", 0, 7, std::u16string(u"a") + kSep + u"b" + kSep + u"c" + kSep + u"d", u"a\nb\r\nc\rd"},
        EditCase{"ReplaceInsideKeepsOuterLineEnds", u"a\nbc\rd", 0, 6, std::u16string(u"a") + kSep + u"bX" + kSep + u"d", u"a\nbX\rd"},
        EditCase{"JoinedLoneCrAndLfStayTwoLines", u"a\rx\nb", 2, 1, u"", u"a\r\r\nb"},
        EditCase{"PasteTwoLinesAtEnd", u"a", 1, 0, std::u16string(u"b") + kSep + u"c", u"ab\r\nc"},
        EditCase{"ClearAll", u"a\r\nb", 0, 3, u"", u""},
        EditCase{"RemovalPastEndIsClipped", u"ab", 1, 10, u"", u"a"},
        EditCase{"CjkAndSurrogates", u"日本\r\n𠮷", 3, 2, u"語", u"日本\r\n語"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptText, EditsAfterAppendsMapThroughEveryLineEnd) {
  KeptText kept;
  Document doc;
  std::u16string text;
  for (int i = 0; i < 50; ++i) {
    text += u"line";
    text += (i % 3 == 0) ? u"\n" : u"\r\n";
    doc.apply(kept.set(text));
  }
  // Type at the start of line 40, then delete the line end before line 10.
  const std::size_t line40 = 40 * 5;
  doc.edit(kept, line40, 0, u"X");
  doc.edit(kept, 10 * 5 - 1, 1, u"");
  expectConsistent(kept, doc);
  std::u16string expected;
  for (int i = 0; i < 50; ++i) {
    if (i == 40) expected += u"X";
    expected += u"line";
    if (i != 9) expected += (i % 3 == 0) ? u"\n" : u"\r\n";
  }
  EXPECT_EQ(kept.text(), expected);
  // Appending still sees the edited text as the prefix.
  const auto update = kept.set(expected + u"tail\r\n");
  EXPECT_TRUE(update.append);
  doc.apply(update);
  expectConsistent(kept, doc);
}

}  // namespace
}  // namespace tev::lumokit
