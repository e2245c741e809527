// Result tables on the measurement road: a new table from the main window's command, a demo run writing
// each cycle, the statistics once the ring is full (from the first cycle in a host's table), the stop's
// recalculation, and a saved data file replayed into the table when it is loaded.
#include "integration/program_fixture.h"

#include "calc/result_values.h"
#include "display/channel_captions.h"
#include "display/init_layouts.h"
#include "display/display_hooks.h"
#include "display/table_window.h"
#include "export/channel_lines.h"
#include "export/ui/graph_settings_dialog.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/program_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTimer>

#include <cmath>
#include <filesystem>

namespace ignova::test {
namespace {

class ResultTables : public ProgramFixture {
 protected:
  // A table from the main window's "new result table", then set up as the settings dialog would: the peak
  // pressure and IMEP of cylinder 1 with every column.
  int32_t AddTable(const std::string& name) {
    MainCommands().addLayout(2);
    const int32_t index = static_cast<int32_t>(Layouts().size()) - 1;
    DisplayLayout& r = Layouts().at(static_cast<size_t>(index));
    r.Name = name;
    DisplayChannel peak = r.Channels[0];
    peak.ChannelNumber = 1;
    peak.ResultKind = ResultCode("Max_");
    DisplayChannel imep = peak;
    imep.ResultKind = ResultCode("IMEP_");
    r.Channels = BoundedArray<DisplayChannel>::FromValues({peak, imep});
    r.ChannelCount = 2;
    r.ShowActual = r.ShowMean = r.ShowMax = r.ShowMin = r.ShowStdDev = 1;
    r.ShowVarCoeff = Variant(int16_t{1});
    UpdateKanaldaten();
    InitLayouts(index, true, false, false);
    return index;
  }
  static TableWindow& Table(int32_t index) { return dynamic_cast<TableWindow&>(*Window(index)); }
  static std::string Cell(double v) { return FormatCell(v, "000.000"); }
  static double Value(int16_t kind, int32_t record) { return GetResultValue(kind, 0, record).NumberOr(NAN); }

  static void WholeCycleWithBuffer(int16_t cycles) {
    MessParameter().WindowStart = -360;
    MessParameter().WindowEnd = 360;
    MessParameter().XmepOn = true;
    MessParameter().StatisticsOn = true;
    MessParameter().ScopeBuffer = cycles;
    CyclesRecorded() = 0;
    Program().WindowEndInclusive = 1;
    Messen().InitStructures(false);
  }
};

TEST_F(ResultTables, ANewTableShowsTheActualValueOfItsChannel) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  MainCommands().addLayout(2);
  const int32_t index = static_cast<int32_t>(Layouts().size()) - 1;
  ASSERT_EQ(Layouts()[static_cast<size_t>(index)].WindowType, 6);
  TableWindow& t = Table(index);
  EXPECT_TRUE(t.Visible());
  EXPECT_EQ(t.Columns, 0);
  EXPECT_EQ(t.Header(0).text, "Actual");
  EXPECT_EQ(t.Rows, 1);
}

TEST_F(ResultTables, ADemoRunFillsTheTablesAndALoadedFileIsReplayed) {
  SetProgramIni("Settings", "AutoSaveScope", "1");
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  WholeCycleWithBuffer(8);
  const int32_t plain = AddTable("Results");
  const int32_t host = AddTable("PUMA results");
  const int16_t pmax = ResultCode("Max_");
  ASSERT_TRUE(StartRun());

  for (int32_t cycle = 1; cycle <= 10; ++cycle) {
    TakeCycles(1);
    const int32_t at = (CurrentCycle() + 7) % 8;  // the record this cycle went into
    const std::string where = "cycle " + std::to_string(cycle);
    EXPECT_EQ(Table(plain).CellText(0, 0), Cell(Value(pmax, at))) << where;
    EXPECT_EQ(Table(host).CellText(0, 0), Cell(Value(pmax, at))) << where;
    // The host's table has statistics from the first cycle; the other once the ring is full.
    EXPECT_FALSE(Table(host).CellText(1, 0).empty()) << where;
    EXPECT_EQ(Table(plain).CellText(1, 0).empty(), cycle < 8) << where << ": the ring holds 8 cycles";
  }
  // The ring is full: both tables show the statistics of the eight stored cycles.
  double sum = 0;
  double high = -1e300;
  for (int32_t k = 0; k < 8; ++k) {
    sum += Value(pmax, k);
    high = std::max(high, Value(pmax, k));
  }
  EXPECT_EQ(Table(plain).CellText(1, 0), Cell(sum / 8));
  EXPECT_EQ(Table(plain).CellText(2, 0), Cell(high));
  EXPECT_EQ(Table(host).CellText(2, 0), Cell(high));

  const std::filesystem::path file = Settings().DataPath / "tables.cad";
  user().fileAnswers.push_back(file);
  StopRun();
  ASSERT_TRUE(std::filesystem::exists(file));
  const int32_t shown = CurrentCycle();
  const std::string actual = Table(plain).CellText(0, 0);
  const std::string mean = Table(plain).CellText(1, 0);
  EXPECT_EQ(actual, Cell(Value(pmax, shown)));

  // Loaded back: the tables are rebuilt and the stored cycles replayed into them.
  MainCommands().loadData(false, file);
  ASSERT_NE(Window(plain), nullptr);
  TableWindow& loaded = Table(plain);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(loaded.HistoryValue(k, 0), Value(pmax, k)) << "record " << k;
  EXPECT_EQ(loaded.CellText(1, 0), mean);
  EXPECT_EQ(loaded.CellText(0, 0), Cell(Value(pmax, CurrentCycle())));
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

// Plays the user of the display settings dialog of a new table: the line `lineKey` chosen, then OK.
class NewTableUser {
 public:
  explicit NewTableUser(int lineKey) : lineKey_(lineKey) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Step(); });
    poll_.start(5);
  }
  bool confirmed = false;

 private:
  void Step() {
    auto* settings = dynamic_cast<GraphSettingsDialog*>(QApplication::activeModalWidget());
    if (settings == nullptr) return;
    poll_.stop();
    auto* available = settings->findChild<QListWidget*>(QString::fromUtf8("lstKanäleChoice"));
    for (int i = 0; i < available->count(); ++i) {
      available->item(i)->setSelected(available->item(i)->data(Qt::UserRole).toInt() == lineKey_);
    }
    settings->findChild<QAbstractButton*>("cmdChoice(0)")->click();
    confirmed = true;
    settings->findChild<QAbstractButton*>("cmdOK")->click();
  }
  int lineKey_;
  QTimer poll_;
};

// File > New > Result table on a loaded data file, confirmed in the real dialog: the new table shows its
// row and the shown cycle's value at once, in the window's own widgets.
TEST_F(ResultTables, ANewTableOnLoadedDataShowsItsValuesAtOnce) {
  SetProgramIni("Settings", "AutoSaveScope", "1");
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  WholeCycleWithBuffer(8);
  ASSERT_TRUE(StartRun());
  TakeCycles(10);
  const std::filesystem::path file = Settings().DataPath / "loaded.cad";
  user().fileAnswers.push_back(file);
  StopRun();
  ASSERT_TRUE(std::filesystem::exists(file));
  MainCommands().loadData(false, file);
  ASSERT_GT(CyclesRecorded(), 0);

  DisplayHook().graphSettings = RunGraphSettings;
  {
    NewTableUser dialogUser(ComposeLineKey(ResultCode("Max_"), 1, 99));
    MainCommands().addLayout(2);
    ASSERT_TRUE(dialogUser.confirmed);
  }
  const int32_t index = static_cast<int32_t>(Layouts().size()) - 1;
  ASSERT_EQ(Layouts()[static_cast<size_t>(index)].WindowType, 6);
  ASSERT_NE(Window(index), nullptr);
  const std::string expected = Cell(Value(ResultCode("Max_"), CurrentCycle()));
  EXPECT_EQ(Table(index).CellText(0, 0), expected);

  auto* frame = dynamic_cast<QMdiSubWindow*>(Window(index));
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return frame->isVisible(); }));
  QWidget* panel = frame->findChild<QWidget*>(QStringLiteral("Picture1"));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  auto* label = frame->findChild<QLabel*>(QStringLiteral("lblName"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text().toStdString().rfind("Max_", 0), 0u) << label->text().toStdString();
  auto* cell = frame->findChild<QLineEdit*>(QStringLiteral("txtWert0"));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->text().toStdString(), expected);
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

}  // namespace
}  // namespace ignova::test
