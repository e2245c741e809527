// The export on the program's road: a scope run stopped with the automatic save and the automatic
// export on, and the default export it writes as text, as a workbook or as FlexPro calls (or the line it
// logs when the default export is empty).
#include "integration/program_fixture.h"

#include "calc/result_values.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/message_window.h"
#include "support/xlsx_readback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>

#include <fstream>
#include <iterator>

namespace ignova::test {
namespace {

constexpr int16_t kSpeed = 40;  // the engine speed's result kind, one value per cycle

class ExportRoad : public ProgramFixture {
 protected:
  // A started program that saves after a scope run and exports after the save, with a buffer of
  // `cycles` cycles.
  void StartWithAutomaticExport(int16_t cycles) {
    SetProgramIni("Settings", "AutoSaveScope", "1");
    SetProgramIni("Options", "AutoExportActive", "1");
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
    ASSERT_EQ(Settings().AutoExportActive, 1);
    CyclesRecorded() = 0;
    Program().WindowEndInclusive = 1;
    MessParameter().ScopeBuffer = cycles;
    Messen().InitStructures(false);
  }

  // A run of `cycles` cycles stopped by the user; the automatic save writes `file`.
  void RunAndStop(int32_t cycles, const std::filesystem::path& file) {
    ASSERT_TRUE(StartRun());
    TakeCycles(cycles);
    user().fileAnswers.push_back(file);
    StopRun();
    ASSERT_TRUE(std::filesystem::exists(file));
  }

  static std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The default export "bed 4" in `format` and window type `windowType`, one channel per (result kind,
  // channel).
  static void SetDefaultExport(int16_t format, int16_t windowType,
                               const std::vector<std::pair<int16_t, int16_t>>& kindsAndChannels) {
    DisplayLayout& e = ExportLayout();
    e.Name = "bed 4";
    e.WindowType = windowType;
    e.ExportOption = format;
    e.ExportRangeMode = Variant(int16_t{0});
    std::vector<DisplayChannel> channels;
    for (const auto& [kind, channel] : kindsAndChannels) {
      DisplayChannel c;
      c.ResultKind = kind;
      c.ChannelNumber = channel;
      channels.push_back(c);
    }
    e.Channels = BoundedArray<DisplayChannel>::FromValues(channels);
    e.ChannelCount = static_cast<int16_t>(channels.size());
  }
  // The pressure curve of cylinder 1 (a curve per cycle) and the engine speed (one value per cycle).
  static void ExportPressureAndSpeed(int16_t format) { SetDefaultExport(format, 1, {{0, 1}, {kSpeed, 1}}); }

  // The caption names the saved file and then the export (starting with `exported`); no box was shown.
  void ExpectCaptionAfterExport(const std::filesystem::path& file, const std::string& exported) {
    EXPECT_EQ(Controls().Title().find("Datafile saved : " + file.string() + " ; AutoExport: " + exported), 0U)
        << Controls().Title();
    for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
  }

  // The FlexPro stand-in's journal, one call a line, read as JSON.
  static std::vector<QJsonObject> JournalCalls(const std::filesystem::path& p) {
    std::vector<QJsonObject> calls;
    for (const std::string& line : Lines(p)) {
      QJsonParseError error;
      const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
      EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
      calls.push_back(doc.object());
    }
    return calls;
  }

  static std::vector<std::string> MessageLines() {
    std::vector<std::string> lines;
    if (frmMessages* w = MessagesWindow()) {
      for (int i = 0; i < w->List()->count(); ++i) lines.push_back(w->List()->item(i)->text().toStdString());
    }
    return lines;
  }
};

TEST_F(ExportRoad, AScopeRunSavedWithAutomaticExportWritesTheDefaultExport) {
  StartWithAutomaticExport(10);
  SetDefaultExport(0, 5, {{kSpeed, 1}});

  const std::filesystem::path file = Settings().DataPath / "bed4_run1.cad";
  RunAndStop(12, file);

  const std::filesystem::path exported = Settings().ExportPath / "bed4_run1.txt";
  ASSERT_TRUE(std::filesystem::exists(exported));
  const std::vector<std::string> lines = Lines(exported);
  ASSERT_EQ(lines.size(), 2U + 10U);  // names, units, one row per stored cycle
  for (size_t i = 2; i < lines.size(); ++i) {
    const double rpm = std::stod(lines[i].substr(lines[i].find('\t') + 1));
    EXPECT_GT(rpm, 0.0) << lines[i];
  }
  ExpectCaptionAfterExport(file, exported.string());
}

TEST_F(ExportRoad, AnEmptyDefaultExportWritesNothingAndSaysSoInTheMessageWindow) {
  StartWithAutomaticExport(10);
  ExportLayout().ChannelCount = 0;
  ExportLayout().Channels = BoundedArray<DisplayChannel>(0, 0);

  const std::filesystem::path file = Settings().DataPath / "bed4_run2.cad";
  RunAndStop(12, file);

  EXPECT_FALSE(std::filesystem::exists(Settings().ExportPath / "bed4_run2.txt"));
  EXPECT_EQ(Controls().Title().find(" ; AutoExport"), std::string::npos) << Controls().Title();
  const std::vector<std::string> log = MessageLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.ends_with("AutoExport: No channels were selected.");
  }));
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
}

// Format 4 after the save: a real workbook, read back with openpyxl, holding the recording's values.
TEST_F(ExportRoad, AnExcelDefaultExportAfterTheSaveIsAWorkbookOfTheRecording) {
  SetProgramIni("Settings", "HeaderExport", "1");
  StartWithAutomaticExport(10);
  ExportPressureAndSpeed(4);
  const std::filesystem::path file = Settings().DataPath / "bed4_run3.cad";
  RunAndStop(12, file);

  const std::filesystem::path exported = Settings().ExportPath / "bed4_run3.xlsx";
  ASSERT_TRUE(std::filesystem::exists(exported));
  const Workbook b = ReadBackWorkbook(exported);
  ASSERT_FALSE(b.json.isEmpty()) << "openpyxl could not read " << exported;
  EXPECT_EQ(b.Sheets(), (std::vector<std::string>{"Result", "Header", "DATA1", "DATA2"}));
  EXPECT_EQ(b.Active(), "Result");
  EXPECT_EQ(b.Selected(), std::vector<std::string>{"Result"});
  EXPECT_EQ(b.Cell("Header", "A1"), "s:Exported from");
  EXPECT_EQ(b.Cell("Header", "B2"), "s:bed 4");
  EXPECT_EQ(b.Cell("Header", "B3").substr(0, 2), "d:");  // the record time as a date

  // The curves of the ten stored cycles one below the other, the angle running on by a cycle each.
  const int32_t samples = static_cast<int32_t>(CurveRow(0, 0).size());
  ASSERT_GT(samples, 28);
  EXPECT_EQ(b.Rows("DATA1"), 2 + 10 * samples);
  EXPECT_EQ(b.Cell("DATA1", "B1"), "s:P_Cyl_1");
  const std::vector<double> first = CurveRow(0, 0);
  for (int32_t r = 0; r < 28; ++r) {
    EXPECT_DOUBLE_EQ(b.Number("DATA1", "B" + std::to_string(r + 3)), first[static_cast<size_t>(r)]) << r;
  }
  const std::string last = std::to_string(2 + 10 * samples);
  EXPECT_DOUBLE_EQ(b.Number("DATA1", "B" + last), CurveRow(9, 0).back());
  EXPECT_DOUBLE_EQ(b.Number("DATA1", "A" + last) - b.Number("DATA1", "A3"), 9 * 720.0 + samples - 1);

  // One row per cycle: its number and its speed.
  EXPECT_EQ(b.Rows("DATA2"), 12);
  EXPECT_EQ(b.Cell("DATA2", "B1"), "s:N");
  for (int32_t k = 0; k < 10; ++k) {
    const std::string row = std::to_string(k + 3);
    EXPECT_EQ(b.Number("DATA2", "A" + row), k + 1);
    EXPECT_EQ(b.Number("DATA2", "B" + row), GetResultValue(kSpeed, 0, k).ToFloat()) << k;
  }
  ExpectCaptionAfterExport(file, exported.string());
}

// Format 3 after the save: the FlexPro stand-in's journal holds every call of the run, in order, with the
// recording's values; no database file is made.
TEST_F(ExportRoad, AFlexProDefaultExportAfterTheSaveRecordsItsCallsInTheJournal) {
  StartWithAutomaticExport(10);
  ExportPressureAndSpeed(3);
  const std::filesystem::path file = Settings().DataPath / "bed4_run4.cad";
  RunAndStop(12, file);

  const std::filesystem::path database = Settings().ExportPath / "bed4_run4.fpd";
  const std::filesystem::path journalFile = Settings().ExportPath / "bed4_run4.fpcalls.jsonl";
  EXPECT_FALSE(std::filesystem::exists(database));
  const std::vector<QJsonObject> journal = JournalCalls(journalFile);
  std::vector<std::string> calls;
  for (const QJsonObject& c : journal) {
    calls.push_back(c["object"].toString().toStdString() + "." + c["member"].toString().toStdString());
    EXPECT_TRUE(c["error"].isNull()) << calls.back();
    EXPECT_EQ(c["seq"].toInt(), static_cast<int>(calls.size()));
  }
  // Each pass: its folder, a signal made at the first cycle, appended to at the second, written at each.
  std::vector<std::string> expected = {"helper.CreateDatabase", "helper.GetDatabaseAccess", "db.CreateFolder",
                                       "db.CreateFormula", "db.CreateFormula", "db.CreateFormula"};
  for (const std::string& first : {std::string("signal1"), std::string("signal3")}) {
    const std::string next = first == "signal1" ? "signal2" : "signal4";
    if (first == "signal3") expected.push_back("db.CreateFolder");
    expected.insert(expected.end(), {"db.CreateSignal", first + ".Write", "db.AppendToSignal", first + ".Release"});
    expected.insert(expected.end(), 9, next + ".Write");
    expected.push_back(next + ".Release");
  }
  expected.insert(expected.end(), {"db.Release", "helper.Release"});
  ASSERT_EQ(calls, expected);

  const QJsonArray create = journal[0]["args"].toArray();
  EXPECT_EQ(create[0].toObject()["value"].toString().toStdString(), database.string());
  EXPECT_EQ(create[1].toObject()["value"].toInt(), 10);
  std::vector<std::vector<float>> written;
  for (const QJsonObject& c : journal) {
    if (c["member"].toString() != "Write") continue;
    std::vector<float> values;
    for (const QJsonValue& v : c["args"].toArray()[0].toObject()["value"].toArray()) {
      values.push_back(static_cast<float>(v.toDouble()));
    }
    written.push_back(values);
  }
  for (int32_t k = 0; k < 10; ++k) {
    std::vector<float> curve;
    for (const double v : CurveRow(k, 0)) curve.push_back(static_cast<float>(v));
    EXPECT_EQ(written[static_cast<size_t>(k)], curve) << k;
    EXPECT_EQ(written[static_cast<size_t>(10 + k)], std::vector<float>{GetResultValue(kSpeed, 0, k).ToFloat()}) << k;
  }
  const std::vector<std::string> log = MessageLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
    return l.ends_with("FlexPro is not available here: the export was recorded as calls in " + journalFile.string());
  }));
  ExpectCaptionAfterExport(file, "");
}

}  // namespace
}  // namespace ignova::test
