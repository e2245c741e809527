// The checks of the parameter dialog's OK: which entries fail, with which lines, on which page.
#include "dialog_fixture.h"
#include "paramdialog/parameter_checks.h"

#include <functional>

namespace ignova {
namespace {

using test::ValidDialog;

// Runs CheckParameterDialog over snapshots of the dialog's fields and compares the refusal lines
// and the page it returns. Most rules sit in a table: each entry changes a fresh valid snapshot,
// and one loop runs them all and compares the result with the entry's lines and page. Rules that
// depend on the environment, on the hardware's channel count or on values the check writes back
// have tests of their own, which run several checks on one snapshot. The snapshot is input and
// output at once, because the check repairs scale factors in place.
struct CheckCase {
  // Shown by the loop when an expectation fails; without it a failure would not tell which entry
  // of the table it belongs to.
  const char* name;
  // Works on the snapshot in place, so an entry names just the fields that differ from the valid
  // dialog. An empty body stands for the unchanged dialog.
  std::function<void(ParamDialogSnapshot&)> change;
  // Compared as a whole vector, so order and repetition count: two rows with a bad polytropic
  // exponent need the same line twice.
  std::vector<std::string> lines;
  // Page of the failure found last, not of the first or the highest one; -1 when nothing failed.
  // With no resolution selected, the duplicate channel is listed first and the resolution line
  // second, so page 0 is expected although the channel table is page 3.
  int page;
};

// One text stands for all the geometry conditions, and it is given once however many rows or
// values are bad. The comparisons are strict: a connecting rod of 43 at half the stroke is
// refused, and so is a compression of exactly 1.
const std::string kGeometry = "Invalid engine geometry (bore, stroke > 0; connecting rod > stroke / 2; compression > 1)";

// Entries sit in pairs around a limit where they can, such as 120 and 119 pulses or 719.9 and 720
// degrees, so that a shifted bound or a changed comparison turns one of them red. Numbers are
// given as the user types them: "-360,5" must fall below -360 and "1000,0" must equal a knock
// speed of 1000, which holds when the comma is read as a decimal sign.
std::vector<CheckCase> Cases() {
  return {
      {"valid", [](ParamDialogSnapshot&) {}, {}, -1},
      // Window rules by engine type.
      {"four-stroke window too wide",
       [](ParamDialogSnapshot& d) { d.windowStart = "-361"; d.windowEnd = "361"; },
       {"Start measurement window >= -360°", "End measurement window <= 360°"}, 0},
      {"four-stroke correction position",
       [](ParamDialogSnapshot& d) { d.manDriftPos = "-360,5"; },
       {"correction position window >= -360"}, 0},
      {"four-stroke correction position above",
       [](ParamDialogSnapshot& d) { d.manDriftPos = "361"; },
       {"correction position window <= 360"}, 0},
      {"two-stroke limits",
       [](ParamDialogSnapshot& d) { d.engineType = 1; d.windowStart = "-181"; d.windowEnd = "181"; d.manDriftPos = "-181"; },
       {"Start measurement window >= -180°", "End measurement window <= 180°", "correction position window >= -180"}, 0},
      {"two-stroke correction above",
       [](ParamDialogSnapshot& d) { d.engineType = 1; d.manDriftPos = "181"; },
       {"correction position window <= 180"}, 0},
      {"pump span fails only the span rule",
       [](ParamDialogSnapshot& d) { d.engineType = 2; d.windowStart = "-200"; d.windowEnd = "200"; d.manDriftPos = "500"; },
       {"Start measurement window >= -180°"}, 0},
      {"pump within span takes the four-stroke rules",
       [](ParamDialogSnapshot& d) { d.engineType = 2; d.windowStart = "-100"; d.windowEnd = "200"; d.manDriftPos = "400"; },
       {"correction position window <= 360"}, 0},
      {"no engine type selects no window rule",
       [](ParamDialogSnapshot& d) { d.engineType = -1; d.windowStart = "-1000"; },
       {}, -1},
      {"analyze mode skips the window rules but not the order",
       [](ParamDialogSnapshot& d) { d.analyzeMode = true; d.windowStart = "500"; d.windowEnd = "500"; },
       {"The begin of the measurement window must be smaller then the end of the measurement window."}, 0},
      {"an empty window start reads as 0",
       [](ParamDialogSnapshot& d) { d.windowStart = ""; },
       {}, -1},
      // Clock pulses.
      {"120 pulses pass", [](ParamDialogSnapshot& d) { d.cdmCount = "120"; }, {}, -1},
      {"21600 pulses pass", [](ParamDialogSnapshot& d) { d.cdmCount = "21600"; }, {}, -1},
      {"119 pulses fail", [](ParamDialogSnapshot& d) { d.cdmCount = "119"; }, {"CDM / Cycle  >= 720 <= 7200"}, 0},
      {"21601 pulses fail", [](ParamDialogSnapshot& d) { d.cdmCount = "21601"; }, {"CDM / Cycle  >= 720 <= 7200"}, 0},
      // Buffer and pre-cycles.
      {"buffer 2 passes", [](ParamDialogSnapshot& d) { d.scopeBuffer = "2"; }, {}, -1},
      {"buffer 32767 passes", [](ParamDialogSnapshot& d) { d.scopeBuffer = "32767"; }, {}, -1},
      {"buffer 1 fails", [](ParamDialogSnapshot& d) { d.scopeBuffer = "1"; }, {"Scopebuffer >= 2 <= 32767"}, 0},
      {"pre-cycles above the buffer",
       [](ParamDialogSnapshot& d) { d.preCycles = "101"; }, {"Pre-cycles >= 0 <= ScopeBuffer"}, 0},
      {"negative pre-cycles", [](ParamDialogSnapshot& d) { d.preCycles = "-1"; }, {"Pre-cycles >= 0 <= ScopeBuffer"}, 0},
      // Trigger offset.
      {"719.9 on a four-stroke", [](ParamDialogSnapshot& d) { d.triggerOffset = "719.9"; }, {}, -1},
      {"720 on a four-stroke", [](ParamDialogSnapshot& d) { d.triggerOffset = "720"; }, {"Trigger-Offset >= 0 <= 720"}, 0},
      {"360 on a two-stroke",
       [](ParamDialogSnapshot& d) { d.engineType = 1; d.windowStart = "-30"; d.triggerOffset = "360"; },
       {"Trigger-Offset >= 0 <= 720"}, 0},
      {"5000 on a pump", [](ParamDialogSnapshot& d) { d.engineType = 2; d.triggerOffset = "5000"; }, {}, -1},
      {"-1 fails twice",
       [](ParamDialogSnapshot& d) { d.triggerOffset = "-1"; },
       {"Trigger-Offset >= 0 <= 720", "Trigger-Offset >= 0 <= 720"}, 0},
      // Channels and reference cylinder.
      {"8 + 8 on 16 channels", [](ParamDialogSnapshot& d) { test::SetChannelCounts(d, 8, 8); }, {}, -1},
      {"8 + 9 on 16 channels",
       [](ParamDialogSnapshot& d) { test::SetChannelCounts(d, 8, 8); d.additionalChannels = "9"; },
       {"To many channels  (cylinder + additional channels ) <= 16"}, 2},
      {"reference cylinder above the count",
       [](ParamDialogSnapshot& d) { d.referenceCylinder = "5"; }, {"Invalid reference cylinder"}, 2},
      {"reference cylinder 0", [](ParamDialogSnapshot& d) { d.referenceCylinder = "0"; }, {"Invalid reference cylinder"}, 2},
      // Calculation page.
      {"equal knock speeds with knock detection",
       [](ParamDialogSnapshot& d) { d.knock = 2; d.knockSpeed2 = "1000,0"; },
       {"Speed parameter for knocking need to be different from each other."}, 1},
      {"equal knock speeds without knock detection",
       [](ParamDialogSnapshot& d) { d.knockSpeed2 = "1000"; }, {}, -1},
      {"burn point 100 and misfire -100 pass",
       [](ParamDialogSnapshot& d) { d.burnPointPercent = "100"; d.misfireThreshold = "-100"; }, {}, -1},
      {"misfire 1000 passes", [](ParamDialogSnapshot& d) { d.misfireThreshold = "1000"; }, {}, -1},
      {"the two fixed lines",
       [](ParamDialogSnapshot& d) { d.burnPointPercent = "100.5"; d.misfireThreshold = "-101"; },
       {"Ungültiger Bereich Prozent Energieumsatz", "Ungültiger Bereich AussetzerSchwelle"}, 1},
      // Channel table.
      {"row 3 on channel 16",
       [](ParamDialogSnapshot& d) { d.channels[2].inputChannel = Variant(int16_t{16}); },
       {"Channel 3 >= 0 <= 15"}, 3},
      {"rows beyond the counts are not range-checked",
       [](ParamDialogSnapshot& d) { d.channels.push_back(d.channels[0]); d.channels[4].inputChannel = Variant(int16_t{40}); },
       {}, -1},
      {"channels 0, 1, 1, 1",
       [](ParamDialogSnapshot& d) {
         // Rows 3 and 4 now repeat the channel of row 2. The first row holding a channel is not
         // reported, just the later ones, and the lines count rows from 1: indexes 2 and 3 become
         // channel 3 and channel 4.
         d.channels[2].inputChannel = Variant(int16_t{1});
         d.channels[3].inputChannel = Variant(int16_t{1});
       },
       {"The measurement channel 1 is more than once in list (channel 3).",
        "The measurement channel 1 is more than once in list (channel 4)."}, 3},
      {"a bad start and a duplicate end on the channel page",
       [](ParamDialogSnapshot& d) { d.windowStart = "-400"; d.channels[0].inputChannel = Variant(int16_t{3}); },
       {"Start measurement window >= -360°", "The measurement channel 3 is more than once in list (channel 4)."}, 3},
      // Geometry.
      {"polytropic exponent per row",
       [](ParamDialogSnapshot& d) { d.geometry.push_back(d.geometry[0]); d.geometry[0].polytropicExponent = 0.69; d.geometry[1].polytropicExponent = 1.61; },
       {"Polytropic exponent >=0.7  <=1.6", "Polytropic exponent >=0.7  <=1.6"}, 2},
      {"polytropic bounds pass",
       [](ParamDialogSnapshot& d) { d.geometry.push_back(d.geometry[0]); d.geometry[0].polytropicExponent = 0.7; d.geometry[1].polytropicExponent = 1.6; },
       {}, -1},
      {"no resolution selected",
       [](ParamDialogSnapshot& d) { d.resolution = ""; d.channels[3].inputChannel = Variant(int16_t{0}); },
       {"The measurement channel 0 is more than once in list (channel 4).", "Resolution > 0"}, 0},
      {"bore 0", [](ParamDialogSnapshot& d) { d.geometry[0].bore = 0; }, {kGeometry}, 2},
      {"connecting rod at half the stroke",
       [](ParamDialogSnapshot& d) { d.geometry[0].conRodLength = 43; }, {kGeometry}, 2},
      {"compression 1", [](ParamDialogSnapshot& d) { d.geometry[0].compression = 1; }, {kGeometry}, 2},
      {"one line for several bad rows",
       [](ParamDialogSnapshot& d) { d.geometry.push_back(GeometryRow{0, 0, 0, 0, 1.3, 0}); d.geometry[0].stroke = -1; },
       {kGeometry}, 2},
  };
}

// Adds nothing to the base fixture but the suite's name; env comes from there. GoogleTest builds a
// new fixture for each test, so a test may change env without restoring it.
class ParameterChecksTest : public test::DialogTest {};

TEST_F(ParameterChecksTest, EachRuleGivesItsLinesAndThePageOfTheLastFailure) {
  // The vector returned by Cases() lives until the loop ends, so the references into it stay
  // valid.
  for (const CheckCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Built anew for each entry. A shared snapshot would carry one entry's bad value, or a
    // repaired scale factor, into the next.
    ParamDialogSnapshot d = ValidDialog();
    c.change(d);
    const CheckResult r = CheckParameterDialog(d, env);
    // Both expectations are needed: the same lines can come with the wrong page, and the loop goes
    // on to the next entry after either fails.
    EXPECT_EQ(r.lines, c.lines);
    EXPECT_EQ(r.page, c.page);
  }
}

// The same field holds a ratio or a volume, depending on engine type and showZEL. The values are
// chosen so that the two readings disagree: 0.0785 is too small for a ratio, which must exceed 1,
// yet valid for a volume, which must exceed 0.
TEST_F(ParameterChecksTest, ClearanceVolumeModeChecksTheVolumeInPlaceOfTheCompression) {
  ParamDialogSnapshot d = ValidDialog();
  d.engineType = 2;
  d.geometry[0].compression = 0.0785;  // a clearance volume in dm³
  EXPECT_EQ(CheckParameterDialog(d, env).lines, std::vector<std::string>{kGeometry});
  // From here on showZEL stays set; the last step relies on it to show that the engine type
  // decides as well.
  env.showZEL = true;
  EXPECT_TRUE(CheckParameterDialog(d, env).passed());
  // Zero is refused in volume mode too, so the mode replaces the limit and does not drop the
  // check.
  d.geometry[0].compression = 0;
  EXPECT_EQ(CheckParameterDialog(d, env).lines, std::vector<std::string>{kGeometry});
  d.engineType = 0;  // four-stroke engines keep the compression ratio in customer mode too
  // 0.5 would pass as a volume, so the refusal shows that it was read as a ratio.
  d.geometry[0].compression = 0.5;
  EXPECT_EQ(CheckParameterDialog(d, env).lines, std::vector<std::string>{kGeometry});
}

TEST_F(ParameterChecksTest, TheChannelLimitFollowsTheHardware) {
  ParamDialogSnapshot d = ValidDialog();
  // Allows the channel numbers 0 to 3; the 4 given to the second row below is the first number out
  // of range.
  env.hardwareChannels = 4;
  d.channels[1].inputChannel = Variant(int16_t{4});
  EXPECT_EQ(CheckParameterDialog(d, env).lines, std::vector<std::string>{"Channel 2 >= 0 <= 3"});
  // 4 cylinders and 1 additional channel make 5, one more than the hardware has. The total is
  // reported before the single row, and the line for row 2 is no longer expected.
  test::SetChannelCounts(d, 4, 1);
  EXPECT_EQ(CheckParameterDialog(d, env).lines,
            (std::vector<std::string>{"To many channels  (cylinder + additional channels ) <= 4",
                                      "Channel 5 >= 0 <= 3"}));
}

TEST_F(ParameterChecksTest, AScaleFactorZeroBecomesOneAlsoWhenTheDialogIsRefused) {
  ParamDialogSnapshot d = ValidDialog();
  d.channels[1].scaleFactor = 0;
  d.channels[3].scaleFactor = 0;
  // A negative factor is a valid setting and must survive; the repair looks for zero and not for
  // values below some limit.
  d.channels[2].scaleFactor = -2.5;
  // Makes the check refuse the dialog for a reason unrelated to the factors, so that the repair is
  // seen to happen regardless of the outcome.
  d.scopeBuffer = "1";
  const CheckResult r = CheckParameterDialog(d, env);
  EXPECT_FALSE(r.passed());
  // These are indexes counted from 0, unlike the channel numbers in the refusal lines, which count
  // from 1.
  EXPECT_EQ(r.repairedScaleRows, (std::vector<int>{1, 3}));
  EXPECT_EQ(d.channels[1].scaleFactor, 1);
  EXPECT_EQ(d.channels[3].scaleFactor, 1);
  EXPECT_EQ(d.channels[2].scaleFactor, -2.5);
}

TEST_F(ParameterChecksTest, TheRefusalListsEveryLineUnderTheHeading) {
  // Each part ends with a carriage return alone, the last line included. Two entries show that the
  // separator stands between the lines as well as at the end.
  EXPECT_EQ(RefusalMessage({"a", "b"}), "Can't save parameter\rFollowing settings are incorrect:\ra\rb\r");
  EXPECT_EQ(MeasurementRunningLine(), "A measurement is running.");
}

}  // namespace
}  // namespace ignova
