// LumoRichTextBox's properties and methods, called by DISPID as the tool's
// windows call them, and what its text area shows for them.

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <memory>
#include <thread>

#include "platform/automation/persistence.h"
#include "tests/textbox/text_box_fixture.h"
#include "textbox/font_object.h"

namespace tev::lumokit {
namespace {

using namespace automation;
using testing::TextBoxHost;

// The document's text with its block separators as LF.
std::u16string shown(const TextArea& area) {
  const QString text = area.toPlainText();
  // QString holds UTF-16 too, so the units are copied one for one and surrogate pairs stay intact.
  // The copy is made before the local QString goes.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// What a reader sees of a monospace font: "i", "W" and "0" take one width.
::testing::AssertionResult advancesEqually(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal i = metrics.horizontalAdvance(QLatin1Char('i'));
  const qreal w = metrics.horizontalAdvance(QLatin1Char('W'));
  const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
  // The check for more than 0 keeps out a font without usable glyphs, whose widths would all be 0
  // and so equal.
  if (i > 0 && i == w && i == zero) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << QFontInfo(font).family().toStdString() << ": \"i\" " << i << ", \"W\" " << w
                                       << ", \"0\" " << zero << " pixels wide";
}

// Gives the line ends as the area shows them: CR LF, a lone CR and a lone LF each become one LF.
// So "a\r\nb\rc" becomes "a\nb\nc".
std::u16string withLf(std::u16string text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a pair is skipped and its LF is copied in the next round. The bounds check makes a
    // CR at the very end count as a lone one, which becomes LF.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i] == u'\r' ? u'\n' : text[i]);
  }
  return out;
}

TEST(LumoRichTextBoxTable, EveryMemberHasItsHandlerAndDispid) {
  EXPECT_TRUE(LumoRichTextBox::dispatchTable().problems().empty());
  EXPECT_TRUE(LumoRichTextBoxEvent::dispatchTable().problems().empty());
  EXPECT_TRUE(TextAreaElement::dispatchTable().problems().empty());
  EXPECT_TRUE(typeLibrary().check().empty());
  const InterfaceDesc itf = lumoRichTextBoxInterface();
  // Hosts call by number, so a changed id would break them even when the name stays the same. The
  // negative ids are automation's standard ones for text and colours.
  const std::vector<std::pair<const char*, DispId>> expected{
      {"Text", -517},          {"Font", 0x68030002},       {"BackColor", -501},        {"ForeColor", -513},
      {"Enabled", 0x68030001}, {"Locked", 0x68030000},     {"IMEMode", 0x68030003},    {"ScrollTop", 0x60030013},
      {"ScrollLast", 0x60030014}, {"onclick", 0x40030003}, {"ondblclick", 0x40030004}, {"onkeypress", 0x40030005},
      {"onkeydown", 0x40030006}, {"onkeyup", 0x40030007},  {"onchange", 0x40030008}};
  for (const auto& [name, id] : expected) {
    const MemberDesc* m = itf.findByName(name);
    // The pointer is used in the next line, so a missing name must stop the test here.
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->dispid, id) << name;
  }
  const InterfaceDesc events = lumoRichTextBoxEventsInterface();
  const std::vector<std::pair<const char*, DispId>> eventIds{{"Click", 1},  {"DblClick", 2}, {"KeyPress", 3},
                                                             {"KeyDown", 4}, {"KeyUp", 5},   {"Change", 6}};
  for (const auto& [name, id] : eventIds) {
    const MemberDesc* m = events.findByName(name);
    ASSERT_NE(m, nullptr) << name;
    EXPECT_EQ(m->dispid, id) << name;
    // The single argument is the event object, which the fixture's sink takes from args[0].
    EXPECT_EQ(m->argumentCount(), 1u) << name;
  }
  // The descriptions are returned by value: each is kept while its members are looked at.
  const InterfaceDesc event = lumoRichTextBoxEventInterface();
  const MemberDesc* callBack = event.findByName("CallBackEvent");
  ASSERT_NE(callBack, nullptr);
  // Id 0 is automation's default member, the one that runs when the object itself is called.
  EXPECT_EQ(callBack->dispid, 0);
  EXPECT_TRUE(callBack->hidden);
  const InterfaceDesc eventEvents = lumoRichTextBoxEventEventsInterface();
  const MemberDesc* onEvent = eventEvents.findByName("OnEvent");
  ASSERT_NE(onEvent, nullptr);
  EXPECT_EQ(onEvent->dispid, 1);
  EXPECT_EQ(onEvent->argumentCount(), 1u);
}

using TextBox = TextBoxHost;

// Away from the user interface thread, create() returns null and does not make a widget there.
TEST(LumoRichTextBoxThread, IsMadeOnlyOnTheProgramsUserInterfaceThread) {
  std::shared_ptr<LumoRichTextBox> made;
  std::thread other([&] { made = LumoRichTextBox::create(); });
  // The join must come before made is read, since the other thread writes it.
  other.join();
  EXPECT_FALSE(made);
  // The same call succeeds on this thread, so the null above comes from the thread and not from a
  // create() that fails everywhere.
  EXPECT_TRUE(LumoRichTextBox::create());
}

TEST_F(TextBox, NewInstanceShowsItsNameUntilTheHostSetsText) {
  // The name comes from the display name of the fixture's site, which was set before this call.
  ASSERT_TRUE(succeeded(box->initNew()));
  EXPECT_EQ(text(), u"txtView");
  EXPECT_EQ(shown(*box->textArea()), u"txtView");
  EXPECT_EQ(box->pageText(), u"txtView");
  EXPECT_FALSE(box->propertyChanged("Text"));
  setText(u"set by the host");
  EXPECT_EQ(text(), u"set by the host");
  EXPECT_EQ(box->pageText(), u"set by the host");
  EXPECT_TRUE(box->propertyChanged("Text"));
}

struct UnicodeCase {
  const char* name;
  std::u16string text;
};
void PrintTo(const UnicodeCase& c, std::ostream* os) { *os << c.name; }

class TextBoxUnicode : public TextBoxHost, public ::testing::WithParamInterface<UnicodeCase> {};

TEST_P(TextBoxUnicode, TextReadsBackExactlyAndTheAreaShowsIt) {
  const std::u16string& value = GetParam().text;
  setText(value);
  EXPECT_EQ(text(), value);
  // Text keeps its line ends exactly as set, while the area knows only LF. Text therefore cannot
  // be read back from the document alone, where "\r\n", "\r" and "\n" look alike.
  EXPECT_EQ(shown(*box->textArea()), withLf(value));
}

// 𠮷 and 😀 take two UTF-16 units each, which must not be split. The mixed case holds all three line
// ends and an empty line, and the area shows it as "CR LF\nLF\nCR\nend\n\n".
INSTANTIATE_TEST_SUITE_P(
    Scripts, TextBoxUnicode,
    ::testing::Values(UnicodeCase{"Japanese", u"サーボアンプのパラメータを読み込みました。\r\n漢字とかな"},
                      UnicodeCase{"SimplifiedChinese", u"参数设置：伺服放大器\r\n读取完成"},
                      UnicodeCase{"TraditionalChinese", u"參數設定：伺服放大器\r\n讀取完成"},
                      UnicodeCase{"HalfWidthKatakana", u"ｻｰﾎﾞｱﾝﾌﾟ ﾊﾟﾗﾒｰﾀ\r\nｶﾀｶﾅ"},
                      UnicodeCase{"OutsideTheBasicPlane", u"𠮷野家 😀\r\n"},
                      UnicodeCase{"MixedLineEnds", u"CR LF\r\nLF\nCR\rend\r\n\r\n"},
                      UnicodeCase{"Empty", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// A host that logs into the box sets the whole text again for each new line. The box must see that
// the new text starts with the old one and insert only the rest.
TEST_F(TextBox, AppendingTheOldTextPlusATailAddsOnlyTheTail) {
  std::u16string value;
  for (int i = 0; i < 100; ++i) value += u"line " + std::u16string(1, char16_t(u'0' + i % 10)) + u"\r\n";
  setText(value);
  QTextDocument* doc = box->textArea()->document();
  // This is 101: one block for each of the 100 lines and an empty one after the last line break.
  const int blocks = doc->blockCount();
  // A cursor in line 50 keeps its place only when the old text is not laid out again.
  QTextCursor marker(doc->findBlockByNumber(50));
  marker.movePosition(QTextCursor::Right);
  const int markerAt = marker.position();

  setText(text() + u"new line\r\n");
  // The tail fills the empty block 100, and its line break opens a new empty one, so there is one
  // block more and not two.
  EXPECT_EQ(doc->blockCount(), blocks + 1);
  EXPECT_EQ(marker.position(), markerAt);
  EXPECT_EQ(doc->findBlockByNumber(100).text(), QStringLiteral("new line"));
  EXPECT_EQ(text(), value + u"new line\r\n");

  // A text that does not start with the old one replaces it.
  setText(u"other\r\n");
  // Two blocks: the line and the empty one after its break.
  EXPECT_EQ(doc->blockCount(), 2);
  EXPECT_EQ(text(), u"other\r\n");
}

TEST_F(TextBox, LongLineScrollsSidewaysInsteadOfWrapping) {
  QWidget* w = box->widget();
  w->resize(200, 100);
  w->show();
  setText(std::u16string(2000, u'x'));
  // The layout and the range of the scroll bar are brought up to date by events, so these must run
  // before the checks.
  QApplication::processEvents();
  TextArea* area = box->textArea();
  EXPECT_EQ(area->document()->blockCount(), 1);
  // One block could still be wrapped into several lines; a line count of 1 shows that it is not.
  EXPECT_EQ(area->document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
  EXPECT_TRUE(advancesEqually(area->font()));
}

TEST_F(TextBox, ScrollLastShowsTheEndAndScrollTopTheStart) {
  QWidget* w = box->widget();
  w->resize(300, 120);
  w->show();
  std::u16string value;
  for (int i = 0; i < 1000; ++i) value += u"output line\r\n";
  setText(value);
  QScrollBar* bar = box->textArea()->verticalScrollBar();
  ASSERT_TRUE(succeeded(client.method(dispid::ScrollLast, nullptr)));
  // The bar counts lines and not pixels. There are 1001 blocks, and a box 120 pixels high shows
  // far fewer than 100 of them, so the maximum stays above 900.
  EXPECT_GT(bar->maximum(), 900);
  EXPECT_EQ(bar->value(), bar->maximum());
  const int before = bar->maximum();
  // The terminal appends and scrolls again: the new line is shown.
  setText(text() + u"one more\r\n");
  ASSERT_TRUE(succeeded(client.method(dispid::ScrollLast, nullptr)));
  // One more line moves the maximum by exactly 1, which again holds only while the bar counts in
  // lines.
  EXPECT_EQ(bar->maximum(), before + 1);
  EXPECT_EQ(bar->value(), bar->maximum());
  ASSERT_TRUE(succeeded(client.method(dispid::ScrollTop, nullptr)));
  EXPECT_EQ(bar->value(), 0);
}

// With no text there is no last line to go to, and the call must still succeed.
TEST_F(TextBox, ScrollLastOnAnEmptyAreaStaysAtTheTop) {
  box->widget()->show();
  setText(u"");
  ASSERT_TRUE(succeeded(client.method(dispid::ScrollLast, nullptr)));
  EXPECT_EQ(box->textArea()->verticalScrollBar()->value(), 0);
}

// A mode to set and the mode that reads back. The two differ only for values outside 0 to 3, which
// read back as 0.
struct ImeCase {
  const char* name;
  std::int32_t set;
  std::int32_t read;
  bool inputMethod;  // whether the area takes input-method text
};
void PrintTo(const ImeCase& c, std::ostream* os) { *os << c.name; }

class TextBoxIme : public TextBoxHost, public ::testing::WithParamInterface<ImeCase> {};

TEST_P(TextBoxIme, ModeReadsBackFromTheStyle) {
  const ImeCase& c = GetParam();
  // Start from another mode, so that each case shows a change.
  ASSERT_TRUE(succeeded(client.put(dispid::IMEMode, Variant(std::int32_t{1}))));
  ASSERT_TRUE(succeeded(client.put(dispid::IMEMode, Variant(c.set))));
  // The start value is none of the expected ones, so a read that stores nothing fails the test.
  std::int32_t mode = -1;
  ASSERT_TRUE(succeeded(client.get(dispid::IMEMode, &mode)));
  EXPECT_EQ(mode, c.read);
  EXPECT_EQ(box->textArea()->testAttribute(Qt::WA_InputMethodEnabled), c.inputMethod);
  EXPECT_TRUE(box->propertyChanged("IMEMode"));
}

// Only mode 3 turns the input method off. 4 and -1 are not refused: the put succeeds and clears
// the mode to 0, which leaves the input method on.
INSTANTIATE_TEST_SUITE_P(Modes, TextBoxIme,
                         ::testing::Values(ImeCase{"Auto", 0, 0, true}, ImeCase{"Active", 1, 1, true},
                                           ImeCase{"Inactive", 2, 2, true}, ImeCase{"Disabled", 3, 3, false},
                                           ImeCase{"OutOfRangeClears", 4, 0, true},
                                           ImeCase{"NegativeClears", -1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's text widgets set the input-method attribute anew whenever read-only changes, so unlocking
// would switch it on again. The control has to apply mode 3 once more after each change of the
// lock.
TEST_F(TextBox, DisabledImeStaysOffWhenTheLockChanges) {
  ASSERT_TRUE(succeeded(client.put(dispid::IMEMode, Variant(std::int32_t{3}))));
  ASSERT_TRUE(succeeded(client.put(dispid::Locked, Variant(true))));
  ASSERT_TRUE(succeeded(client.put(dispid::Locked, Variant(false))));
  EXPECT_FALSE(box->textArea()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(TextBox, EnabledAndLockedDriveTheArea) {
  TextArea* area = box->textArea();
  bool value = false;
  ASSERT_TRUE(succeeded(client.get(dispid::Enabled, &value)));
  EXPECT_TRUE(value);
  ASSERT_TRUE(succeeded(client.put(dispid::Enabled, Variant(false))));
  ASSERT_TRUE(succeeded(client.get(dispid::Enabled, &value)));
  EXPECT_FALSE(value);
  // The property must reach the text area itself and not just read back.
  EXPECT_FALSE(area->isEnabled());
  ASSERT_TRUE(succeeded(client.put(dispid::Enabled, Variant(true))));
  EXPECT_TRUE(area->isEnabled());
  EXPECT_TRUE(box->propertyChanged("Enabled"));

  setText(u"locked text");
  ASSERT_TRUE(succeeded(client.put(dispid::Locked, Variant(true))));
  ASSERT_TRUE(succeeded(client.get(dispid::Locked, &value)));
  EXPECT_TRUE(value);
  EXPECT_TRUE(area->isReadOnly());
  // With the cursor at the end, a lock that failed would show as "locked textabc".
  area->moveCursor(QTextCursor::End);
  QTest::keyClicks(area, "abc");
  EXPECT_EQ(text(), u"locked text");
  // The program still sets the text of a locked box.
  setText(u"new text");
  EXPECT_EQ(text(), u"new text");

  ASSERT_TRUE(succeeded(client.put(dispid::Locked, Variant(false))));
  // Setting the text may have moved the cursor, and the expected result has the typed letters
  // last.
  area->moveCursor(QTextCursor::End);
  QTest::keyClicks(area, "abc");
  EXPECT_EQ(text(), u"new textabc");
  EXPECT_TRUE(box->propertyChanged("Locked"));
}

// One colour text, set for both the background and the text colour, with what it reads back as and
// the colour it must give.
struct ColorCase {
  const char* name;
  const char16_t* set;
  const char16_t* read;
  QColor color;  // invalid: the default palette's colour, or `systemRole`'s
  QPalette::ColorRole systemRole = QPalette::NoRole;
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class TextBoxColor : public TextBoxHost, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(TextBoxColor, BackColorAndForeColorTakeStyleColorTexts) {
  const ColorCase& c = GetParam();
  // Taken from the application and not from the area, so the puts below cannot change what the
  // cleared colours are compared with.
  const QPalette defaults = QApplication::palette(box->textArea());
  ASSERT_TRUE(succeeded(client.put(dispid::BackColor, Variant(c.set))));
  ASSERT_TRUE(succeeded(client.put(dispid::ForeColor, Variant(c.set))));
  std::u16string back;
  // Read as a Variant, so that the later comparison also checks that the value is a string and not
  // a number.
  Variant fore;
  ASSERT_TRUE(succeeded(client.get(dispid::BackColor, &back)));
  ASSERT_TRUE(succeeded(client.get(dispid::ForeColor, &fore)));
  EXPECT_EQ(back, c.read);
  EXPECT_EQ(fore, Variant(c.read));
  const QPalette palette = box->textArea()->palette();
  // Gives the colour a role must have. A valid colour holds for both roles. "buttonface" gives
  // both the palette's Button colour, and the empty text gives each role its own default back.
  const auto expected = [&](QPalette::ColorRole own) {
    if (c.color.isValid()) return c.color;
    return defaults.color(QPalette::Active, c.systemRole != QPalette::NoRole ? c.systemRole : own);
  };
  // The colour group is named because a palette may hold other colours for inactive widgets, and
  // this box is never shown.
  EXPECT_EQ(palette.color(QPalette::Active, QPalette::Base), expected(QPalette::Base));
  EXPECT_EQ(palette.color(QPalette::Active, QPalette::Text), expected(QPalette::Text));
}

// Three digits are doubled for the colour, so "#637" becomes 66 33 77, but the text reads back as
// it was written. Names read back in lower case.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextBoxColor,
    ::testing::Values(ColorCase{"SixDigits", u"#0077ff", u"#0077ff", QColor(0x00, 0x77, 0xff)},
                      ColorCase{"ThreeDigits", u"#637", u"#637", QColor(0x66, 0x33, 0x77)},
                      ColorCase{"Name", u"limegreen", u"limegreen", QColor(50, 205, 50)},
                      ColorCase{"NameInCapitals", u"LimeGreen", u"limegreen", QColor(50, 205, 50)},
                      ColorCase{"SystemName", u"buttonface", u"buttonface", QColor(), QPalette::Button},
                      ColorCase{"EmptyClears", u"", u"", QColor()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBox, AnInvalidColorTextIsIgnoredButMarked) {
  // A valid colour comes first, so that "ignored" can be told from "cleared": after each bad text
  // this one must still be there.
  ASSERT_TRUE(succeeded(client.put(dispid::BackColor, Variant(u"#0077ff"))));
  // The bad texts are an unknown name, two and seven digits, letters that are not hexadecimal, and
  // the function form, which is not taken either.
  for (const char16_t* bad : {u"notacolour", u"#12", u"#ggg", u"#1234567", u"rgb(1,2,3)"}) {
    EXPECT_TRUE(succeeded(client.put(dispid::BackColor, Variant(bad)))) << "errors are ignored";
    std::u16string back;
    ASSERT_TRUE(succeeded(client.get(dispid::BackColor, &back)));
    EXPECT_EQ(back, u"#0077ff");
    EXPECT_EQ(box->textArea()->palette().color(QPalette::Base), QColor(0x00, 0x77, 0xff));
  }
  EXPECT_TRUE(box->propertyChanged("BackColor"));
}

TEST_F(TextBox, FontIsKeptWhileTheAreaStaysMonospace) {
  Variant got;
  ASSERT_TRUE(succeeded(client.get(dispid::Font, got)));
  ASSERT_TRUE(readFont(got.valueOr(std::shared_ptr<IDispatch>())).has_value());

  FontDesc wanted;
  // A font with Latin letters of different widths, so it would show at once if the area took it
  // over.
  wanted.name = u"Noto Sans CJK JP";
  wanted.size = 14;
  wanted.bold = true;
  wanted.weight = 700;
  ASSERT_TRUE(succeeded(client.putRef(dispid::Font, makeFontObject(wanted))));
  ASSERT_TRUE(succeeded(client.get(dispid::Font, got)));
  // The fonts are compared by their contents as read through the object, so it does not matter
  // whether the same object comes back.
  EXPECT_EQ(readFont(got.valueOr(std::shared_ptr<IDispatch>())), wanted);
  EXPECT_TRUE(box->propertyChanged("Font"));
  EXPECT_TRUE(advancesEqually(box->textArea()->font()));
  // A font the host gives the control's widget does not change the text area either.
  const QFont before = box->textArea()->font();
  QFont windowFont(QStringLiteral("DejaVu Sans"));
  windowFont.setPointSize(20);
  // Qt hands a widget's font down to its children, so the area has to hold on to its own.
  box->widget()->setFont(windowFont);
  EXPECT_EQ(box->textArea()->font(), before);

  // Null is refused with an error, and the font set before must remain.
  EXPECT_TRUE(failed(client.putRef(dispid::Font, nullptr)));
  ASSERT_TRUE(succeeded(client.get(dispid::Font, got)));
  EXPECT_EQ(readFont(got.valueOr(std::shared_ptr<IDispatch>())), wanted);
}

TEST_F(TextBox, NewInstanceSavesItsDefaultsButNotItsNameOrFont) {
  ASSERT_TRUE(succeeded(box->initNew()));
  MemoryPropertyBag bag;
  ASSERT_TRUE(succeeded(box->save(bag, true)));
  Variant v;
  EXPECT_TRUE(failed(bag.read("Text", v)));
  EXPECT_TRUE(failed(bag.read("Font", v)));
  // An IMEMode that was never set is saved as an empty text and not as the number 0.
  const std::vector<std::pair<const char*, Variant>> expected{{"BackColor", Variant(u"")}, {"ForeColor", Variant(u"")},
                                                              {"IMEMode", Variant(u"")},   {"Enabled", Variant(true)},
                                                              {"Locked", Variant(false)}};
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(succeeded(bag.read(name, v))) << name;
    EXPECT_EQ(v, value) << name;
  }
}

TEST_F(TextBox, SavedPropertiesLoadIntoANewInstance) {
  ASSERT_TRUE(succeeded(box->initNew()));
  setText(u"保存したテキスト\r\n");
  // Each value differs from the default of a new instance, so a property that the load leaves out
  // is noticed below.
  client.put(dispid::BackColor, Variant(u"buttonface"));
  client.put(dispid::ForeColor, Variant(u"#637"));
  client.put(dispid::IMEMode, Variant(std::int32_t{2}));
  client.put(dispid::Enabled, Variant(false));
  client.put(dispid::Locked, Variant(true));
  FontDesc font;
  font.name = u"DejaVu Sans Mono";
  font.size = 11;
  client.putRef(dispid::Font, makeFontObject(font));
  MemoryPropertyBag bag;
  ASSERT_TRUE(succeeded(box->save(bag, true)));
  // Saving with true as the second argument clears the marks, so the box counts as unchanged from
  // here on.
  EXPECT_FALSE(box->propertyChanged("Text"));

  // The second control shares only the site with the first, so the values it shows must have come
  // through the bag.
  auto loaded = LumoRichTextBox::create();
  loaded->setSite(site);
  ASSERT_TRUE(succeeded(loaded->load(bag)));
  DispatchClient other(loaded);
  std::u16string s;
  other.get(dispid::Text, &s);
  EXPECT_EQ(s, u"保存したテキスト\r\n");
  EXPECT_EQ(loaded->pageText(), u"") << "loading leaves the page text alone";
  other.get(dispid::BackColor, &s);
  EXPECT_EQ(s, u"buttonface");
  other.get(dispid::ForeColor, &s);
  EXPECT_EQ(s, u"#637");
  std::int32_t ime = 0;
  other.get(dispid::IMEMode, &ime);
  EXPECT_EQ(ime, 2);
  // The flag starts as true so that false must have been read. It is then false when Locked is
  // read, which makes true just as telling.
  bool flag = true;
  other.get(dispid::Enabled, &flag);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(loaded->textArea()->isEnabled()) << "stored disabled, it starts disabled";
  other.get(dispid::Locked, &flag);
  EXPECT_TRUE(flag);
  Variant f;
  other.get(dispid::Font, f);
  EXPECT_EQ(readFont(f.valueOr(std::shared_ptr<IDispatch>())), font);
  // Loading a text is not a change by the host, so nothing is marked.
  EXPECT_FALSE(loaded->propertyChanged("Text"));

  // The windows enable their boxes where they need selection.
  other.put(dispid::Enabled, Variant(true));
  EXPECT_TRUE(loaded->textArea()->isEnabled());
  loaded.reset();
}

TEST_F(TextBox, MissingNamesLoadAsDefaults) {
  // Values set before the load do not survive it where the bag has no name.
  const QColor defaultBase = box->textArea()->palette().color(QPalette::Active, QPalette::Base);
  client.put(dispid::BackColor, Variant(u"#0077ff"));
  client.put(dispid::ForeColor, Variant(u"limegreen"));
  client.put(dispid::IMEMode, Variant(std::int32_t{3}));
  client.put(dispid::Enabled, Variant(false));
  MemoryPropertyBag bag;
  // The only name in the bag. Its value is the opposite of the default, so the load is seen to
  // take what is there and reset the rest.
  bag.write("Locked", Variant(true));
  ASSERT_TRUE(succeeded(box->load(bag)));
  // Without a stored Text the box falls back to the name from its site, as a new instance does.
  EXPECT_EQ(text(), u"txtView");
  bool enabled = false;
  client.get(dispid::Enabled, &enabled);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(box->textArea()->isEnabled());
  EXPECT_TRUE(box->textArea()->isReadOnly());
  // A start value that no load produces, so the empty text must come from the property.
  std::u16string back = u"unread";
  client.get(dispid::BackColor, &back);
  EXPECT_EQ(back, u"");
  EXPECT_EQ(box->textArea()->palette().color(QPalette::Active, QPalette::Base), defaultBase);
  Variant fore;
  client.get(dispid::ForeColor, &fore);
  EXPECT_EQ(fore, Variant(u""));
  std::int32_t ime = -1;
  client.get(dispid::IMEMode, &ime);
  EXPECT_EQ(ime, 0);
}

TEST_F(TextBox, TheHostPlacesTheWidgetAndTheControlOutlivesIt) {
  // A host reaches the widget this way: it holds the control as IDispatch and asks it for the
  // interface that has the widget.
  const auto control = query<TextBoxControl>(std::shared_ptr<IDispatch>(box));
  ASSERT_TRUE(control);
  auto window = std::make_unique<QWidget>();
  QWidget* w = control->widget();
  ASSERT_NE(w, nullptr);
  w->setParent(window.get());
  w->setGeometry(10, 20, 300, 200);
  window->show();
  EXPECT_EQ(w->geometry(), QRect(10, 20, 300, 200));
  // The area fills the whole widget without margins, and its position counts from the widget's
  // corner, hence 0, 0.
  EXPECT_EQ(box->textArea()->geometry(), QRect(0, 0, 300, 200));
  // The window deletes its children, so the control loses its widget while the test still holds
  // the control.
  window.reset();
  EXPECT_EQ(control->widget(), nullptr);
  // With the widget gone the text can only be kept in the control, so Text must work without
  // touching the area.
  setText(u"still answers");
  EXPECT_EQ(text(), u"still answers");
  // There is nothing left to scroll, and the call must still succeed and not use the deleted area.
  EXPECT_TRUE(succeeded(client.method(dispid::ScrollLast, nullptr)));
}

}  // namespace
}  // namespace tev::lumokit
