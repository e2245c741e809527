// The display settings dialog on the program's road: a new diagram from the main window's command, its
// channels chosen and recoloured in the dialog, the window built on OK, and the next start restoring it.
#include "integration/program_fixture.h"

#include "display/display_hooks.h"
#include "display/graph_model.h"
#include "export/channel_lines.h"
#include "export/ui/colors_dialog.h"
#include "export/ui/graph_settings_dialog.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace ignova::test {
namespace {

constexpr int32_t kBlue = 0xFF0000;  // red in the low byte

class DisplaySettingsRoad : public ProgramFixture {
 protected:
  void TearDown() override {
    ColorPicker() = savedPicker_;
    ProgramFixture::TearDown();
  }
  std::function<std::optional<int32_t>(int32_t)> savedPicker_ = ColorPicker();
};

// Plays the user of the two dialogs as soon as each is up: the pressure and the volume of cylinder 1 chosen,
// the volume coloured blue, both dialogs confirmed.
class DialogUser {
 public:
  DialogUser() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Step(); });
    poll_.start(5);
  }
  int steps = 0;

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // A dialog that does not react as expected is closed after many polls, so the test fails, never hangs.
    if (++polls_ > 4000) {
      modal->close();
      return;
    }
    auto click = [modal](const char* name) { modal->findChild<QAbstractButton*>(name)->click(); };
    if (auto* colors = dynamic_cast<ColorsDialog*>(modal)) {
      colors->PickColor(1);
      ++steps;
      click("cmdOK");
      return;
    }
    auto* settings = dynamic_cast<GraphSettingsDialog*>(modal);
    if (settings == nullptr) return;
    if (steps == 0) {
      auto* available = settings->findChild<QListWidget*>(QString::fromUtf8("lstKanäleChoice"));
      for (int i = 0; i < available->count(); ++i) {
        const int key = available->item(i)->data(Qt::UserRole).toInt();
        available->item(i)->setSelected(key == ComposeLineKey(0, 1, 99) || key == ComposeLineKey(6, 1, 99));
      }
      ++steps;
      click("cmdChoice(0)");
      // Opened from outside this timer's slot, so that the poll goes on inside the colour dialog's loop.
      QTimer::singleShot(0, modal, [click] { click("cmdColors"); });
    } else if (steps == 2) {
      ++steps;
      poll_.stop();
      click("cmdOK");
    }
  }
  QTimer poll_;
  int polls_ = 0;
};

TEST_F(DisplaySettingsRoad, ANewDiagramWithTwoChannelsAndAChangedColourIsBuiltAndRestored) {
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  DisplayHook().graphSettings = RunGraphSettings;
  ColorPicker() = [](int32_t) -> std::optional<int32_t> { return kBlue; };
  const int32_t basicColor = static_cast<int32_t>(MessParameter().ChannelColor[0].NumberOr(0));

  int32_t index = -1;
  {
    DialogUser userOfTheDialogs;
    MainCommands().addLayout(1);
    EXPECT_EQ(userOfTheDialogs.steps, 3);
    index = static_cast<int32_t>(Layouts().size()) - 1;
  }
  auto check = [&] {
    ASSERT_GE(index, 0);
    const DisplayLayout& r = Layouts().at(static_cast<size_t>(index));
    ASSERT_EQ(r.ChannelCount, 2);
    EXPECT_EQ(r.WindowType, 1);
    EXPECT_EQ(r.Channels[0].ResultKind, 0);
    EXPECT_EQ(r.Channels[0].ChannelNumber, 1);
    EXPECT_EQ(r.Channels[1].ResultKind, 6);
    EXPECT_EQ(r.Channels[1].ChannelNumber, 1);
    EXPECT_EQ(r.Channels[0].Color, basicColor);
    EXPECT_EQ(r.Channels[1].Color, kBlue);
    ASSERT_NE(Window(index), nullptr);
    EXPECT_EQ(Plot(index, "VOL_1").lineColor, kBlue);
    EXPECT_EQ(Plot(index, "P_Cyl_1").lineColor, basicColor);
  };
  check();

  EXPECT_TRUE(MainCommands().closeApp());
  EndProgram();
  ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  check();
}

}  // namespace
}  // namespace ignova::test
