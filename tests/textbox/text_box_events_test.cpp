// The text area's events as the host sees them: key codes, the F5 rule, key
// presses the host cancels or changes, Change when the focus leaves after an
// edit with its return value honoured, clicks, and the handler objects.

#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <optional>

#include "tests/textbox/text_box_fixture.h"

namespace tev::lumokit {
namespace {

using namespace automation;
using testing::TextBoxHost;

using TextBoxEvents = TextBoxHost;

// One key to press and what the host must read for it. The modifiers serve twice: they go out with
// the key, and the test compares them with the event's shiftKey and ctrlKey.
struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // A Windows virtual-key code, not Qt's number for the key: the up arrow is 38 here.
  std::int32_t keyCode;
};
// googletest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TextBoxKeyDown : public TextBoxHost, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextBoxKeyDown, RaisesKeyDownAndKeyUpWithTheVirtualKeyCode) {
  const KeyCase& c = GetParam();
  // A click is a press and a release, hence one KeyDown and one KeyUp for the key itself.
  QTest::keyClick(box->textArea(), c.key, c.modifiers);
  // Modifier keys raise their own events (16 Shift, 17 Ctrl); take the key's.
  const auto ofKey = [&](DispId id) {
    // seen() returns a copy, so erasing from it leaves the fixture's record whole for the next
    // call.
    auto events = seen(id);
    std::erase_if(events, [](const testing::SeenEvent& e) { return e.keyCode == 16 || e.keyCode == 17; });
    return events;
  };
  const auto down = ofKey(dispid::KeyDown);
  // This must be an ASSERT: with no event recorded, down[0] below would read past the end.
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].type, "keydown");
  EXPECT_EQ(down[0].keyCode, c.keyCode);
  EXPECT_EQ(down[0].shiftKey, c.modifiers.testFlag(Qt::ShiftModifier));
  EXPECT_EQ(down[0].ctrlKey, c.modifiers.testFlag(Qt::ControlModifier));
  const auto up = ofKey(dispid::KeyUp);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].keyCode, c.keyCode);
}

// KeyDown carries the key and not the character, so an unshifted A gives 65, while KeyPress would
// give 97 for "a". The keypad modifier matters too: the 5 of the keypad is 101, and that of the
// top row would be 53.
INSTANTIATE_TEST_SUITE_P(Keys, TextBoxKeyDown,
                         ::testing::Values(KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 38},
                                           KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 40},
                                           KeyCase{"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, 38},
                                           KeyCase{"CtrlDown", Qt::Key_Down, Qt::ControlModifier, 40},
                                           KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, 116},
                                           KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 13},
                                           KeyCase{"LetterA", Qt::Key_A, Qt::NoModifier, 65},
                                           KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
                                           KeyCase{"KeypadFive", Qt::Key_5, Qt::KeypadModifier, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that records the keys its children leave to it.
class KeyWitness : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  // The base class is not called and the event stays accepted, so a key that a child ignored ends
  // here and is recorded.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The event object is kept beyond the event, because the swallowing shows only afterwards. The
// sink has by then recorded 116, and the kept object reads 0 and false.
TEST_F(TextBoxEvents, F5IsSwallowedAfterKeyDown) {
  KeyWitness window;
  box->widget()->setParent(&window);
  std::shared_ptr<IDispatch> eventObject;
  handler = [&](DispId id, DispatchClient& e) {
    if (id == dispid::KeyDown) eventObject = e.object();
  };
  QTest::keyClick(box->textArea(), Qt::Key_F5);
  ASSERT_EQ(seen(dispid::KeyDown).size(), 1u);
  EXPECT_EQ(seen(dispid::KeyDown)[0].keyCode, 116) << "the host sees F5 itself";
  ASSERT_TRUE(eventObject);
  DispatchClient after(eventObject);
  // Both start values differ from the expected ones, so a read that stores nothing cannot pass.
  std::int32_t keyCode = -1;
  bool returnValue = true;
  after.get("keyCode", &keyCode);
  after.get("returnValue", &returnValue);
  EXPECT_EQ(keyCode, 0);
  EXPECT_FALSE(returnValue);
  EXPECT_TRUE(window.keys.empty()) << "F5 went on to the window";
  // Another key the text area does not use goes on as usual.
  QTest::keyClick(box->textArea(), Qt::Key_F6);
  // F6 arriving proves that the window does receive unused keys, which gives the empty list for F5
  // its meaning.
  EXPECT_EQ(window.keys, std::vector<int>{Qt::Key_F6});
  // The window is a local and would delete its child widgets at the end of the test, before
  // TearDown releases the box.
  box->widget()->setParent(nullptr);
}

TEST_F(TextBoxEvents, TypingRaisesKeyPressAndUpdatesText) {
  setText(u"");
  QTest::keyClicks(box->textArea(), "ab");
  QTest::keyClick(box->textArea(), Qt::Key_Return);
  // This character has no Qt key of its own, so it is sent as an unknown key with text. The
  // KeyPress code must then come from the text: 0x65E5 is the code of 日.
  QTest::sendKeyEvent(QTest::Click, box->textArea(), Qt::Key_unknown, QStringLiteral("日"), Qt::NoModifier);
  // Return is one key press but reads back as the two characters CR LF.
  EXPECT_EQ(text(), u"ab\r\n日");
  const auto presses = seen(dispid::KeyPress);
  ASSERT_EQ(presses.size(), 4u);
  // KeyPress carries character codes, so the lower-case letters give 97 and 98.
  EXPECT_EQ(presses[0].keyCode, 97);
  EXPECT_EQ(presses[1].keyCode, 98);
  EXPECT_EQ(presses[2].keyCode, 13);
  EXPECT_EQ(presses[3].keyCode, 0x65E5);
  EXPECT_TRUE(seen(dispid::Change).empty()) << "no change before the focus leaves";
}

// Qt's text widgets by default answer Shift+Enter with a line separator inside the paragraph. The
// host must still read CR LF, as after a plain Enter.
TEST_F(TextBoxEvents, ShiftEnterStartsANewLineToo) {
  setText(u"a");
  // The position matters: with the cursor at the start, the same keys would give "\r\nba".
  box->textArea()->moveCursor(QTextCursor::End);
  QTest::keyClick(box->textArea(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(box->textArea(), "b");
  EXPECT_EQ(text(), u"a\r\nb");
}

// What the host writes to the event object while "a" is typed, and what must come of it.
struct HostKeyCase {
  const char* name;
  DispId event;         // where the host acts
  const char* property;
  Variant value;
  std::u16string text;  // after typing "a"
  std::size_t presses;  // KeyPress events raised
};
void PrintTo(const HostKeyCase& c, std::ostream* os) { *os << c.name; }

class TextBoxHostKey : public TextBoxHost, public ::testing::WithParamInterface<HostKeyCase> {};

TEST_P(TextBoxHostKey, TheHostCancelsOrChangesTheKey) {
  const HostKeyCase& c = GetParam();
  setText(u"");
  handler = [&](DispId id, DispatchClient& e) {
    // The write happens inside the sink, before the control gets the event back, so the control
    // can still act on it.
    if (id == c.event) e.put(c.property, c.value);
  };
  QTest::keyClick(box->textArea(), Qt::Key_A);
  EXPECT_EQ(text(), c.text);
  // A KeyPress that the host cancels still counts as 1, since the sink records an event before it
  // calls the handler. Only a cancelled KeyDown gives 0, because then no KeyPress follows.
  EXPECT_EQ(seen(dispid::KeyPress).size(), c.presses);
}

// In KeyPress the code can be replaced as well as refused: 0 drops the character, and 0x30AB puts
// カ in the text although A was pressed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBoxHostKey,
    ::testing::Values(HostKeyCase{"KeyDownReturnsFalse", dispid::KeyDown, "returnValue", Variant(false), u"", 0},
                      HostKeyCase{"KeyDownLeavesItTrue", dispid::KeyDown, "returnValue", Variant(true), u"a", 1},
                      HostKeyCase{"KeyPressReturnsFalse", dispid::KeyPress, "returnValue", Variant(false), u"", 1},
                      HostKeyCase{"KeyPressCodeZero", dispid::KeyPress, "keyCode", Variant(std::int32_t{0}), u"", 1},
                      HostKeyCase{"KeyPressOtherCharacter", dispid::KeyPress, "keyCode", Variant(std::int32_t{0x30AB}),
                                  u"カ", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The box and a second widget in one active window, so that the focus can
// leave the box.
class TextBoxFocus : public TextBoxHost {
 protected:
  void SetUp() override {
    // The base class comes first because it makes the box whose widget is laid out below.
    TextBoxHost::SetUp();
    window = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(window.get());
    // Adding the widget to the layout makes it a child of the window, which would delete it
    // together with itself. TearDown therefore takes it out again.
    layout->addWidget(box->widget());
    other = new QLineEdit(window.get());
    layout->addWidget(other);
    window->show();
    window->activateWindow();
    // A widget has the focus only while its window is active, so without this wait the hasFocus
    // checks could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The closing line break leaves an empty last line, so "typed" at the end gives
    // "start\r\ntyped".
    setText(u"start\r\n");
  }
  void TearDown() override {
    // The order matters: first the box's widget leaves the window, then the window goes with what
    // it still owns, and last the base class releases the box.
    box->widget()->setParent(nullptr);
    window.reset();
    TextBoxHost::TearDown();
  }
  // A failed ASSERT ends only this helper and not the test that calls it.
  void focusBox() {
    box->textArea()->setFocus(Qt::OtherFocusReason);
    box->textArea()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(box->textArea()->hasFocus());
  }
  // Moving the focus to the other widget is what makes the box decide whether to raise Change.
  void leaveBox() {
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(other->hasFocus());
  }

  std::unique_ptr<QWidget> window;
  // Owned by the window through its parent, so the pointer is invalid once TearDown has reset the
  // window.
  QLineEdit* other = nullptr;
};

struct ChangeCase {
  const char* name;
  std::optional<Variant> returnValue;  // what the host sets in Change; nothing: leaves it
  // Whether the page text takes over the edit and Text is marked as changed; the two go together.
  bool accepted;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class TextBoxChange : public TextBoxFocus, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TextBoxChange, ChangeOnLeavingHonoursTheReturnValue) {
  const ChangeCase& c = GetParam();
  handler = [&](DispId id, DispatchClient& e) {
    if (id == dispid::Change && c.returnValue) e.put("returnValue", *c.returnValue);
  };
  // The setText in SetUp has marked Text already. Without this save, the last check would find the
  // mark in the refused cases too. The bag itself is thrown away.
  box->save(*std::make_unique<MemoryPropertyBag>(), true);  // clear the marks
  focusBox();
  QTest::keyClicks(box->textArea(), "typed");
  leaveBox();
  ASSERT_EQ(seen(dispid::Change).size(), 1u);
  EXPECT_EQ(seen(dispid::Change)[0].type, "change");
  EXPECT_EQ(text(), u"start\r\ntyped") << "Text returns the edited value either way";
  // The page text is where a refusal shows: it keeps "start\r\n" while Text already returns the
  // typed words.
  EXPECT_EQ(box->pageText(), c.accepted ? u"start\r\ntyped" : u"start\r\n");
  EXPECT_EQ(box->propertyChanged("Text"), c.accepted);
}

// The return value starts as true, so a host that leaves it alone accepts the edit. An empty
// Variant counts as false.
INSTANTIATE_TEST_SUITE_P(ReturnValues, TextBoxChange,
                         ::testing::Values(ChangeCase{"LeftTrue", std::nullopt, true},
                                           ChangeCase{"SetFalse", Variant(false), false},
                                           ChangeCase{"SetEmpty", Variant(), false},
                                           ChangeCase{"SetTrue", Variant(true), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextBoxFocus, NoChangeWithoutAnEditOrWhenTheEditWasUndone) {
  focusBox();
  leaveBox();
  EXPECT_TRUE(seen(dispid::Change).empty());
  focusBox();
  QTest::keyClicks(box->textArea(), "x");
  // Backspace brings back the text the box had when it got the focus, so keys were pressed but
  // there is nothing to report.
  QTest::keyClick(box->textArea(), Qt::Key_Backspace);
  leaveBox();
  EXPECT_TRUE(seen(dispid::Change).empty());
  // A text set by the program while the box has the focus is no edit.
  focusBox();
  setText(u"from the program");
  leaveBox();
  EXPECT_TRUE(seen(dispid::Change).empty());
}

TEST_F(TextBoxFocus, FocusGoesToTheAreaUnlessItIsDisabled) {
  leaveBox();
  // The focus is given to the outer widget, which must pass it on to the text area inside.
  box->widget()->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(box->textArea()->hasFocus());
  // The focus must be elsewhere again, so that the next check shows what setFocus does to a
  // disabled box.
  leaveBox();
  client.put(dispid::Enabled, Variant(false));
  box->widget()->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(box->textArea()->hasFocus());
}

TEST_F(TextBoxEvents, ClickAndDoubleClickReachTheHost) {
  box->widget()->resize(200, 100);
  box->widget()->show();
  // In Qt's scroll areas the mouse events go to the viewport, so clicks are sent there and not to
  // the text area.
  QWidget* viewport = box->textArea()->viewport();
  QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(seen(dispid::Click).empty()) << "only the left button clicks";
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(seen(dispid::Click).size(), 1u);
  // Only DblClick is counted afterwards; how many Click events come with a double click is left
  // open.
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(seen(dispid::DblClick).size(), 1u);
}

TEST_F(TextBoxEvents, HandlerObjectsReachTheTextAreaAndRaiseOnEvent) {
  std::shared_ptr<IDispatch> handlerObject;
  ASSERT_TRUE(succeeded(client.get(dispid::onkeydown, &handlerObject)));
  ASSERT_TRUE(handlerObject);
  DispatchClient h(handlerObject);
  std::shared_ptr<IDispatch> element;
  ASSERT_TRUE(succeeded(h.get(dispid::srcElement, &element)));
  // The text is set after the element was fetched, so the element must read the area's present
  // value and not a copy.
  setText(u"value of the area");
  std::u16string value;
  ASSERT_TRUE(succeeded(DispatchClient(element).get("value", &value)));
  EXPECT_EQ(value, u"value of the area");

  // The host may listen to a handler object itself.
  int onEvents = 0;
  auto sink = std::make_shared<FunctionSink>([&](DispId id, std::span<Variant>) {
    if (id == dispid::OnEvent) ++onEvents;
    return S_OK;
  });
  // The handler object has a connection point of its own, separate from the control's, on which it
  // raises OnEvent.
  const auto point = query<ConnectionPointContainer>(handlerObject)->findConnectionPoint(kDiidLumoRichTextBoxEventEvents);
  ASSERT_TRUE(point);
  ConnectionPoint::Cookie cookie = 0;
  ASSERT_TRUE(succeeded(point->advise(sink, &cookie)));
  QTest::keyClick(box->textArea(), Qt::Key_Down);
  // One key press must reach both listeners once: the sink on the handler object and the fixture's
  // sink on the control.
  EXPECT_EQ(onEvents, 1);
  EXPECT_EQ(seen(dispid::KeyDown).size(), 1u);

  // Called with no event under way, the handler object fails.
  bool result = true;
  EXPECT_TRUE(failed(h.method(dispid::CallBackEvent, &result)));
}

TEST_F(TextBoxEvents, ReplacingAHandlerObjectDetachesTheControlsEvent) {
  // Setting the property to null cuts only KeyDown off from the host. KeyPress has its own
  // property and still arrives, and the letter is still typed.
  ASSERT_TRUE(succeeded(client.putRef(dispid::onkeydown, nullptr)));
  std::shared_ptr<IDispatch> now;
  client.get(dispid::onkeydown, &now);
  EXPECT_FALSE(now);
  setText(u"");
  QTest::keyClick(box->textArea(), Qt::Key_A);
  EXPECT_TRUE(seen(dispid::KeyDown).empty()) << "the text area still calls the object it was given";
  EXPECT_EQ(seen(dispid::KeyPress).size(), 1u);
  EXPECT_EQ(text(), u"a");
}

TEST_F(TextBoxEvents, TheHostMayReleaseTheControlInsideItsHandler) {
  auto window = std::make_unique<QWidget>();
  box->widget()->setParent(window.get());
  // A QPointer turns null when its widget is destroyed, so it can be checked after the control has
  // gone.
  QPointer<TextArea> area = box->textArea();
  handler = [&](DispId id, DispatchClient&) {
    if (id == dispid::KeyDown) {
      // The client was made from the box, so both are dropped to release the control while its own
      // event is still under way.
      client = DispatchClient();
      box.reset();
    }
  };
  // The release of the key is sent after the handler has run, so the text area must outlive the
  // press. Its deletion has to wait until the event is over.
  QTest::keyClick(area, Qt::Key_A);
  EXPECT_FALSE(box);
  // No event loop runs here, so the deferred deletions must be delivered by name.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(area.isNull()) << "the widget goes with the control";
}

}  // namespace
}  // namespace tev::lumokit
