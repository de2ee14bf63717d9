// The property page AmpProp on the offscreen platform: it shows the control's
// CycleTime, turns dirty when edited, and applies the text as a whole number
// to every control it was given; failures are shown over the page.

#include "link/ampprop/amp_prop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "link/control/amp.h"
#include "link/control/amp_client.h"
#include "platform/automation/property_object.h"

namespace tev::link::ampprop {
namespace {

using automation::S_OK;
using control::AmpClient;

// Counts the notifications, so a test can tell an untouched page (0) from an edited one (more than
// 0).
class CountingSite : public PropertyPageSite {
 public:
  void onPageDirty() override { ++dirtyCalls; }
  int dirtyCalls = 0;
};

// Holds a page wired to a counting site and an error recorder, both set before a test opens the
// page. The frame is declared before the page, so it is destroyed after the page and outlives it
// as the parent of its widget.
class AmpPropTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      // Static because QApplication goes on using argc and argv after this function has returned.
      static int argc = 1;
      static char name[] = "tev_ampprop_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  AmpPropTest() {
    page->setPageSite(site);
    // Failures are collected in boxes instead of being displayed, so a test can check the parent
    // widget, the title and the text of each one.
    page->setErrorBox([this](QWidget* over, const QString& title, const QString& text) {
      boxes.push_back({over, title, text});
    });
  }

  // Opens the page on `objects` inside the host's frame.
  void open(std::vector<std::shared_ptr<automation::IDispatch>> objects) {
    // The objects are handed over before activation, because the tests expect the edit to be
    // filled as soon as open returns. A failed assertion leaves only this helper, not the calling
    // test.
    ASSERT_EQ(page->setObjects(std::move(objects)), S_OK);
    ASSERT_EQ(page->activate(&frame, QRect(10, 10, 200, 100)), S_OK);
    ASSERT_NE(page->widget(), nullptr);
  }

  // Looked up anew at each call and only usable while the page is active, since the page has no
  // widget after deactivate.
  QLineEdit* edit() const { return editOf(page->widget()); }
  // Works from the widget alone, so a test that has given its page away can still reach the edit.
  static QLineEdit* editOf(QWidget* widget) { return widget->findChild<QLineEdit*>(AmpPropWidget::kEditName); }

  // Selects the edit's text and types over it, as a user would.
  void type(const QString& text) {
    edit()->selectAll();
    // The explicit Backspace makes an empty text count as an edit too: keyClicks with "" sends no
    // key, yet the field must end up empty and the page dirty.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    QTest::keyClicks(edit(), text);
  }

  // One recorded failure: the widget it was shown over and its two texts.
  struct Box {
    QWidget* over;
    QString title;
    QString text;
  };

  QWidget frame;
  std::shared_ptr<CountingSite> site = std::make_shared<CountingSite>();
  std::shared_ptr<AmpProp> page = std::make_shared<AmpProp>();
  std::vector<Box> boxes;
};

// Shared by both tables below, so a change of the limits or the wording in the page needs one
// change here.
const char* const kRangeMessage = "CycleTime must be from 1 to 1000 ms.";

// One row of the page test. The field applied is checked after a refusal as well, so in a refused
// row it repeats cycleTime.
struct PageCase {
  const char* name;
  std::int32_t cycleTime;         // the control's value when the page opens
  const char* typed;              // nullptr: nothing typed
  std::int32_t applied;           // CycleTime after apply
  const char* refusal = nullptr;  // the apply fails with this message, nothing written
};

// The cycle is refused outside 1 to 1000 ms; text that is no whole number is
// refused for what it is.
const PageCase kPageCases[] = {
    {"shows_20", 20, nullptr, 20},
    {"applies_50", 20, "50", 50},
    {"applies_the_least_1", 20, "1", 1},
    {"applies_the_largest_1000", 20, "1000", 1000},
    {"applies_7_with_blanks_around", 20, " 7 ", 7},
    {"refuses_0", 20, "0", 20, kRangeMessage},
    {"refuses_1001", 20, "1001", 20, kRangeMessage},
    {"refuses_minus_5", 20, "-5", 20, kRangeMessage},
    {"refuses_beyond_32_bits", 20, "2147483648", 20, kRangeMessage},
    {"refuses_letters_as_no_number", 20, "abc", 20,
     "CycleTime must be a whole number of milliseconds, not \"abc\"."},
    {"refuses_digits_then_letters_as_no_number", 20, "12ab", 20,
     "CycleTime must be a whole number of milliseconds, not \"12ab\"."},
    {"refuses_an_emptied_edit_as_no_number", 20, "", 20,
     "CycleTime must be a whole number of milliseconds, not \"\"."},
};

// gtest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Joins the page fixture with the table, so each row runs on a fresh page, site and list of boxes.
class AmpPropPage : public AmpPropTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AmpPropPage, ShowsCycleTimeAndAppliesTheTypedNumberLeavingBaudRate) {
  const PageCase& c = GetParam();
  auto amp = std::make_shared<control::Amp>();
  AmpClient client(amp);
  ASSERT_EQ(client.put_CycleTime(c.cycleTime), S_OK);
  // 9600 is not the default of 38400, so an apply that also wrote or reset the baud rate would
  // show up at the end.
  ASSERT_EQ(client.put_BaudRate(9600), S_OK);
  open({amp});
  EXPECT_EQ(edit()->text(), QString::number(c.cycleTime));
  EXPECT_FALSE(page->isPageDirty());
  // Filling the edit on opening is not an edit by the user and must not reach the site.
  EXPECT_EQ(site->dirtyCalls, 0);

  if (c.typed) {
    type(c.typed);
    EXPECT_TRUE(page->isPageDirty());
    // Only the first notification matters here. Typing "50" sends three keys, Backspace included,
    // and the test does not fix how many of them are reported.
    EXPECT_GT(site->dirtyCalls, 0);
  }
  if (c.refusal) {
    EXPECT_EQ(page->apply(), automation::E_FAIL);
    // The text was not written, so the page must still count as changed after the refusal.
    EXPECT_TRUE(page->isPageDirty());
    // Fatal, because the next lines index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, c.refusal);
  } else {
    ASSERT_EQ(page->apply(), S_OK);
    EXPECT_FALSE(page->isPageDirty());
    EXPECT_TRUE(boxes.empty());
  }
  // Both values are read back from the control itself, so the check does not depend on what the
  // page shows.
  std::int32_t cycle = 0;
  std::int32_t baud = 0;
  client.get_CycleTime(&cycle);
  client.get_BaudRate(&baud);
  EXPECT_EQ(cycle, c.applied);
  EXPECT_EQ(baud, 9600);
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Part, AmpPropPage, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmpPropTest, AppliesToEveryControlItWasGiven) {
  auto first = std::make_shared<control::Amp>();
  auto second = std::make_shared<control::Amp>();
  // 99 sets the second control apart from the first, which keeps its default of 10, so the text
  // tells which one filled the page.
  AmpClient(second).put_CycleTime(99);
  open({first, second});
  EXPECT_EQ(edit()->text(), "10");  // the first control fills the page
  type("15");
  ASSERT_EQ(page->apply(), S_OK);
  // Starting from 10 and 99, both have to end at 15.
  for (const auto& amp : {first, second}) {
    std::int32_t cycle = 0;
    AmpClient(amp).get_CycleTime(&cycle);
    EXPECT_EQ(cycle, 15);
  }
}

// A site that lets the page go when it is told of an edit: the page and its
// widget stay until the edit's notification is over, and go when the event
// loop runs again.
TEST_F(AmpPropTest, ASiteMayReleaseThePageWhileToldOfAnEdit) {
  // Holds the last strong reference to the page and drops it in the middle of the page's own
  // notification.
  class ReleasingSite : public PropertyPageSite {
   public:
    // On return the call unwinds into the page and the edit that raised it, so neither may be
    // destroyed here yet.
    void onPageDirty() override {
      ++calls;
      held.reset();
    }
    std::shared_ptr<AmpProp> held;
    int calls = 0;
  };
  auto releasing = std::make_shared<ReleasingSite>();
  page->setPageSite(releasing);
  open({std::make_shared<control::Amp>()});
  const std::weak_ptr<AmpProp> watch = page;
  // A QPointer turns null when its widget is destroyed, as the weak_ptr expires with the page, so
  // both can be watched without keeping either alive.
  const QPointer<AmpPropWidget> widget = page->widget();
  // From here the fixture's page is null, and edit() must not be used. The key is therefore sent
  // through editOf(widget).
  releasing->held = std::move(page);
  // A single key, so a single notification is expected. It is sent synchronously, and the reset
  // has happened by the time this returns.
  QTest::keyClicks(editOf(widget), "5");
  EXPECT_EQ(releasing->calls, 1);
  EXPECT_FALSE(watch.expired());  // kept over the notification
  QCoreApplication::processEvents();
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(widget.isNull());  // deactivated with the page
}

TEST_F(AmpPropTest, AFailedPutIsShownOverThePageAndFailsTheApply) {
  auto good = std::make_shared<control::Amp>();
  auto refusing = std::make_shared<control::IAmp>();  // a control without a CycleTime body
  // The order matters: the good control fills the page and is written before the refusing one
  // fails. The write to it is not rolled back.
  open({good, refusing});
  type("30");
  EXPECT_EQ(page->apply(), automation::E_FAIL);
  ASSERT_EQ(boxes.size(), 1u);
  // The box has to be placed over the page's own widget, not over the host's frame.
  EXPECT_EQ(boxes[0].over, page->widget());
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_TRUE(page->isPageDirty());
  std::int32_t cycle = 0;
  AmpClient(good).get_CycleTime(&cycle);
  EXPECT_EQ(cycle, 30);  // written before the failure

  // An object that is no link control fails too, and says so.
  auto other = std::make_shared<automation::PropertyObject>(
      std::vector<automation::PropertyObject::Property>{{"CycleTime", 1, automation::Variant(std::int32_t{10})}});
  // Opens the same page again without a deactivate in between. boxes is not cleared, so the next
  // failure is the second entry.
  open({other});
  // The object has a property called CycleTime with the value 10, but the page does not pick it up
  // by name and the edit stays empty.
  EXPECT_EQ(edit()->text(), "");
  type("40");
  EXPECT_EQ(page->apply(), automation::E_FAIL);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "The object is not a link control.");
  // The property still reads 10 and not 40, so the failed apply wrote nothing by name either.
  EXPECT_EQ(other->value("CycleTime"), automation::Variant(std::int32_t{10}));
}

TEST_F(AmpPropTest, DescribesItselfAndLaysOutItsDialogInDialogUnits) {
  const PageInfo info = page->pageInfo();
  EXPECT_EQ(info.title, "TevH6-Link Control(PRO) Property");
  EXPECT_TRUE(info.helpFile.empty());
  EXPECT_TRUE(info.docString.empty());
  EXPECT_GT(info.size.width(), info.size.height());
  // Before activation there is no edit to take a text from, so apply is answered with an error of
  // its own and not with E_FAIL.
  EXPECT_EQ(page->apply(), automation::E_UNEXPECTED);  // not active

  open({std::make_shared<control::Amp>()});
  AmpPropWidget* w = page->widget();
  EXPECT_EQ(w->parentWidget(), &frame);
  EXPECT_EQ(w->pos(), QPoint(10, 10));
  // The expected size is the one announced by pageInfo, not the 200 by 100 of the rectangle given
  // to activate. Only the position comes from that rectangle.
  EXPECT_EQ(w->size(), info.size);
  const auto labels = w->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "CycleTime : ");
  EXPECT_EQ(labels[0]->geometry(), w->toPixels(AmpPropWidget::kLabelUnits));
  EXPECT_EQ(edit()->geometry(), w->toPixels(AmpPropWidget::kEditUnits));
  // The label must end before the edit begins, whatever pixel size the dialog units turn into.
  EXPECT_LT(labels[0]->geometry().right(), edit()->geometry().left());

  ASSERT_EQ(page->move(QRect(30, 40, 10, 10)), S_OK);
  EXPECT_EQ(w->pos(), QPoint(30, 40));
  ASSERT_EQ(page->show(false), S_OK);
  // isHidden looks at the widget's own flag. isVisible would be false anyway, because the frame is
  // not shown in this test.
  EXPECT_TRUE(w->isHidden());
  ASSERT_EQ(page->deactivate(), S_OK);
  EXPECT_EQ(page->widget(), nullptr);
  // The widget has to be gone when deactivate returns, without the event loop running first.
  EXPECT_TRUE(frame.findChildren<AmpPropWidget*>().isEmpty());
}

// What apply does with the edit's text: the value it puts into CycleTime, or
// the message it refuses the text with (and CycleTime keeps its 20).
struct TextCase {
  const char* name;
  const char* text;
  // The CycleTime read back afterwards: the new value, or the initial 20 when the text was
  // refused.
  std::int32_t applied;
  const char* refusal = nullptr;
};

// Blanks and tabs around a number are dropped, but a refusal quotes the text as typed, so " - "
// keeps its blanks in the message. Numbers too large for 64 bits are still numbers and get the
// range message.
const TextCase kTextCases[] = {
    {"blanks_around", " 7 ", 7},
    {"plain", "7", 7},
    {"tab_before", "\t7", 7},
    {"tab_after", "7\t", 7},
    {"plus_sign", "+7", 7},
    {"largest_with_blanks_around", " 1000 ", 1000},
    {"zero", "0", 20, kRangeMessage},
    {"one_over_the_largest", "1001", 20, kRangeMessage},
    {"beyond_64_bits", "99999999999999999999", 20, kRangeMessage},
    {"below_64_bits", "-99999999999999999999", 20, kRangeMessage},
    {"letters", "abc", 20, "CycleTime must be a whole number of milliseconds, not \"abc\"."},
    {"digit_then_letter", "7x", 20, "CycleTime must be a whole number of milliseconds, not \"7x\"."},
    {"fraction", "7.5", 20, "CycleTime must be a whole number of milliseconds, not \"7.5\"."},
    {"blank_inside", "7 0", 20, "CycleTime must be a whole number of milliseconds, not \"7 0\"."},
    {"sign_alone", " - ", 20, "CycleTime must be a whole number of milliseconds, not \" - \"."},
    {"empty", "", 20, "CycleTime must be a whole number of milliseconds, not \"\"."},
    {"blank", " ", 20, "CycleTime must be a whole number of milliseconds, not \" \"."},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Runs the model without a widget, so texts reach apply exactly as written, with no line edit in
// between.
class AmpPropText : public ::testing::TestWithParam<TextCase> {};

TEST_P(AmpPropText, IsAppliedAsAWholeNumberOrRefusedForWhatIsWrong) {
  const TextCase& c = GetParam();
  auto amp = std::make_shared<control::Amp>();
  AmpClient client(amp);
  ASSERT_EQ(client.put_CycleTime(20), S_OK);
  AmpPropModel model;
  model.setObjects({amp});
  // Takes the place of an edit. Without it the check that a successful apply clears the dirty flag
  // could pass with nothing done.
  model.markDirty();
  const AmpPropModel::ApplyResult result = model.apply(c.text);
  if (c.refusal) {
    EXPECT_EQ(result.hr, automation::E_FAIL);
    // The model returns the message to its caller, and the page is what puts it into a box.
    EXPECT_EQ(result.error, c.refusal);
    EXPECT_TRUE(model.dirty());
  } else {
    EXPECT_EQ(result.hr, S_OK) << result.error;
    EXPECT_FALSE(model.dirty());
  }
  std::int32_t cycle = 0;
  client.get_CycleTime(&cycle);
  EXPECT_EQ(cycle, c.applied);
}

INSTANTIATE_TEST_SUITE_P(Edit, AmpPropText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// nullopt stands for a text that is no whole number. A number outside the limits of CycleTime
// still has a value here.
struct ParseCase {
  const char* text;
  std::optional<std::int64_t> value;
};

class AmpPropNumbers : public ::testing::TestWithParam<ParseCase> {};

// The limits 1 to 1000 are not the parser's business: "-5" gives -5 and apply refuses it
// afterwards.
TEST_P(AmpPropNumbers, ReadTheTextAsAWholeNumberOrNothing) {
  EXPECT_EQ(AmpPropModel::parseWholeNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Values beyond 64 bits are clamped to these ends: "99999999999999999999" gives the same result as
// "9223372036854775807". Both lie far outside 1 to 1000, so apply still answers with the range
// message.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// A single sign may precede the digits: "+7" is 7, while "-" and "+-1" are nothing. Blanks count
// as padding at the ends only, so "12 " is 12 but "1 2" is nothing.
INSTANTIATE_TEST_SUITE_P(
    Edit, AmpPropNumbers,
    ::testing::Values(ParseCase{"20", 20}, ParseCase{"  12", 12}, ParseCase{"12 ", 12}, ParseCase{"\t12\t", 12},
                      ParseCase{"+7", 7}, ParseCase{"-5", -5}, ParseCase{"2147483648", 2147483648},
                      ParseCase{"9223372036854775807", kInt64Max}, ParseCase{"-9223372036854775808", kInt64Min},
                      ParseCase{"99999999999999999999", kInt64Max}, ParseCase{"-99999999999999999999", kInt64Min},
                      ParseCase{"1.5", std::nullopt}, ParseCase{"abc", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{"+-1", std::nullopt}, ParseCase{"1 2", std::nullopt}, ParseCase{"", std::nullopt},
                      ParseCase{" ", std::nullopt}));

}  // namespace
}  // namespace tev::link::ampprop
