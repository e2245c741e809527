// Values and arrays as the records hold them: conversions, exact type codes, checked access.
#include "params/bounded_array.h"
#include "params/variant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ignova {
namespace {

// Runs the function and turns a thrown Error into its number, or gives 0 when nothing is thrown.
// Exceptions of other types pass through and fail the test.
int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

// Exact comparison works because the expected values have exact binary forms. True becomes -1, a
// byte of 200 stays positive, and texts may have a decimal comma and outer spaces.
TEST(VariantConversions, Numbers) {
  struct Case {
    Variant value;
    double number;
  };
  const Case cases[] = {
      {Variant(), 0},           {Variant(int16_t{-3}), -3}, {Variant(int32_t{70000}), 70000},
      {Variant(0.5F), 0.5},     {Variant(-2.25), -2.25},    {Variant::Date(45000.5), 45000.5},
      {Variant::Bool(true), -1}, {Variant::Bool(false), 0}, {Variant::Byte(200), 200},
      {Variant("1,5"), 1.5},    {Variant(" 42 "), 42},      {Variant("-1e3"), -1000},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToDouble(), c.number) << c.value.ToText();
}

TEST(VariantConversions, FailuresCarryTheRunTimeErrorNumbers) {
  EXPECT_EQ(ErrorOf([] { Variant("abc").ToDouble(); }), err::kTypeMismatch);
  // An empty text is a mismatch, whereas an empty Variant converts to 0.
  EXPECT_EQ(ErrorOf([] { Variant("").ToDouble(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant::Null().ToDouble(); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant::Array(BoundedArray<float>(0, 1)).ToDouble(); }), err::kTypeMismatch);
  // 40000 is above 32767, 1e300 is beyond float and 1e12 is above 2147483647; the conversions must
  // raise instead of wrapping.
  EXPECT_EQ(ErrorOf([] { Variant(int32_t{40000}).ToInt16(); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { Variant(1e300).ToFloat(); }), err::kOverflow);
  EXPECT_EQ(ErrorOf([] { Variant(1e12).ToInt32(); }), err::kOverflow);
  EXPECT_EQ(Variant("abc").NumberOr(-7), -7);
  EXPECT_EQ(Variant(int16_t{4}).NumberOr(-7), 4);
}

// A half goes to the even neighbour: 2.5 gives 2, where rounding away from zero would give 3. A
// text becomes a number first, so "7,5" is read as 7.5 and rounds to 8.
TEST(VariantConversions, WholeNumbersRoundHalvesToEven) {
  EXPECT_EQ(Variant(2.5).ToInt16(), 2);
  EXPECT_EQ(Variant(3.5).ToInt16(), 4);
  EXPECT_EQ(Variant(-2.5F).ToInt32(), -2);
  EXPECT_EQ(Variant("7,5").ToInt16(), 8);
}

TEST(VariantConversions, Texts) {
  EXPECT_EQ(Variant().ToText(), "");
  // Widened to double, 0.7F is about 0.69999999, so its text has to be made with float precision
  // to read 0.7.
  EXPECT_EQ(Variant(0.7F).ToText(), "0.7");
  EXPECT_EQ(Variant(0.7).ToText(), "0.7");
  EXPECT_EQ(Variant(int16_t{-3}).ToText(), "-3");
  EXPECT_EQ(Variant("x").ToText(), "x");
  EXPECT_EQ(Variant::Bool(true).ToText(), "True");
}

TEST(VariantIdentity, TypeCodesAreKept) {
  // Equality compares the type code as well as the value, so an empty Variant differs from a zero
  // although both convert to 0.
  EXPECT_NE(Variant(), Variant(int16_t{0}));
  EXPECT_NE(Variant(1.0F), Variant(1.0));
  EXPECT_NE(Variant::Date(2.0), Variant(2.0));
  EXPECT_NE(Variant::Bool(true), Variant(int16_t{-1}));
  // An array's code is 8192 plus its element code. Dates are held as doubles, so the element code
  // is passed in to tell them from plain numbers.
  EXPECT_EQ(Variant::Array(BoundedArray<double>(0, 1), vt::kDate).Code(), 8192 + 7);
  EXPECT_EQ(Variant::Array(BoundedArray<Variant>(0, 1)).Code(), 8192 + 12);
  EXPECT_NE(Variant::Array(BoundedArray<double>(0, 1), vt::kDate), Variant::Array(BoundedArray<double>(0, 1)));
}

TEST(VariantIdentity, CopiesAreDeep) {
  Variant a = Variant::Array(BoundedArray<Variant>::FromValues({Variant("x")}));
  Variant b = a;
  (*b.ArrayIf<Variant>())[0] = Variant("y");
  EXPECT_EQ((*a.ArrayIf<Variant>())[0], Variant("x"));
  Variant c;
  c = b;
  // Overwriting b discards its array; c still reads "y" because the assignment made its own copy.
  b = Variant(int16_t{1});
  EXPECT_EQ((*c.ArrayIf<Variant>())[0], Variant("y"));
  Variant moved = std::move(c);
  // A moved-from Variant is empty, not merely in some unspecified state.
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(moved.ElementCode(), vt::kVariant);
  EXPECT_LE(sizeof(Variant), 16U);
}

TEST(ArrayToVarTest, CopiesElementByElement) {
  BoundedArray<double> curve(0, 719);
  for (int i = 0; i <= 719; ++i) curve[i] = i * 0.5;
  const Variant v = ArrayToVar(curve);
  const auto* out = v.ArrayIf<Variant>();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Lower(), 0);
  EXPECT_EQ(out->Upper(), 719);
  EXPECT_EQ((*out)[719], Variant(359.5));
  // The limit is on the upper bound, not the count: 32767 is allowed and gives 32768 elements,
  // while 32768 overflows.
  EXPECT_EQ(ErrorOf([] { ArrayToVar(BoundedArray<float>(0, 32768)); }), err::kOverflow);
  EXPECT_EQ(ArrayToVar(BoundedArray<float>(0, 32767)).ArrayIf<Variant>()->size(), 32768U);
}

TEST(BoundedArrayTest, CheckedAccess) {
  BoundedArray<int16_t> a(1, 3);
  a[1] = 5;
  EXPECT_EQ(a.Lower(), 1);
  EXPECT_EQ(a.Upper(), 3);
  EXPECT_EQ(ErrorOf([&] { a[0] = 1; }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { a[4] = 1; }), err::kSubscriptOutOfRange);
  // The number of subscripts must match the rank, so two on a one-dimensional array fail, as does
  // one on the two-dimensional array below.
  EXPECT_EQ(ErrorOf([&] { a(1, 1) = 1; }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { BoundedArray<int16_t>().Upper(); }), err::kSubscriptOutOfRange);
  BoundedArray<int16_t> two;
  two.ReDim2(2, 3);
  EXPECT_EQ(ErrorOf([&] { two(3, 0) = 1; }), err::kSubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { two[0] = 1; }), err::kSubscriptOutOfRange);
}

TEST(BoundedArrayTest, ResizingKeepsWhatItShould) {
  BoundedArray<int16_t> a = BoundedArray<int16_t>::FromValues({1, 2, 3});
  a.ReDimPreserve(4);
  EXPECT_EQ(a.values(), (std::vector<int16_t>{1, 2, 3, 0, 0}));
  a.ReDimPreserve(1);
  EXPECT_EQ(a.values(), (std::vector<int16_t>{1, 2}));
  a.ReDim(0, 2);
  EXPECT_EQ(a.values(), (std::vector<int16_t>{0, 0, 0}));
  // An upper bound below the lower one gives an array without elements, whose rank is then 0.
  a.ReDim(0, -1);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.Rank(), 0);

  BoundedArray<int16_t> slots;
  slots.ReDim2(2, 1);
  slots(2, 1) = 9;
  // The last dimension grows from 0..1 to 0..3. The 9 must still be found by its subscripts, even
  // though the row length has changed.
  slots.ReDimPreserveLast(2, 3);
  EXPECT_EQ(slots(2, 1), 9);
  EXPECT_EQ(slots(2, 3), 0);
  slots.ReDimPreserveLast(2, 0);
  EXPECT_EQ(slots.Count(1), 1);
}

}  // namespace
}  // namespace ignova
