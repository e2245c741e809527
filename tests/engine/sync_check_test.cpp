// The cycle synchronisation check: when it runs and which phase shift it chooses.
#include "engine/sync_check.h"

#include "params/engine_cycle.h"
#include "shell/errors.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// The never flag wins over the always flag, the always flag forces a check even when the measured
// data is already OK, and with neither set the check is due just while the data is not yet OK.
TEST(SyncCheck, WhenItIsDue) {
  struct Case {
    bool never;
    bool always;
    bool measureDataOK;
    bool due;
  };
  for (const Case& c : {Case{false, false, false, true}, Case{false, false, true, false},
                        Case{false, true, true, true}, Case{true, false, false, false},
                        Case{true, true, false, false}}) {
    // The settings take always before never, while the case table lists never first. All of them
    // are plain bools, so swapped arguments would still compile.
    EXPECT_EQ(SyncCheckDue(SyncCheckSettings{c.always, c.never, false}, c.measureDataOK), c.due)
        << c.never << c.always << c.measureDataOK;
  }
}

// A gives no shift, B the cycle end, C half of it and D one and a half times it. Ties go to the
// earlier candidate in the cases here: four equal values give 0, and C beats an equal D.
TEST(SyncCheck, PhaseShiftOfTheWinningCandidate) {
  struct Case {
    const char* what;
    double a, b, c, d;
    bool halfCycle;
    // Half the cycle in degrees, so 360 stands for a 720° cycle and 180 for a 360° one.
    int16_t cycleEnd;
    double expected;
    bool whole;  // stored as a 16-bit integer (otherwise a double)
  };
  for (const Case& c : {
           Case{"all equal", 5, 5, 5, 5, true, 360, 0, true},
           Case{"A highest", 9, 1, 2, 3, true, 360, 0, true},
           Case{"B highest, 720°", 1, 9, 2, 3, true, 360, 360, true},
           Case{"B highest, 360°", 1, 9, 2, 3, true, 180, 180, true},
           Case{"C highest, 720°", 1, 2, 9, 3, true, 360, 180, false},
           Case{"C highest, 360°", 1, 2, 9, 3, true, 180, 90, false},
           Case{"D highest, 720°", 1, 2, 3, 9, true, 360, 540, false},
           Case{"D highest, 360°", 1, 2, 3, 9, true, 180, 270, false},
           Case{"D equal to C, both highest", 1, 2, 9, 9, true, 360, 180, false},
           Case{"quarter cycles off: C ignored", 1, 2, 9, 3, false, 360, 360, true},
           Case{"quarter cycles off: D ignored", 3, 2, 1, 9, false, 360, 0, true},
       }) {
    const Variant shift = PhaseShiftForCandidates(c.a, c.b, c.c, c.d, c.halfCycle, c.cycleEnd);
    EXPECT_DOUBLE_EQ(shift.ToDouble(), c.expected) << c.what;
    // The stored type follows from the candidate and not from the value: 90 and 180 from C are
    // whole numbers but must still be doubles.
    EXPECT_EQ(shift.Int16If() != nullptr, c.whole) << c.what;
  }
}

class SyncCheckOnBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineCycleConstants(Variant(int16_t{0}));
    md_.CylinderCount = 2;
    md_.ReferenceCylinder = Variant(int16_t{2});
    md_.IgnitionOffset = BoundedArray<int16_t>(0, 2);
    md_.ScaleFactor = BoundedArray<float>(0, 2, 2.0F);
    md_.ScaleOffset = BoundedArray<float>(0, 2, 1.0F);
    md_.IgnitionOffset[1] = 180;  // the reference cylinder fires 180° after the trigger
    mp_.PhaseShift = Variant(int16_t{90});
    mp_.SampleDelayAngle = Variant(0.0);
    mp_.TriggerOffset = Variant(0.0F);
  }

  // 720 samples at 1° (sample k at k + 1 degrees after the trigger) with one peak on row 1.
  Array2D BlockWithPeakAt(size_t sample, size_t samples = 720) {
    Array2D block(2, samples, 1.0);
    block(1, sample) = 50.0;
    return block;
  }

  MotorDataRecord md_;
  MessParameterRecord mp_;
};

// Each peak lies at one candidate's sample, so that candidate wins: 180° + 10° = 190° is sample
// 189. With half cycles off, a peak at sample 369 is ignored, A and B tie on the flat signal and
// the shift is 0.
TEST_F(SyncCheckOnBlock, ReadsTenDegreesAfterEachCandidateOfTheReferenceCylinder) {
  // Candidates of the reference cylinder: A 190°, C 370°, B 550°, D 730° = 10° of the next cycle.
  struct Case {
    size_t peakSample;
    bool halfCycle;
    double expected;
  };
  for (const Case& c : {Case{189, true, 0}, Case{369, true, 180}, Case{549, true, 360}, Case{9, true, 540},
                        Case{369, false, 0}, Case{549, false, 360}}) {
    // The starting value 90 equals none of the expected shifts, so every case proves that a new
    // shift was written.
    mp_.PhaseShift = Variant(int16_t{90});
    bool ok = false;
    CheckCycleSync(BlockWithPeakAt(c.peakSample), md_, mp_, 1.0F, SyncCheckSettings{false, false, c.halfCycle}, ok);
    EXPECT_DOUBLE_EQ(mp_.PhaseShift.ToDouble(), c.expected) << c.peakSample << " " << c.halfCycle;
    EXPECT_TRUE(ok);
  }
}

// D would read sample 549, but the block ends at 399. It takes the peak there instead of wrapping
// round or failing, which gives 540.
TEST_F(SyncCheckOnBlock, ACandidateBeyondTheBlockReadsItsLastSample) {
  md_.IgnitionOffset[1] = 0;  // candidates at samples 9, 189, 369 and 549
  bool ok = false;
  CheckCycleSync(BlockWithPeakAt(399, 400), md_, mp_, 1.0F, SyncCheckSettings{false, false, true}, ok);
  EXPECT_DOUBLE_EQ(mp_.PhaseShift.ToDouble(), 540);
}

// Reference cylinders count from 1, so with two rows both 0 and 3 are outside. The error must come
// before anything is stored: the flag stays false and the shift keeps its 90.
TEST_F(SyncCheckOnBlock, AReferenceCylinderThatIsNoRowChangesNothing) {
  for (int16_t reference : {int16_t{0}, int16_t{3}}) {
    md_.ReferenceCylinder = Variant(reference);
    bool ok = false;
    try {
      CheckCycleSync(BlockWithPeakAt(549), md_, mp_, 1.0F, SyncCheckSettings{}, ok);
      ADD_FAILURE() << "no error for reference cylinder " << reference;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kSubscriptOutOfRange);
    }
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(mp_.PhaseShift.ToDouble(), 90);
  }
}

}  // namespace
}  // namespace ignova
