// The dialog's text boxes under the keyboard and the mouse: the characters each box takes, the selection
// on focus, and the pending edit of the fields that shape the dialog (start, apply, discard, leave).
#include "dialog_rows_fixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace ignova::test {
namespace {

// The colour of a field with an open edit. Yellow() compares for equality, so a slightly different
// shade would count as idle.
const QColor kYellow(255, 255, 192);

// Counts the clock-sensor area's catch-ups; keeps the loaded sensor type.
class CountingSensorArea : public DialogSensorArea {
 public:
  // Holds a reference, not a copy: the dialog takes over the area, while the test goes on reading
  // its own counter. The counter must outlive the area.
  explicit CountingSensorArea(int& clicks) : clicks_(clicks) {}
  int GetSensorTypeIndex() override { return 0; }
  int16_t SetSensorTypeIndex() override { return 0; }
  void SensorType_Click() override { ++clicks_; }

 private:
  int& clicks_;
};

// With the rack control's stand-in answering for the channels of new rows.
class DialogEntryTest : public DialogRowsTest {
 protected:
  // The area is replaced only after Open, so catch-ups made while opening are not counted. Widgets
  // get keyboard focus only in an active window, hence the wait before the focus is moved.
  ParameterDialog& OpenActive(int16_t page = 0) {
    ParameterDialog& d = Open(page);
    d.SetSensorArea(std::make_unique<CountingSensorArea>(sensorClicks_));
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Control<QPushButton>("cmdCancel")->setFocus();  // no box has the focus yet
    return d;
  }

  // EXPECT and not ASSERT, because gtest's fatal checks work only in functions that return void.
  // The name in the message tells which lookup failed in a loop over several boxes.
  static QLineEdit* Box(ParameterDialog& d, const char* name) {
    auto* edit = d.Control<QLineEdit>(name);
    EXPECT_NE(edit, nullptr) << name;
    return edit;
  }

  // Shows the box's page and clicks into the box, as the user does. Options may have greyed the box or
  // its frame; the typing rules do not depend on them.
  static void ClickInto(ParameterDialog& d, QLineEdit* edit) {
    // A disabled parent disables its children, so enabling the box alone would not be enough. The
    // walk stops at the dialog, so the box must be one of its descendants.
    for (QWidget* w = edit; w != &d; w = w->parentWidget()) w->setEnabled(true);
    ShowPageOf(d, edit);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QApplication::processEvents();
    // This ASSERT leaves only ClickInto; the calling test runs on after the failure.
    ASSERT_EQ(QApplication::focusWidget(), edit) << edit->objectName().toStdString();
  }

  // Gives the box `text` as if loaded, clicks into it and types `key` over the whole text (the page
  // switch may have put the focus there before the click placed the caret).
  static QLineEdit* TypeInto(ParameterDialog& d, const char* name, const char* text, Qt::Key key) {
    QLineEdit* e = Box(d, name);
    // Set before the click, because the text held when the focus arrives is the one that Esc, the
    // cross or leaving the field bring back.
    e->setText(text);
    ClickInto(d, e);
    e->selectAll();
    QTest::keyClick(e, key);
    return e;
  }

  static void ShowPageOf(ParameterDialog& d, QWidget* w) {
    // Finds the page by ancestry, so callers need not know its index. A widget outside the pages
    // changes nothing. Setting the index also reaches the acquisition page, whose greyed tab
    // cannot be clicked.
    for (int i = 0; i < d.Tabs()->count(); ++i) {
      if (d.Tabs()->widget(i)->isAncestorOf(w)) d.Tabs()->setCurrentIndex(i);
    }
    QApplication::processEvents();
  }

  static void Click(QWidget* w) {
    // Six pixels from the left edge hits the indicator of a check box. The centre of a wide one
    // could lie beyond its label, where a click does not toggle it.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    QApplication::processEvents();
  }

  // isHidden() reports whether the frame itself was hidden. isVisible() would also be false when
  // only a parent is not shown.
  static bool Pending(ParameterDialog& d) { return !d.Control<QFrame>("frmOk")->isHidden(); }
  static bool OkEnabled(ParameterDialog& d) { return d.Control<QPushButton>("cmdOK")->isEnabled(); }
  // Names the Active colour group, so the answer does not change when the window is inactive or
  // the field is disabled.
  static bool Yellow(const QLineEdit* e) { return e->palette().color(QPalette::Active, QPalette::Base) == kYellow; }
  static std::string TextOf(const QLineEdit* e) { return e->text().toStdString(); }

  // Idle: white, no tick and cross, OK enabled.
  static void ExpectIdle(ParameterDialog& d, const QLineEdit* e) {
    EXPECT_FALSE(Yellow(e)) << e->objectName().toStdString();
    EXPECT_FALSE(Pending(d));
    EXPECT_TRUE(OkEnabled(d));
  }
  static void ExpectPending(ParameterDialog& d, const QLineEdit* e) {
    EXPECT_TRUE(Yellow(e)) << e->objectName().toStdString();
    EXPECT_TRUE(Pending(d));
    EXPECT_FALSE(OkEnabled(d));
  }

  // gtest builds a new fixture object for each test, so this starts at 0 there and adds up over
  // all dialogs the test opens.
  int sensorClicks_ = 0;
};

// One string holds a digit, a letter, a sign and both separators, and what is left of it shows the
// kind of box: "12" for whole numbers, "1-,.2" for signed decimals, everything for free text. The
// filter judges single characters, not the number: "1-,.2" stays although it is no valid value.
TEST_F(DialogEntryTest, EachBoxTakesOnlyTheCharactersOfItsKind) {
  struct Case {
    const char* name;
    const char* expected;
  };
  ParameterDialog& d = OpenActive();
  for (const Case& c : {Case{"txtScopBuffer", "12"}, Case{"txtZylinderAnzahl", "12"}, Case{"txtCDMCount", "12"},
                        Case{"txtKEFOHP", "1-,.2"}, Case{"txtFensterende", "1-,.2"},
                        Case{"txtMotorBezeichnung", "1a-,.2"}, Case{"txtTAufloesung", "1a-,.2"}}) {
    QLineEdit* e = Box(d, c.name);
    ClickInto(d, e);
    // The loaded text must go first, or it would mix with the characters that pass the filter.
    e->clear();
    QTest::keyClicks(e, "1a-,.2");
    EXPECT_EQ(TextOf(e), c.expected) << c.name;
  }
}

// A key filter that let only digits through would also swallow these keys. The steps build on each
// other: select "12", copy it, cut it to leave the box empty, then paste it back.
TEST_F(DialogEntryTest, NumberBoxesLetTabAndTheEditingShortcutsThrough) {
  ParameterDialog& d = OpenActive();
  for (const char* name : {"txtScopBuffer", "txtPreCycles", "txtKEFOHP", "txtZeroCorrFilter", "txtTKP1"}) {
    SCOPED_TRACE(name);
    QLineEdit* e = Box(d, name);
    e->setText("12");
    ClickInto(d, e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(e->selectedText(), "12");
    QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(TextOf(e), "");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(TextOf(e), "12");
    QTest::keyClick(e, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), e);
  }
}

// An edit starts only with a key that the field accepts and only in a field that shapes the
// dialog. Minus therefore starts one in the window start but not in a count, and the scope buffer
// takes a 7 without any edit. Keypad keys carry an extra modifier that must make no difference.
TEST_F(DialogEntryTest, EditKeysStartAPendingEditInTheFieldsTheyBelongTo) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool starts;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  ParameterDialog& d = OpenActive();
  for (const Case& c : {Case{"txtZylinderAnzahl", Qt::Key_7, none, true},
                        Case{"txtZylinderAnzahl", Qt::Key_7, keypad, true},
                        Case{"txtZylinderAnzahl", Qt::Key_Backspace, none, true},
                        Case{"txtZylinderAnzahl", Qt::Key_Delete, none, true},
                        Case{"txtZylinderAnzahl", Qt::Key_Minus, none, false},
                        Case{"txtZylinderAnzahl", Qt::Key_Comma, none, false},
                        Case{"txtZylinderAnzahl", Qt::Key_Return, none, false},
                        Case{"txtZylinderAnzahl", Qt::Key_Escape, none, false},
                        Case{"txtZylinderAnzahl", Qt::Key_A, none, false},
                        Case{"txtAcquilonChNr", Qt::Key_3, none, true},
                        Case{kAdditionalChannelsField, Qt::Key_Minus, keypad, false},
                        Case{"txtFensterStart", Qt::Key_Minus, none, true},
                        Case{"txtFensterStart", Qt::Key_Minus, keypad, true},
                        Case{"txtFensterende", Qt::Key_Comma, none, true},
                        Case{"txtFensterende", Qt::Key_Period, none, true},
                        Case{"txtScopBuffer", Qt::Key_7, none, false}}) {
    QLineEdit* e = Box(d, c.name);
    ClickInto(d, e);
    QTest::keyClick(e, c.key, c.modifiers);
    EXPECT_EQ(Pending(d), c.starts) << c.name << " key " << c.key;
    // Ends an edit that did start, so the next case begins idle whatever this one did.
    if (Pending(d)) QTest::keyClick(e, Qt::Key_Escape);
    ExpectIdle(d, e);
  }
}

TEST_F(DialogEntryTest, ADigitInTheClockPulsesMarksTheFieldAndGreysOk) {
  ParameterDialog& d = OpenActive();
  QLineEdit* e = Box(d, "txtCDMCount");
  e->setText("720");
  ClickInto(d, e);
  // Focus selects the whole text, so the 5 below replaces 720 instead of making 7205. Focus alone
  // is not yet an edit.
  EXPECT_EQ(e->selectedText().toStdString(), "720");
  ExpectIdle(d, e);

  QTest::keyClick(e, Qt::Key_5);
  EXPECT_EQ(TextOf(e), "5");
  ExpectPending(d, e);
  // The tick and the cross stand right of the field, 2 pixels apart from it.
  auto* frame = d.Control<QFrame>("frmOk");
  // The field's position is relative to its own parent, so its right edge is converted to dialog
  // coordinates before it is compared with the frame. A field at x 100 and 50 wide puts the frame
  // at x 152.
  const QPoint fieldRight = e->mapTo(&d, QPoint(e->width(), 0));
  EXPECT_EQ(frame->geometry().topLeft(), fieldRight + QPoint(2, 0));
  EXPECT_EQ(frame->height(), e->height());
  for (const char* name : {"cmdDoit0", "cmdDoit1"}) {
    auto* button = d.Control<QToolButton>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_FALSE(button->icon().isNull()) << name;
  }
  // cmdDoit0 is the cross and cmdDoit1 the tick, so the cross stands on the left.
  EXPECT_LT(d.Control<QToolButton>("cmdDoit0")->x(), d.Control<QToolButton>("cmdDoit1")->x());
  EXPECT_EQ(sensorClicks_, 0);
}

TEST_F(DialogEntryTest, EnterAppliesTheClockPulsesWithinTheirRange) {
  struct Case {
    const char* typed;
    const char* applied;
  };
  ParameterDialog& d = OpenActive();
  QLineEdit* e = Box(d, "txtCDMCount");
  int clicks = 0;
  // One value below the range, one above and one inside it: 50 is raised to 120, 40000 is lowered
  // to 32000 and 720 stays.
  for (const Case& c : {Case{"50", "120"}, Case{"40000", "32000"}, Case{"720", "720"}}) {
    // Moves the focus away so that the box gets it anew with 3600 as its text. An edit wrongly
    // discarded would then show 3600, which none of the cases expects.
    ClickInto(d, Box(d, "txtScopBuffer"));
    e->setText("3600");
    ClickInto(d, e);
    QTest::keyClicks(e, c.typed);
    ExpectPending(d, e);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(TextOf(e), c.applied) << c.typed;
    ExpectIdle(d, e);
    // Exactly one catch-up for each Enter; the expected number grows with the rounds.
    EXPECT_EQ(sensorClicks_, ++clicks) << c.typed;  // the resolution choices follow the count
    // The applied text becomes the one a later discard returns to, with the limits already worked
    // in.
    EXPECT_EQ(ParamDialog().SavedFieldText, c.applied);
    EXPECT_EQ(QApplication::focusWidget(), e);
    EXPECT_EQ(OpenParameterDialog(), &d);  // Enter does not press OK
  }
}

TEST_F(DialogEntryTest, AnAppliedCountRebuildsTheTablesThatFollowIt) {
  // Two cylinders and one additional channel give the 3 rows checked below. Three additional
  // channels make 2 + 3 = 5, then four cylinders make 4 + 3 = 7.
  MakeSet(2, 1);
  ParameterDialog& d = OpenActive(2);
  ASSERT_EQ(Channels().RecordCount(), 3);
  QLineEdit* additional = TypeInto(d, kAdditionalChannelsField, "1", Qt::Key_3);
  EXPECT_EQ(Channels().RecordCount(), 3);  // typing alone rebuilds nothing
  QTest::keyClick(additional, Qt::Key_Return);
  EXPECT_EQ(Channels().RecordCount(), 5);

  TypeInto(d, "txtZylinderAnzahl", "2", Qt::Key_4);
  // Applied with the tick this time; the other two counts use Enter, and both ways must rebuild
  // the rows.
  Click(d.Control<QToolButton>("cmdDoit1"));
  EXPECT_EQ(Channels().RecordCount(), 7);

  QLineEdit* acquisition = TypeInto(d, "txtAcquilonChNr", "0", Qt::Key_2);
  QTest::keyClick(acquisition, Qt::Key_Return);
  EXPECT_EQ(Texts(AcqChannels(), "61064"), (std::vector<std::string>{"ChName_1", "ChName_2"}));
  EXPECT_TRUE(ErrorSources().empty());
  // The catch-up belongs to the clock pulses; applying these three counts must not run it.
  EXPECT_EQ(sensorClicks_, 0);
}

// The acquisition page is opened from its own menu entry; its tab alone is greyed, the page is edited
// without anything enabled by the test.
TEST_F(DialogEntryTest, TheAcquisitionPageOpenedFromItsMenuEntryTakesItsCount) {
  ParameterDialog& d = OpenActive(4);
  ASSERT_EQ(d.Tabs()->currentIndex(), 4);
  EXPECT_FALSE(d.Tabs()->isTabEnabled(4));
  // Qt disables a page together with its tab, so an enabled page under a greyed tab has to be set
  // up on purpose.
  EXPECT_TRUE(d.Tabs()->widget(4)->isEnabled());
  QLineEdit* count = Box(d, "txtAcquilonChNr");
  EXPECT_TRUE(count->isEnabled());
  EXPECT_TRUE(d.AcqGrid()->isEnabled());
  // Clicks directly instead of through ClickInto, which enables the box and its parents and would
  // hide a greyed page.
  QTest::mouseClick(count, Qt::LeftButton, Qt::NoModifier, QPoint(4, count->height() / 2));
  ASSERT_EQ(QApplication::focusWidget(), count);
  count->selectAll();
  QTest::keyClick(count, Qt::Key_2);
  QTest::keyClick(count, Qt::Key_Return);
  EXPECT_EQ(Texts(AcqChannels(), "61064"), (std::vector<std::string>{"ChName_1", "ChName_2"}));

  // From another page the greyed tab is not reached by a click.
  d.Tabs()->setCurrentIndex(0);
  QTabBar* bar = d.Tabs()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(4).center());
  EXPECT_EQ(d.Tabs()->currentIndex(), 0);
}

TEST_F(DialogEntryTest, TheTickAppliesAndTheCrossDiscards) {
  ParameterDialog& d = OpenActive();
  QLineEdit* e = Box(d, "txtCDMCount");
  e->setText("720");
  ClickInto(d, e);
  QTest::keyClicks(e, "50");
  Click(d.Control<QToolButton>("cmdDoit1"));
  EXPECT_EQ(TextOf(e), "120");
  ExpectIdle(d, e);
  EXPECT_EQ(sensorClicks_, 1);
  EXPECT_EQ(QApplication::focusWidget(), e);
  // After the tick the focus is back in the field with all of its text selected, so the 9 below
  // replaces 120.
  EXPECT_EQ(e->selectedText().toStdString(), "120");

  QTest::keyClick(e, Qt::Key_9);
  ExpectPending(d, e);
  Click(d.Control<QToolButton>("cmdDoit0"));
  // The cross goes back to the applied 120, not to the 720 from before the first edit.
  EXPECT_EQ(TextOf(e), "120");
  ExpectIdle(d, e);
  EXPECT_EQ(sensorClicks_, 1);
  EXPECT_EQ(QApplication::focusWidget(), e);
}

TEST_F(DialogEntryTest, EscTheCrossOrLeavingPutBackTheTextOfFocusTime) {
  enum class How { Esc, Cross, Leave };
  for (How how : {How::Esc, How::Cross, How::Leave}) {
    // Set and dialog are made anew in each round, so one way of ending the edit cannot influence
    // the next.
    MakeSet(2, 1);
    ParameterDialog& d = OpenActive(2);
    const int rows = Channels().RecordCount();
    QLineEdit* e = Box(d, "txtZylinderAnzahl");
    ClickInto(d, e);
    const std::string atFocus = TextOf(e);
    // Several keys in one edit: the text goes to "7", to empty and to "6". What comes back must be
    // the text of focus time, not the one before the last key.
    QTest::keyClick(e, Qt::Key_7);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_6);
    ExpectPending(d, e);
    if (how == How::Esc) QTest::keyClick(e, Qt::Key_Escape);
    if (how == How::Cross) Click(d.Control<QToolButton>("cmdDoit0"));
    if (how == How::Leave) ClickInto(d, Box(d, "txtMotorBezeichnung"));
    EXPECT_EQ(TextOf(e), atFocus) << static_cast<int>(how);
    ExpectIdle(d, e);
    EXPECT_EQ(Channels().RecordCount(), rows);
    EXPECT_EQ(sensorClicks_, 0);
    d.close();
  }
}

TEST_F(DialogEntryTest, DiscardedClockPulsesComeBackWithinTheirRange) {
  ParameterDialog& d = OpenActive();
  // The box gets the focus with 50, which is below the range. Esc drops the 7 and brings the old
  // 50 back raised to 120, without a catch-up.
  QLineEdit* e = TypeInto(d, "txtCDMCount", "50", Qt::Key_7);
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_EQ(TextOf(e), "120");
  EXPECT_EQ(sensorClicks_, 0);
}

TEST_F(DialogEntryTest, ACheckBoxClickDropsThePendingEditAndEnablesOk) {
  ParameterDialog& d = OpenActive();
  QLineEdit* e = TypeInto(d, "txtFensterende", "360", Qt::Key_3);
  ExpectPending(d, e);
  auto* check = d.Control<QCheckBox>("chkNullpunktkorrektur");
  const bool ticked = check->isChecked();
  // The click must do both: end the edit, so that 3 becomes 360 again, and still toggle the check
  // box.
  Click(check);
  EXPECT_EQ(check->isChecked(), !ticked);
  EXPECT_EQ(TextOf(e), "360");
  ExpectIdle(d, e);
  EXPECT_TRUE(ParamDialog().PendingField.empty());
}

// The user goes to another page to reach a check box: the additional channels and their rows stay.
TEST_F(DialogEntryTest, ACheckBoxOnAnotherPageLeavesTheChannelCountAsItWas) {
  MakeSet(2, 1);
  ParameterDialog& d = OpenActive(2);
  const int rows = Channels().RecordCount();
  QLineEdit* e = Box(d, kAdditionalChannelsField);
  ClickInto(d, e);
  QTest::keyClick(e, Qt::Key_3);
  ExpectPending(d, e);
  auto* check = d.Control<QCheckBox>("chkStatistik");
  ShowPageOf(d, check);
  Click(check);
  // Only the state after the click is checked, not whether the page change or the click ended the
  // edit.
  EXPECT_EQ(TextOf(e), "1");
  ExpectIdle(d, e);
  EXPECT_EQ(Channels().RecordCount(), rows);
}

TEST_F(DialogEntryTest, AButtonClickKeepsTheEditPendingForTheTick) {
  ParameterDialog& d = OpenActive();
  QLineEdit* e = TypeInto(d, "txtFensterStart", "-360", Qt::Key_5);
  Click(d.Control<QPushButton>("GetTDC"));
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(ui_->messages.empty());
  EXPECT_EQ(ui_->messages.back().text, "Please run TDC detection from Menu(Programs)");
  // Unlike a check box, a button leaves the edit open: the field keeps its 5 and OK stays grey
  // until the tick applies it.
  ExpectPending(d, e);
  EXPECT_EQ(ParamDialog().PendingField, "txtFensterStart");
  Click(d.Control<QToolButton>("cmdDoit1"));
  EXPECT_EQ(TextOf(e), "5");
  ExpectIdle(d, e);
  EXPECT_EQ(sensorClicks_, 0);
}

// Back from a button, Esc still knows the text the field had before its edit; another field taking the
// focus drops the edit, so no unconfirmed count is left behind for OK.
TEST_F(DialogEntryTest, AfterAButtonTheEditStillEndsWithItsField) {
  ParameterDialog& d = OpenActive();
  QLineEdit* start = Box(d, "txtFensterStart");
  QLineEdit* end = Box(d, "txtFensterende");
  start->setText("-360");
  end->setText("360");
  ClickInto(d, start);
  QTest::keyClick(start, Qt::Key_5);
  Click(d.Control<QPushButton>("GetTDC"));
  // The field gets the focus again in the middle of its edit. The 5 it now shows must not replace
  // the remembered -360, or Esc would return to the unconfirmed value.
  ClickInto(d, start);
  ExpectPending(d, start);
  QTest::keyClick(start, Qt::Key_Escape);
  EXPECT_EQ(TextOf(start), "-360");
  ExpectIdle(d, start);

  ClickInto(d, start);
  QTest::keyClick(start, Qt::Key_5);
  Click(d.Control<QPushButton>("GetTDC"));
  ClickInto(d, end);
  EXPECT_EQ(TextOf(start), "-360");
  ExpectIdle(d, start);
  // The remembered text now belongs to the field that took the focus, so an edit there falls back
  // to 360.
  EXPECT_EQ(ParamDialog().SavedFieldText, "360");
  QTest::keyClick(end, Qt::Key_9);
  ExpectPending(d, end);
}

TEST_F(DialogEntryTest, APasteOrCutStartsThePendingEditLikeTyping) {
  enum class How { CtrlV, CtrlX, MenuPaste };
  MakeSet(2, 1);
  ParameterDialog& d = OpenActive(2);
  QLineEdit* e = Box(d, kAdditionalChannelsField);
  for (How how : {How::CtrlV, How::CtrlX, How::MenuPaste}) {
    // Set again in each round, because the cut puts the field's own "1" on the clipboard.
    QApplication::clipboard()->setText("4");
    // Leaving and coming back selects the whole text again, so a paste replaces the "1" and gives
    // "4", not "14".
    ClickInto(d, Box(d, "txtMotorBezeichnung"));
    ClickInto(d, e);
    if (how == How::CtrlV) QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    if (how == How::CtrlX) QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    // Pastes without any key event, so the edit cannot depend on key presses alone.
    if (how == How::MenuPaste) e->paste();
    EXPECT_EQ(TextOf(e), how == How::CtrlX ? "" : "4") << static_cast<int>(how);
    ExpectPending(d, e);
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(TextOf(e), "1");
    ExpectIdle(d, e);
  }
}

TEST_F(DialogEntryTest, ADropIntoACountFieldTakesTheFocusAndStartsItsEdit) {
  MakeSet(2, 1);
  ParameterDialog& d = OpenActive(2);
  QLineEdit* cylinders = Box(d, "txtZylinderAnzahl");
  QLineEdit* additional = Box(d, kAdditionalChannelsField);
  ClickInto(d, cylinders);
  QMimeData data;
  data.setText("5");
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent in the order of a real drag: enter first, then drop. The focus is in the other count
  // field until then.
  QApplication::sendEvent(additional, &enter);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(additional, &drop);
  EXPECT_EQ(QApplication::focusWidget(), additional);
  // The result depends on where the 5 is inserted, so only the change itself is checked.
  EXPECT_NE(TextOf(additional), "1");
  ExpectPending(d, additional);
  QTest::keyClick(additional, Qt::Key_Escape);
  EXPECT_EQ(TextOf(additional), "1");
  EXPECT_EQ(TextOf(cylinders), "2");
}

TEST_F(DialogEntryTest, NothingStartsWhileTheDialogIsBeingFilled) {
  MakeSet(2, 1);
  ParameterDialog& d = OpenActive(2);
  QLineEdit* e = Box(d, kAdditionalChannelsField);
  ClickInto(d, e);
  // While this flag is off, typing, pasting and Enter change or leave the text without opening an
  // edit. The 3 replaces the selected 1, the A is refused, and the paste adds the 4 to make 34.
  ParamDialog().DialogReady = false;
  QTest::keyClick(e, Qt::Key_3);
  QTest::keyClick(e, Qt::Key_A);  // the key filter still holds
  EXPECT_EQ(TextOf(e), "3");
  QApplication::clipboard()->setText("4");
  e->paste();
  EXPECT_EQ(TextOf(e), "34");
  QTest::keyClick(e, Qt::Key_Return);
  ExpectIdle(d, e);
  // The flag lives in a record outside this test's own objects, so it is set back before the test
  // ends.
  ParamDialog().DialogReady = true;
}

TEST_F(DialogEntryTest, FieldsThatAskForItSelectTheirWholeTextOnFocus) {
  ParameterDialog& d = OpenActive();
  for (const char* name : {"txtScopBuffer", "txtTKP1", "txtMotorBezeichnung", "txtFensterende"}) {
    QLineEdit* e = Box(d, name);
    e->setText("123");
    ClickInto(d, e);
    EXPECT_EQ(e->selectedText().toStdString(), "123") << name;
  }
  // The counterpart: in these boxes a click only places the caret, and nothing is selected.
  for (const char* name : {"txtKEFOHP", "txtZeroCorrValue"}) {
    QLineEdit* e = Box(d, name);
    e->setText("123");
    ClickInto(d, e);
    EXPECT_TRUE(e->selectedText().isEmpty()) << name;
  }
}

}  // namespace
}  // namespace ignova::test
