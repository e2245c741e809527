// The message, performance and progress windows, the tooltip wrapper and the window prompts.
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shell/ui/message_window.h"
#include "shell/ui/performance_window.h"
#include "shell/ui/progress_window.h"
#include "shell/ui/tooltip.h"
#include "shell/ui/window_user_interface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace ignova {
namespace {

// ---- message window ---------------------------------------------------------------------------------

class ShellMessageWindow : public ::testing::Test {
 protected:
  // Both ends are included: Add(101, 150) appends fifty lines. The flag is false, so filling the
  // list does not bring the window up.
  void Add(int from, int to) {
    for (int i = from; i <= to; ++i) window_.AddMessage("message " + std::to_string(i), false);
  }
  // The row must exist, because item() returns null outside the list and the result is used at
  // once.
  QString Line(int row) { return window_.List()->item(row)->text(); }
  frmMessages window_;
};

TEST_F(ShellMessageWindow, KeepsTheNewestHundredLines) {
  Add(1, 100);
  EXPECT_EQ(window_.List()->count(), 100);
  EXPECT_TRUE(Line(0).endsWith(" : message 1"));
  // The list holds one hundred rows and drops from the top: after 150 messages rows 0 to 99 are
  // messages 51 to 150.
  Add(101, 150);
  EXPECT_EQ(window_.List()->count(), 100);
  EXPECT_TRUE(Line(0).endsWith(" : message 51"));
  EXPECT_TRUE(Line(99).endsWith(" : message 150"));
  // The counter runs over the messages added, not over the rows still shown, so it goes past the
  // limit of the list.
  EXPECT_EQ(window_.MessageCount(), 150);
}

TEST_F(ShellMessageWindow, ClearingStartsTheCountAgain) {
  Add(1, 130);
  // Buttons and check boxes are found by object name here and in the tests below; after a renaming
  // findChild returns null and the click has no target.
  QTest::mouseClick(window_.findChild<QPushButton*>("cmdClear"), Qt::LeftButton);
  EXPECT_EQ(window_.List()->count(), 0);
  EXPECT_EQ(window_.MessageCount(), 0);
  // The limit must count afresh after clearing. If the 130 earlier messages still counted, lines
  // would be dropped before the hundredth new one; as it is, only message 101 pushes message 1
  // out.
  Add(1, 100);
  EXPECT_TRUE(Line(0).endsWith(" : message 1"));
  Add(101, 101);
  EXPECT_TRUE(Line(0).endsWith(" : message 2"));
}

TEST_F(ShellMessageWindow, LineIsDateTimeAndText) {
  window_.AddMessage("Change to STREAM", false);
  const QString line = Line(0);
  // The expected date comes from the system locale just as the line's does, so no fixed date
  // pattern ties the test to one regional setting.
  EXPECT_TRUE(line.startsWith(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + ' ')) << line.toStdString();
  EXPECT_TRUE(line.endsWith(" : Change to STREAM"));
  EXPECT_FALSE(line.contains("  : "));  // no time zone or stray blank before the separator
}

TEST_F(ShellMessageWindow, ShowFlagBringsTheWindowUp) {
  window_.AddMessage("quiet", false);
  EXPECT_FALSE(window_.isVisible());
  window_.AddMessage("loud", true);
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.List()->count(), 2);
}

TEST_F(ShellMessageWindow, AutoScrollSelectsEveryNewLineButTheFirst) {
  window_.AddMessage("first", false);
  // A current row of -1 means that nothing is selected; the first line leaves it so.
  EXPECT_EQ(window_.List()->currentRow(), -1);
  window_.AddMessage("second", false);
  EXPECT_EQ(window_.List()->currentRow(), 1);
  // With the box cleared the third line still goes in as row 2, but the selection stays on row 1.
  window_.findChild<QCheckBox*>("chkAutoScroll")->setChecked(false);
  window_.AddMessage("third", false);
  EXPECT_EQ(window_.List()->currentRow(), 1);
}

TEST_F(ShellMessageWindow, ClosingOnlyHidesAndKeepsTheLines) {
  window_.show();
  Add(1, 3);
  // QWidget::close() returns false when the close event was refused, so the window has to hide
  // itself while declining to close. The lines survive because the widget is never torn down.
  EXPECT_FALSE(window_.close());
  EXPECT_FALSE(window_.isVisible());
  window_.show();
  EXPECT_EQ(window_.List()->count(), 3);
  QTest::mouseClick(window_.findChild<QPushButton*>("cmdExit"), Qt::LeftButton);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(window_.List()->count(), 3);
}

TEST_F(ShellMessageWindow, ButtonsSitAlongTheBottomUnderTheList) {
  window_.resize(600, 300);
  window_.show();
  // The positions are read only once the window is on the screen, when the resize to 600 by 300
  // has reached its controls.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  const QRect clear = window_.findChild<QPushButton*>("cmdClear")->geometry();
  const QRect exit = window_.findChild<QPushButton*>("cmdExit")->geometry();
  const QRect list = window_.List()->geometry();
  EXPECT_EQ(clear.left(), 4);
  // QRect::bottom() is top + height - 1, hence the + 1 here and at right(). At a window height of
  // 300 the button's lower edge lies at 290.
  EXPECT_EQ(clear.bottom() + 1, window_.height() - 10);
  EXPECT_EQ(exit.right() + 1, window_.width() - 10);
  EXPECT_EQ(exit.top(), clear.top());
  EXPECT_EQ(list.topLeft(), QPoint(4, 2));
  // The list starts at 2, so this height ends it at 2 + top - 12, which leaves ten pixels above
  // the buttons.
  EXPECT_EQ(list.height(), clear.top() - 12);
}

// ---- performance window -----------------------------------------------------------------------------

TEST(ShellPerformanceWindow, RowsCarryTheirNamesAndStartAtZero) {
  InitDefaultTexts();
  frmPerformance window;
  EXPECT_EQ(window.Member(0)->text(), "Get data : ");
  EXPECT_EQ(window.Member(4)->text(), "Calc statistic : ");
  EXPECT_EQ(window.Member(10)->text(), "Calc total : ");
  EXPECT_EQ(window.Member(11)->text(), "data handling Total : ");
  EXPECT_EQ(window.Member(12)->text(), "Total All : ");
  EXPECT_EQ(window.Member(13)->text(), "Offline Blockaverage : ");
  // The fourteen rows are numbered 0 to 13. The two blanks belong to the value's text, and
  // FormatPerformanceTime ends its texts the same way.
  for (int row = 0; row < 14; ++row) EXPECT_EQ(window.Row(row), "0  ") << row;
  EXPECT_EQ(window.windowTitle(), "Ignova Performance");
}

TEST(ShellPerformanceWindow, WritersSetTheTimeOfTheirRow) {
  frmPerformance window;
  // One decimal is kept and the half goes up: 1.25 is exact in binary and shows as 1.3.
  window.SetRow(0, FormatPerformanceTime(1.25));
  window.SetRow(11, FormatPerformanceTime(3.5));
  // Row 14 is one past the last and -1 one before the first. Writing there is ignored without an
  // error, and reading row 14 gives an empty text.
  window.SetRow(14, "lost");
  window.SetRow(-1, "lost");
  EXPECT_EQ(window.Row(0), "1.3  ");
  EXPECT_EQ(window.Row(11), "3.5  ");
  EXPECT_EQ(window.Row(10), "0  ");
  EXPECT_EQ(window.Row(14), "");
  EXPECT_FALSE(window.close());  // hides only
}

// The stages report every cycle: a hidden window keeps the numbers and its labels change only when it
// comes up; what a row reads is the latest time either way.
TEST(ShellPerformanceWindow, AHiddenWindowFormatsItsTimesWhenItComesUp) {
  frmPerformance window;
  const QLabel* knock = window.findChildren<QLabel*>("lblTime").at(7);
  // The label was picked by its place in the list of children, so its own index is checked first;
  // with another label all later comparisons would be meaningless.
  ASSERT_EQ(knock->property("index").toInt(), 7);
  // Two times in a row while hidden: the label keeps its starting text, while Row() already
  // answers with the later one, 12.25.
  window.SetTime(7, 2.25);
  window.SetTime(7, 12.25);
  EXPECT_EQ(knock->text(), "0  ");
  EXPECT_EQ(window.Row(7), FormatPerformanceTime(12.25));
  window.SetTime(14, 1.0);
  EXPECT_EQ(window.Row(14), "");

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(knock->text().toStdString(), FormatPerformanceTime(12.25));
  // Once the window is visible a new time reaches the label at once, without another show().
  window.SetTime(7, 0.5);
  EXPECT_EQ(knock->text().toStdString(), FormatPerformanceTime(0.5));

  window.hide();
  // The order matters: the time is kept first and the text comes second. If the kept 3.0 were not
  // discarded, show() would write it over the text.
  window.SetTime(7, 3.0);
  window.SetRow(7, "text");  // a text written as it is replaces a kept time
  window.show();
  EXPECT_EQ(knock->text(), "text");
  EXPECT_EQ(window.Row(7), "text");
}

// ---- progress window --------------------------------------------------------------------------------

TEST(ShellProgressWindow, ValuesOutsideTheRangeAreClampedInTheCallersVariable) {
  ClsLayout layout;
  QWidget target;
  int16_t value = -5;
  // The value goes in by reference and comes back corrected: -5 becomes 0 here and 150 becomes 100
  // below. The target stays disabled until HideStatus gets the same widget.
  layout.ShowStatus("Recalculate Cycle 1", value, &target);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(layout.Window().ProgressBar1->value(), 0);
  EXPECT_TRUE(layout.Window().isVisible());
  EXPECT_FALSE(target.isEnabled());
  value = 150;
  layout.ShowStatus("", value, &target);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(layout.Window().ProgressBar1->value(), 100);
  EXPECT_EQ(layout.Window().Statustext->text(), "Recalculate Cycle 1");  // empty text keeps the shown one
  layout.HideStatus(&target);
  EXPECT_FALSE(layout.Window().isVisible());
  EXPECT_TRUE(target.isEnabled());
}

TEST(ShellProgressWindow, HideWithoutTargetChangesNoOtherWindow) {
  ClsLayout layout;
  QWidget other;
  other.setEnabled(false);
  // A null target is allowed and hides the progress window only; a widget disabled by someone else
  // stays disabled.
  layout.HideStatus(nullptr);
  EXPECT_FALSE(layout.Window().isVisible());
  EXPECT_FALSE(other.isEnabled());
  layout.HideStatus(&other);  // hiding a hidden window still enables its target
  EXPECT_TRUE(other.isEnabled());
}

TEST(ShellProgressWindow, LogicReachesTheInstalledView) {
  auto layout = std::make_shared<ClsLayout>();
  InstallProgressView(layout);
  QWidget target;
  // The free function takes a fractional percentage and the bar shows whole ones, so 42.6 arrives
  // as 43.
  ShowStatus("Loading data", 42.6, &target);
  EXPECT_EQ(layout->Window().ProgressBar1->value(), 43);
  EXPECT_EQ(layout->Window().Statustext->text(), "Loading data");
  EXPECT_FALSE(target.isEnabled());
  HideStatus(&target);
  EXPECT_TRUE(target.isEnabled());
  // The installed view is shared by the whole process, so it is taken out again before the next
  // test.
  InstallProgressView(nullptr);
}

// ---- tooltip ----------------------------------------------------------------------------------------

TEST(ShellTooltip, NothingWorksBeforeCreate) {
  cTooltip tip;
  QWidget control;
  // Before Create() the calls answer with false, 0 or null instead of failing, so a caller need
  // not check first.
  EXPECT_FALSE(tip.AddTool(&control, "x"));
  EXPECT_EQ(tip.ToolCount(), 0);
  EXPECT_FALSE(tip.SetMaxTipWidth(100));
  EXPECT_EQ(tip.MaxTipWidth(), 0);
  EXPECT_EQ(tip.hWnd(), nullptr);
  QWidget parent;
  EXPECT_TRUE(tip.Create(&parent));
  QObject* window = tip.hWnd();
  EXPECT_NE(window, nullptr);
  // A second Create() reports success and keeps the window it has, so tools already added would
  // not lose theirs.
  EXPECT_TRUE(tip.Create(&parent));
  EXPECT_EQ(tip.hWnd(), window);
}

TEST(ShellTooltip, ToolsAndTheirTexts) {
  QWidget parent;
  QWidget a(&parent), b(&parent), c(&parent), stranger(&parent);
  cTooltip tip;
  tip.Create(&parent);
  EXPECT_TRUE(tip.AddTool(&a, "first"));
  EXPECT_TRUE(tip.AddTool(&b, "second"));
  // Without a text the tool is named by its number: the third one added becomes "Tool3".
  EXPECT_TRUE(tip.AddTool(&c));
  EXPECT_EQ(tip.ToolText(&c), "Tool3");
  // A control can be a tool once only. The second attempt is refused and the first text stays;
  // SetToolText is the way to change it.
  EXPECT_FALSE(tip.AddTool(&a, "again"));
  EXPECT_EQ(tip.ToolText(&a), "first");
  EXPECT_TRUE(tip.SetToolText(&a, "changed"));
  EXPECT_EQ(tip.ToolText(&a), "changed");
  EXPECT_EQ(tip.ToolText(&stranger), "");
  EXPECT_FALSE(tip.SetToolText(&stranger, "x"));
  const std::string longText(300, 'x');
  tip.SetToolText(&b, longText);
  EXPECT_EQ(tip.ToolText(&b), longText);
  EXPECT_EQ(tip.ToolCount(), 3);
  EXPECT_TRUE(tip.RemoveTool(&b));
  EXPECT_FALSE(tip.RemoveTool(&b));
  EXPECT_EQ(tip.ToolCount(), 2);
  {
    // This widget dies at the end of the block without RemoveTool. The wrapper has to notice that
    // by itself, or the count would stay at 3 with an entry for a destroyed control.
    QWidget gone(&parent);
    tip.AddTool(&gone, "short-lived");
    EXPECT_EQ(tip.ToolCount(), 3);
  }
  EXPECT_EQ(tip.ToolCount(), 2);
}

TEST(ShellTooltip, DelaysMarginsColoursAndWidth) {
  QWidget parent;
  cTooltip tip;
  tip.Create(&parent);
  tip.SetDelayTime(cTooltip::AutoPop, 20000);
  tip.SetDelayTime(4 + cTooltip::Initial, 300);  // only the two lowest bits name the kind
  EXPECT_EQ(tip.DelayTime(cTooltip::AutoPop), 20000);
  EXPECT_EQ(tip.DelayTime(cTooltip::Initial), 300);
  // The automatic kind derives the others from one value: 400 gives ten times as much for AutoPop,
  // 4000, and a fifth for Reshow, 80.
  tip.SetDelayTime(cTooltip::Automatic, 400);
  EXPECT_EQ(tip.DelayTime(cTooltip::AutoPop), 4000);
  EXPECT_EQ(tip.DelayTime(cTooltip::Reshow), 80);
  tip.SetMargin(1, 6);
  // An index that is no margin is ignored when written and reads as 0.
  tip.SetMargin(9, 7);
  EXPECT_EQ(tip.Margin(1), 6);
  EXPECT_EQ(tip.Margin(0), 0);
  EXPECT_EQ(tip.Margin(9), 0);
  // Zero and negative widths both read back as -1, unlike the 0 reported before Create().
  for (const int width : {0, -7}) {
    tip.SetMaxTipWidth(width);
    EXPECT_EQ(tip.MaxTipWidth(), -1) << width;
  }
  tip.SetMaxTipWidth(240);
  EXPECT_EQ(tip.MaxTipWidth(), 240);
  tip.SetForeColor(Qt::red);
  EXPECT_EQ(tip.ForeColor(), QColor(Qt::red));
  // No background was set, and an invalid colour says so.
  EXPECT_FALSE(tip.BackColor().isValid());
}

TEST(ShellTooltip, LongTextsWrapAtTheMaximumWidth) {
  QWidget parent;
  QWidget control(&parent);
  cTooltip tip;
  tip.Create(&parent);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  tip.AddTool(&control, text);
  EXPECT_FALSE(tip.DisplayText(&control).contains('\n'));
  tip.SetMaxTipWidth(120);
  const QStringList lines = tip.DisplayText(&control).split('\n');
  EXPECT_GT(lines.size(), 3);
  // The lines must be measured with the font tooltips are drawn in; another font would give other
  // widths.
  const QFontMetrics metrics(QToolTip::font());
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), 120) << line.toStdString();
  // Wrapping may only turn blanks into line breaks, so the joined lines must give the whole text
  // back in order.
  EXPECT_EQ(lines.join(' ').simplified(), QString::fromStdString(text).simplified());
  tip.SetForeColor(QColor(255, 0, 0));
  EXPECT_TRUE(tip.DisplayText(&control).contains("color: #ff0000"));
}

TEST(ShellTooltip, HoverShowsTheToolText) {
  QWidget parent;
  parent.resize(200, 100);
  auto* control = new QLabel("panel", &parent);
  // The control's own tip makes the test tell whether the wrapper handles the event before the
  // label does.
  control->setToolTip("built-in tip that must not show");
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  cTooltip tip;
  tip.Create(&parent);
  tip.AddTool(control, "Cycle state");
  // Sending the help event directly replaces the hovering, so the test needs neither a real
  // pointer nor the initial delay.
  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(control, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Cycle state");
  // Changing the text of the tool being shown updates the visible tip as well.
  tip.SetToolText(control, "Buffer Position");
  EXPECT_EQ(QToolTip::text(), "Buffer Position");
  QToolTip::hideText();
}

// ---- window prompts ---------------------------------------------------------------------------------

TEST(ShellWindowPrompts, ButtonSetsGiveTheSystemsAnswers) {
  struct Case {
    MsgButtons set;
    std::vector<MsgAnswer> answers;
  };
  for (const Case& c : {Case{MsgButtons::Ok, {MsgOk}}, Case{MsgButtons::OkCancel, {MsgOk, MsgCancel}},
                        Case{MsgButtons::AbortRetryIgnore, {MsgAbort, MsgRetry, MsgIgnore}},
                        Case{MsgButtons::YesNoCancel, {MsgYes, MsgNo, MsgCancel}},
                        Case{MsgButtons::YesNo, {MsgYes, MsgNo}}, Case{MsgButtons::RetryCancel, {MsgRetry, MsgCancel}}}) {
    std::vector<MsgAnswer> answers;
    // The order of the buttons counts too, because a request names its default button by its place
    // in this list.
    for (const auto& [button, answer] : MessageButtons(c.set)) answers.push_back(answer);
    EXPECT_EQ(answers, c.answers);
  }
  EXPECT_EQ(MessageIcon(MsgIcon::Exclamation), QMessageBox::Warning);
  EXPECT_EQ(MessageIcon(MsgIcon::None), QMessageBox::NoIcon);
}

TEST(ShellWindowPrompts, FileFiltersInTheDialogsForm) {
  // Labels and patterns alternate. A label that already shows its patterns stays as it is, "Old
  // data" gets them appended with blanks for semicolons, and a last label without patterns is
  // dropped.
  EXPECT_EQ(NameFilters("Ignova data (*.cad)|*.cad|Old data|*.cad;*.msd|dangling"),
            (QStringList{"Ignova data (*.cad)", "Old data (*.cad *.msd)"}));
  EXPECT_TRUE(NameFilters("").isEmpty());
}

// Answers the next message box by a key and remembers what it showed.
struct BoxWatcher {
  QString title, text;
  QString defaultButton;
  void AnswerWith(Qt::Key key) {
    // ShowMessage blocks until the box is answered, so this must be called before it: the timer
    // fires inside the box's own event loop. The watcher has to live until then.
    QTimer::singleShot(0, [this, key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      text = box->text();
      if (box->defaultButton() != nullptr) defaultButton = box->defaultButton()->text();
      // The key closes the box, so everything worth remembering is read before it.
      QTest::keyClick(box, key);
    });
  }
};

TEST(ShellWindowPrompts, MessageBoxShowsTheTitleAndTakesTheDefaultButton) {
  WindowUserInterface ui;
  BoxWatcher watcher;
  watcher.AnswerWith(Qt::Key_Return);
  // The last value is the default button counted from zero: in Yes, No, Cancel a 1 means No, which
  // Return then presses. The empty title is replaced by the program's name.
  EXPECT_EQ(ui.ShowMessage(MsgRequest{"Data in cylce buffer are not yet stored.", MsgButtons::YesNoCancel,
                                      MsgIcon::Question, "", 1}),
            MsgNo);
  EXPECT_EQ(watcher.title, "Ignova");
  EXPECT_EQ(watcher.text, "Data in cylce buffer are not yet stored.");
}

// The error handler's, the repeat guard's and the close question's texts break lines with CR.
TEST(ShellWindowPrompts, TheBoxShowsTheTextsLineBreaks) {
  struct Case {
    std::string text;
    QString shown;
  };
  // A lone CR becomes one break and CR LF also just one, but LF CR counts as two, so "two" and
  // "three" end up with an empty line between them.
  const Case cases[] = {
      {"Unvorhergesehener Fehler in Abschnitt: ModCommon Main\r5\tProgrammfehler: \rx\r\r",
       "Unvorhergesehener Fehler in Abschnitt: ModCommon Main\n5\tProgrammfehler: \nx\n\n"},
      {"one\r\ntwo\n\rthree", "one\ntwo\n\nthree"},
      {"no break <b>plain</b>", "no break <b>plain</b>"},
  };
  for (const Case& c : cases) {
    WindowUserInterface ui;
    BoxWatcher watcher;
    watcher.AnswerWith(Qt::Key_Return);
    ui.ShowMessage(MsgRequest{c.text, MsgButtons::Ok, MsgIcon::Critical, "", 0});
    EXPECT_EQ(watcher.text, c.shown);
  }
}

TEST(ShellWindowPrompts, EscapeAnswersCancel) {
  WindowUserInterface ui;
  BoxWatcher watcher;
  watcher.AnswerWith(Qt::Key_Escape);
  // The default button is Retry, number 0, so the answer can only come from Escape. A title that
  // is given replaces the program's name.
  EXPECT_EQ(ui.ShowMessage(MsgRequest{"Retry?", MsgButtons::RetryCancel, MsgIcon::Exclamation, "Export", 0}),
            MsgCancel);
  EXPECT_EQ(watcher.title, "Export");
}

TEST(ShellWindowPrompts, BusyPointerIsOneStateNotAStack) {
  {
    WindowUserInterface ui;
    ui.SetBusyPointer(true);
    ui.SetBusyPointer(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // One release must undo both calls above. Qt stacks override cursors, so setting one on each
    // call would leave a wait cursor behind.
    ui.SetBusyPointer(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Left switched on deliberately, so that the destructor has a pointer to take back.
    ui.SetBusyPointer(true);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // an interface that goes takes its pointer along
}

}  // namespace
}  // namespace ignova
