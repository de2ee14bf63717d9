/*
 * Checks the Variant type: its type numbers, its conversions, its text handling and its
 * by-reference form. Most conversions are rows of one table, each run as its own test that
 * compares both the result code and the output. The remaining tests cover what a row cannot
 * express, such as typed access with as() and valueOr(), UTF-8 round trips, and writes through a
 * reference to another Variant.
 */
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/automation/property_object.h"

namespace tev::automation {
namespace {

// The numbers are fixed by Automation's VARENUM, so they must hold whatever the order of the C++
// enum.
TEST(VarType, NumbersAreTheAutomationOnes) {
  EXPECT_EQ(Variant().vt(), 0);
  EXPECT_EQ(Variant(std::int16_t{1}).vt(), 2);
  EXPECT_EQ(Variant(1).vt(), 3);
  EXPECT_EQ(Variant(1.0f).vt(), 4);
  EXPECT_EQ(Variant(1.0).vt(), 5);
  EXPECT_EQ(Variant(u"x").vt(), 8);
  EXPECT_EQ(Variant(std::shared_ptr<IDispatch>()).vt(), 9);
  EXPECT_EQ(Variant(true).vt(), 11);
  Variant target(7);
  const Variant r = Variant::ref(target);
  // 0x400C is the by-reference flag 0x4000 combined with 12, the number for VARIANT. vt() reports
  // the reference itself, while type() looks through it to the I4 inside.
  EXPECT_EQ(r.vt(), 0x400C);
  EXPECT_EQ(r.type(), VarType::I4);
}

struct CoercionCase {
  const char* name;
  Variant from;
  VarType to;
  HResult hr;
  Variant expected;  // when hr is S_OK
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const CoercionCase& c, std::ostream* os) { *os << c.name; }

class Coercion : public testing::TestWithParam<CoercionCase> {};

TEST_P(Coercion, FollowsAutomationRules) {
  const CoercionCase& c = GetParam();
  // A value that no row expects, so a failed conversion that still writes to its output is
  // noticed.
  Variant out(std::int32_t{12345});  // left alone on failure
  const HResult hr = c.from.to(c.to, out);
  // Comparing names instead of numbers makes a failure message readable.
  EXPECT_EQ(hresultName(hr), hresultName(c.hr));
  if (hr == S_OK) {
    EXPECT_EQ(out, c.expected) << out.describe();
  } else {
    EXPECT_EQ(out, Variant(std::int32_t{12345}));
  }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and the string 0.5 gives 0. Range
// is checked after rounding, so 2147483647.5 becomes 2147483648 and overflows I4. True is -1 as a
// number, and any nonzero number is true. Text that is not a number is a type mismatch, while a
// number too large for the target is an overflow. Rows that expect failure leave the last field
// empty because it is not compared.
const CoercionCase kCoercions[] = {
    {"I4ToI2InRange", Variant(-32768), VarType::I2, S_OK, Variant(std::int16_t{-32768})},
    {"I4ToI2TooSmall", Variant(-32769), VarType::I2, DISP_E_OVERFLOW, {}},
    {"I4ToI2TooLarge", Variant(32768), VarType::I2, DISP_E_OVERFLOW, {}},
    {"I2ToI4", Variant(std::int16_t{-5}), VarType::I4, S_OK, Variant(-5)},
    {"EmptyToI4", Variant(), VarType::I4, S_OK, Variant(0)},
    {"EmptyToBStr", Variant(), VarType::BStr, S_OK, Variant(u"")},
    {"EmptyToBool", Variant(), VarType::Bool, S_OK, Variant(false)},
    {"TrueToI2", Variant(true), VarType::I2, S_OK, Variant(std::int16_t{-1})},
    {"FalseToI4", Variant(false), VarType::I4, S_OK, Variant(0)},
    {"NonZeroToBool", Variant(2), VarType::Bool, S_OK, Variant(true)},
    {"ZeroToBool", Variant(0.0), VarType::Bool, S_OK, Variant(false)},
    {"R8RoundsHalfToEvenDown", Variant(2.5), VarType::I4, S_OK, Variant(2)},
    {"R8RoundsHalfToEvenUp", Variant(3.5), VarType::I4, S_OK, Variant(4)},
    {"R8RoundsNegative", Variant(-2.6), VarType::I2, S_OK, Variant(std::int16_t{-3})},
    {"R8BeyondI4", Variant(2147483647.5), VarType::I4, DISP_E_OVERFLOW, {}},
    {"NaNToI4", Variant(std::nan("")), VarType::I4, DISP_E_OVERFLOW, {}},
    {"R8BeyondR4", Variant(1e39), VarType::R4, DISP_E_OVERFLOW, {}},
    {"R4ToR8", Variant(0.5f), VarType::R8, S_OK, Variant(0.5)},
    {"StringToI4", Variant(u" -42 "), VarType::I4, S_OK, Variant(-42)},
    {"StringWithExponentToI4", Variant(u"1.5E3"), VarType::I4, S_OK, Variant(1500)},
    {"StringFractionRounds", Variant(u"0.5"), VarType::I2, S_OK, Variant(std::int16_t{0})},
    {"StringToR8", Variant(u"+0.25"), VarType::R8, S_OK, Variant(0.25)},
    {"StringBeyondI2", Variant(u"40000"), VarType::I2, DISP_E_OVERFLOW, {}},
    {"StringBeyondDouble", Variant(u"1e999"), VarType::R8, DISP_E_OVERFLOW, {}},
    {"WordToI4", Variant(u"twelve"), VarType::I4, DISP_E_TYPEMISMATCH, {}},
    {"EmptyStringToI4", Variant(u""), VarType::I4, DISP_E_TYPEMISMATCH, {}},
    {"HexIsNotDecimal", Variant(u"0x10"), VarType::I4, DISP_E_TYPEMISMATCH, {}},
    {"DoubleSignIsNotANumber", Variant(u"--1"), VarType::I4, DISP_E_TYPEMISMATCH, {}},
    {"TrueWordToBool", Variant(u"tRUE"), VarType::Bool, S_OK, Variant(true)},
    {"FalseWordToI4", Variant(u"False"), VarType::I4, S_OK, Variant(0)},
    {"NumberStringToBool", Variant(u"3"), VarType::Bool, S_OK, Variant(true)},
    {"I4ToBStr", Variant(-7), VarType::BStr, S_OK, Variant(u"-7")},
    {"R8ToBStr", Variant(0.1), VarType::BStr, S_OK, Variant(u"0.1")},
    {"LargeR8ToBStr", Variant(1e20), VarType::BStr, S_OK, Variant(u"1E+20")},
    {"BoolToBStr", Variant(true), VarType::BStr, S_OK, Variant(u"True")},
    {"ObjectToI4", Variant(std::make_shared<PropertyObject>()), VarType::I4, DISP_E_TYPEMISMATCH, {}},
    {"ObjectToBStr", Variant(std::make_shared<PropertyObject>()), VarType::BStr, DISP_E_TYPEMISMATCH, {}},
    {"NumberToObject", Variant(1), VarType::Dispatch, DISP_E_TYPEMISMATCH, {}},
    {"EmptyToObject", Variant(), VarType::Dispatch, S_OK, Variant(std::shared_ptr<IDispatch>())},
    {"StringToEmpty", Variant(u"a"), VarType::Empty, DISP_E_TYPEMISMATCH, {}},
    {"AnythingToVariant", Variant(u"a"), VarType::Variant, S_OK, Variant(u"a")},
};

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Coercion, testing::ValuesIn(kCoercions),
                         [](const testing::TestParamInfo<CoercionCase>& info) { return info.param.name; });

TEST(Variant, ConvertsThroughAReference) {
  Variant target(u"300");
  const Variant r = Variant::ref(target);
  std::int16_t v = 0;
  EXPECT_EQ(r.as(v), S_OK);
  EXPECT_EQ(v, 300);
  Variant out;
  EXPECT_EQ(r.to(VarType::I4, out), S_OK);
  EXPECT_EQ(out, Variant(300));
  // The conversion yields a plain value that no longer refers to target.
  EXPECT_FALSE(out.isByRef());
}

TEST(Variant, TypedAccessLeavesTheTargetAloneOnFailure) {
  std::int16_t v = 99;
  // 70000 is above the I2 maximum of 32767, so v keeps its 99 and valueOr() below returns its
  // fallback.
  EXPECT_EQ(Variant(70000).as(v), DISP_E_OVERFLOW);
  EXPECT_EQ(v, 99);
  EXPECT_EQ(Variant(70000).valueOr(std::int16_t{5}), 5);
  enum class Code : std::int32_t { Ok = 0, Ng = -1 };
  Code c = Code::Ok;
  // An enum is read through its number: the text -1 becomes the integer -1, which is Code::Ng.
  EXPECT_EQ(Variant(u"-1").as(c), S_OK);
  EXPECT_EQ(c, Code::Ng);
}

TEST(BStr, RoundTripsJapaneseThroughUtf8) {
  const std::string utf8 = "\xE3\x83\xA1\xE3\x82\xBD\xE3\x83\x83\xE3\x83\x89 OpenPort \xF0\x9F\x98\x80";  // メソッド ... 😀
  const Variant v = Variant::fromUtf8(utf8);
  // An assertion, since get() returns a pointer that the next line dereferences.
  ASSERT_EQ(v.type(), VarType::BStr);
  const std::u16string& text = *v.get<std::u16string>();
  EXPECT_EQ(text.substr(0, 4), u"\u30E1\u30BD\u30C3\u30C9");
  // Four katakana, the ten characters of OpenPort with a space on each side, and two units for the
  // emoji.
  EXPECT_EQ(text.size(), 4u + 10u + 2u);  // the emoji is a surrogate pair
  EXPECT_EQ(v.utf8(), utf8);
}

TEST(BStr, KeepsEmbeddedNul) {
  // The length is given because a constructor taking only the pointer would stop at the NUL and
  // keep two characters.
  const std::u16string withNul(u"AB\0CD", 5);
  const Variant v(withNul);
  EXPECT_EQ(v.get<std::u16string>()->size(), 5u);
  const std::string utf8 = v.utf8();
  EXPECT_EQ(utf8, std::string("AB\0CD", 5));
  EXPECT_EQ(Variant::fromUtf8(utf8), v);
}

TEST(BStr, ReplacesIllFormedText) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(Variant::fromUtf8("a\xFF" "b"), Variant(u"a\uFFFDb"));
  // The first two bytes of a three-byte sequence give one replacement character, not one for each
  // byte.
  EXPECT_EQ(Variant::fromUtf8("\xE3\x83"), Variant(u"\uFFFD"));
  // A high surrogate with no partner has no UTF-8 form, so it is written as EF BF BD, the encoding
  // of U+FFFD.
  EXPECT_EQ(Variant(std::u16string(1, char16_t{0xD800})).utf8(), "\xEF\xBF\xBD");
}

TEST(ByRef, WritesThroughToTheCallersVariant) {
  Variant target(std::int16_t{1});
  Variant r = Variant::ref(target);
  // The target held an I2 and now holds a string: a write through a reference replaces the type as
  // well and does not coerce to the old one.
  r.setThrough(Variant(u"written"));
  EXPECT_EQ(target, Variant(u"written"));
  EXPECT_TRUE(r.isByRef());
  EXPECT_EQ(r.deref(), Variant(u"written"));

  // A reference to a reference points at the final target.
  Variant rr = Variant::ref(r);
  // r still refers to target, so the write passes through both references and r itself is not
  // overwritten.
  rr.setThrough(Variant(5));
  EXPECT_EQ(target, Variant(5));

  // Storing a reference through a reference stores the value, not a chain.
  Variant other(9);
  r.setThrough(Variant::ref(other));
  EXPECT_EQ(target, Variant(9));
  EXPECT_FALSE(target.isByRef());

  // Without a reference the variant itself changes.
  Variant plain(1);
  plain.setThrough(Variant(2));
  EXPECT_EQ(plain, Variant(2));
}

}  // namespace
}  // namespace tev::automation
