// The About window as the program wires it: the hardware the engine reports with the board the
// detection found and the rack control's description, and the file loader's refusal of a newer file
// discarding the prepared window.
#include "acquisition/hardware_detection.h"
#include "app/wiring.h"
#include "engine/run_hooks.h"
#include "params/file_hooks.h"
#include "params/global_header.h"
#include "shell/dialog_hooks.h"
#include "shell/main_commands.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shell/ui/about_window.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

namespace ignova {
namespace {

// Checks the hooks that app::WireDialogs connects. Board data from Hardware() and the engine's
// report from RunHook().hardware flow into the About values, the loader's hideSplash hook discards
// the prepared window, and commands open real dialogs. All of this state is global: SetUp does the
// wiring, a test then fills in its data, and TearDown discards the window before it empties the
// hooks.
class DialogWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDefaultTexts();
    app::WireDialogs();
  }
  void TearDown() override {
    HideSplash();
    Hardware() = HardwareState{};
    DialogHook() = DialogHooks{};
    Startup() = StartupHooks{};
    RunHook() = RunHooks{};
    MainCommands() = MainCommandHooks{};
  }
};

TEST_F(DialogWiring, AboutShowsTheReportedHardwareAndTheDetectedBoard) {
  Hardware().BoardName = "KV16";
  Hardware().BoardCount = 2;
  Hardware().DriverInfoText1 = "driver 1.2";
  // Set only after the wiring, so the wired aboutHardware has to call this hook when it is asked
  // and not keep an answer from start-up. The same goes for the Hardware() values above.
  RunHook().hardware = [] {
    HardwareDescription hw;
    hw.adType = "KORVIN";
    hw.channels = 12;
    hw.maxSampleRate = 400000;
    hw.boardChannelLimit = -1;
    return hw;
  };
  const AboutHardware about = DialogHook().aboutHardware();
  EXPECT_EQ(about.adType, "KORVIN");
  EXPECT_EQ(about.boardName, "KV16");
  EXPECT_EQ(about.boardCount, 2);
  EXPECT_EQ(about.driverInfoText1, "driver 1.2");
  EXPECT_EQ(about.hardwareChannels, 12);
  EXPECT_EQ(about.maxSampleRate, 400000);
  // rfind with position 0 tries only the start of the string, so a result of 0 means the text
  // begins with this prefix; what follows it is left open.
  EXPECT_EQ(about.rackVersion.rfind("Tolv rack ", 0), 0U);
  EXPECT_EQ(about.acquilonVersion, "Acquilon not found");
  // The -1 from the engine's description comes through unchanged.
  EXPECT_EQ(DialogHook().boardChannelLimit(), -1);
}

TEST_F(DialogWiring, StartUpPreparesTheWindowAndARefusedFileDiscardsIt) {
  Hardware().BoardName = "Demo";
  Startup().PrepareAbout();
  ASSERT_NE(AboutWindow(), nullptr);
  EXPECT_FALSE(AboutWindow()->isVisible());
  EXPECT_EQ(AboutWindow()->LabelText(7), "AD board :Demo");
  FileHooks().hideSplash();  // what the loader calls when it refuses a newer file
  EXPECT_EQ(AboutWindow(), nullptr);
}

TEST_F(DialogWiring, TheCustomerCommandsOpenTheirDialogs) {
  test::TempProgramFolder folder;
  GlobalHeader().BasePath = Variant(folder.path().string());
  std::vector<std::string> opened;
  // Queues a check that runs inside the next dialog's modal loop, notes the dialog's object name
  // and closes it, which lets the command return. One call serves one dialog, so it must come
  // before each command.
  const auto closeNext = [&] {
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      opened.push_back(dialog->objectName().toStdString());
      dialog->close();
    });
  };
  closeNext();
  RunToolbarCommand("ZEL_SetProject");
  closeNext();
  RunToolbarCommand("ZEL_Compare");
  closeNext();
  RunMenuCommand("m_Optionen");
  EXPECT_EQ(opened, (std::vector<std::string>{"frmZEL_Project", "frmZEL_Compare", "frmOptionen"}));
  EXPECT_TRUE(std::filesystem::exists(folder / "ZEL.ini"));  // the comparison keeps its reference
  // TearDown does not reset this record, so the test does; BasePath would otherwise carry the
  // temporary folder into later tests.
  GlobalHeader() = GlobalHeaderRecord{};
}

}  // namespace
}  // namespace ignova
