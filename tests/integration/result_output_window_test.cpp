// The result-output settings window as the user opens it from the main window's Settings menu on the
// program as main() wires it: its size, its grid, what OK keeps for the next opening, and the handshake
// key that an unchanged OK must leave as the file has it.
#include "integration/modal_user.h"
#include "integration/program_fixture.h"

#include "params/parameter_records.h"
#include "shell/main_commands.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/ui/install_main_window.h"
#include "shell/ui/main_window.h"
#include "testbed/ui/result_output_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <fstream>
#include <functional>

namespace ignova::test {
namespace {

class ResultOutputWindow : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(StartProgram(), StartupOutcome::Completed);
  }

  // Opens the window with the menu command and plays the user with `act` once it is up; `act` closes it.
  static void Open(const std::function<void(ResultOutputDialog&)>& act) {
    EXPECT_TRUE(PlayModal<ResultOutputDialog>([] { ASSERT_TRUE(RunMenuCommand("m_Resultatausgabe")); }, act))
        << "the window did not come up";
  }

  static QAbstractButton* Button(ResultOutputDialog& dialog, const std::string& text) {
    for (QAbstractButton* b : dialog.findChild<QDialogButtonBox*>()->buttons()) {
      if (b->text().toStdString() == text) return b;
    }
    return nullptr;
  }
  static void ClickOk(ResultOutputDialog& dialog) { Button(dialog, GetText(50000))->click(); }
  static void ClickCancel(ResultOutputDialog& dialog) { Button(dialog, GetText(50001))->click(); }

  // The file as an installation without the key has it.
  static void RemoveShakeKey() {
    std::ifstream in(Program().ProgIni, std::ios::binary);
    std::string kept, line;
    while (std::getline(in, line)) {
      if (line.rfind("Shake=", 0) != 0) kept += line + "\n";
    }
    in.close();
    std::ofstream(Program().ProgIni, std::ios::binary) << kept;
  }

  static std::string Key(const char* key) { return ReadIni(Program().ProgIni, "ResultsOutput", key, "<absent>"); }
};

TEST_F(ResultOutputWindow, FitsAScreenOfAThousandPixelsWithItsButtonsInside) {
  Open([](ResultOutputDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), TheMainWindow());
    for (int page = 0; page < dialog.Tabs()->count(); ++page) {
      SCOPED_TRACE(page);
      dialog.Tabs()->setCurrentIndex(page);
      // Room for a title bar and a panel on a screen 1000 pixels high.
      EXPECT_LE(dialog.minimumSizeHint().height(), 900);
      EXPECT_LE(dialog.frameGeometry().height(), 900);
      for (const std::string& text : {GetText(50000), GetText(50001)}) {
        QAbstractButton* b = Button(dialog, text);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(dialog.rect().contains(QRect(b->mapTo(&dialog, QPoint(0, 0)), b->size()))) << text;
      }
    }
    dialog.Tabs()->setCurrentIndex(0);
    ClickCancel(dialog);
  });
}

TEST_F(ResultOutputWindow, GridColumnsAreAsDesignedOrAsWideAsTheirHeadings) {
  Open([](ResultOutputDialog& dialog) {
    dialog.Tabs()->setCurrentIndex(2);
    QTableWidget* grid = dialog.Grid();
    const int designed[] = {2600, 1500, 1200, 2400, 2400, 800};
    for (int c = 0; c < grid->columnCount(); ++c) {
      if (grid->isColumnHidden(c)) continue;
      SCOPED_TRACE(grid->horizontalHeaderItem(c)->text().toStdString());
      EXPECT_GE(grid->columnWidth(c), designed[c] / 15);
      EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << "the heading is cut";
      EXPECT_LE(grid->columnWidth(c), std::max(designed[c] / 15 + 1, grid->horizontalHeader()->sectionSizeHint(c)));
    }
    ClickCancel(dialog);
  });
}

// OK only hides the window: the next opening shows the page and the grid the user left. Cancel ends it,
// and the opening after that starts on the first page.
TEST_F(ResultOutputWindow, OkKeepsTheWindowAndCancelEndsIt) {
  ResultOutputDialog* first = nullptr;
  Open([&](ResultOutputDialog& dialog) {
    first = &dialog;
    dialog.Offered()->item(0)->setSelected(true);
    dialog.MoveToChosen();
    dialog.Tabs()->setCurrentIndex(2);
    ASSERT_EQ(dialog.Grid()->rowCount(), 1);
    ClickOk(dialog);
  });
  ASSERT_EQ(KeptResultOutputDialog(), first);
  EXPECT_FALSE(first->isVisible());
  Open([&](ResultOutputDialog& dialog) {
    EXPECT_EQ(&dialog, first);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 2);
    EXPECT_EQ(dialog.Grid()->rowCount(), 1);
    EXPECT_EQ(dialog.Chosen()->count(), 1);
    ClickCancel(dialog);
  });
  EXPECT_EQ(KeptResultOutputDialog(), nullptr);
  Open([&](ResultOutputDialog& dialog) {
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 0);
    ClickCancel(dialog);
  });
}

// Without a "Shake" key the port opener uses Xon/Xoff while the window shows no handshake: an OK that
// leaves the group alone must not switch the link's flow control off.
TEST_F(ResultOutputWindow, AnUnchangedOkLeavesTheHandshakeAsTheFileHasIt) {
  const struct {
    const char* stored;  // nullptr: no key
    int chosen;          // button chosen by the user, -1 none
    const char* after;
    bool toggled = false;  // chosen as a screen reader presses it: toggled, no click
  } cases[] = {{nullptr, -1, "<absent>"}, {nullptr, 0, "0"}, {nullptr, 2, "2"}, {"1", -1, "1"}, {"3", 0, "0"},
               {nullptr, 2, "2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "absent") + " chosen " + std::to_string(c.chosen) +
                 (c.toggled ? " toggled" : ""));
    if (c.stored != nullptr) {
      WriteIni(Program().ProgIni, "ResultsOutput", "Shake", c.stored);
    } else {
      RemoveShakeKey();
      ASSERT_EQ(Key("Shake"), "<absent>");
    }
    Open([&](ResultOutputDialog& dialog) {
      if (c.chosen >= 0 && c.toggled) dialog.Group("Shake")->button(c.chosen)->toggle();
      if (c.chosen >= 0 && !c.toggled) dialog.Group("Shake")->button(c.chosen)->click();
      ClickOk(dialog);
    });
    EXPECT_EQ(Key("Shake"), c.after);
    EXPECT_EQ(Key("Baud"), "9600") << "the other keys are written";
  }
}

}  // namespace
}  // namespace ignova::test
