/*
 * Tests calls that reach an object's members by name or by number, with arguments and results
 * carried as Variants. A sample class describes its interface, binds its methods to that
 * description in a dispatch table, and is then called either through IDispatch directly or through
 * DispatchClient. On the direct path the caller passes references for outputs and a separate
 * pointer for the return value; the client does this on the caller's behalf. Outcomes come back as
 * HResult codes, with the message and the index of the offending argument in an InvokeError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/automation/dispatch_client.h"
#include "platform/automation/dispatch_table.h"

namespace tev::automation {
namespace {

// The underlying type is fixed at 32 bits to match the I4 parameters that carry it.
enum class Mode : std::int32_t { Off = 0, Slow = 1, Fast = 2 };

constexpr Guid kIidGauge = guid("{6B1D0F2E-3C41-4E0A-9D57-0A1B2C3D4E5F}");

// The numbers are the dispids that the tests call by, so changing one breaks them. A property
// yields a get and a put member under the same number. Missing is declared here but never bound by
// Gauge, which the test of unbound members relies on.
InterfaceDesc gaugeInterface() {
  return InterfaceBuilder("IGauge", kIidGauge, "IGauge Interface")
      .property("Value", 1, VarType::I4)
      .property("Label", 2, VarType::BStr)
      .method("Scale", 10, {in("factor", VarType::I2), retval("result", VarType::I4)})
      .method("Split", 11,
              {in("value", VarType::I4), out("high", VarType::I2), out("low", VarType::I2),
               retval("ok", VarType::Bool)})
      .method("Describe", 12, {in("prefix", VarType::BStr), inOut("counter", VarType::I4), retval("text", VarType::BStr)})
      .method("Reset", 13, {})
      .method("SetMode", 14, {in("mode", VarType::I4, "MODE"), retval("previous", VarType::I4, "MODE")})
      .method("Throw", 15, {in("kind", VarType::I4)})
      .method("PartlyFail", 16, {out("code", VarType::I4)})
      .method("Missing", 17, {})
      .build();
}

class Gauge : public DispatchObject<Gauge> {
 public:
  // The table is built once, on the first call, and shared by all Gauge objects. Names must match
  // gaugeInterface(), as a mismatch is recorded in problems() and does not stop the build.
  static const DispatchTable<Gauge>& dispatchTable() {
    static const auto table = DispatchTable<Gauge>(gaugeInterface())
                                  .getter("Value", &Gauge::getValue)
                                  .setter("Value", &Gauge::setValue)
                                  .getter("Label", &Gauge::getLabel)
                                  .setter("Label", &Gauge::setLabel)
                                  .method("Scale", &Gauge::scale)
                                  .method("Split", &Gauge::split)
                                  .method("Describe", &Gauge::describe)
                                  .method("Reset", &Gauge::reset)
                                  .method("SetMode", &Gauge::setMode)
                                  .method("Throw", &Gauge::throwSomething)
                                  .method("PartlyFail", &Gauge::partlyFail);
    return table;
  }

  HResult getValue(std::int32_t* v) const {
    *v = value_;
    return S_OK;
  }
  // Refuses a negative number before touching the stored value, so a failed put changes nothing.
  // The description set here is what the caller finds in its error message.
  HResult setValue(std::int32_t v) {
    if (v < 0) {
      setErrorDescription("Value must not be negative.");
      return E_INVALIDARG;
    }
    value_ = v;
    return S_OK;
  }
  HResult getLabel(std::u16string* v) const {
    *v = label_;
    return S_OK;
  }
  HResult setLabel(const std::u16string& v) {
    label_ = v;
    return S_OK;
  }
  // The factor is 16 bits wide while the result is 32, so 40000 is refused as an argument, though
  // it would be a valid result.
  HResult scale(std::int16_t factor, std::int32_t* result) {
    *result = value_ * factor;
    return S_OK;
  }
  // Splits a number into its 16-bit halves: 0x00020003 gives 2 and 3. With two outputs and a
  // return value it covers all three ways back to the caller.
  HResult split(std::int32_t v, std::int16_t* high, std::int16_t* low, bool* ok) {
    *high = static_cast<std::int16_t>(v >> 16);
    *low = static_cast<std::int16_t>(v & 0xFFFF);
    *ok = true;
    return S_OK;
  }
  // The counter is read and written through one pointer, which makes it in-out. The text ends in a
  // single digit, so the raised counter must lie between 0 and 9: prefix n with counter 4 gives
  // n#5.
  HResult describe(std::u16string prefix, std::int32_t* counter, std::u16string* text) {
    ++*counter;
    *text = prefix + u"#" + std::u16string(1, static_cast<char16_t>(u'0' + *counter));
    return S_OK;
  }
  // Returns nothing, which the caller sees as S_OK.
  void reset() {
    // A description left by a member that succeeds is no failure's.
    setErrorDescription("left behind");
    value_ = 0;
  }
  HResult setMode(Mode mode, Mode* previous) {
    *previous = mode_;
    mode_ = mode;
    return S_OK;
  }
  // Kind 1 throws the one exception that has a result code of its own; other kinds throw a general
  // error carrying a text.
  HResult throwSomething(std::int32_t kind) {
    if (kind == 1) throw std::bad_alloc();
    throw std::runtime_error("broken");
  }
  // Sets its output and then fails without a description; two tests depend on that combination.
  HResult partlyFail(std::int32_t* code) {
    *code = -7;
    return E_OUTOFMEMORY;
  }

  // Tests calculate with this start value: Scale by 4 gives 12, and by 5 gives 15.
  std::int32_t value_ = 3;
  std::u16string label_ = u"gauge";
  Mode mode_ = Mode::Off;
};

class DispatchTest : public testing::Test {
 protected:
  std::shared_ptr<Gauge> gauge = std::make_shared<Gauge>();
  // The same object seen through the interface. Tests call through this one and use gauge to look
  // at the fields directly.
  std::shared_ptr<IDispatch> object = gauge;
};

TEST_F(DispatchTest, NamesInAnyCaseAndDispidsReachTheSameMember) {
  for (const char* name : {"Scale", "scale", "SCALE", "sCaLe"}) {
    const auto [hr, dispid] = object->idsOfNames(name);
    EXPECT_EQ(hr, S_OK) << name;
    EXPECT_EQ(dispid, 10) << name;
  }
  DispatchClient byName(object);
  DispatchClient byId(object);
  std::int32_t viaName = 0;
  std::int32_t viaId = 0;
  // The pointer after the name receives the return value; the member's own arguments follow it.
  EXPECT_EQ(byName.method("SCALE", &viaName, std::int16_t{4}), S_OK);
  EXPECT_EQ(byId.method(10, &viaId, std::int16_t{4}), S_OK);
  EXPECT_EQ(viaName, 12);
  EXPECT_EQ(viaId, 12);
  // A prefix of a name is not a match.
  EXPECT_EQ(object->idsOfNames("Scal").first, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object->idsOfNames("Scal").second, DISPID_UNKNOWN);
}

TEST_F(DispatchTest, WrongArgumentCountIsRefused) {
  std::vector<Variant> none;
  std::vector<Variant> two{Variant(1), Variant(2)};
  Variant result;
  InvokeError error;
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, none, &result, &error), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, two, &result, &error), DISP_E_BADPARAMCOUNT);
  EXPECT_NE(error.message.find("takes 1"), std::string::npos) << error.message;
  // The retval is not an argument.
  std::vector<Variant> withRetval{Variant(1), Variant::ref(result)};
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, withRetval, &result), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, ArgumentsAreConvertedOrRefused) {
  Variant result;
  InvokeError error;
  // Text that reads as a number is accepted for a 16-bit integer: 5 times the start value 3 gives
  // 15.
  std::vector<Variant> text{Variant(u"5")};
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, text, &result), S_OK);
  EXPECT_EQ(result, Variant(15));

  std::vector<Variant> word{Variant(u"five")};
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, word, &result, &error), DISP_E_TYPEMISMATCH);
  // The index counts from zero, so this is the first argument.
  EXPECT_EQ(error.argIndex, 0);

  // Above 32767, the largest value of the 16-bit factor. The type is convertible but the value
  // does not fit, hence a code other than the mismatch above.
  std::vector<Variant> tooBig{Variant(40000)};
  EXPECT_EQ(object->invoke(10, InvokeKind::Method, tooBig, &result), DISP_E_OVERFLOW);

  // The second argument of Describe is in-out: a value in its place is refused.
  std::vector<Variant> byValue{Variant(u"p"), Variant(1)};
  EXPECT_EQ(object->invoke(12, InvokeKind::Method, byValue, &result, &error), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(error.argIndex, 1);
  // ... and so is an in-out reference whose value does not convert.
  Variant bad(u"x");
  std::vector<Variant> badRef{Variant(u"p"), Variant::ref(bad)};
  EXPECT_EQ(object->invoke(12, InvokeKind::Method, badRef, &result), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, OutAndRetvalParametersComeBack) {
  Variant high;
  Variant low(u"junk");  // a pure output need not convert
  Variant ok;
  std::vector<Variant> args{Variant(0x00020003), Variant::ref(high), Variant::ref(low)};
  EXPECT_EQ(object->invoke(11, InvokeKind::Method, args, &ok), S_OK);
  EXPECT_EQ(high, Variant(std::int16_t{2}));
  EXPECT_EQ(low, Variant(std::int16_t{3}));
  EXPECT_EQ(ok, Variant(true));

  // Narrower than the declared 32-bit parameter: it is converted on the way in, and the raised
  // value is written back over it.
  Variant counter(std::int16_t{4});
  Variant text;
  std::vector<Variant> inout{Variant(u"n"), Variant::ref(counter)};
  EXPECT_EQ(object->invoke(12, InvokeKind::Method, inout, &text), S_OK);
  EXPECT_EQ(counter, Variant(5));
  EXPECT_EQ(text, Variant(u"n#5"));

  // Without a result the retval is dropped, outputs still arrive.
  EXPECT_EQ(object->invoke(12, InvokeKind::Method, inout), S_OK);
  // The argument list still refers to the same counter, which stood at 5 after the first call.
  EXPECT_EQ(counter, Variant(6));
}

TEST_F(DispatchTest, OutputsAreWrittenEvenWhenTheMemberFails) {
  Variant code(1);
  std::vector<Variant> args{Variant::ref(code)};
  EXPECT_EQ(object->invoke(16, InvokeKind::Method, args), E_OUTOFMEMORY);
  // The old value 1 has been replaced, so a caller may find changed outputs after a failed call.
  EXPECT_EQ(code, Variant(-7));
}

TEST_F(DispatchTest, PropertiesGetAndPut) {
  DispatchClient client(object);
  Variant v;
  EXPECT_EQ(client.get("value", v), S_OK);
  EXPECT_EQ(v, Variant(3));
  EXPECT_EQ(client.put("Value", Variant(std::int16_t{11})), S_OK);
  EXPECT_EQ(gauge->value_, 11);
  // Three UTF-8 bytes become a single UTF-16 unit in the label, and the typed get below turns it
  // back into the same three bytes.
  EXPECT_EQ(client.put(2, Variant::fromUtf8("\xE6\x96\x87")), S_OK);
  EXPECT_EQ(gauge->label_, u"\u6587");
  std::string label;
  EXPECT_EQ(client.get(2, &label), S_OK);
  EXPECT_EQ(label, "\xE6\x96\x87");
  // A get is not a put, and a property is not a method.
  std::vector<Variant> none;
  // A member is looked up by number and kind together: 1 exists only as a property, 13 only as a
  // method.
  EXPECT_EQ(object->invoke(1, InvokeKind::Method, none), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object->invoke(13, InvokeKind::PropertyGet, none), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(object->invoke(999, InvokeKind::Method, none), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, EnumerationsCrossAsIntegers) {
  DispatchClient client(object);
  Mode previous = Mode::Fast;
  EXPECT_EQ(client.method("SetMode", &previous, Mode::Slow), S_OK);
  EXPECT_EQ(previous, Mode::Off);
  std::int32_t raw = -1;
  // The same member called with plain integers. The 2 is Fast, and raw receives 1, the Slow set by
  // the call before.
  EXPECT_EQ(client.method("SetMode", &raw, 2), S_OK);
  EXPECT_EQ(raw, 1);
  EXPECT_EQ(gauge->mode_, Mode::Fast);
}

TEST_F(DispatchTest, HandlerExceptionsBecomeResults) {
  DispatchClient client(object);
  EXPECT_EQ(client.method("Throw", nullptr, 1), E_OUTOFMEMORY);
  // An exception of another type becomes a general failure, and its text must reach the caller's
  // message.
  EXPECT_EQ(client.method("Throw", nullptr, 2), E_FAIL);
  EXPECT_NE(client.lastMessage().find("broken"), std::string::npos) << client.lastMessage();
}

TEST_F(DispatchTest, AFailedMemberTellsItsCallerWhy) {
  DispatchClient client(object);
  EXPECT_EQ(client.put("Value", Variant(std::int32_t{-1})), E_INVALIDARG);
  EXPECT_EQ(client.lastError().message, "Value must not be negative.");
  EXPECT_EQ(gauge->value_, 3);
  // The description goes with its call: a call that succeeds, and a failure
  // without one after a success that set one, read none.
  EXPECT_EQ(client.put("Value", Variant(std::int32_t{4})), S_OK);
  EXPECT_EQ(client.lastError().message, "");
  // Reset succeeds but leaves a description behind, which must not show up here or in the failing
  // call below.
  EXPECT_EQ(client.method("Reset", nullptr), S_OK);
  EXPECT_EQ(client.lastError().message, "");
  Variant code(0);
  std::vector<Variant> args{Variant::ref(code)};
  InvokeError error;
  // PartlyFail sets no description, so a text found here could only come from an earlier call.
  EXPECT_EQ(object->invoke(16, InvokeKind::Method, args, nullptr, &error), E_OUTOFMEMORY);
  EXPECT_EQ(error.message, "");
}

TEST_F(DispatchTest, TypeInfoListsMembersInInterfaceOrder) {
  const InterfaceDesc* desc = object->typeInfo();
  ASSERT_NE(desc, nullptr);
  std::vector<std::string> order;
  for (const auto& m : desc->members) order.push_back(m.name + "/" + invokeKindName(m.kind));
  const std::vector<std::string> expected{
      "Value/property get", "Value/property put", "Label/property get", "Label/property put", "Scale/method",
      "Split/method",       "Describe/method",    "Reset/method",       "SetMode/method",     "Throw/method",
      "PartlyFail/method",  "Missing/method"};
  EXPECT_EQ(order, expected);
  const MemberDesc* split = desc->find(11, InvokeKind::Method);
  ASSERT_NE(split, nullptr);
  // Comparing pointers shows that both lookups lead to the same entry and not to equal copies.
  EXPECT_EQ(split, desc->findByName("SPLIT"));
  // Split declares four parameters; the retval is not counted.
  EXPECT_EQ(split->argumentCount(), 3u);
  ASSERT_NE(split->retvalParam(), nullptr);
  EXPECT_EQ(split->retvalParam()->name, "ok");
  // Value has two entries under one name, and the search by name returns the get.
  EXPECT_EQ(desc->findByName("value")->kind, InvokeKind::PropertyGet);
}

TEST_F(DispatchTest, UnboundMembersAreListedAndNotImplemented) {
  const auto problems = Gauge::dispatchTable().problems();
  // Exactly one problem also proves that the other members were bound without complaint.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Missing"), std::string::npos);
  std::vector<Variant> none;
  EXPECT_EQ(object->invoke(17, InvokeKind::Method, none), E_NOTIMPL);
}

// Handlers that disagree with the interface in three ways: a parameter too many for Reset, a
// 32-bit factor where Scale has 16 bits, and an input taken through a pointer.
struct Misfit {
  HResult wrongCount(std::int16_t) { return S_OK; }
  HResult wrongType(std::int32_t, std::int32_t*) { return S_OK; }
  HResult inAsPointer(std::int16_t*, std::int32_t*) { return S_OK; }
};

TEST(DispatchTableBinding, SignaturesThatDoNotFitAreReported) {
  DispatchTable<Misfit> table(gaugeInterface());
  // Bad bindings do not break the chain; they are collected, so one pass reports them all.
  table.method("Reset", &Misfit::wrongCount)
      .method("Scale", &Misfit::wrongType)
      .bind(10, InvokeKind::Method, &Misfit::inAsPointer)
      .method("NoSuchMember", &Misfit::wrongCount);
  std::string all;
  for (const auto& p : table.problems()) all += p + "\n";
  EXPECT_NE(all.find("IGauge.Reset (method): the handler takes 1 parameters, the member 0"), std::string::npos) << all;
  EXPECT_NE(all.find("IGauge.Scale (method): parameter 1 (factor)"), std::string::npos) << all;
  EXPECT_NE(all.find("no method named NoSuchMember"), std::string::npos) << all;
  Misfit m;
  std::vector<Variant> args{Variant(1)};
  // A handler that does not fit is not bound, so the call ends as for an unbound member and never
  // reaches it with wrong arguments.
  EXPECT_EQ(table.invoke(m, 10, InvokeKind::Method, args, nullptr, nullptr), E_NOTIMPL);
}

TEST_F(DispatchTest, ClientReadsOutputsBackIntoItsArguments) {
  DispatchClient client(object);
  // Empty places stand for the two outputs. The client passes them on as references, which a
  // caller of invoke must do by hand.
  std::vector<Variant> args{Variant(0x7FFF0001), Variant(), Variant()};
  Variant ok;
  EXPECT_EQ(client.call("Split", args, &ok), S_OK);
  EXPECT_EQ(args[1], Variant(std::int16_t{0x7FFF}));
  EXPECT_EQ(args[2], Variant(std::int16_t{1}));
  EXPECT_EQ(ok, Variant(true));

  // Typed: pointers are outputs and are converted back to their own types.
  std::int32_t high = 0;
  Variant low;
  bool done = false;
  // The two 16-bit halves, 5 and 6, go into a 32-bit integer and a Variant, so outputs follow the
  // types of the caller's pointers.
  EXPECT_EQ(client.method(11, &done, 0x00050006, &high, &low), S_OK);
  EXPECT_EQ(high, 5);
  EXPECT_EQ(low, Variant(std::int16_t{6}));
  EXPECT_TRUE(done);

  // A narrowing that does not fit is reported.
  std::int16_t small = 0;
  EXPECT_EQ(client.put("Value", Variant(100000)), S_OK);
  // The member itself succeeds with 100000; the failure arises when its result is converted to the
  // caller's 16-bit variable.
  EXPECT_EQ(client.method("Scale", &small, std::int16_t{1}), DISP_E_OVERFLOW);

  std::int32_t counter = 1;
  std::string text;
  // A pointer to a set variable works as in-out: 1 goes in, 2 comes back. Plain narrow strings are
  // accepted both as argument and as result.
  EXPECT_EQ(client.method("Describe", &text, "x", &counter), S_OK);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(text, "x#2");

  EXPECT_EQ(client.method("Nope", nullptr), DISP_E_UNKNOWNNAME);
  // The message names the member that was asked for, which the bare code cannot do.
  EXPECT_NE(client.lastMessage().find("Nope"), std::string::npos);
}

}  // namespace
}  // namespace tev::automation
