// The export on the program's road: a scope run stopped with the automatic save and the automatic
// export on, and the default export it writes (or the line it logs when the default export is empty).
#include "integration/program_fixture.h"

#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/message_window.h"

#include <QListWidget>

#include <fstream>
#include <iterator>

namespace ignova::test {
namespace {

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
  DisplayLayout& e = ExportLayout();
  e.Name = "bed 4";
  e.WindowType = 5;
  e.ExportOption = 0;
  e.ExportRangeMode = Variant(int16_t{0});
  DisplayChannel speed;
  speed.ResultKind = 40;  // engine speed, one value per cycle
  speed.ChannelNumber = 1;
  e.Channels = BoundedArray<DisplayChannel>::FromValues({speed});
  e.ChannelCount = 1;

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
  EXPECT_EQ(Controls().Title().find("Datafile saved : " + file.string() + " ; AutoExport: " + exported.string()),
            0U)
      << Controls().Title();
  for (const MsgRequest& m : user().messages) ADD_FAILURE() << "asked: " << m.text;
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

}  // namespace
}  // namespace ignova::test
