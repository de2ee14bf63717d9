// The property page AmpProp on the offscreen platform: it shows the control's
// CycleTime, turns dirty when edited, and applies the text as a signed number
// to every control it was given; failures are shown over the page.

#include "link/ampprop/amp_prop.h"

#include <gtest/gtest.h>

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

class CountingSite : public PropertyPageSite {
 public:
  void onPageDirty() override { ++dirtyCalls; }
  int dirtyCalls = 0;
};

class AmpPropTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "tev_ampprop_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  AmpPropTest() {
    page->setPageSite(site);
    page->setErrorBox([this](QWidget* over, const QString& title, const QString& text) {
      boxes.push_back({over, title, text});
    });
  }

  // Opens the page on `objects` inside the host's frame.
  void open(std::vector<std::shared_ptr<automation::IDispatch>> objects) {
    ASSERT_EQ(page->setObjects(std::move(objects)), S_OK);
    ASSERT_EQ(page->activate(&frame, QRect(10, 10, 200, 100)), S_OK);
    ASSERT_NE(page->widget(), nullptr);
  }

  QLineEdit* edit() const { return editOf(page->widget()); }
  static QLineEdit* editOf(QWidget* widget) { return widget->findChild<QLineEdit*>(AmpPropWidget::kEditName); }

  void type(const QString& text) {
    edit()->clear();
    QTest::keyClicks(edit(), text);
  }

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

struct PageCase {
  const char* name;
  std::int32_t cycleTime;  // the control's value when the page opens
  const char* typed;       // nullptr: nothing typed
  std::int32_t applied;    // CycleTime after apply
  bool refused = false;    // the apply fails with the range message, nothing written
};

// The cycle is refused outside 1 to 1000 ms; text that is no number reads 0.
const PageCase kPageCases[] = {
    {"shows_20", 20, nullptr, 20},
    {"applies_50", 20, "50", 50},
    {"applies_the_least_1", 20, "1", 1},
    {"applies_the_largest_1000", 20, "1000", 1000},
    {"refuses_0", 20, "0", 20, true},
    {"refuses_1001", 20, "1001", 20, true},
    {"refuses_minus_5", 20, "-5", 20, true},
    {"refuses_beyond_32_bits", 20, "2147483648", 20, true},
    {"refuses_letters_read_as_0", 20, "abc", 20, true},
    {"refuses_digits_then_letters_read_as_0", 20, "12ab", 20, true},
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class AmpPropPage : public AmpPropTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(AmpPropPage, ShowsCycleTimeAndAppliesTheTypedNumberLeavingBaudRate) {
  const PageCase& c = GetParam();
  auto amp = std::make_shared<control::Amp>();
  AmpClient client(amp);
  ASSERT_EQ(client.put_CycleTime(c.cycleTime), S_OK);
  ASSERT_EQ(client.put_BaudRate(9600), S_OK);
  open({amp});
  EXPECT_EQ(edit()->text(), QString::number(c.cycleTime));
  EXPECT_FALSE(page->isPageDirty());
  EXPECT_EQ(site->dirtyCalls, 0);

  if (c.typed) {
    type(c.typed);
    EXPECT_TRUE(page->isPageDirty());
    EXPECT_GT(site->dirtyCalls, 0);
  }
  if (c.refused) {
    EXPECT_EQ(page->apply(), automation::E_FAIL);
    EXPECT_TRUE(page->isPageDirty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, "CycleTime must be from 1 to 1000 ms.");
  } else {
    ASSERT_EQ(page->apply(), S_OK);
    EXPECT_FALSE(page->isPageDirty());
    EXPECT_TRUE(boxes.empty());
  }
  std::int32_t cycle = 0;
  std::int32_t baud = 0;
  client.get_CycleTime(&cycle);
  client.get_BaudRate(&baud);
  EXPECT_EQ(cycle, c.applied);
  EXPECT_EQ(baud, 9600);
}

INSTANTIATE_TEST_SUITE_P(Part, AmpPropPage, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmpPropTest, AppliesToEveryControlItWasGiven) {
  auto first = std::make_shared<control::Amp>();
  auto second = std::make_shared<control::Amp>();
  AmpClient(second).put_CycleTime(99);
  open({first, second});
  EXPECT_EQ(edit()->text(), "10");  // the first control fills the page
  type("15");
  ASSERT_EQ(page->apply(), S_OK);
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
  class ReleasingSite : public PropertyPageSite {
   public:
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
  const QPointer<AmpPropWidget> widget = page->widget();
  releasing->held = std::move(page);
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
  open({good, refusing});
  type("30");
  EXPECT_EQ(page->apply(), automation::E_FAIL);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].over, page->widget());
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_TRUE(page->isPageDirty());
  std::int32_t cycle = 0;
  AmpClient(good).get_CycleTime(&cycle);
  EXPECT_EQ(cycle, 30);  // written before the failure

  // An object that is no link control fails too, and says so.
  auto other = std::make_shared<automation::PropertyObject>(
      std::vector<automation::PropertyObject::Property>{{"CycleTime", 1, automation::Variant(std::int32_t{10})}});
  open({other});
  EXPECT_EQ(edit()->text(), "");
  type("40");
  EXPECT_EQ(page->apply(), automation::E_FAIL);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "The object is not a link control.");
  EXPECT_EQ(other->value("CycleTime"), automation::Variant(std::int32_t{10}));
}

TEST_F(AmpPropTest, DescribesItselfAndLaysOutItsDialogInDialogUnits) {
  const PageInfo info = page->pageInfo();
  EXPECT_EQ(info.title, "TevH6-Link Control(PRO) Property");
  EXPECT_TRUE(info.helpFile.empty());
  EXPECT_TRUE(info.docString.empty());
  EXPECT_GT(info.size.width(), info.size.height());
  EXPECT_EQ(page->apply(), automation::E_UNEXPECTED);  // not active

  open({std::make_shared<control::Amp>()});
  AmpPropWidget* w = page->widget();
  EXPECT_EQ(w->parentWidget(), &frame);
  EXPECT_EQ(w->pos(), QPoint(10, 10));
  EXPECT_EQ(w->size(), info.size);
  const auto labels = w->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "CycleTime : ");
  EXPECT_EQ(labels[0]->geometry(), w->toPixels(AmpPropWidget::kLabelUnits));
  EXPECT_EQ(edit()->geometry(), w->toPixels(AmpPropWidget::kEditUnits));
  EXPECT_LT(labels[0]->geometry().right(), edit()->geometry().left());

  ASSERT_EQ(page->move(QRect(30, 40, 10, 10)), S_OK);
  EXPECT_EQ(w->pos(), QPoint(30, 40));
  ASSERT_EQ(page->show(false), S_OK);
  EXPECT_TRUE(w->isHidden());
  ASSERT_EQ(page->deactivate(), S_OK);
  EXPECT_EQ(page->widget(), nullptr);
  EXPECT_TRUE(frame.findChildren<AmpPropWidget*>().isEmpty());
}

struct ParseCase {
  const char* text;
  std::int32_t value;
};

class AmpPropNumbers : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AmpPropNumbers, ReadTheTextAsASignedIntegerOrZero) {
  EXPECT_EQ(AmpPropModel::parseSigned(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Edit, AmpPropNumbers,
                         ::testing::Values(ParseCase{"20", 20}, ParseCase{"  12", 12}, ParseCase{"+7", 7},
                                           ParseCase{"-5", -5}, ParseCase{"2147483647", 2147483647},
                                           ParseCase{"-2147483648", -2147483647 - 1}, ParseCase{"2147483648", 0},
                                           ParseCase{"99999999999999999999", 0}, ParseCase{"12 ", 0},
                                           ParseCase{"1.5", 0}, ParseCase{"abc", 0}, ParseCase{"-", 0},
                                           ParseCase{"", 0}));

}  // namespace
}  // namespace tev::link::ampprop
