// The display settings dialog on the program's road: a new diagram from the main window's command, its
// channels chosen and recoloured in the dialog, the window built on OK, and the next start restoring it;
// the dialog opened from a diagram's toolbar and from the Export menu as the user works in it: its size
// and captions, its number boxes, its check boxes, and what Cancel leaves of the export settings.
#include "integration/modal_user.h"
#include "integration/program_fixture.h"

#include "display/display_hooks.h"
#include "display/display_window.h"
#include "display/graph_model.h"
#include "export/channel_lines.h"
#include "export/ui/colors_dialog.h"
#include "export/ui/graph_settings_dialog.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/main_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <sstream>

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

  // The program started, a diagram of the pressure of cylinder 1 over crank angle, and the real dialog
  // behind the display windows' and the main window's commands.
  int32_t StartWithADiagram() {
    EXPECT_EQ(StartProgram(), StartupOutcome::Completed);
    const int32_t index = AddDiagram(1, {{1, 0}});
    DisplayHook().graphSettings = RunGraphSettings;
    return index;
  }

  // Opens the dialog with `open` and plays the user with `act`, which closes it.
  static void Play(const std::function<void()>& open, const std::function<void(GraphSettingsDialog&)>& act) {
    EXPECT_TRUE(PlayModal<GraphSettingsDialog>(open, act)) << "the dialog did not come up";
  }
  // The diagram window's properties button.
  static std::function<void()> Properties(int32_t index) {
    return [index] { dynamic_cast<QWidget*>(Window(index))->findChild<QAction*>("KEY1")->trigger(); };
  }
  static std::function<void()> Menu(const char* name) {
    return [name] { ASSERT_TRUE(RunMenuCommand(name)); };
  }

  template <typename W = QWidget>
  static W* Child(QWidget& dialog, const char* name) {
    W* w = dialog.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void Click(QWidget& dialog, const char* name) {
    QTest::mouseClick(Child<QAbstractButton>(dialog, name), Qt::LeftButton);
  }
  // The next item of a combo box chosen with the arrow key.
  static void NextItem(QWidget& dialog, const char* name) {
    auto* box = Child<QComboBox>(dialog, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
  }

  // The visible controls whose caption does not fit their place in this platform's font, or that stand
  // beyond their parent's edge.
  static std::string CutCaptions(QWidget& dialog) {
    std::ostringstream cut;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&dialog) || w->parentWidget() == nullptr) continue;
      const QString name = w->objectName();
      QString text;
      int room = w->width();
      int lines = 1;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
      } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        text = box->text();
        room -= box->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
        room -= 8;
      } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        text = frame->title();
        room -= 16;
      }
      if (!w->geometry().isEmpty() && !w->parentWidget()->rect().contains(w->geometry())) {
        cut << name.toStdString() << " stands beyond its parent; ";
      }
      if (text.isEmpty()) continue;
      int widest = 0;
      for (const QString& line : text.split('\n')) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
      lines = static_cast<int>(text.count('\n')) + 1;
      const int high = lines * w->fontMetrics().height();
      if (widest > room || (lines > 1 && high > w->height())) {
        cut << name.toStdString() << " \"" << text.toStdString() << "\" needs " << widest << "x" << high << ", has "
            << room << "x" << w->height() << "; ";
      }
    }
    return cut.str();
  }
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

// The dialog has its designed client area, and every caption shows whole in the diagram and export modes.
TEST_F(DisplaySettingsRoad, TheDialogShowsEveryCaptionWholeInItsDesignedSize) {
  const int32_t index = StartWithADiagram();
  const auto check = [](GraphSettingsDialog& dialog) {
    EXPECT_EQ(dialog.size(), QSize(548, 454)) << "8220 x 6804 twips";
    EXPECT_EQ(CutCaptions(dialog), "");
    Click(dialog, "cmdCancel");
  };
  Play(Properties(index), check);
  Play(Menu("m_DatenExport"), check);
  Play(Menu("m_DefineDefaultExport"), check);
}

// Tab leaves each number box, and Ctrl+A and the other shortcuts work in it; other characters than those
// of a number are still swallowed.
TEST_F(DisplaySettingsRoad, TabLeavesEveryNumberBoxAndShortcutsPass) {
  const int32_t index = StartWithADiagram();
  const auto tabOut = [](GraphSettingsDialog& dialog, const char* name, const char* typed) {
    SCOPED_TRACE(name);
    auto* box = Child<QLineEdit>(dialog, name);
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClicks(box, typed);
    EXPECT_EQ(box->text().toStdString(), "7") << "only the digit is taken";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText().toStdString(), "7");
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus()) << "Tab stayed in the box";
  };
  Play(Properties(index), [&](GraphSettingsDialog& dialog) {
    tabOut(dialog, "xstart", "x7");
    tabOut(dialog, "xende", "x7");
    // The Y limits are free for the chosen channel once its autoscale is off.
    Child<QListWidget>(dialog, "lstKanäle")->item(0)->setSelected(true);
    Click(dialog, "ChkAutoScale");
    tabOut(dialog, "txtYLimit(0)", "x7");
    tabOut(dialog, "txtYLimit(1)", "x7");
    Click(dialog, "cmdCancel");
  });
  Play(Menu("m_DatenExport"), [&](GraphSettingsDialog& dialog) {
    NextItem(dialog, "cmbExportedCycles");  // "cycles from x to y": both boxes
    tabOut(dialog, "txtCycleFrom", "-,7");
    tabOut(dialog, "txtCycleTo", "-,7");
    Click(dialog, "cmdCancel");
  });
}

// Ticking a box in any way (here as an assistive tool does, without a click) reaches the settings.
TEST_F(DisplaySettingsRoad, ExportOptionsFollowEveryWayOfTickingThem) {
  StartWithADiagram();
  Play(Menu("m_DatenExport"), [](GraphSettingsDialog& dialog) {
    const struct {
      const char* name;
      int16_t GraphSettingsForm::*field;
    } boxes[] = {{"chkHeaderExport", &GraphSettingsForm::chkHeaderExport},
                 {"chkXaxe_ExportType", &GraphSettingsForm::chkXaxe_ExportType},
                 {"chkMakeDefaultExport", &GraphSettingsForm::chkMakeDefaultExport},
                 {"chkExportAverageOnly", &GraphSettingsForm::chkExportAverageOnly}};
    for (const auto& b : boxes) {
      SCOPED_TRACE(b.name);
      auto* box = Child<QCheckBox>(dialog, b.name);
      const int16_t before = dialog.form().*b.field;
      box->toggle();
      EXPECT_NE(dialog.form().*b.field, before);
    }
    // The average-only rule ran: the cycle choice follows the box.
    EXPECT_EQ(Child(dialog, "cmbExportedCycles")->isEnabled(), dialog.form().chkExportAverageOnly == 0);
    Click(dialog, "cmdCancel");
  });
}

// Moving channels between the lists of a dialog that is then cancelled leaves the default export's cycle
// range as it was; OK of the default export stores it.
TEST_F(DisplaySettingsRoad, CancelLeavesTheExportCycleRangeAsItWas) {
  StartWithADiagram();
  DisplayLayout& e = ExportLayout();
  e.ExportRangeMode = Variant(int16_t{0});
  e.ExportFirstCycle = Variant(int16_t{2});
  e.ExportLastCycle = Variant(int16_t{9});
  const auto range = [&e] {
    return std::vector<double>{e.ExportRangeMode.NumberOr(-1), e.ExportFirstCycle.NumberOr(-1),
                               e.ExportLastCycle.NumberOr(-1)};
  };
  const std::vector<double> before = range();
  // Two channels chosen, the range changed to "cycles from x to y" with y = 5, one channel taken back.
  const auto edit = [](GraphSettingsDialog& dialog) {
    auto* available = Child<QListWidget>(dialog, "lstKanäleChoice");
    for (int i = 0; i < 2; ++i) {
      available->clearSelection();
      available->item(0)->setSelected(true);
      Click(dialog, "cmdChoice(0)");
    }
    NextItem(dialog, "cmbExportedCycles");
    auto* to = Child<QLineEdit>(dialog, "txtCycleTo");
    to->setFocus();
    to->selectAll();
    QTest::keyClicks(to, "5");
    Click(dialog, "cmdChoice(0)");
    Child<QListWidget>(dialog, "lstKanäle")->item(0)->setSelected(true);
    Click(dialog, "cmdChoice(1)");
    ASSERT_EQ(Child<QListWidget>(dialog, "lstKanäle")->count(), 1);
  };
  for (const char* menu : {"m_DatenExport", "m_DefineDefaultExport"}) {
    SCOPED_TRACE(menu);
    Play(Menu(menu), [&](GraphSettingsDialog& dialog) {
      edit(dialog);
      Click(dialog, "cmdCancel");
    });
    EXPECT_EQ(range(), before);
  }
  Play(Menu("m_DefineDefaultExport"), [&](GraphSettingsDialog& dialog) {
    edit(dialog);
    Click(dialog, "cmdOK");
  });
  EXPECT_EQ(range(), (std::vector<double>{1, 2, 5}));
}

}  // namespace
}  // namespace ignova::test
