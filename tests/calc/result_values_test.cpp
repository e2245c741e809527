/*
 * Checks how a result code is turned into a value. The tests write values straight into the cycle
 * records, the cycle summaries and the result slots, without running the stages that normally fill
 * them, and then read them back with GetResultValue. Some codes read one field or slot element,
 * others combine the slots of all cylinders, and the rest yield empty. The remaining tests cover
 * indices out of range and the unit that goes with a code.
 */
#include "calc/result_values.h"

#include "calc_test_support.h"

namespace ignova::test {
namespace {

class ResultValuesTest : public CalcTest {
 protected:
  // Channels 0 to 3 are the cylinders and channel 4 is the additional one. Records 0 to 2 belong
  // to the ring, record 3 is the block average, and record 4 is out of range.
  void SetUp() override {
    CalcTest::SetUp();
    EngineConfig config;
    config.cylinders = 4;
    config.additional = 1;
    config.scopeBuffer = 3;
    ConfigureEngine(config);
  }
  // Writes all four elements, so an argument left out replaces what the slot held with an empty
  // value.
  void SetSlot(int16_t slot, int32_t channel, int32_t cycle, Variant mean, Variant max = {}, Variant min = {},
               Variant stdDev = {}) {
    ResultSlot& s = ResultSlots()(slot, channel);
    s.Mean(cycle) = std::move(mean);
    s.Max(cycle) = std::move(max);
    s.Min(cycle) = std::move(min);
    s.StdDev(cycle) = std::move(stdDev);
  }
};

TEST_F(ResultValuesTest, ResultsOverAllCylinders) {
  const int32_t cycle = 1;
  const double frequencies[] = {5, 7, 7, 2};
  const double burnMeans[] = {8, 10, 12, 14};
  const double burnSpreads[] = {1, 1, 2, 4};
  const double factorMeans[] = {0.5, 1.5, 1.0, 1.0};
  const double factorMaxima[] = {2, 9, 3, 9};
  for (int32_t c = 0; c < 4; ++c) {
    SetSlot(kSlotKnockFrequency, c, cycle, Variant(frequencies[c]));
    SetSlot(kSlotBurnPointUser, c, cycle, Variant(burnMeans[c]), {}, {}, Variant(burnSpreads[c]));
    SetSlot(kSlotKnockFactor, c, cycle, Variant(factorMeans[c]), Variant(factorMaxima[c]));
  }
  // The maximum is a copy of the first of several equal elements: mark the second cylinder's.
  ResultSlots()(kSlotKnockFrequency, 1).Mean(cycle) = Variant(7.0F);

  // Code 41 is (8 + 10 + 12 + 14) / 4 = 11, 42 is (1 + 1 + 2 + 4) / 4 = 2, 43 is (0.5 + 1.5 + 1 +
  // 1) / 4 = 1 and 45 is (5 + 7 + 7 + 2) / 4 = 5.25. Codes 44 and 46 are the largest factor
  // maximum and the largest frequency.
  const struct {
    int16_t code;
    double value;
  } cases[] = {{41, 11.0}, {42, 2.0}, {43, 1.0}, {44, 9.0}, {45, 5.25}, {46, 7.0}};
  for (const auto& c : cases) {
    // These codes do not use the channel as an index, so channels past the cylinders and even a
    // negative one give the same result.
    for (const int32_t channel : {0, 3, 4, 17, -5}) {
      const Variant v = GetResultValue(c.code, channel, cycle);
      ASSERT_TRUE(v.IsNumeric()) << "code " << c.code;
      EXPECT_DOUBLE_EQ(v.ToDouble(), c.value) << "code " << c.code << " channel " << channel;
    }
  }
  // Both sevens have the same value, so only the type tells which was taken: the second cylinder's
  // is a float, the third's a double.
  EXPECT_EQ(GetResultValue(46, 0, cycle).Code(), vt::kFloat32);  // the second cylinder's element
}

TEST_F(ResultValuesTest, MaximumWithoutAnyElementAboveTheFloor) {
  // The search for the maximum starts at -9999. Elements of -10000 do not exceed that, so the
  // starting value itself comes back, as a 16-bit integer.
  for (int32_t c = 0; c < 4; ++c) SetSlot(kSlotKnockFactor, c, 0, Variant(0.0), Variant(-10000.0));
  EXPECT_EQ(GetResultValue(44, 0, 0), Variant(int16_t{-9999}));
  // Empty elements cannot raise the maximum either and give the same -9999, where a mean would be
  // empty.
  for (int32_t c = 0; c < 4; ++c) SetSlot(kSlotKnockFrequency, c, 0, Variant());
  EXPECT_EQ(GetResultValue(46, 0, 0), Variant(int16_t{-9999}));
}

TEST_F(ResultValuesTest, MeansLeaveOutCylindersWithoutValue) {
  SetSlot(kSlotBurnPointUser, 0, 2, Variant(10.0));
  SetSlot(kSlotBurnPointUser, 2, 2, Variant(20.0));
  // Divides by the two cylinders that have a value: (10 + 20) / 2 = 15. Dividing by all four would
  // give 7.5.
  EXPECT_DOUBLE_EQ(GetResultValue(41, 0, 2).ToDouble(), 15.0);
  // No cylinder has a frequency in this record, so the mean is empty, not 0.
  EXPECT_TRUE(GetResultValue(45, 0, 2).IsEmpty());
}

TEST_F(ResultValuesTest, CodesWithoutValueYieldEmptyWithoutTouchingArrays) {
  // Channel and record 999 would raise an error if they were used, so an empty result shows that
  // the code is checked first. The 33.5 is not rounded to a neighbouring code, although 33 and 34
  // both exist.
  for (const double code : {0.0, 9.0, 51.0, 74.0, 88.0, 100.0, 33.5, -1.0, 1e9}) {
    EXPECT_TRUE(GetResultValue(code, 999, 999).IsEmpty()) << code;
  }
  // Text is not converted to a number: "33" yields empty, although the number 33 is a valid code.
  EXPECT_TRUE(GetResultValue(Variant("33"), Variant(int16_t{0}), 0).IsEmpty());
}

TEST_F(ResultValuesTest, FieldsByCode) {
  CycleRecord& rec = Cycles()[2];
  CycleSummary& sum = CycleSummaries()[2];
  rec.IMEP[1] = 9.5F;
  rec.PMEP[1] = -0.25F;
  rec.NMEP[1] = 9.25F;
  rec.E10[1] = 3.5F;
  rec.E50[1] = 12.0F;
  rec.E90[1] = 30.0F;
  rec.KnockFactor[1] = 1.5F;
  rec.KnockEvent[1] = -1.0F;
  rec.KnockRefAngle[1] = 14.0F;
  rec.ZeroOffset[1] = 0.75F;
  rec.PressureMax[1] = Variant(61.0);
  rec.PressureMaxAngle[1] = Variant(15.0);
  rec.PressureRiseMax[1] = Variant(2.5);
  rec.PressureRiseMaxAngle[1] = Variant(5.0);
  // These fields are variants that hold an array, unlike IMEP and its neighbours, which are
  // indexed directly. ArrayIf gives access to the array inside.
  rec.Misfire.ArrayIf<Variant>()->operator[](1) = Variant(int16_t{1});
  rec.E05.ArrayIf<Variant>()->operator[](1) = Variant(1.25);
  rec.BurnPointUser.ArrayIf<Variant>()->operator[](1) = Variant(11.5);
  rec.InjectionStart.ArrayIf<Variant>()->operator[](1) = Variant(-12.0);
  rec.InjectionEnd.ArrayIf<Variant>()->operator[](1) = Variant(-8.0);
  rec.Speed = Variant(2000.0F);
  sum.CombustionStart[1] = -2.0F;
  sum.CombustionEnd[1] = 40.0F;
  sum.CombustionDuration[1] = 42.0F;
  sum.IndicatedWork[1] = 400.0F;
  sum.IndicatedPower[1] = 6.5F;
  sum.IndicatedTorque[1] = 31.0F;
  sum.KhmaxLimitFlag = 1;
  sum.ExaveLimitFlag = 0;
  sum.IMEPMean = 9.0F;
  sum.PMEPMean = -0.5F;
  sum.NMEPMean = 8.5F;
  sum.IMEPStdDev = 0.1F;
  sum.PMEPStdDev = 0.2F;
  sum.NMEPStdDev = 0.3F;
  // From here on each slot element holds its own code as its value, 17 for code 17 up to 30 for
  // code 30, so a mix-up of slots or elements shows at once in the failure message.
  SetSlot(kSlotBurnPointUser, 1, 2, Variant(17.0), Variant(18.0), Variant(19.0), Variant(20.0));
  SetSlot(kSlotKnockFactor, 1, 2, Variant(21.0), Variant(22.0), Variant(23.0), Variant(24.0));
  SetSlot(kSlotKnockEvent, 1, 2, Variant(25.0), Variant(26.0), Variant(27.0), Variant(28.0));
  SetSlot(kSlotKnockFrequency, 1, 2, Variant(29.0));
  ResultSlots()(kSlotAdditionalMean, 1).Mean(2) = Variant(30.0);

  // Codes 41 to 46 are absent because they combine all cylinders and have no single field to
  // compare with.
  const struct {
    int16_t code;
    Variant value;
  } cases[] = {
      {10, Variant(61.0)},  {11, Variant(15.0)},  {12, Variant(0.75F)}, {13, Variant(11.5)},  {14, Variant(1.5F)},
      {15, Variant(14.0F)}, {16, Variant(-1.0F)}, {17, Variant(17.0)},  {18, Variant(18.0)},  {19, Variant(19.0)},
      {20, Variant(20.0)},  {21, Variant(21.0)},  {22, Variant(22.0)},  {23, Variant(23.0)},  {24, Variant(24.0)},
      {25, Variant(25.0)},  {26, Variant(26.0)},  {27, Variant(27.0)},  {28, Variant(28.0)},  {29, Variant(29.0)},
      {30, Variant(30.0)},  {31, Variant(2.5)},   {32, Variant(5.0)},   {33, Variant(9.5F)},  {34, Variant(-0.25F)},
      {35, Variant(9.25F)}, {36, Variant(int16_t{1})}, {37, Variant(1.25)}, {38, Variant(3.5F)}, {39, Variant(12.0F)},
      {40, Variant(2000.0F)}, {47, Variant(30.0F)}, {48, Variant(-12.0)}, {49, Variant(-8.0)}, {50, Variant(-2.0F)},
      {75, Variant(400.0F)}, {76, Variant(6.5F)}, {77, Variant(31.0F)}, {78, Variant(int16_t{1})},
      {79, Variant(int16_t{0})}, {80, Variant(40.0F)}, {81, Variant(42.0F)}, {82, Variant(9.0F)},
      {83, Variant(-0.5F)}, {84, Variant(8.5F)}, {85, Variant(0.1F)}, {86, Variant(0.2F)}, {87, Variant(0.3F)},
  };
  for (const auto& c : cases) EXPECT_EQ(GetResultValue(c.code, 1, 2), c.value) << "code " << c.code;
  // Code and channel may also arrive as floating-point variants, as long as they hold whole
  // numbers.
  EXPECT_EQ(GetResultValue(Variant(33.0), Variant(1.0), 2), Variant(9.5F));
}

TEST_F(ResultValuesTest, ChannelFreeCodesIgnoreTheChannel) {
  CycleSummaries()[0].IMEPMean = 7.0F;
  Cycles()[0].Speed = Variant(1500.0F);
  // No channel 250 exists, so a code that used it as an index would raise an error here instead of
  // returning an equal value.
  for (const int16_t code : {40, 78, 79, 82, 83, 84, 85, 86, 87}) {
    EXPECT_EQ(GetResultValue(code, 250, 0), GetResultValue(code, 0, 0)) << code;
  }
}

TEST_F(ResultValuesTest, IndicesOutsideTheArraysRaiseTheError) {
  EXPECT_NO_THROW(GetResultValue(33, 0, 3));  // the block-average record
  // A try block is used because the error number matters, not just that an error is thrown; FAIL
  // catches a call that returns normally.
  try {
    GetResultValue(33, 0, 4);
    FAIL() << "record N + 1";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
  }
  // Channel 4 exists as the additional channel, but the fields of a record cover only the four
  // cylinders.
  EXPECT_THROW(GetResultValue(33, 4, 0), Error);  // a channel without cylinder field
  EXPECT_THROW(GetResultValue(17, 9, 0), Error);  // a channel without slot
  // Replacing the whole variant removes its array. Reading an element then raises a type mismatch,
  // not the subscript error of an index out of range.
  Cycles()[0].E05 = Variant();
  try {
    GetResultValue(37, 0, 0);
    FAIL() << "a field without array";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
}

TEST_F(ResultValuesTest, ValueWithItsUnit) {
  CycleSummaries()[1].IndicatedPower[2] = 12.5F;
  const ResultWithUnit r = GetResultValueWithUnit(76, 2, 1);
  EXPECT_EQ(r.value, Variant(12.5F));
  EXPECT_EQ(r.unit, "kW");
  // The unit goes by the code: this test enters no value for code 11, and the unit still comes
  // back.
  EXPECT_EQ(GetResultValueWithUnit(11, 0, 0).unit, "°CA");
}

}  // namespace
}  // namespace ignova::test
