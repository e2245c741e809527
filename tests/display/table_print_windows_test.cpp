// Result-table windows in an MDI area, offscreen: their widgets follow the table, the bars scroll the row
// panel, the picture copy, the close box; and printing the active graph into a PDF that pdftoppm renders
// back.
#include "display/init_layouts.h"
#include "display/layout_registry.h"
#include "display/replot.h"
#include "display/table_window.h"
#include "display/ui/display_windows.h"
#include "display/ui/print_graph.h"
#include "display/ui/window_capture.h"
#include "display_test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>

namespace ignova::test {
namespace {

// A test looks at one table from two sides: Logic gives the table's own numbers in twips, Frame,
// Child and Element give the Qt widgets in pixels. Most checks compare the two at 15 twips a
// pixel.
class TableWindowsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    MakeParameterSet(2, 1, 10);
    MessParameter().StatisticsOn = true;
    area = std::make_unique<QMdiArea>();
    area->resize(1200, 800);
    area->show();
    // Windows built by InitLayouts from here on are placed in this area, so it must exist before
    // the first layout and outlive the windows.
    InstallDisplayWindows(area.get());
    // Gives values that can be worked out by hand: kind 10, channel index 2, cycle 0 gives 30.
    DisplayHook().getResultValue = [](int16_t kind, int32_t channel, int32_t cycle) {
      return Variant(kind + channel * 10.0 + cycle * 0.5);
    };
  }
  void TearDown() override {
    // A printing test swaps this source for one without a printer; putting the real one back keeps
    // that from reaching later tests.
    DefaultPrinterSource() = [] { return QPrinterInfo::defaultPrinter(); };
    // The windows live inside the area, so they are released while it still exists.
    ReleaseDisplayWindows();
    area.reset();
    DisplayTest::TearDown();
  }

  // Builds a record with all six value columns switched on. The channels repeat 1, 2, 3, so four
  // rows stand for channels 1, 2, 3, 1. Width and height are in twips: 11000 by 4000 is about 733
  // by 267 pixels.
  static DisplayLayout Table(const std::string& name, int rows, int16_t width = 11000, int16_t height = 4000) {
    std::vector<DisplayChannel> channels;
    for (int k = 0; k < rows; ++k) channels.push_back(Channel(static_cast<int16_t>(k % 3 + 1), 10));
    DisplayLayout r = Record(name, 6, channels, 0, 0, width, height);
    r.ShowActual = r.ShowMean = r.ShowMax = r.ShowMin = r.ShowStdDev = 1;
    r.ShowVarCoeff = Variant(int16_t{1});
    return r;
  }
  // The window object is both a table and a Qt subwindow, and the cast crosses from one side to
  // the other. It gives null for an index without a window.
  static QMdiSubWindow* Frame(int index) { return dynamic_cast<QMdiSubWindow*>(FindLayout(index)); }
  // Casts to a reference, so a window that is no table raises std::bad_cast here instead of
  // failing somewhere later.
  static TableWindow& Logic(int index) { return dynamic_cast<TableWindow&>(*FindLayout(index)); }
  // Finds the first widget of that name at any depth; where rows share one name, Element picks the
  // row.
  static QWidget* Child(int index, const QString& name) { return Frame(index)->findChild<QWidget*>(name); }
  template <typename W>
  static W* Element(int index, const QString& name, int k) {
    // Widgets of one column share their object name and differ in the property "index". A widget
    // without that property reads as 0, because an invalid QVariant converts to 0.
    for (W* w : Frame(index)->findChildren<W*>(name)) {
      if (w->property("index").toInt() == k) return w;
    }
    return nullptr;
  }

  std::unique_ptr<QMdiArea> area;
};

TEST_F(TableWindowsTest, WidgetsShowTheRowsColumnsAndValues) {
  Layouts() = {Table("T", 4)};
  InitLayouts(std::nullopt, true, false, false);
  ASSERT_NE(Frame(0), nullptr);
  EXPECT_EQ(Frame(0)->objectName(), "frmTabelle");
  EXPECT_TRUE(Frame(0)->isVisible());
  // The name must match as a whole, so the headings "lblName0" to "lblName5" are not counted among
  // the four row labels.
  EXPECT_EQ(Frame(0)->findChildren<QLabel*>(QStringLiteral("lblName")).size(), 4);
  EXPECT_EQ(Frame(0)->findChildren<QLineEdit*>(QStringLiteral("txtWert5")).size(), 4);
  auto* header = Frame(0)->findChild<QLabel*>(QStringLiteral("lblName5"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text(), "VarCoeff [%]");
  auto* label = Element<QLabel>(0, QStringLiteral("lblName"), 1);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Max_2");
  auto* toolbar = Frame(0)->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->findChild<QAction*>(QStringLiteral("KEY1"))->toolTip(), "Properties");

  // The cells follow ShowValue; rows and headers are placed as the table says (15 twips a pixel).
  StoreCycle(0, 1, 0);
  RePlotData(0, kReplotChosen, "", 4, false);
  auto* cell = Element<QLineEdit>(0, QStringLiteral("txtWert0"), 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text().toStdString(), Logic(0).CellText(0, 2));
  // Without this check two empty texts would pass the comparison above.
  EXPECT_FALSE(cell->text().isEmpty());
  // The table keeps twips and the widget whole pixels, so the position is rounded the same way
  // before comparing.
  EXPECT_EQ(cell->y(), std::lround(Logic(0).Cells(0)[2].top / 15));
  EXPECT_FALSE(Child(0, QStringLiteral("HScroll1"))->isVisible());
  EXPECT_FALSE(Child(0, QStringLiteral("VScroll1"))->isVisible());
}

TEST_F(TableWindowsTest, ALongTableScrollsWithItsOwnBar) {
  // 3000 twips are 200 pixels, too little for thirty rows, so the vertical bar has to appear.
  Layouts() = {Table("T", 30, 11000, 3000)};
  InitLayouts(std::nullopt, true, false, false);
  auto* bar = Frame(0)->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), Logic(0).VScroll().max);
  EXPECT_GT(bar->maximum(), 0);
  QWidget* panel = Child(0, QStringLiteral("Picture1"));
  EXPECT_EQ(panel->y(), 0);
  bar->setValue(3);
  // One bar unit moves the panel up by VStep twips. Converted back from pixels the value is exact
  // as long as 3 * VStep is a multiple of 15.
  EXPECT_EQ(panel->y() * 15, -3 * Logic(0).VStep);
  EXPECT_TRUE(bar->isEnabled());

  // Made large enough, the bar goes and the panel comes back to the top.
  Frame(0)->resize(900, 780);
  QApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(panel->y(), 0);
}

// Laying out the bars on a resize lets no messages run (Qt may be showing the window's parents at that
// moment); the user's move of a bar does, with the bar disabled meanwhile.
TEST_F(TableWindowsTest, OnlyTheUsersBarMoveLetsMessagesRun) {
  Layouts() = {Table("T", 30, 11000, 3000)};
  InitLayouts(std::nullopt, true, false, false);
  auto* bar = Frame(0)->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
  ASSERT_TRUE(bar->isVisible());
  bool ran = false;
  bool barEnabledMeanwhile = true;
  // A timer of 0 ms fires only when the event loop runs, so it reveals whether the code under test
  // processed events. Starting barEnabledMeanwhile as true means a false can come only from the
  // callback.
  const auto queue = [&] {
    ran = false;
    QTimer::singleShot(0, bar, [&] {
      ran = true;
      barEnabledMeanwhile = bar->isEnabled();
    });
  };

  queue();
  // Taken before the first resize, so that both smaller sizes below are reckoned from the same
  // start.
  const auto [width, height] = std::pair{Logic(0).Geometry().width, Logic(0).Geometry().height};
  // The bar is needed at the smaller size, not needed at 20000 by 20000, and needed again after
  // the third call, so it is laid out in both directions.
  Logic(0).Resize(width - 600, height - 300);
  Logic(0).Resize(20000, 20000);
  EXPECT_FALSE(ran) << "a resize waits for nothing";
  Logic(0).Resize(width - 600, height - 300);

  queue();
  // The test itself runs no event loop here: ran can turn true only if the bar's handler lets
  // messages run before setValue returns.
  bar->setValue(2);  // as a click on the bar's arrow sets it
  EXPECT_TRUE(ran);
  EXPECT_FALSE(barEnabledMeanwhile);
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(Logic(0).Panel().top, -2 * Logic(0).VStep);
  EXPECT_EQ(Child(0, QStringLiteral("Picture1"))->y(), std::lround(Logic(0).Panel().top / 15));
}

// Every heading reads whole in this platform's font: a column whose heading needs more than the design
// width takes the heading's width, and the columns right of it move along.
TEST_F(TableWindowsTest, ColumnHeadingsAreNotCut) {
  Layouts() = {Table("T", 3)};
  InitLayouts(std::nullopt, true, false, false);
  const TableWindow& t = Logic(0);
  // Columns is the highest column index, not the count: 5 means the six columns 0 to 5, which is
  // why the loop runs up to and including it.
  ASSERT_EQ(t.Columns, 5);
  double right = 0;
  for (int c = 0; c <= t.Columns; ++c) {
    SCOPED_TRACE(c);
    auto* header = Frame(0)->findChild<QLabel*>(QStringLiteral("lblName%1").arg(c));
    ASSERT_NE(header, nullptr);
    // Checked in pixels on the widget, because the needed width depends on the font in use; the
    // least width below, 1100 twips, is about 73 pixels.
    EXPECT_GE(header->width(), header->fontMetrics().horizontalAdvance(header->text())) << header->text().toStdString();
    EXPECT_GE(t.Header(c).width, 1100) << "the design width stays the least";
    EXPECT_GT(t.Header(c).left, right) << "no column runs into the next";
    right = t.Header(c).left + t.Header(c).width;
    // A widened heading must take its cells along, or values and headings would no longer stand
    // under each other.
    for (const TableControl& cell : t.Cells(c)) {
      EXPECT_EQ(cell.left, t.Header(c).left);
      EXPECT_EQ(cell.width, t.Header(c).width);
    }
  }
  EXPECT_EQ(t.UnitLabels().back().left, right) << "the unit label stands right of the last column";
}

TEST_F(TableWindowsTest, CopyPicturePutsTheInnerAreaWithoutToolbarOnTheClipboard) {
  Layouts() = {Table("T", 4)};
  InitLayouts(std::nullopt, true, false, false);
  QWidget* inner = Frame(0)->widget();
  auto* toolbar = Frame(0)->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
  // The expected picture is taken with the toolbar hidden, then the toolbar is shown again, so the
  // copy action has to hide it by itself and bring it back.
  toolbar->hide();
  const QImage expected = CaptureWindow(*inner);
  toolbar->show();
  // Emptied first, so that a picture left from before cannot pass as the copy.
  QApplication::clipboard()->clear();
  toolbar->findChild<QAction*>(QStringLiteral("KEY2"))->trigger();
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), inner->size());
  // Images of different formats compare as unequal in Qt even with the same pixels, so both are
  // brought to RGB32.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(toolbar->isVisible());
}

TEST_F(TableWindowsTest, TheCloseBoxAsksBeforeTheTableGoes) {
  Layouts() = {Table("A", 2), Table("B", 2)};
  InitLayouts(std::nullopt, true, false, false);
  user->answers = {MsgNo};
  // Answering No must leave both the record and the window. The second round closes the same
  // window with Yes, and then both go together.
  Frame(1)->close();
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Do you really want to delete the diagramm ?");
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(Layouts().size(), 2U);
  EXPECT_NE(FindLayout(1), nullptr);

  user->answers = {MsgYes};
  Frame(1)->close();
  // Frame(1) must not be used from here on: the window has been taken out and the lookup gives
  // null.
  EXPECT_EQ(Layouts().size(), 1U);
  EXPECT_EQ(Layouts()[0].Name, "A");
  EXPECT_EQ(FindLayout(1), nullptr);
}

// ---- Printing ----

class PrintTest : public TableWindowsTest {
 protected:
  // A diagram and a table; the diagram's graph has the focus.
  void SetUp() override {
    TableWindowsTest::SetUp();
    Layouts() = {Record("A", 1, {Channel(1, 0)}, 0, 0, 6000, 4000), Table("T", 2)};
    InitLayouts(std::nullopt, true, false, false);
    StoreCycle(0, 5, 0);
    RePlotData(0, kReplotChosen, "", 4, false);
    FlushDisplayPaint();
  }
  void FocusGraph() {
    area->setActiveSubWindow(Frame(0));
    QWidget* graph = Child(0, QStringLiteral("CWGraph1"));
    ASSERT_NE(graph, nullptr);
    // A click is the user's way to the focus; setFocus steps in where the click did not move it.
    // The frame's focusWidget is asked because it remembers the child even when the window is not
    // active.
    QTest::mouseClick(graph, Qt::LeftButton, {}, graph->rect().center());
    if (Frame(0)->focusWidget() != graph) graph->setFocus(Qt::MouseFocusReason);
  }
  QString PdfPath() const { return QString::fromStdString((folder.path() / "graph.pdf").string()); }
  static std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // Without margins the printer's origin is the corner of the sheet, on which the pixel
    // positions checked below depend.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return printer;
  }
};

TEST_F(PrintTest, TheFocusedGraphFillsItsBoxAtTheTopLeftOfThePage) {
  FocusGraph();
  auto printer = PdfPrinter(PdfPath());
  PrintActiveGraph(printer.get());
  EXPECT_TRUE(user->messages.empty());
  ASSERT_TRUE(QFile::exists(PdfPath()));

  // Rendered back at 144 dpi: 2000 x 3000 twips are 200 x 300 pixels.
  const QString prefix = QString::fromStdString((folder.path() / "page").string());
  QProcess pdftoppm;
  // With -singlefile the picture is named prefix.png, without a page number, which is the name
  // loaded below. The PDF must be complete when PrintActiveGraph returns, as it is read at once.
  pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), PdfPath(), prefix});
  ASSERT_TRUE(pdftoppm.waitForFinished(60000));
  ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
  QImage page(prefix + ".png");
  ASSERT_FALSE(page.isNull());
  page = page.convertToFormat(QImage::Format_RGB32);
  // The graph's black background fills the box and nothing is drawn outside it.
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      // Finds the last pixel that is not nearly white in each direction; 250 rather than 255 lets
      // faint traces of rendering pass as paper.
      if (qGray(page.pixel(x, y)) < 250) {
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  // A box 200 pixels wide ends at pixel 199 and one 300 high at 299; two pixels of tolerance cover
  // rounding at the edge.
  EXPECT_NEAR(right, 199, 2);
  EXPECT_NEAR(bottom, 299, 2);
  EXPECT_LT(qGray(page.pixel(2, 2)), 60) << "the box starts at the page's corner";
  // Close to the far corner but inside the box. Together with the pixel at (2, 2) it shows that
  // the dark area spans the box and is not just a mark at its edge.
  EXPECT_LT(qGray(page.pixel(190, 290)), 60);
}

TEST_F(PrintTest, ABarChartsGraphPrintsAsWell) {
  Layouts().push_back(Record("B", 7, {Channel(1, 10)}, 0, 0, 5000, 4000));
  // The new record follows the diagram at 0 and the table at 1, so its index is 2.
  InitLayouts(2, true, false, false);
  ASSERT_NE(Frame(2), nullptr);
  area->setActiveSubWindow(Frame(2));
  QWidget* graph = Child(2, QStringLiteral("CWGraph1"));
  ASSERT_NE(graph, nullptr);
  graph->setFocus(Qt::MouseFocusReason);
  auto printer = PdfPrinter(PdfPath());
  PrintActiveGraph(printer.get());
  EXPECT_TRUE(user->messages.empty());
  EXPECT_TRUE(QFile::exists(PdfPath()));
}

TEST_F(PrintTest, WithoutAFocusedGraphTheUserIsToldAndNothingIsPrinted) {
  area->setActiveSubWindow(Frame(1));  // the table
  auto printer = PdfPrinter(PdfPath());
  PrintActiveGraph(printer.get());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Keine Grafik zum Drucken ausgewählt");
  EXPECT_EQ(user->messages[0].buttons, MsgButtons::Ok);
  // Setting up the printer creates no file; one would appear only once a job had started.
  EXPECT_FALSE(QFile::exists(PdfPath()));

  // The diagram is active but its toolbar has the focus.
  FocusGraph();
  QWidget* toolbar = Child(0, QStringLiteral("Toolbar1"));
  ASSERT_NE(toolbar, nullptr);
  toolbar->setFocus(Qt::OtherFocusReason);
  // Makes sure the focus really moved; otherwise the graph would still count as focused and the
  // case below would check nothing.
  ASSERT_EQ(Frame(0)->focusWidget(), toolbar);
  PrintActiveGraph(printer.get());
  // The list was not cleared, so 2 means one more message for this second attempt.
  EXPECT_EQ(user->messages.size(), 2U);
  EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintTest, AMissingPrinterOrARefusedJobGoesToTheErrorHandler) {
  FocusGraph();
  // An empty QPrinterInfo stands for a computer without a default printer. It is consulted because
  // no printer is passed below; TearDown restores the source.
  DefaultPrinterSource() = [] { return QPrinterInfo(); };
  user->answers = {MsgIgnore};
  PrintActiveGraph();
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("ModLayout PrintActiveGraph"), std::string::npos) << user->messages[0].text;

  // A PDF the printer cannot write.
  user->messages.clear();
  user->answers = {MsgIgnore};
  // The folder "missing" is never created, so the file cannot be opened and the job fails to
  // start.
  auto printer = PdfPrinter(QString::fromStdString((folder.path() / "missing" / "graph.pdf").string()));
  PrintActiveGraph(printer.get());
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_NE(user->messages[0].text.find("ModLayout PrintActiveGraph"), std::string::npos);
}

}  // namespace
}  // namespace ignova::test
