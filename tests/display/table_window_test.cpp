// The result-table window without a display: rows and columns as the build lays them out, the values and
// statistics ShowValue writes, the scroll bars, the display-properties button, and tables refreshed from
// stored cycles.
#include "display/graph_settings.h"
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/table_layout.h"
#include "display/table_window.h"
#include "display_test_support.h"
#include "shell/call_stack.h"

#include <optional>

namespace ignova::test {
namespace {

// Builds result-table windows from layout records and compares their text, statistics, geometry
// and scroll state with worked-out values. TableRecord makes a record, Build puts it into the
// global Layouts() and turns it into a live window, and the tests then call that window directly
// or reach it through RePlotData. Parameters, cycle counters, hooks and layouts are global, so a
// test sets the flags and buffer size before building and the cycle counters before showing a
// value. StoredTableTest adds stored cycles whose results follow a formula, so a replayed cell can
// be computed in the test.
struct Flags {
  int16_t actual = 1, mean = 1, max = 1, min = 1, std = 1;
  // Holds int because it travels as a Variant: 1 gives the column, while 0 and -1 both leave it
  // out.
  int varCoeff = 1;
};

// The 6 makes InitLayouts create a TableWindow; the acquisition plot test passes 5 and gets a
// window with a graph instead.
DisplayLayout TableRecord(const std::string& name, std::vector<DisplayChannel> channels, Flags f = {}) {
  DisplayLayout r = Record(name, 6, std::move(channels));
  r.ShowActual = f.actual;
  r.ShowMean = f.mean;
  r.ShowMax = f.max;
  r.ShowMin = f.min;
  r.ShowStdDev = f.std;
  r.ShowVarCoeff = Variant(static_cast<int16_t>(f.varCoeff));
  return r;
}

// Works on a copy of the channel, so the caller's stays without a unit. The unit ends up in the
// row label, as in "P_Cyl_2  [bar] ".
DisplayChannel WithUnit(DisplayChannel c, const std::string& unit) {
  c.Caption = Variant(unit);
  return c;
}

class TableTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The 10 is the ring size: cycles 0 to 9 have a place in the history, and cycle 10 is where
    // the tests put the average record.
    MakeParameterSet(2, 1, 10);
    // With statistics off a table has no column but Actual, whatever its flags say.
    MessParameter().StatisticsOn = true;
  }

  // Builds the layouts and returns the window of record `index`.
  static TableWindow& Build(std::vector<DisplayLayout> records, bool show = true, bool fit = false) {
    UnloadLayouts();  // as a loader does: the old windows store into the old records
    Layouts() = std::move(records);
    InitLayouts(std::nullopt, show, fit, false);
    // The cast yields null both for a missing window and for one of another kind. A throw reports
    // it, because the ASSERT macros of GoogleTest work only in functions returning void. The
    // reference returned must not be used after the next Build, which unloads the windows first.
    auto* table = dynamic_cast<TableWindow*>(FindLayout(0));
    if (table == nullptr) throw std::runtime_error("no table window");
    return *table;
  }
  // Columns is the index of the last column shown, not a count, hence the <=. With -1, no column,
  // the result is empty.
  static std::vector<std::string> ShownCells(const TableWindow& t, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c <= t.Columns; ++c) cells.push_back(t.CellText(c, row));
    return cells;
  }
  // Goes over all value columns and writes "-" for a hidden one, so text left in a hidden header
  // cannot affect the comparison.
  static std::vector<std::string> Headers(const TableWindow& t) {
    std::vector<std::string> out;
    for (int c = 0; c < kTableValueColumns; ++c) out.push_back(t.Header(c).visible ? t.Header(c).text : "-");
    return out;
  }
};

// ---- Rows and columns ----

struct ColumnCase {
  const char* title;
  bool statistics;
  Flags flags;
  // Index of the last column shown: 5 for six columns, 0 for one, -1 for none.
  int16_t columns;
  std::vector<std::string> headers;  // "-" = hidden
};

// Shown columns close up to the left: with only mean and spread chosen, Ave stands in column 0 and
// STD in column 1, not in the places they have in a full table.
TEST_F(TableTest, ColumnsFollowTheFlagsInTheirFixedOrder) {
  const std::vector<ColumnCase> cases = {
      {"statistics off: Actual only", false, {}, 0, {"Actual", "-", "-", "-", "-", "-"}},
      {"all columns", true, {}, 5, {"Actual", "Ave", "Max", "Min", "STD", "VarCoeff [%]"}},
      {"mean and spread without actual", true, {0, 1, 0, 0, 1, 0}, 1, {"Ave", "STD", "-", "-", "-", "-"}},
      {"VarCoeff holding -1 is no column", true, {1, 0, 0, 0, 0, -1}, 0, {"Actual", "-", "-", "-", "-", "-"}},
      {"no column", true, {0, 0, 0, 0, 0, 0}, -1, {"-", "-", "-", "-", "-", "-"}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Must precede Build, which decides the columns.
    MessParameter().StatisticsOn = c.statistics;
    TableWindow& t = Build({TableRecord("T", {Channel(1, 10), Channel(2, 10)}, c.flags)});
    EXPECT_EQ(t.Columns, c.columns);
    EXPECT_EQ(t.Rows, 2);
    EXPECT_EQ(Headers(t), c.headers);
    for (int col = 0; col < kTableValueColumns; ++col) {
      // A column that is not shown still keeps one cell, so front() is valid for it. With Columns
      // at 1, columns 0 and 1 hold two cells each and columns 2 to 5 hold one hidden cell.
      EXPECT_EQ(t.Cells(col).size(), col <= c.columns ? 2U : 1U) << "cells of column " << col;
      EXPECT_EQ(t.Cells(col).front().visible, col <= c.columns);
    }
    // The unit label sits at the right edge of the last header shown, or keeps its design place.
    const TableControl& unit = t.UnitLabels().at(1);
    if (c.columns >= 0) {
      EXPECT_EQ(unit.left, t.Header(c.columns).left + t.Header(c.columns).width);
    } else {
      EXPECT_EQ(unit.left, t.UnitLabels().front().left);
    }
    EXPECT_EQ(unit.text, "");
  }
}

struct LabelCase {
  const char* title;
  DisplayChannel channel;
  // Number of acquisition channels configured. Kind 85 on channel 1 reads entry 35 of the channel
  // names, which a count of 40 covers and a count of 30 does not.
  int aqChannels;
  std::string caption;
  // Identifies the row by its kind and channel number, so it can differ from the caption: the
  // pressure row on channel 1 reads P_Cyl_2 but is tagged P_Cyl_1.
  std::string tag;
};

TEST_F(TableTest, RowLabelsAndTagsByKind) {
  MotorData().ChannelName[0] = "Cyl one";
  // Both the index and the value count from 0, while the label counts from 1: entry 0 holding 1
  // becomes "P_Cyl_2".
  MotorGeometry().CylinderOfChannel[0] = 1;  // channel 1 belongs to cylinder 2
  BerechnungsParameter().SoiChannel = BoundedArray<float>(0, 3);
  // Entry 2 belongs to channel 3. Its value 2 goes into the caption "SOI2", and the tag "SOI3"
  // keeps the channel number.
  BerechnungsParameter().SoiChannel[2] = 2;
  AcquisitionChannels().ChannelName = BoundedArray<std::string>(0, 40);
  AcquisitionChannels().ChannelName[35] = "Oil temp";
  const std::vector<LabelCase> cases = {
      {"pressure with unit", WithUnit(Channel(1, 0), "bar"), 0, "P_Cyl_2  [bar] ", "P_Cyl_1"},
      {"kind 9 uses the label, not the name", Channel(3, 9), 0, "AddChan_3", "AddChan_3"},
      {"kind 30 uses the channel name", Channel(1, 30), 0, "Cyl one", "AddChnAve_1"},
      {"kind 48: injection channel number", Channel(3, 48), 0, "SOI2", "SOI3"},
      {"kind 85 defined", Channel(1, 85), 40, "Oil temp", "IMEPSTD1"},
      {"kind 85 beyond the channel list", Channel(1, 85), 30, "AQ_Ch not defined", "IMEPSTD1"},
      {"other kinds: the name alone", Channel(2, 42), 0, "EXSTD", "EXSTD2"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.title);
    MotorGeometry().AQChannelCount = Variant(static_cast<int16_t>(c.aqChannels));
    TableWindow& t = Build({TableRecord("T", {c.channel})});
    EXPECT_EQ(t.RowLabels().at(0).text, c.caption);
    EXPECT_EQ(t.RowTags(), std::vector<std::string>{c.tag});
  }
}

TEST_F(TableTest, RowsStandApartAndTheWindowFitsThem) {
  Layouts() = {TableRecord("T", {Channel(1, 10), Channel(2, 10), Channel(3, 10)})};
  InitLayouts(std::nullopt, false, false, false);  // no geometry pass: the size the rows gave
  auto& t = dynamic_cast<TableWindow&>(*FindLayout(0));
  const std::vector<TableControl>& labels = t.RowLabels();
  ASSERT_EQ(labels.size(), 3U);
  const double h = labels[0].height;
  // Each top is rounded and the next row starts from that rounded value, so the expectation has to
  // go row by row. A label 255 high would give a pitch of 1.4 * 255 + 1 = 358.
  EXPECT_EQ(labels[1].top, std::round(labels[0].top + 1.4 * h + 1));
  EXPECT_EQ(labels[2].top, std::round(labels[1].top + 1.4 * h + 1));
  for (int c = 0; c <= t.Columns; ++c) EXPECT_EQ(t.Cells(c)[2].top, labels[2].top);
  // The window ends three label heights below the top of its last row.
  EXPECT_EQ(t.Geometry().height, labels[2].top + 3 * h);
  EXPECT_EQ(t.Geometry().width, t.UnitLabels()[2].left + t.UnitLabels()[2].width);
  EXPECT_EQ(t.HistoryCycles(), 10);
}

TEST_F(TableTest, CellsShowTheirChannelsColourOnBlack) {
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10, Rgb(1, 2, 3)), Channel(2, 10)})});
  for (int c = 0; c <= t.Columns; ++c) {
    EXPECT_EQ(t.Cells(c)[0].foreColor, Rgb(1, 2, 3));
    EXPECT_EQ(t.Cells(c)[0].backColor, 0);
    // A channel without a colour of its own takes its trace colour, never black on black.
    EXPECT_EQ(t.Cells(c)[1].foreColor, MessParameter().ChannelColor[1].ToInt32());
    EXPECT_NE(t.Cells(c)[1].foreColor, 0);
  }
}

TEST_F(TableTest, FittingCapsTheHeightAndStoresTheGeometry) {
  std::vector<DisplayChannel> rows;
  // The same channel may fill several rows; here it just makes the table longer than the cap.
  for (int16_t k = 0; k < 30; ++k) rows.push_back(Channel(1, 10));
  TableWindow& t = Build({TableRecord("T", rows)}, true, true);
  const DisplayLayout& record = Layouts()[0];
  // The cap counts from the first row's top, so the caption area above the rows comes on top of
  // the 7200.
  EXPECT_EQ(t.Geometry().height, t.UnitLabels().front().top + 7200);
  EXPECT_EQ(record.Height, t.Geometry().height);
  const TableControl& unit = t.UnitLabels().back();
  // Fitting leaves 400 to the right of the unit labels, and the width goes into the record as well
  // as the window.
  EXPECT_EQ(record.Width, unit.left + unit.width + 400);
  EXPECT_EQ(t.Geometry().width, record.Width);
  EXPECT_TRUE(t.Ready);
  EXPECT_TRUE(t.VScroll().frame.visible) << "30 rows do not fit 7200 twips";

  // Without fitting, the record's geometry is restored.
  DisplayLayout small = TableRecord("T", rows);
  small.Height = 3000;
  small.Width = 5000;
  // Replaces the layouts, so neither `t` nor `record` may be used from here on.
  TableWindow& again = Build({small});
  EXPECT_EQ(again.Geometry().height, 3000);
  EXPECT_EQ(again.Geometry().width, 5000);
}

// ---- Values and statistics ----

struct ValueCase {
  const char* title;
  std::string caption;
  Flags flags;
  bool statistics;
  std::vector<double> history;  // written into cycles 0, 1, ... before
  // Set as CyclesRecorded() for the final call. It is the index of the last cycle, so 9 means a
  // full ring of ten.
  int32_t recorded;
  int32_t cycle;
  Variant value;
  // In the cases with 1, a run, statistics wait until the ring is full, except in the host table.
  // With 2, navigation, they appear at once.
  int32_t mode;
  std::vector<std::string> cells;
  // Ring size for the case. In a ring of 100 the statistics are still missing after cycle 10 and
  // appear at cycle 99.
  int16_t buffer = 10;
};

// The spread divides by the number of values, not by one less: 1 to 10 have mean 5.5, spread
// sqrt(8.25) = 2.872 and VarCoeff 100 * 2.872 / 5.5 = 52.223. Cycles without a value are skipped,
// so a ring of 100 holding 1, 2, 3 and 4 gives mean 2.5. In the navigation case the last recorded
// cycle is 3, which keeps the 100 stored in cycle 7 out of the maximum.
TEST_F(TableTest, ShowValueWritesTheActualValueAndTheStatistics) {
  const std::string none;
  const std::vector<ValueCase> cases = {
      {"run, ring not full: actual only", "T", {}, true, {1, 2, 3}, 3, 3, Variant(4.0), 1,
       {"004.000", none, none, none, none, none}},
      {"run, ring full", "T", {}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 9, Variant(10.0), 1,
       {"010.000", "005.500", "010.000", "001.000", "002.872", "052.223"}},
      {"run in a ring of 100 after 10 cycles", "T", {}, true, {1, 2, 3}, 10, 10, Variant(4.0), 1,
       {"004.000", none, none, none, none, none}, 100},
      {"run in a ring of 100 after 99 cycles", "T", {}, true, {1, 2, 3}, 99, 99, Variant(4.0), 1,
       {"004.000", "002.500", "004.000", "001.000", "001.118", "044.721"}, 100},
      {"host table after three cycles", "PUMA results", {}, true, {1, 2}, 2, 2, Variant(3.0), 1,
       {"003.000", "002.000", "003.000", "001.000", "000.816", "040.825"}},
      {"navigation uses the cycles of the run", "T", {}, true, {1, 2, 3, 4, 0, 0, 0, 100}, 3, 1, Variant(2.0), 2,
       {"002.000", "002.500", "004.000", "001.000", "001.118", "044.721"}},
      {"average record: history kept", "T", {}, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9, 10, Variant(7.0), 2,
       {"007.000", "005.500", "010.000", "001.000", "002.872", "052.223"}},
      {"average record during a run: actual only", "T", {}, true, {1, 2}, 9, 10, Variant(7.0), 1,
       {"007.000", none, none, none, none, none}},
      {"the invalid marker is left out", "T", {}, true, {1, -888, 3}, 0, 3, Variant(5.0), 2,
       {"005.000", "003.000", "005.000", "001.000", "001.633", "054.433"}},
      {"an invalid value is shown, not counted", "T", {}, true, {2}, 0, 1, Variant(-888.0F), 2,
       {"-888.000", "002.000", "002.000", "002.000", "000.000", "000.000"}},
      {"a single value has no spread", "T", {}, true, {}, 0, 0, Variant(-12.25), 2,
       {"-012.250", "-012.250", "-012.250", "-012.250", "000.000", "000.000"}},
      {"mean 0: VarCoeff 0", "T", {}, true, {-1}, 0, 1, Variant(1.0), 2,
       {"001.000", "000.000", "001.000", "-001.000", "001.000", "000.000"}},
      {"statistics off", "T", {}, false, {1}, 0, 1, Variant(1.5), 2, {"001.500"}},
      {"mean goes first without actual", "T", {0, 1, 0, 0, 1, 0}, true, {1}, 0, 1, Variant(3.0), 2,
       {"002.000", "001.000"}},
      {"a value that is no number", "T", {1, 1, 0, 0, 0, 0}, true, {4}, 0, 1, Variant(), 2, {none, "004.000"}},
      {"numeric text", "T", {1, 0, 0, 0, 0, 0}, true, {}, 0, 0, Variant(std::string("1.5")), 2, {"001.500"}},
      {"nothing recorded for the row", "T", {1, 1, 0, 0, 0, 0}, true, {}, 0, 0, Variant(-888.0), 4,
       {"-888.000", none}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.title);
    MessParameter().StatisticsOn = c.statistics;
    // Set before Build, because the history gets its size there and does not grow when the buffer
    // setting changes later.
    MessParameter().ScopeBuffer = c.buffer;
    TableWindow& t = Build({TableRecord(c.caption, {Channel(1, 10)}, c.flags)});
    // At 0 the history is not cut to a run, as the cases that keep 0 for the final call show:
    // their statistics take in later cycles too.
    CyclesRecorded() = 0;
    for (size_t i = 0; i < c.history.size(); ++i) {
      t.ShowValue(0, "000.000", Variant(c.history[i]), static_cast<int32_t>(i), kReplotNewCycle);
    }
    // Filling the history has already written to the cells. Clearing them makes an empty expected
    // cell prove that the final call left it alone.
    for (int col = 0; col <= t.Columns; ++col) t.Cells(col)[0].text.clear();
    CyclesRecorded() = c.recorded;
    t.ShowValue(0, "000.000", c.value, c.cycle, c.mode);
    EXPECT_EQ(ShownCells(t, 0), c.cells);
  }
}

TEST_F(TableTest, TheHistoryKeepsValuesPerCycleAndIgnoresWhatLiesOutside) {
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10), Channel(2, 10)})});
  // The argument orders differ: ShowValue takes the row first and the cycle fourth, HistoryValue
  // the cycle first. Row 1 in cycle 3 is therefore read back as (3, 1).
  t.ShowValue(1, "000.000", Variant(2.5), 3, kReplotChosen);
  t.ShowValue(0, "000.000", Variant(-888.0), 4, kReplotChosen);
  EXPECT_EQ(t.HistoryValue(3, 1), 2.5);
  EXPECT_EQ(t.HistoryValue(3, 0), std::nullopt);
  EXPECT_EQ(t.HistoryValue(4, 0), std::nullopt) << "the invalid marker holds no value";

  // After the buffer grew (no INITArrays yet), cycles and rows beyond the history are not stored.
  MessParameter().ScopeBuffer = 20;
  // Cycle 15 fits the new buffer of 20 but not the history, which still has ten cycles.
  t.ShowValue(0, "000.000", Variant(9.0), 15, kReplotChosen);
  t.ShowValue(5, "000.000", Variant(9.0), 1, kReplotChosen);
  // A negative row and cycle must be turned away before they are used as an index.
  t.ShowValue(-1, "000.000", Variant(9.0), -1, kReplotChosen);
  EXPECT_EQ(t.HistoryValue(15, 0), std::nullopt);
  EXPECT_EQ(t.CellText(0, 0), "009.000") << "the row itself is still written";

  // A Tag that is no number keeps the layout index the window had.
  t.SetTag("x");
  t.ShowValue(0, "000.000", Variant(8.0), 2, kReplotChosen);
  EXPECT_EQ(t.LayoutIndex, 0);
  EXPECT_EQ(t.CellText(0, 0), "008.000");
  // Puts back a numeric Tag for the calls that follow.
  t.SetTag("0");

  // StartMeasure empties the cells and the history, sized to the new buffer.
  t.StartMeasure();
  EXPECT_EQ(t.CellText(0, 1), "");
  // This held 2.5 before the measurement started.
  EXPECT_EQ(t.HistoryValue(3, 1), std::nullopt);
  EXPECT_EQ(t.HistoryCycles(), 20);
}

TEST_F(TableTest, AHiddenPanelOrWindowOnlyRecords) {
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10)})});
  t.SetContentVisible(false);
  // With the panel hidden the cell stays empty, yet the value enters the history and counts in the
  // mean checked at the end.
  t.ShowValue(0, "000.000", Variant(1.0), 0, kReplotFiltered);
  EXPECT_EQ(t.CellText(0, 0), "");
  EXPECT_EQ(t.HistoryValue(0, 0), 1.0);

  t.SetContentVisible(true);
  t.FormHide();
  // A hidden window differs from a hidden panel: its Actual cell is still written, and only the
  // statistics are left out.
  t.ShowValue(0, "000.000", Variant(3.0), 1, kReplotFiltered);
  EXPECT_EQ(t.CellText(0, 0), "003.000");
  EXPECT_EQ(t.CellText(1, 0), "") << "no statistics while the window is hidden";
  t.FormShow();
  t.ShowValue(0, "000.000", Variant(3.0), 1, kReplotChosen);
  // The mean of 1 and 3. Cycle 1 was shown twice and its value replaced; counted twice it would
  // give 7 / 3 = 2.333.
  EXPECT_EQ(t.CellText(1, 0), "002.000");
}

// ---- Scroll bars ----

struct ScrollCase {
  const char* title;
  // Size of the panel holding the table, then the size the window is given.
  double panelWidth, panelHeight, width, height;
  bool h, v, filler;
  // An overflow of 16000 gives 1230 across (16000 / 13, rounded down) and 400 down (16000 / 40).
  // For a panel 30 too wide, 30 / 13 would be 2, so the step is raised to 15 and the maximum
  // becomes 30 / 15 = 2.
  int32_t hStep, hMax, vStep, vMax;
};

// The bars depend on each other: a panel 3900 wide fits a window of 4000 until the vertical bar
// takes its share of the width, and then the horizontal bar is needed too.
TEST_F(TableTest, ScrollBarsShowWhereTheTableDoesNotFit) {
  const std::vector<ScrollCase> cases = {
      {"wide table: horizontal only", 20000, 3000, 4000, 5000, true, false, false, 1230, 13, 15, 0},
      {"long table: vertical only", 3000, 20000, 5000, 4000, false, true, false, 15, 0, 400, 40},
      {"both", 20000, 20000, 4000, 4000, true, true, true, 1230, 13, 400, 40},
      {"the vertical bar makes the width too small", 3900, 20000, 4000, 4000, true, true, true, 15, 10, 400, 40},
      {"fits", 3000, 3000, 4000, 4000, false, false, false, 15, 0, 15, 0},
      {"slightly too wide: the step stays at least 15", 4030, 3000, 4000, 4000, true, false, false, 15, 2, 15, 0},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.title);
    TableWindow& t = Build({TableRecord("T", {Channel(1, 10)})});
    // Overrides the size Build gave the panel from its rows, so it has to come after Build and
    // before Resize.
    t.Panel().width = c.panelWidth;
    t.Panel().height = c.panelHeight;
    t.Resize(c.width, c.height);
    EXPECT_EQ(t.HScroll().frame.visible, c.h);
    EXPECT_EQ(t.VScroll().frame.visible, c.v);
    EXPECT_EQ(t.Filler().visible, c.filler);
    // One thickness serves both bars, so the vertical bar's width also places the horizontal one.
    const double extent = t.VScroll().frame.width;
    if (c.h) {
      EXPECT_EQ(t.HStep, c.hStep);
      EXPECT_EQ(t.HScroll().max, c.hMax);
      EXPECT_EQ(t.HScroll().frame.top, c.height - extent);
      // With both bars shown, each is shortened by the thickness of the other, and the filler
      // covers the corner between them.
      EXPECT_EQ(t.HScroll().frame.width, c.v ? c.width - extent : c.width);
    }
    if (c.v) {
      EXPECT_EQ(t.VStep, c.vStep);
      EXPECT_EQ(t.VScroll().max, c.vMax);
      EXPECT_EQ(t.VScroll().frame.left, c.width - extent);
      EXPECT_EQ(t.VScroll().frame.height, c.h ? c.height - extent : c.height);
    }
  }
}

TEST_F(TableTest, ThePanelFollowsTheBarsAndReturnsWhenABarGoes) {
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10)})});
  t.Panel().width = 20000;
  t.Panel().height = 20000;
  t.Resize(4000, 4000);
  t.SetHScrollValue(2);
  t.SetVScrollValue(3);
  // Position times step, negated: 2 * 1230 across and, below, 3 * 400 down.
  EXPECT_EQ(t.Panel().left, -2460);
  EXPECT_EQ(t.Panel().top, -1200);
  t.SetHScrollValue(99);
  EXPECT_EQ(t.HScroll().value, 13) << "clamped to the bar's range";
  EXPECT_TRUE(t.HScroll().frame.enabled);

  // Higher than the table: the vertical position goes back to 0.
  t.Resize(4000, 30000);
  EXPECT_FALSE(t.VScroll().frame.visible);
  EXPECT_EQ(t.VScroll().value, 0);
  EXPECT_EQ(t.Panel().top, 0);
  // The horizontal position, clamped to 13 above, survives a resize that changes only the height.
  EXPECT_EQ(t.Panel().left, -13 * 1230);

  // Not ready, or minimised: the bars stay as they are.
  t.Ready = false;
  // A window this large would lose both bars if the resize were carried out, so a bar still
  // visible proves that it was skipped.
  t.Resize(100000, 100000);
  EXPECT_TRUE(t.HScroll().frame.visible);
  t.Ready = true;
  t.SetWindowState(kStateMinimized);
  t.Resize(100000, 100000);
  EXPECT_TRUE(t.HScroll().frame.visible);
}

TEST_F(TableTest, InitScrollBarSizesThePanelToTheRows) {
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10), Channel(2, 10)})});
  const TableControl& unit = t.UnitLabels().back();
  // The last row's top plus one cell height, with a margin of 20 that the width gets as well.
  EXPECT_EQ(t.Panel().height, unit.top + t.Cells(0)[0].height + 20);
  EXPECT_EQ(t.Panel().width, unit.left + unit.width + 20);
  EXPECT_FALSE(t.Filler().enabled);
  EXPECT_EQ(t.Filler().width, t.VScroll().frame.width);
  EXPECT_EQ(t.Filler().height, t.HScroll().frame.height);
}

// ---- Display properties ----

TEST_F(TableTest, PropertiesOpenQueueOrWaitForTheRecording) {
  std::vector<std::string> calls;
  // Joins all four arguments into one string, so a single comparison at the end checks index,
  // mode, flag and file, and the list length shows how often the dialog was asked for.
  DisplayHook().graphSettings = [&](int16_t index, int16_t mode, bool isNew, const std::string& file) {
    calls.push_back(std::to_string(index) + "," + std::to_string(mode) + "," + std::to_string(isNew) + "," + file);
    return false;
  };
  // Two tables, so that the one under test has Tag 1 and an index of 0 would be noticed.
  Layouts() = {TableRecord("A", {Channel(1, 10)}), TableRecord("B", {Channel(1, 10)})};
  InitLayouts(std::nullopt, true, false, false);
  auto& t = dynamic_cast<TableWindow&>(*FindLayout(1));
  // Leaves only entries made by the button presses below to be counted.
  CallStack().Clear();

  // A stream recording runs: nothing.
  DisplayHook().scopeOn = [] { return true; };
  Controls().SetButtonEnabled("Measure", false);
  t.ToolbarButton("key1");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(CallStack().StackCount(), 0);

  // Inside the engine's tick: queued with the Tag.
  Controls().SetButtonEnabled("Measure", true);
  // The scopeOn hook still answers true here. Since Measure is enabled again, the recording no
  // longer blocks the button and the busy engine decides.
  DisplayHook().jobsBusy = [] { return true; };
  t.ToolbarButton("KEY1");
  // Stops the test if nothing was queued, because the next lines read the front entry.
  ASSERT_EQ(CallStack().StackCount(), 1);
  EXPECT_EQ(CallStack().Callstack().front()->StackCall, "Display property call TABLE");
  EXPECT_EQ(CallStack().Callstack().front()->Source, "1");
  EXPECT_TRUE(calls.empty());
  // Empties the queue so that the direct call below starts from a clean state.
  CallStack().Clear();

  // Otherwise at once.
  DisplayHook().jobsBusy = [] { return false; };
  DisplayHook().scopeOn = [] { return false; };
  t.ToolbarButton("KEY1");
  EXPECT_EQ(calls, std::vector<std::string>{"1,2,0,c:\\dummy.asc"});
}

// ---- Tables refreshed from stored cycles ----

double ResultOf(int kind, int channel, double cycle) { return kind + channel * 10.0 + cycle * 0.5; }

// ResultOf grows evenly with the cycle, so the mean over a span of cycles equals the result at its
// midpoint: cycles 0 to 9 average to ResultOf at 4.5. Its channel counts from 0, so channel 1 of a
// record is channel 0 there.
class StoredTableTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
      return Variant(ResultOf(kind, channel, cycle));
    };
    // Eleven records: cycles 0 to 9 for the ring and record 10 for the average.
    for (int k = 0; k <= 10; ++k) StoreCycle(k, k, k);
  }
};

TEST_F(StoredTableTest, ALoadedFileIsReplayedIntoTheTable) {
  CyclesRecorded() = 9;  // a full ring
  // Has to be set before Build, which replays the stored cycles and leaves this one on display.
  CurrentCycle() = 4;
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10), Channel(2, 10), Channel(12, 53)})});
  // Row 1 is channel 2, so cycle k holds 10 + 10 + k / 2. No ShowValue call was made by the test;
  // the values come from the replay during Build.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(t.HistoryValue(k, 1), ResultOf(10, 1, k)) << "cycle " << k;
  EXPECT_TRUE(t.Panel().visible);
  // The current cycle is shown, with the statistics over all ten cycles.
  EXPECT_EQ(t.CellText(0, 0), FormatCell(ResultOf(10, 0, 4), "000.000"));
  // The mean over cycles 0 to 9 is 10 + 4.5 / 2 = 12.25, and the maximum comes from cycle 9 with
  // 14.5.
  EXPECT_EQ(t.CellText(1, 0), FormatCell(ResultOf(10, 0, 4.5), "000.000"));
  EXPECT_EQ(t.CellText(2, 0), FormatCell(ResultOf(10, 0, 9), "000.000"));
  // An acquisition row on channel 12: the acquisition channel its kind names (3), not digits of its name.
  EXPECT_EQ(t.RowTags()[2], "SLMMOD312");
  // Kind 53 leads to acquisition channel 3, index 2, and the current cycle is 4: 2 * 100 + 4.
  EXPECT_EQ(t.CellText(0, 2), "204.000");

  // Stepping to another cycle and to the average record.
  RePlotData(7, kReplotChosen, "", 4, false);
  EXPECT_EQ(t.CellText(0, 1), FormatCell(ResultOf(10, 1, 7), "000.000"));
  RePlotData(10, kReplotChosen, "", 4, false);
  // Record 10 is shown as 10 + 10 + 5 = 25, while the mean checked below stays at 22.25, the value
  // for the ten cycles.
  EXPECT_EQ(t.CellText(0, 1), FormatCell(ResultOf(10, 1, 10), "000.000"));
  EXPECT_EQ(t.HistoryValue(9, 1), ResultOf(10, 1, 9)) << "the average record is not kept";
  EXPECT_EQ(t.CellText(1, 1), FormatCell(ResultOf(10, 1, 4.5), "000.000"));
}

TEST_F(StoredTableTest, AShortRunComparesOnlyItsOwnCycles) {
  // The last cycle's index, so the run has four cycles. Their mean is 10 + 1.5 / 2 = 10.75; taking
  // in all ten would give 12.25.
  CyclesRecorded() = 3;
  CurrentCycle() = 0;
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10)})});
  // Cycles 0..3 of the ring belong to the run; the stored records beyond it are older data.
  EXPECT_EQ(t.CellText(1, 0), FormatCell(ResultOf(10, 0, 1.5), "000.000"));
  EXPECT_EQ(t.CellText(2, 0), FormatCell(ResultOf(10, 0, 3), "000.000"));
}

TEST_F(StoredTableTest, ARunWritesEachCycleAndTheStatisticsOnceTheRingIsFull) {
  // The second table's caption marks it as a host table, which shows statistics from the first
  // cycle on.
  TableWindow& t = Build({TableRecord("T", {Channel(1, 10)}), TableRecord("PUMA", {Channel(1, 10)})});
  auto& host = dynamic_cast<TableWindow&>(*FindLayout(1));
  // Both tables start the run with empty cells and histories; a mean left from before would spoil
  // the check for empty cells.
  t.StartMeasure();
  host.StartMeasure();
  for (int k = 0; k < 10; ++k) {
    // Both counters go ahead of RePlotData, because the tables judge from them whether the ring is
    // full.
    CyclesRecorded() = k;
    CurrentCycle() = k;
    RePlotData(k, kReplotNewCycle, "", 4, false);
    EXPECT_EQ(t.CellText(0, 0), FormatCell(ResultOf(10, 0, k), "000.000"));
    // Empty for k from 0 to 8; the tenth cycle, k = 9, fills the ring and brings the mean.
    EXPECT_EQ(t.CellText(1, 0).empty(), k < 9) << "cycle " << k;
    // Over cycles 0 to k the midpoint is k / 2, so after the third cycle the mean is 10 + 1 / 2 =
    // 10.5.
    EXPECT_EQ(host.CellText(1, 0), FormatCell(ResultOf(10, 0, k / 2.0), "000.000")) << "cycle " << k;
  }
}

// The joined name cannot tell the two plots apart, so the acquisition channel has to come from the
// kind: 51 leads to channel 1 and 62 to channel 12.
TEST_F(StoredTableTest, AcquisitionPlotsReadTheChannelOfTheirKind) {
  // "SLMMOD1" on channel 21 and "SLMMOD12" on channel 1 share the name "SLMMOD121".
  Layouts() = {Record("C", 5, {Channel(21, 51), Channel(1, 62)})};
  InitLayouts(std::nullopt, false, false, false);
  CyclesRecorded() = 0;
  RePlotData(2, kReplotNewCycle, "", 4, false);
  const GraphModel& g = *FindLayout(0)->Graph();
  // Both plots must exist before they are indexed.
  ASSERT_EQ(g.Plots().size(), 2U);
  EXPECT_EQ(g.Plots()[0].y, std::vector<double>{2});
  // Acquisition channel 12 has index 11, so cycle 2 holds 11 * 100 + 2. The first plot reads index
  // 0 and gets just 2; a lookup by name would give both plots the same data.
  EXPECT_EQ(g.Plots()[1].y, std::vector<double>{1102});
}

}  // namespace
}  // namespace ignova::test
