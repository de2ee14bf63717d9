/*
 * Checks connection points, which pass a call on to every connected sink, and property objects,
 * whose named values are read and written through IDispatch. The sinks are lambdas wrapped in
 * FunctionSink. The fixture's sinks write to one shared log, so a single comparison shows who was
 * called, in which order and with which first argument. The two halves meet where a property
 * object travels as an event argument and a sink changes it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"
#include "platform/automation/property_object.h"

namespace tev::automation {
namespace {

constexpr Guid kEventsIid = guid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");

class ConnectionPointTest : public testing::Test {
 protected:
  // A sink that logs "<name>:<dispid>:<first argument>" and runs an action.
  std::shared_ptr<IDispatch> sink(std::string name, std::function<void()> action = {}, HResult hr = S_OK) {
    // The name and action are copied because the parameters end with this call, while the log is
    // reached through the fixture.
    return std::make_shared<FunctionSink>([this, name, action, hr](DispId dispid, std::span<Variant> args) {
      log.push_back(name + ":" + std::to_string(dispid) + ":" + (args.empty() ? "" : args[0].utf8()));
      // Logging comes before the action, so a sink that disconnects itself still leaves its entry.
      if (action) action();
      return hr;
    });
  }

  ConnectionPoint point{kEventsIid};
  std::vector<std::string> log;
};

TEST_F(ConnectionPointTest, FiresToEverySinkInOrderOfConnection) {
  ConnectionPoint::Cookie a = 0, b = 0, c = 0;
  ASSERT_EQ(point.advise(sink("a"), &a), S_OK);
  ASSERT_EQ(point.advise(sink("b", {}, E_FAIL), &b), S_OK);  // a failing sink does not stop the others
  ASSERT_EQ(point.advise(sink("c"), &c), S_OK);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // The count of 3 includes b, although b returned E_FAIL.
  EXPECT_EQ(point.fire(2, {Variant(7), Variant(std::int16_t{1})}), 3u);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2:7", "b:2:7", "c:2:7"}));

  EXPECT_EQ(point.unadvise(b), S_OK);
  // A cookie works for one disconnection; using it again is refused and leaves a and c connected.
  EXPECT_EQ(point.unadvise(b), E_INVALIDARG);
  log.clear();
  point.fire(1, {});
  EXPECT_EQ(log, (std::vector<std::string>{"a:1:", "c:1:"}));
  EXPECT_EQ(point.advise(nullptr, &a), E_POINTER);
  // A refused advise also clears the cookie, which until now still held the one for sink a.
  EXPECT_EQ(a, 0u);
}

TEST_F(ConnectionPointTest, SinksMayDisconnectThemselvesAndOthersWhileFiring) {
  ConnectionPoint::Cookie first = 0, second = 0, third = 0, fourth = 0;
  // The cookies are captured by reference because advise fills them only after the lambda has been
  // made.
  point.advise(sink("first", [&] { point.unadvise(first); }), &first);
  point.advise(sink("second", [&] { point.unadvise(third); }), &second);
  point.advise(sink("third"), &third);
  point.advise(sink("fourth", [&] { point.advise(sink("late"), nullptr); }), &fourth);
  point.fire(5, {Variant(u"x")});
  // Third is disconnected before its turn and so is skipped, while late, connected during the
  // firing, has to wait for the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"first:5:x", "second:5:x", "fourth:5:x"}));
  log.clear();
  point.fire(6, {});
  EXPECT_EQ(log, (std::vector<std::string>{"second:6:", "fourth:6:", "late:6:"}));
  // Second, fourth and two late sinks: fourth connects another one in each of the two firings.
  EXPECT_EQ(point.sinkCount(), 4u);
}

// A sink that drops the last other reference to the point (its object let
// go inside a handler): the point lives until the firing returns, and the
// sinks connected at its start are still called unless disconnected first.
TEST(ConnectionPointLifetime, OutlivesTheFiringThatLetsItGo) {
  struct Case {
    const char* name;
    bool disconnectLater;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {"released", false, {"first", "second"}},
      {"released_and_second_disconnected", true, {"first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_shared<ConnectionPoint>(kEventsIid);
    // A weak pointer watches the point without keeping it alive.
    const std::weak_ptr<ConnectionPoint> watch = owned;
    std::vector<std::string> called;
    bool aliveForSecond = false;
    ConnectionPoint::Cookie second = 0;
    owned->advise(std::make_shared<FunctionSink>([&](DispId, std::span<Variant>) {
                    called.push_back("first");
                    // This must come before the reset, which leaves owned empty.
                    if (c.disconnectLater) owned->unadvise(second);
                    owned.reset();
                    return S_OK;
                  }),
                  nullptr);
    owned->advise(std::make_shared<FunctionSink>([&](DispId, std::span<Variant>) {
                    called.push_back("second");
                    aliveForSecond = !watch.expired();
                    return S_OK;
                  }),
                  &second);
    // The first sink empties owned during the firing, so the call goes through a reference. That
    // reference does not hold the point; fire itself has to.
    ConnectionPoint& point = *owned;
    EXPECT_EQ(point.fire(1, {}), c.called.size());
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(aliveForSecond, c.called.size() == 2);
    EXPECT_TRUE(watch.expired());  // gone once the firing returned
  }
}

TEST_F(ConnectionPointTest, EachSinkGetsItsOwnCopyOfTheArguments) {
  point.advise(std::make_shared<FunctionSink>([](DispId, std::span<Variant> args) {
                 args[0] = Variant(u"changed");
                 return S_OK;
               }),
               nullptr);
  point.advise(sink("second"), nullptr);
  point.fire(1, {Variant(u"original")});
  EXPECT_EQ(log, (std::vector<std::string>{"second:1:original"}));
}

TEST(PropertyObject, IsAnEventObjectThatSinksChange) {
  auto event = std::make_shared<PropertyObject>(std::vector<PropertyObject::Property>{
      {"keyCode", 1, Variant(116)}, {"returnValue", 2, Variant(true)}, {"cancelBubble", 3, Variant(false)}});
  ConnectionPoint point(kEventsIid);
  point.advise(std::make_shared<FunctionSink>([](DispId, std::span<Variant> args) {
                 std::shared_ptr<IDispatch> e;
                 // Returning early keeps the client from being built on an argument that is not an
                 // object.
                 if (failed(args[0].as(e)) || !e) return E_INVALIDARG;
                 DispatchClient client(e);
                 std::int32_t key = 0;
                 client.get(client.idOf("KEYCODE").second, &key);
                 if (key == 116) {
                   // Both values need converting: an I2 goes into an I4 property and the text
                   // "False" into a boolean one.
                   client.put("KeyCode", Variant(std::int16_t{0}));
                   client.put("ReturnValue", Variant(u"False"));
                 }
                 return S_OK;
               }),
               nullptr);
  // A copy of this argument still refers to the same object, so what the sink writes can be read
  // from event.
  point.fire(4, {Variant(event)});
  EXPECT_EQ(event->value("keyCode"), Variant(0));  // keeps its type: I4
  EXPECT_EQ(event->value("returnValue"), Variant(false));
  EXPECT_EQ(event->value("cancelBubble"), Variant(false));
}

TEST(PropertyObject, RefusesWhatDoesNotFit) {
  PropertyObject object({{"count", 7, Variant(std::int16_t{1})}, {"anything", 8, Variant()}});
  // The object lives on the stack, so the deleter does nothing; the client is declared later and
  // therefore goes first.
  DispatchClient client(std::shared_ptr<IDispatch>(&object, [](IDispatch*) {}));
  EXPECT_EQ(client.put("count", Variant(u"many")), DISP_E_TYPEMISMATCH);
  // The property began as an I2, which ends at 32767, so 70000 is refused rather than cut off.
  EXPECT_EQ(client.put("count", Variant(70000)), DISP_E_OVERFLOW);
  EXPECT_EQ(client.put("anything", Variant(u"text")), S_OK);
  EXPECT_EQ(object.value("ANYTHING"), Variant(u"text"));
  EXPECT_EQ(client.put("other", Variant(1)), DISP_E_UNKNOWNNAME);
  std::vector<Variant> none;
  EXPECT_EQ(object.invoke(99, InvokeKind::PropertyGet, none), DISP_E_MEMBERNOTFOUND);
  // DISPID 7 exists as count, but a property cannot be called as a method.
  EXPECT_EQ(object.invoke(7, InvokeKind::Method, none), DISP_E_MEMBERNOTFOUND);
}

TEST(PropertyObject, AnExpandableObjectTakesNewNames) {
  // The second argument lets put create names; without it an unknown name gives
  // DISP_E_UNKNOWNNAME, as in the test above.
  auto object = std::make_shared<PropertyObject>(std::vector<PropertyObject::Property>{}, true);
  DispatchClient client(object);
  EXPECT_EQ(client.put("Color", Variant(u"red")), S_OK);
  EXPECT_EQ(client.put("Size", Variant(3)), S_OK);
  EXPECT_EQ(object->value("color"), Variant(u"red"));
  EXPECT_NE(object->idsOfNames("Color").second, object->idsOfNames("Size").second);
  EXPECT_EQ(object->typeInfo()->members.size(), 4u);
}

}  // namespace
}  // namespace tev::automation
