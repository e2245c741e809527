// Axes and plots of the diagram windows as the build sets them up, the X tick spacing, the measuring
// state, the channel captions and the default colours, all without a display.
#include "display/channel_captions.h"
#include "display/graph_setup.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display_test_support.h"

#include <functional>

namespace ignova::test {
namespace {

// Checks the model behind the display windows: tests build a record into a hidden window and read
// the resulting axes, plots and buttons. In a diagram's model axis 0 is X and the record's
// channels add value axes after it, while a plot refers to its axes by index. The build also
// writes back to the record in Layouts(), for instance a default colour or a bound that a
// logarithmic axis can't show, so some tests compare both places. The last tests cover the channel
// units set by UpdateKanaldaten and the default colour table.
class GraphSetupTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
  }
  // Builds the record as the only window and returns its diagram window.
  static DiagramWindow& Build(const DisplayLayout& record) {
    // The record is copied into Layouts(), so changes made by the build appear there and not in
    // the caller's record. The returned window is good until the next build.
    BuildHidden({record});
    return BuiltDiagram(0);
  }
};

struct CaptionCase {
  const char* title;
  DisplayChannel channel;
  std::function<void()> arrange;
  const char* axisName;
  const char* caption;
};

TEST_F(GraphSetupTest, AxisCaptionsAndNamesFollowTheResultKind) {
  const auto unit = [](DisplayChannel c, const char* u) {
    c.Caption = Variant(std::string(u));
    return c;
  };
  // The name is the result prefix plus the channel number, except for the speed, which is plain n.
  // The caption of a named cylinder channel uses the cylinder's number instead: channel 2 mapped
  // to cylinder index 0 is called P_Cyl_2 but labelled Zyl_1.
  const std::vector<CaptionCase> cases = {
      {"named cylinder pressure", unit(Channel(2, 0), "bar"), [] {}, "P_Cyl_2", "Zyl_2 [bar]"},
      {"cylinder label from the cylinder of the channel", unit(Channel(2, 0), "bar"),
       [] { MotorGeometry().CylinderOfChannel[1] = 0; }, "P_Cyl_2", "Zyl_1 [bar]"},
      {"unnamed channel of no cylinder", unit(Channel(3, 0), "bar"), [] { MotorData().ChannelName[2] = ""; },
       "P_Cyl_3", "P_Cyl_3 [bar]"},
      {"named additional channel", unit(Channel(3, 9), "V"), [] {}, "AddChan_3", "Add [V]"},
      {"engine speed", unit(Channel(1, 7), "rpm"), [] {}, "n", "n [rpm]"},
      {"integrated heat in kJ/m3", unit(Channel(1, 2), "J"), [] { MessParameter().TIUnit = Variant(int16_t{1}); },
       "IH_1", "IH_1 [kJ/m3]"},
      {"integrated heat in its own unit", unit(Channel(1, 2), "J"), [] {}, "IH_1", "IH_1 [J]"},
      {"heat rate in kJ/m3Grd", unit(Channel(2, 3), "J/deg"),
       [] { MessParameter().TorqueUnit = Variant(int16_t{1}); }, "QH_2", "QH_2 [kJ/m3Grd]"},
      {"per-cylinder result", unit(Channel(1, 10), "bar"), [] {}, "Max_1", "Max_1 [bar]"},
      {"acquisition channel beyond the list", unit(Channel(1, 53), ""),
       [] { MotorGeometry().AQChannelCount = Variant(int16_t{2}); }, "SLMMOD31", "AQ_Ch not defined"},
      {"acquisition channel in the list", unit(Channel(1, 52), ""),
       [] {
         // The kind less 50 is the entry in the list: 52 reads entry 2, which a count of 2 still
         // covers, while 53 would need entry 3 and gets the not-defined text.
         MotorGeometry().AQChannelCount = Variant(int16_t{2});
         AcquisitionChannels().ChannelName = BoundedArray<std::string>(0, 2);
         AcquisitionChannels().ChannelName[2] = "Torque";
       },
       "SLMMOD21", "Torque"},
      {"engine-level kind above the acquisition range", unit(Channel(1, 85), "bar"), [] {}, "IMEPSTD1",
       "IMEPSTD [bar]"},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Rebuilt for each case so that units and names altered by the one before don't carry over;
    // arrange must come after it, or its changes would be lost.
    MakeParameterSet(2, 1, 10);
    c.arrange();
    DisplayLayout record = Record("A", 1, {c.channel});
    DiagramWindow& w = Build(record);
    const GraphModel& g = w.Model();
    ASSERT_EQ(g.Axes().size(), 2U);
    EXPECT_EQ(g.Axes()[1].name, c.axisName);
    EXPECT_EQ(g.Axes()[1].caption, c.caption);
    ASSERT_EQ(g.Plots().size(), 1U);
    EXPECT_EQ(g.Plots()[0].name, c.axisName);
    EXPECT_EQ(g.Plots()[0].yAxis, 1);
    EXPECT_EQ(g.Plots()[0].xAxis, 0);
  }
}

TEST_F(GraphSetupTest, InjectionCaptionNamesTheSignalChannel) {
  // Channel 3 looks up entry 2, whose value 1 gives SOI1 rather than SOI3.
  BerechnungsParameter().SoiChannel = BoundedArray<float>(0, 3);
  BerechnungsParameter().SoiChannel[2] = 1;
  DisplayChannel c = Channel(3, 48);
  c.Caption = Variant(std::string("deg"));
  EXPECT_EQ(DiagramAxisCaption(c), "SOI1 [deg]");
}

TEST_F(GraphSetupTest, CrankAngleWindowGetsRangeCaptionGridsAndTicks) {
  DisplayLayout r = Record("A", 1, {Channel(1, 0), Channel(2, 0)});
  r.MajorGrid = 1;
  r.MinorGrid = 1;
  r.LogScale = 1;  // has no effect over crank angle
  DiagramWindow& w = Build(r);
  const GraphAxis& x = w.Model().Axes()[0];
  EXPECT_EQ(x.name, "XAchse");
  EXPECT_EQ(x.caption, "Crankangle");
  EXPECT_EQ(x.minimum, -360);
  EXPECT_EQ(x.maximum, 360);
  EXPECT_FALSE(x.logarithmic);
  EXPECT_FALSE(x.discrete);
  EXPECT_TRUE(x.majorGrid);
  EXPECT_TRUE(x.minorGrid);
  EXPECT_EQ(x.majorGridColor, 0x454545);
  EXPECT_EQ(x.minorGridColor, 0x333333);
  EXPECT_FALSE(x.autoTickSpacing);
  EXPECT_EQ(x.majorInterval, 90);
  EXPECT_EQ(x.minorInterval, 30);
  // The grid follows the first channel's axis only.
  EXPECT_TRUE(w.Model().Axes()[1].majorGrid);
  EXPECT_TRUE(w.Model().Axes()[1].minorGrid);
  EXPECT_FALSE(w.Model().Axes()[2].majorGrid);
  EXPECT_FALSE(w.Model().Axes()[1].logarithmic);
  EXPECT_EQ(w.GridButtonPicture(), 15);
}

TEST_F(GraphSetupTest, MinorGridNeedsTheMajorGrid) {
  DisplayLayout r = Record("A", 1, {Channel(1, 0)});
  r.MajorGrid = 0;
  r.MinorGrid = 1;
  DiagramWindow& w = Build(r);
  // The stored minor flag is 1, yet it counts only together with the major one, on X and on the
  // value axis alike.
  for (const GraphAxis& a : w.Model().Axes()) {
    EXPECT_FALSE(a.majorGrid);
    EXPECT_FALSE(a.minorGrid);
  }
  EXPECT_EQ(w.GridButtonPicture(), 17);
}

TEST_F(GraphSetupTest, LogarithmicVolumeWindowMovesZeroBoundsAndUpdatesTheRecord) {
  DisplayChannel fixed = Channel(1, 0);
  fixed.Autoscale = false;
  // A logarithmic axis can't show zero or less, so the build moves such bounds: X from 0 to 0.01
  // and Y from -1 to 0.1. The Y maximum of 100 stays.
  fixed.YMin = -1;
  fixed.YMax = 100;
  DisplayLayout r = Record("V", 2, {fixed});
  r.XStart = 0;
  r.XEnd = 0.6F;
  r.LogScale = 1;
  DiagramWindow& w = Build(r);
  const GraphAxis& x = w.Model().Axes()[0];
  EXPECT_EQ(x.caption, "Volume [dm³]");
  EXPECT_TRUE(x.logarithmic);
  EXPECT_DOUBLE_EQ(x.minimum, 0.01);
  // The moved bound is written back to the record as well, as a float, so record and axis agree on
  // the range.
  EXPECT_FLOAT_EQ(Layouts()[0].XStart, 0.01F);
  const GraphAxis& y = w.Model().Axes()[1];
  EXPECT_TRUE(y.logarithmic);
  EXPECT_FALSE(y.autoScale);
  EXPECT_DOUBLE_EQ(y.minimum, 0.1);
  EXPECT_DOUBLE_EQ(y.maximum, 100);
  EXPECT_FLOAT_EQ(Layouts()[0].Channels[0].YMin, 0.1F);
  // A p-V loop returns to the same volume, so its X values don't rise steadily as those over crank
  // angle do.
  EXPECT_TRUE(w.Model().Parametric());
  EXPECT_TRUE(w.Model().Axes()[0].autoTickSpacing) << "no fixed ticks over volume";
}

TEST_F(GraphSetupTest, CyclesWindowRunsOverTheBuffer) {
  DisplayLayout r = Record("C", 5, {Channel(1, 10), Channel(2, 33)});
  DiagramWindow& w = Build(r);
  const GraphAxis& x = w.Model().Axes()[0];
  EXPECT_EQ(x.name, "XAchse");
  EXPECT_EQ(x.caption, "Cycles");
  EXPECT_EQ(x.minimum, 1);
  EXPECT_EQ(x.maximum, 10);
  EXPECT_EQ(w.Model().ChartLength(), 10);
  EXPECT_TRUE(x.autoTickSpacing);
}

TEST_F(GraphSetupTest, TwoSpeedChannelsShareTheFirstAxisNamedN) {
  DisplayLayout r = Record("A", 1, {Channel(1, 7), Channel(2, 7)});
  DiagramWindow& w = Build(r);
  const GraphModel& g = w.Model();
  ASSERT_EQ(g.Axes().size(), 3U);
  EXPECT_EQ(g.Axes()[1].name, "n");
  EXPECT_EQ(g.Axes()[2].name, "n");
  ASSERT_EQ(g.Plots().size(), 2U);
  // Both channels get an axis of the same name, and both plots end up on the first; axis 2 carries
  // no plot.
  EXPECT_EQ(g.Plots()[0].yAxis, 1);
  EXPECT_EQ(g.Plots()[1].yAxis, 1);
}

TEST_F(GraphSetupTest, ColourZeroTakesTheChannelColourAndColoursTheAxis) {
  // Channel 2 stands first in the record, which shows that the default colour goes by channel
  // number (entry 1, green) and not by position (entry 0, red).
  DisplayLayout r = Record("A", 1, {Channel(2, 0), Channel(1, 0, Rgb(1, 2, 3))});
  DiagramWindow& w = Build(r);
  EXPECT_EQ(Layouts()[0].Channels[0].Color, Rgb(0, 255, 0)) << "channel 2: default colour entry 1";
  EXPECT_EQ(w.Model().Plots()[0].lineColor, Rgb(0, 255, 0));
  const GraphAxis& y = w.Model().Axes()[1];
  EXPECT_EQ(y.labelColor, Rgb(0, 255, 0));
  EXPECT_EQ(y.captionColor, Rgb(0, 255, 0));
  EXPECT_EQ(y.majorTickColor, Rgb(0, 255, 0));
  EXPECT_EQ(y.minorTickColor, Rgb(0, 255, 0));
  EXPECT_EQ(w.Model().Plots()[1].lineColor, Rgb(1, 2, 3));
}

TEST_F(GraphSetupTest, BarChartChannelsKeepTheirColourAndNameEveryKindWithItsChannel) {
  Layouts() = {Record("B", 7, {Channel(1, 7), Channel(2, 10)})};
  InitLayouts(std::nullopt, false, false, false);
  DisplayWindow* w = FindLayout(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Kind(), WindowKind::BarChart);
  const GraphModel& g = *w->Graph();
  ASSERT_EQ(g.Plots().size(), 2U);
  // A diagram swaps colour 0 for the default and calls the speed plot n; the bar chart keeps 0 and
  // appends the channel, giving n1.
  EXPECT_EQ(g.Plots()[0].name, "n1");
  EXPECT_EQ(g.Plots()[0].lineColor, 0);
  EXPECT_EQ(g.Plots()[1].name, "Max_2");
  EXPECT_EQ(Layouts()[0].Channels[0].Color, 0);
}

struct TickCase {
  int16_t windowType;
  double span;
  bool automatic;
  double major, minor;
};

TEST_F(GraphSetupTest, SetXAxisChoosesTheTickSpacing) {
  // From 720 down to 120 the major step is an eighth of the span and the minor step a third of
  // that; 100, 40 and 20 use steps of 10, 5 and 1 with five minor steps each. A span of 4, and
  // windows of type 2 or 5, leave the spacing to the axis.
  const std::vector<TickCase> cases = {
      {1, 720, false, 90, 30}, {1, 480, false, 60, 20}, {1, 360, false, 45, 15}, {1, 240, false, 30, 10},
      {1, 120, false, 15, 5},  {1, 100, false, 10, 2},  {1, 40, false, 5, 1},    {1, 20, false, 1, 0.2},
      {1, 4, true, 0, 0},      {2, 720, true, 0, 0},    {5, 720, true, 0, 0},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowType) + " / " + std::to_string(c.span));
    DiagramWindow& w = Build(Record("A", c.windowType, {Channel(1, c.windowType == 5 ? 10 : 0)}));
    w.SetXAxis("", c.span);
    const GraphAxis& x = w.Model().Axes()[0];
    EXPECT_EQ(x.autoTickSpacing, c.automatic);
    if (!c.automatic) {
      EXPECT_EQ(x.majorInterval, c.major);
      EXPECT_DOUBLE_EQ(x.minorInterval, c.minor);
      // Base 0 puts the ticks on multiples of the step, wherever the range starts.
      EXPECT_EQ(x.majorBase, 0);
      EXPECT_EQ(x.minorBase, 0);
    }
  }
}

TEST_F(GraphSetupTest, MeasuringStateOfACyclesWindow) {
  DiagramWindow& w = Build(Record("C", 5, {Channel(1, 10), Channel(1, 7)}));
  GraphModel& g = w.Model();
  g.ChartStart(0, 5);
  w.StartMeasure();
  ASSERT_EQ(g.Plots().size(), 2U);
  EXPECT_TRUE(g.Plots()[0].y.empty());
  EXPECT_EQ(g.Plots()[0].name, "Max_1");
  EXPECT_EQ(g.Plots()[1].name, "n");
  EXPECT_EQ(g.Plots()[0].yAxis, 1);
  const GraphAxis& x = g.Axes()[0];
  // Cycles are whole numbers, so the axis is divided into steps of 1 counted from 0, while it
  // still runs to the full buffer.
  EXPECT_TRUE(x.discrete);
  EXPECT_EQ(x.discreteInterval, 1);
  EXPECT_EQ(x.discreteBase, 0);
  EXPECT_EQ(x.maximum, 10);
  // The three buttons are locked during the measurement; stopping frees KEY3 and KEY5 while KEY6
  // stays locked.
  for (const char* key : {"KEY3", "KEY5", "KEY6"}) EXPECT_FALSE(w.ButtonEnabled(key)) << key;
  w.StopMeasure();
  EXPECT_TRUE(w.ButtonEnabled("KEY3"));
  EXPECT_TRUE(w.ButtonEnabled("KEY5"));
  EXPECT_FALSE(w.ButtonEnabled("KEY6"));
}

TEST_F(GraphSetupTest, MeasuringStateOfACrankAngleWindowClearsDataOnly) {
  DiagramWindow& w = Build(Record("A", 1, {Channel(1, 0)}));
  const std::vector<double> x = {1, 2}, y = {3, 4};
  w.Model().PlotXvsY(0, x, y);
  w.StartMeasure();
  ASSERT_EQ(w.Model().Plots().size(), 1U);
  EXPECT_TRUE(w.Model().Plots()[0].y.empty());
  EXPECT_TRUE(w.ButtonEnabled("KEY3"));
}

// --- Channel captions ------------------------------------------------------------------------------

TEST_F(GraphSetupTest, UpdateKanaldatenFollowsChannelAndResultUnits) {
  // A kind other than 11 answers with a question mark, so a mean pressure that took the result
  // unit instead of the channel's would show it.
  DisplayHook().getResultUnit = [](int16_t kind) { return kind == 11 ? std::string("deg") : std::string("?"); };
  Layouts() = {Record("A", 1, {Channel(1, 0), Channel(1, 33), Channel(2, 11)})};
  EXPECT_TRUE(UpdateKanaldaten());
  const auto& ch = Layouts()[0].Channels;
  EXPECT_EQ(ch[0].Caption.ToText(), "bar");
  EXPECT_EQ(ch[1].Caption.ToText(), "bar") << "mean pressures show the channel's unit";
  EXPECT_EQ(ch[2].Caption.ToText(), "deg");
  EXPECT_EQ(ch[0].CaptionSource.ToText(), "Zyl");
  EXPECT_FALSE(UpdateKanaldaten()) << "nothing changed the second time";

  // Unit[0] belongs to channel 1, so the pressure and the mean pressure of that channel change,
  // and the result of channel 2 keeps deg.
  MotorData().Unit[0] = "kPa";
  EXPECT_TRUE(UpdateKanaldaten());
  EXPECT_EQ(Layouts()[0].Channels[0].Caption.ToText(), "kPa");
  EXPECT_EQ(Layouts()[0].Channels[1].Caption.ToText(), "kPa");
  EXPECT_EQ(Layouts()[0].Channels[2].Caption.ToText(), "deg");
}

TEST_F(GraphSetupTest, UpdateKanaldatenStopsAtARecordWithoutChannels) {
  DisplayLayout none = Record("N", 1, {});
  none.Channels = BoundedArray<DisplayChannel>();
  Layouts() = {none, Record("A", 1, {Channel(1, 0)})};
  EXPECT_FALSE(UpdateKanaldaten());
  EXPECT_EQ(Layouts()[1].Channels[0].Caption.ToText(), "") << "the pass ended before record 1";

  // A change made before the pass ends is still reported, so the caller rebuilds the windows.
  Layouts() = {Record("A", 1, {Channel(1, 0), Channel(9, 0)}), Record("B", 1, {Channel(1, 0)})};
  // Channel 1 got its unit before channel 9, beyond the 3 channels of the set, ended the pass.
  EXPECT_TRUE(UpdateKanaldaten());
  EXPECT_EQ(Layouts()[0].Channels[0].Caption.ToText(), "bar");
  EXPECT_EQ(Layouts()[1].Channels[0].Caption.ToText(), "") << "channel 9 does not exist: the pass ended";
}

TEST_F(GraphSetupTest, DefaultColourTable) {
  const auto& colors = DefaultColors();
  EXPECT_EQ(ToRgb(colors[0]), (RgbColor{255, 0, 0}));
  EXPECT_EQ(ToRgb(colors[1]), (RgbColor{0, 255, 0}));
  EXPECT_EQ(ToRgb(colors[4]), (RgbColor{0, 0, 255}));
  EXPECT_EQ(colors[29], colors[30]);
  EXPECT_EQ(colors[31], colors[32]);
  EXPECT_EQ(ToRgb(colors[58]), (RgbColor{160, 65, 63}));
  EXPECT_EQ(colors[62], SystemColor(2));
  EXPECT_EQ(colors[63], SystemColor(15));
  EXPECT_EQ(colors[64], 0);
}

}  // namespace
}  // namespace ignova::test
