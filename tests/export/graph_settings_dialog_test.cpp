/*
 * Drives the real settings and colour dialogs through their Qt widgets, which are looked up by
 * object name, and compares the result with the form behind the dialog, the stored layouts and the
 * messages shown to the user. Input goes in as simulated clicks, keys and focus changes, so the
 * wiring between widgets and form logic is tested as well. Layouts, parameters, the colour picker
 * and the display hook are global; the fixture puts the last two back after each test. Messages
 * are answered from a queue that has to be filled before the click that raises them.
 */
#include "graph_settings_test_support.h"

#include "display/display_hooks.h"
#include "display/layout_registry.h"
#include "export/ui/colors_dialog.h"
#include "export/ui/graph_settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ignova::test {
namespace {

class GraphSettingsDialogTest : public GraphSettingsTest {
 protected:
  // A test may install a picker that captures its local variables by reference. It must not
  // outlive the test, or a later call would write into a dead stack frame. The display hook is
  // reset so that later tests do not open a modal dialog through it.
  void TearDown() override {
    ColorPicker() = saved_;
    DisplayHook() = DisplayHooks{};
    GraphSettingsTest::TearDown();
  }
  template <typename W = QWidget>
  static W* Child(QWidget* parent, const char* name) {
    // The lookup goes through UTF-8 because some object names contain umlauts, such as lstKanäle.
    // A missing widget is reported by name with EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    W* w = parent->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Asks whether the widget would be visible once the dialog is shown. Most tests never show the
  // dialog, and plain isVisible would then be false for every child.
  static bool Shown(QWidget* dialog, const char* name) { return Child(dialog, name)->isVisibleTo(dialog); }

  // Taken when the fixture is constructed, before a test body can replace the picker.
  std::function<std::optional<int32_t>(int32_t)> saved_ = ColorPicker();
};

// What each mode shows after opening, with and without the type change allowed.
TEST_F(GraphSettingsDialogTest, WhatEachModeShows) {
  // With statistics off, the table case can show that chkMax keeps its stored tick although the
  // box is disabled.
  MessParameter().StatisticsOn = false;
  DisplayLayout diagram = Record("Diagram", 2, {Entry(0, 1)});
  // Minor grid without major grid: the minor box has to come up ticked but disabled.
  diagram.MajorGrid = 0;
  diagram.MinorGrid = 1;
  const int16_t d = AddRecord(diagram);
  DisplayLayout table = Record("Table", 6, {Entry(10, 1)});
  table.ShowMax = 1;
  const int16_t t = AddRecord(table);
  const int16_t b = AddRecord(Record("Bars", 7, {Entry(10, 1)}));
  const struct {
    int16_t index;
    int32_t mode;
    const char* title;
    const char* label;
    bool xFrame, properties, statistics, options, exportFrames, colors;
    int typeItems;
  } cases[] = {
      {d, kSettingsDiagram, "Layout properties", "Designation", true, true, false, true, false, true, 3},
      {t, kSettingsTable, "Layout properties", "Designation", false, false, true, false, false, true, 0},
      {-1, kSettingsExport, "Data Export", "Comment", true, false, false, false, true, false, 2},
      {b, kSettingsBarChart, "Layout properties", "Designation", true, true, false, false, false, true, 3},
  };
  for (const auto& c : cases) {
    // The flag may only affect whether the type list is enabled. In export mode the list is
    // enabled either way.
    for (bool allowTypeChange : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type change " << allowTypeChange);
      GraphSettingsDialog dialog;
      ASSERT_TRUE(dialog.Init(c.index, c.mode, allowTypeChange));
      EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
      EXPECT_EQ(Child<QLabel>(&dialog, "Label1(0)")->text().toStdString(), c.label);
      EXPECT_EQ(Shown(&dialog, "frmxachse"), c.xFrame);
      EXPECT_EQ(Shown(&dialog, "frmKanalEigenschaften"), c.properties);
      EXPECT_EQ(Shown(&dialog, "frmStatistik"), c.statistics);
      // The dialog itself has the object name frmGraphSettings too. findChild searches only the
      // children, so this finds the group box.
      EXPECT_EQ(dialog.findChild<QGroupBox*>("frmGraphSettings")->isVisibleTo(&dialog), c.options);
      EXPECT_EQ(Shown(&dialog, "frmExport"), c.exportFrames);
      EXPECT_EQ(Shown(&dialog, "frmGlobalExportSettings"), c.exportFrames);
      EXPECT_EQ(Shown(&dialog, "cmdColors"), c.colors);
      EXPECT_FALSE(Shown(&dialog, "frmOk"));
      EXPECT_FALSE(Shown(&dialog, "chk3D"));
      auto* types = Child<QComboBox>(&dialog, "cboGrafikTypen");
      EXPECT_EQ(types->count(), c.typeItems);
      EXPECT_EQ(types->isEnabled(), allowTypeChange || c.mode == kSettingsExport);
      auto* makeDefault = Child<QCheckBox>(&dialog, "chkMakeDefaultExport");
      EXPECT_TRUE(makeDefault->isVisibleTo(&dialog));
      EXPECT_FALSE(makeDefault->isChecked());
      EXPECT_TRUE(makeDefault->isEnabled());
      // No chosen line is selected after opening, so there is no entry whose limits could be
      // edited.
      EXPECT_FALSE(Child(&dialog, "txtYLimit(0)")->isEnabled());
      if (c.mode == kSettingsDiagram) {
        EXPECT_EQ(types->currentText().toStdString(), "Volume");
        EXPECT_TRUE(Shown(&dialog, "chkLogScale"));
        EXPECT_FALSE(Child(&dialog, "chkMinorGrid")->isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "chkMinorGrid")->isChecked());
        EXPECT_TRUE(Shown(&dialog, "xstart"));
      }
      if (c.mode == kSettingsTable) {
        // Integer division: 278 / 15 gives 18, so the frame is expected at x = 19.
        EXPECT_EQ(Child(&dialog, "frmStatistik")->x(), 278 / 15 + 1);
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "chkMax")->isChecked());
        EXPECT_FALSE(Child(&dialog, "chkMax")->isEnabled());
        EXPECT_TRUE(Child(&dialog, "chkAkt")->isEnabled());
      }
      if (c.mode == kSettingsExport) {
        // The X frame stays visible for the export, but the range controls inside it are hidden.
        EXPECT_FALSE(Shown(&dialog, "xstart"));
        EXPECT_FALSE(Shown(&dialog, "lblXEnde"));
      }
      if (c.mode == kSettingsBarChart) {
        EXPECT_EQ(types->currentText().toStdString(), "Cycles");
        EXPECT_FALSE(Shown(&dialog, "xstart"));
      }
    }
  }
  GraphSettingsDialog defaults;
  ASSERT_TRUE(defaults.Init(-2, kSettingsExport, false));
  EXPECT_TRUE(Child<QCheckBox>(&defaults, "chkMakeDefaultExport")->isChecked());
  EXPECT_FALSE(Child(&defaults, "chkMakeDefaultExport")->isEnabled());
}

TEST_F(GraphSettingsDialogTest, MovingLinesWithTheButtonsAndDoubleClicks) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1)}));
  GraphSettingsDialog dialog;
  ASSERT_TRUE(dialog.Init(index, kSettingsDiagram, false));
  auto* available = Child<QListWidget>(&dialog, "lstKanäleChoice");
  auto* chosen = Child<QListWidget>(&dialog, "lstKanäle");
  EXPECT_EQ(available->selectionMode(), QAbstractItemView::ExtendedSelection);
  // The list starts with "n", "2P_Cyl_", "3P_Cyl_", "4P_Cyl_", because curve 1 is already chosen
  // and therefore missing here.
  available->item(2)->setSelected(true);  // "3P_Cyl_"
  available->item(3)->setSelected(true);
  QTest::mouseClick(Child<QPushButton>(&dialog, "cmdChoice(0)"), Qt::LeftButton);
  ASSERT_EQ(chosen->count(), 3);
  EXPECT_EQ(chosen->item(1)->text().toStdString(), "3P_Cyl_");
  // The key holds kind, channel and position in the chosen list: kind 0, channel 4, third line,
  // hence index 2.
  EXPECT_EQ(chosen->item(2)->data(Qt::UserRole).toInt(), ComposeLineKey(0, 4, 2));
  EXPECT_EQ(dialog.form().EditChannels.size(), 3U);

  chosen->item(0)->setSelected(true);
  EXPECT_TRUE(Child(&dialog, "ChkAutoScale")->isEnabled());
  QTest::mouseClick(Child<QPushButton>(&dialog, "cmdChoice(1)"), Qt::LeftButton);
  EXPECT_EQ(chosen->count(), 2);
  // Removing the selected line leaves nothing selected, so the property boxes are locked again.
  // The line itself goes back to its fixed place behind "n", not to the end of the available list.
  EXPECT_FALSE(Child(&dialog, "ChkAutoScale")->isEnabled());
  EXPECT_EQ(available->item(1)->text().toStdString(), "1P_Cyl_");

  available->setCurrentRow(0);  // the double click's first press selects the line
  emit available->itemDoubleClicked(available->item(0));
  ASSERT_EQ(chosen->count(), 3);
  // The chosen list keeps the order of choosing, so "n" comes last here although it leads the
  // available list.
  EXPECT_EQ(chosen->item(2)->text().toStdString(), "n");
}

TEST_F(GraphSettingsDialogTest, APendingYLimitEditWithTheKeyboard) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1, false, 0, 10), Entry(0, 2, false, 0, 20)}));
  GraphSettingsDialog dialog;
  ASSERT_TRUE(dialog.Init(index, kSettingsDiagram, false));
  dialog.show();
  // Qt delivers focus events only within the active window. Without this wait the focus changes
  // below might not reach the boxes and the pending edit would not be discarded.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* chosen = Child<QListWidget>(&dialog, "lstKanäle");
  chosen->item(0)->setSelected(true);
  chosen->item(1)->setSelected(true);
  auto* yMax = Child<QLineEdit>(&dialog, "txtYLimit(1)");
  EXPECT_EQ(yMax->text().toStdString(), "20");
  yMax->setFocus();
  // Puts the cursor behind "20", so that typing 5 gives "205".
  QTest::keyClick(yMax, Qt::Key_End);
  QTest::keyClick(yMax, Qt::Key_A);  // swallowed, no edit
  EXPECT_EQ(yMax->text().toStdString(), "20");
  EXPECT_FALSE(Shown(&dialog, "frmOk"));
  QTest::keyClick(yMax, Qt::Key_5);
  EXPECT_EQ(yMax->text().toStdString(), "205");
  EXPECT_TRUE(Shown(&dialog, "frmOk"));
  EXPECT_FALSE(Child(&dialog, "cmdOK")->isEnabled());
  EXPECT_TRUE(yMax->styleSheet().contains("255, 255, 192"));

  // Esc discards the edit and leaves the dialog open.
  QTest::keyClick(yMax, Qt::Key_Escape);
  // QDialog closes on Esc by default, so this shows that the key was used up by the pending edit.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.form().Cancelled);
  EXPECT_EQ(yMax->text().toStdString(), "20");
  EXPECT_FALSE(Shown(&dialog, "frmOk"));
  EXPECT_TRUE(Child(&dialog, "cmdOK")->isEnabled());

  // A keypad digit starts an edit too; the focus going to the available list discards it.
  QTest::keyClick(yMax, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_TRUE(Shown(&dialog, "frmOk"));
  Child(&dialog, "lstKanäleChoice")->setFocus();
  EXPECT_EQ(yMax->text().toStdString(), "20");
  EXPECT_FALSE(Shown(&dialog, "frmOk"));

  // Enter confirms into every selected entry, without closing the dialog.
  yMax->setFocus();
  // Selects the old text so that the typed digits replace it instead of being inserted into it.
  yMax->selectAll();
  QTest::keyClicks(yMax, "30");
  QTest::keyClick(yMax, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.form().EditChannels[0].YMax, 30.0F);
  EXPECT_EQ(dialog.form().EditChannels[1].YMax, 30.0F);

  // The confirm button beside the box stores the typed value.
  yMax->setFocus();
  yMax->selectAll();
  QTest::keyClicks(yMax, "44");
  auto* confirm = Child<QToolButton>(&dialog, "cmdDoit(1)");
  confirm->setFocus();  // a command button keeps the pending edit
  EXPECT_TRUE(Shown(&dialog, "frmOk"));
  QTest::mouseClick(confirm, Qt::LeftButton);
  EXPECT_EQ(dialog.form().EditChannels[0].YMax, 44.0F);
  EXPECT_EQ(dialog.form().EditChannels[1].YMax, 44.0F);
  EXPECT_FALSE(Shown(&dialog, "frmOk"));
  EXPECT_TRUE(Child(&dialog, "cmdOK")->isEnabled());
  EXPECT_FALSE(yMax->styleSheet().contains("255, 255, 192"));
  dialog.reject();
}

TEST_F(GraphSettingsDialogTest, OkRebuildsTheRecordAndCancelStoresNothing) {
  const int16_t index = AddRecord(Record("D", 1, {Entry(0, 1)}));
  {
    GraphSettingsDialog dialog;
    ASSERT_TRUE(dialog.Init(index, kSettingsDiagram, false));
    Child<QLineEdit>(&dialog, "txtBezeichnung")->setText("ignored");
    // setText emits only textChanged, while a typed key also emits textEdited, so the name has
    // really been edited by a user before Cancel is clicked.
    QTest::keyClicks(Child<QLineEdit>(&dialog, "txtBezeichnung"), "X");
    QTest::mouseClick(Child<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(dialog.form().Cancelled);
    EXPECT_EQ(Layouts()[static_cast<size_t>(index)].Name, "D");
  }
  GraphSettingsDialog dialog;
  ASSERT_TRUE(dialog.Init(index, kSettingsDiagram, false));
  auto* name = Child<QLineEdit>(&dialog, "txtBezeichnung");
  name->selectAll();
  QTest::keyClicks(name, "Renamed");
  QTest::mouseClick(Child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.form().Cancelled);
  EXPECT_EQ(Layouts()[static_cast<size_t>(index)].Name, "Renamed");
}

TEST_F(GraphSettingsDialogTest, ANewWindowClosedByItsTitleBarIsDropped) {
  Layouts().push_back(Record("Existing", 1, {Entry(0, 1)}));
  // AddLayout opens the settings through this hook, and the call does not return before the dialog
  // is closed.
  DisplayHook().graphSettings = RunGraphSettings;
  // Closes the dialog by its title bar as soon as it is up.
  bool closed = false;
  QTimer poll;
  // Runs inside the dialog's own event loop while AddLayout is blocked. The timer repeats because
  // no modal widget exists until the dialog is up, and it is stopped before the close so that it
  // cannot fire again.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      closed = w->objectName() == "frmGraphSettings";
      poll.stop();
      w->close();
    }
  });
  poll.start(5);
  AddLayout(1);
  EXPECT_TRUE(closed);
  ASSERT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "Existing");
}

TEST_F(GraphSettingsDialogTest, TheBasicColoursOfAFourPlusTwoEngine) {
  Layouts().push_back(Record("D", 1, {Entry(0, 2), Entry(9, 5)}));
  // No has to come before Yes: Yes recolours the layout, and the No pass could then no longer find
  // 0x777777 in it.
  for (MsgAnswer answer : {MsgNo, MsgYes}) {
    SCOPED_TRACE(answer);
    // The previous pass stored 0x00FF00 here. Without the reset the picker would not start at the
    // original colour in the second pass.
    MessParameter().ChannelColor[1] = Variant(BasicColorOf(2));
    ColorsDialog dialog(-1, nullptr);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Basic colors settings");
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Child<QLabel>(&dialog, QString("LblZylinder(%1)").arg(i).toUtf8().constData())->text().toStdString(),
                "Cylinder " + std::to_string(i + 1));
    }
    // Four cylinders and two additional channels give six rows, 0 to 5. Child is avoided because
    // it would report the missing label as a failure.
    EXPECT_EQ(dialog.findChild<QLabel*>("LblZylinder(6)"), nullptr);
    int32_t start = -1;
    ColorPicker() = [&](int32_t s) -> std::optional<int32_t> {
      start = s;
      return 0x00FF00;
    };
    QTest::mouseClick(Child(&dialog, "lblColor(1)"), Qt::LeftButton);
    EXPECT_EQ(start, BasicColorOf(2));  // the picker starts at the box's colour
    EXPECT_EQ(dialog.BoxColor(1), 0x00FF00);
    user->answers = {answer};
    QTest::mouseClick(Child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
    // The basic colour is stored with either answer; the question only decides about the existing
    // layouts.
    EXPECT_EQ(MessParameter().ChannelColor[1].NumberOr(0), 0x00FF00);
    EXPECT_EQ(user->messages.back().text, "want to use these cylinder-colors to update all displays now ?");
    EXPECT_EQ(user->messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(Layouts()[0].Channels[0].Color, answer == MsgYes ? 0x00FF00 : 0x777777);
    EXPECT_EQ(Layouts()[0].Channels[1].Color, 0x777777);  // an additional channel's curve keeps its colour
  }
}

TEST_F(GraphSettingsDialogTest, LayoutColoursCancelAndACancelledPick) {
  std::vector<DisplayChannel> channels = {Entry(33, 2)};
  {
    ColorsDialog dialog(0, &channels);
    EXPECT_EQ(Child<QLabel>(&dialog, "LblZylinder(0)")->text().toStdString(), "IMEP_2");
    // One row gives a height of 1260 / 15 = 84.
    EXPECT_EQ(dialog.height(), 1260 / 15);
    ColorPicker() = [](int32_t) -> std::optional<int32_t> { return std::nullopt; };
    dialog.PickColor(0);
    // A cancelled pick returns no value and leaves the box at its old colour.
    EXPECT_EQ(dialog.BoxColor(0), 0x777777);
    ColorPicker() = [](int32_t) -> std::optional<int32_t> { return 0x123456; };
    dialog.PickColor(0);
    QTest::mouseClick(Child<QPushButton>(&dialog, "cmdCancel"), Qt::LeftButton);
    // A picked colour stays in the dialog's box until OK, so Cancel leaves the caller's channels
    // as they were.
    EXPECT_EQ(channels[0].Color, 0x777777);
  }
  ColorsDialog dialog(0, &channels);
  // The picker installed in the block above is still active and returns 0x123456 again.
  dialog.PickColor(0);
  QTest::mouseClick(Child<QPushButton>(&dialog, "cmdOK"), Qt::LeftButton);
  EXPECT_EQ(channels[0].Color, 0x123456);
  EXPECT_TRUE(user->messages.empty());  // layout colours ask nothing
}

}  // namespace
}  // namespace ignova::test
