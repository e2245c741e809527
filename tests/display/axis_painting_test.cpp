// The graphs' own axis painter draws on the screen the pixels QCustomPlot's painter draws, for every kind
// of axis, caption and tick label, and still does after the caption, its font or colour, the tick labels'
// colour, font or form, the range or the size changed between replots; images and prints keep QCustomPlot's
// drawing. Remembered tick labels are the texts QCustomPlot's tickers write.
#include "display/ui/axis_painting.h"
#include "display/ui/remembered_tick_labels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <qcustomplot.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ignova::test {
namespace {

using Arrange = std::function<void(QCustomPlot&)>;

// Reads an axis's painter, a protected member of QCPAxis.
class PainterOf : public QCPAxis {
 public:
  // Naming the member through PainterOf is what gets past the protected access:
  // &QCPAxis::mAxisPainter would not compile here. The pointer to member still has the type of a
  // QCPAxis member, so it applies to an ordinary axis that is no PainterOf. The reference is to
  // the painter the axis holds at the time of the call, so fetch it after installing painters, not
  // before.
  static const QCPAxisPainterPrivate& Axis(const QCPAxis* axis) { return *(axis->*(&PainterOf::mAxisPainter)); }
};

// Goes rect by rect and takes hidden axes as well, such as the top and right ones that QCustomPlot
// creates invisible. Two plots arranged by the same function give their axes in the same order,
// and ExpectSameScreens relies on that when it pairs them by index. The pointers belong to the
// plot and end with it.
std::vector<QCPAxis*> AllAxes(const QCustomPlot& plot) {
  std::vector<QCPAxis*> all;
  for (QCPAxisRect* rect : plot.axisRects()) {
    for (QCPAxis* axis : rect->axes()) all.push_back(axis);
  }
  return all;
}

// The plot may be const because the axes are reached through pointers. Build can call this twice
// on the same plot, so installing on an axis that has the own painter already must do no harm.
void InstallOnAllAxes(const QCustomPlot& plot) {
  for (QCPAxis* axis : AllAxes(plot)) InstallAxisPainter(axis);
}

// Serves the failure messages; the verdict itself comes from comparing the images. A result of -1
// means that the sizes differ, which is tested first because pixel() must not be asked for a point
// outside the other image.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
  }
  return differing;
}

const QFont kSans(QStringLiteral("DejaVu Sans"), 9);

// The axes most graphs have: captions under the X axis and left of the Y axis.
void Captions(QCustomPlot& plot) {
  plot.xAxis->setLabel(QStringLiteral("Crank angle [°CA]"));
  // Fixed ranges give both plots the same ticks, and negative numbers on the X axis bring minus
  // signs into the labels.
  plot.xAxis->setRange(-360, 360);
  plot.yAxis->setLabel(QStringLiteral("Pressure [bar]"));
  plot.yAxis->setRange(0, 80);
}

// Y axes beside the first, each further out, as a graph with one axis per channel has them.
void ExtraLeftAxes(QCustomPlot& plot) {
  Captions(plot);
  const char* captions[] = {"P_Cyl_2 [bar]", "", "Temperature [°C]"};
  double top = 10;
  // The ranges widen with each axis: -10 to 70, -130 to 910 and -1690 to 11830. The tick labels so
  // get different widths, and each axis needs another amount of room beside the next. The empty
  // caption puts an axis without one between two that have one.
  for (const char* caption : captions) {
    QCPAxis* axis = plot.axisRect()->addAxis(QCPAxis::atLeft);
    // The captions are plain char literals, so the degree sign has to be decoded as UTF-8.
    axis->setLabel(QString::fromUtf8(caption));
    axis->setRange(-top, top * 7);
    top *= 13;
  }
  // Index 0 on the left is plot.yAxis, so 1 is the axis captioned P_Cyl_2, 2 the one without a
  // caption and 3 the temperature axis.
  plot.axisRect()->axis(QCPAxis::atLeft, 1)->setOffset(12);
  plot.axisRect()->axis(QCPAxis::atLeft, 3)->setPadding(15);
}

// Everything the axes of a graph can be set to, each a case of its own.
struct Case {
  const char* name;
  // Runs once on each of the two plots, so it must do the same both times and must not hand both
  // plots one shared object.
  Arrange arrange;
};

const std::vector<Case>& Cases() {
  // Built on the first call and kept until the program ends, so the tests may hold references to
  // the cases while they loop.
  static const std::vector<Case> cases = {
      {"captions on the bottom and left axes", Captions},
      {"extra left axes with offsets", ExtraLeftAxes},
      {"no captions",
       [](QCustomPlot& plot) {
         Captions(plot);
         plot.xAxis->setLabel(QString());
         plot.yAxis->setLabel(QString());
       }},
      {"captions of two lines",
       [](QCustomPlot& plot) {
         Captions(plot);
         // The line break makes the caption higher, not just longer, so the margin kept free for
         // it has to grow too.
         plot.xAxis->setLabel(QStringLiteral("Crank angle\n[°CA]"));
         plot.yAxis->setLabel(QStringLiteral("Cylinder pressure\n[bar]"));
       }},
      {"captions longer than their axes",
       [](QCustomPlot& plot) {
         Captions(plot);
         // Sixty characters three times make 180, far more than fits along a plot of 380 by 270
         // pixels. The caption runs past both ends of its axis, and both painters must treat the
         // excess alike.
         const QString longCaption =
             QStringLiteral("Heat release rate of the whole cycle, all cylinders [J/°CA] ").repeated(3);
         plot.xAxis->setLabel(longCaption);
         plot.yAxis->setLabel(longCaption);
       }},
      {"caption fonts and sizes",
       [](QCustomPlot& plot) {
         Captions(plot);
         plot.xAxis->setLabelFont(QFont(QStringLiteral("DejaVu Serif"), 15, QFont::Bold));
         plot.yAxis->setLabelFont(QFont(QStringLiteral("DejaVu Sans Mono"), 6, QFont::Normal, true));
         plot.xAxis->setTickLabelFont(QFont(QStringLiteral("DejaVu Sans"), 12));
         // A font sized in pixels has no point size: pointSize() returns -1 after setPixelSize().
         // Whatever is kept per font must therefore not tell sizes apart by points alone.
         QFont pixels = kSans;
         pixels.setPixelSize(17);
         plot.yAxis->setTickLabelFont(pixels);
       }},
      {"rotated tick labels",
       [](QCustomPlot& plot) {
         Captions(plot);
         // QCustomPlot limits the rotation to -90 to 90 degrees, so the pair covers a slanted
         // label and one at the very end of the range.
         plot.xAxis->setTickLabelRotation(60);
         plot.yAxis->setTickLabelRotation(-90);
       }},
      {"captions on the top and right axes",
       [](QCustomPlot& plot) {
         Captions(plot);
         // QCustomPlot hides the top and right axes at first; without this their captions would
         // not be drawn and the case would compare nothing new.
         plot.xAxis2->setVisible(true);
         plot.xAxis2->setLabel(QStringLiteral("Time [ms]"));
         plot.xAxis2->setRange(0, 40);
         plot.yAxis2->setVisible(true);
         plot.yAxis2->setLabel(QStringLiteral("Volume [dm³]"));
         plot.yAxis2->setRange(0.05, 0.6);
         plot.yAxis2->setTickLabelRotation(30);
       }},
      {"tick labels inside the axis rect",
       [](QCustomPlot& plot) {
         Captions(plot);
         // Labels inside the rect no longer lie between the axis and its caption, so the caption
         // moves closer to the axis line.
         plot.xAxis->setTickLabelSide(QCPAxis::lsInside);
         plot.yAxis->setTickLabelSide(QCPAxis::lsInside);
       }},
      {"ticks outward, paddings and line endings",
       [](QCustomPlot& plot) {
         Captions(plot);
         for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
           // The first length points into the axis rect, the second out of it. The outward 7
           // pixels push tick labels and caption away from the axis, and the two paddings below
           // add to that distance.
           axis->setTickLength(3, 7);
           axis->setSubTickLength(1, 4);
           axis->setLabelPadding(9);
           axis->setTickLabelPadding(2);
         }
         plot.xAxis->setUpperEnding(QCPLineEnding::esSpikeArrow);
         plot.yAxis->setLowerEnding(QCPLineEnding::esBar);
       }},
      {"captions without tick labels",
       [](QCustomPlot& plot) {
         Captions(plot);
         // With no tick labels the caption's distance from the axis must not contain a label size
         // kept from elsewhere.
         plot.xAxis->setTickLabels(false);
         plot.yAxis->setTickLabels(false);
       }},
      {"powers of ten on a logarithmic axis",
       [](QCustomPlot& plot) {
         Captions(plot);
         // Captions left the range at 0 to 80, and a logarithmic axis cannot show 0. The range set
         // at the end of this case replaces whatever the scale change made of it.
         plot.yAxis->setScaleType(QCPAxis::stLogarithmic);
         // The scale type does not change the ticker, so the logarithmic one is set separately. It
         // is created inside the function so that each plot gets its own.
         plot.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog));
         // The "b" asks for powers of ten written as a 10 with a raised exponent, so a tick label
         // is drawn in parts with two font sizes.
         plot.yAxis->setNumberFormat(QStringLiteral("eb"));
         plot.yAxis->setRange(1e-3, 1e5);
       }},
      {"selected caption and tick labels",
       [](QCustomPlot& plot) {
         Captions(plot);
         plot.xAxis->setSelectedLabelFont(QFont(QStringLiteral("DejaVu Serif"), 11, QFont::Bold));
         plot.xAxis->setSelectedLabelColor(QColor(200, 0, 120));
         plot.xAxis->setSelectedTickLabelColor(QColor(0, 120, 200));
         // Selecting the parts makes the axis draw with the selected fonts and colours set above
         // instead of the normal ones. The Y axis stays unselected, so both states occur in one
         // picture.
         plot.xAxis->setSelectedParts(QCPAxis::spAxisLabel | QCPAxis::spTickLabels);
       }},
  };
  return cases;
}

constexpr QSize kSize(380, 270);

// Two plots set up alike, one with QCustomPlot's axis painters and one with the graphs' own.
class AxisPainting : public ::testing::Test {
 protected:
  // Makes a fresh pair of plots, so nothing kept by an earlier case reaches this one; the earlier
  // pair is destroyed here, along with its axes.
  void Build(const Arrange& arrange, bool installFirst) {
    stock = std::make_unique<QCustomPlot>();
    own = std::make_unique<QCustomPlot>();
    for (QCustomPlot* plot : {stock.get(), own.get()}) {
      plot->resize(kSize);
      plot->show();
    }
    // Installed before the set-up, the setters write into the own painter; after it, the painter takes
    // over what the set-up gave QCustomPlot's.
    if (installFirst) InstallOnAllAxes(*own);
    arrange(*stock);
    arrange(*own);
    // Needed even when the painters were installed first: axes that the set-up added, as
    // ExtraLeftAxes does, still have QCustomPlot's painter. The others simply get the installation
    // a second time.
    InstallOnAllAxes(*own);
  }

  // The screen after a replot: the paint buffers put on the widget, as a window shows them.
  static QImage Screen(QCustomPlot& plot) {
    // grab() by itself would show the paint buffers as they were last filled, without settings
    // changed since then.
    plot.replot();
    return plot.grab().toImage();
  }

  // Replots both plots, so each call is also one more round for whatever the own painter keeps. A
  // failed ASSERT leaves this helper, not the calling test, which goes on with its next step.
  void ExpectSameScreens() {
    const QImage expected = Screen(*stock);
    const QImage shown = Screen(*own);
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << DifferingPixels(shown, expected) << " pixels differ";
    const std::vector<QCPAxis*> stockAxes = AllAxes(*stock);
    const std::vector<QCPAxis*> ownAxes = AllAxes(*own);
    // The loop below indexes both lists by the same number, so unequal counts have to stop it.
    ASSERT_EQ(ownAxes.size(), stockAxes.size());
    for (size_t i = 0; i < ownAxes.size(); ++i) {
      SCOPED_TRACE("axis " + std::to_string(i));
      const QCPAxisPainterPrivate& a = PainterOf::Axis(stockAxes[i]);
      const QCPAxisPainterPrivate& b = PainterOf::Axis(ownAxes[i]);
      // Equal pixels do not prove equal selection boxes, since the boxes are not visible. They are
      // read after the replots, so a painter that draws from kept measures must still set them.
      EXPECT_EQ(b.axisSelectionBox(), a.axisSelectionBox());
      EXPECT_EQ(b.tickLabelsSelectionBox(), a.tickLabelsSelectionBox());
      EXPECT_EQ(b.labelSelectionBox(), a.labelSelectionBox()) << "where a click selects the caption";
    }
  }

  // Lists made by AllAxes point into these plots and become invalid with the next Build.
  std::unique_ptr<QCustomPlot> stock;
  std::unique_ptr<QCustomPlot> own;
};

TEST_F(AxisPainting, TheScreenHasTheStockPainterPixels) {
  for (const bool installFirst : {true, false}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (installFirst ? ", installed before the set-up" : ", installed after it"));
      Build(c.arrange, installFirst);
      ExpectSameScreens();
      // The second replot draws from what the first one kept.
      ExpectSameScreens();
    }
  }
}

// What the own painter keeps between replots must follow every change that alters the picture.
TEST_F(AxisPainting, ChangesBetweenReplotsShowAsWithTheStockPainter) {
  struct Step {
    const char* change;
    Arrange apply;
  };
  // The steps add up, since the plots are not rebuilt between them; their order is part of the
  // test. The first one changes nothing and so fills what the painter keeps. The sizes count from
  // kSize, not from the size before: 510 by 340, later 290 by 230.
  const Step steps[] = {
      {"nothing", [](QCustomPlot&) {}},
      {"caption text",
       [](QCustomPlot& plot) {
         plot.xAxis->setLabel(QStringLiteral("Volume [dm³]"));
         plot.yAxis->setLabel(QStringLiteral("Heat release [J/°CA]"));
       }},
      {"caption text, to two lines",
       [](QCustomPlot& plot) {
         // Differs from the text before by one character, a line break in place of the space, with
         // the length unchanged.
         plot.xAxis->setLabel(QStringLiteral("Volume\n[dm³]"));
         plot.yAxis->setLabel(QStringLiteral("Heat release\n[J/°CA]"));
       }},
      {"caption font",
       [](QCustomPlot& plot) {
         plot.xAxis->setLabelFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold));
         plot.yAxis->setLabelFont(QFont(QStringLiteral("DejaVu Sans"), 7));
       }},
      {"caption colour",
       [](QCustomPlot& plot) {
         // A colour leaves every measure as it was, so a kept size stays right while kept pixels
         // would be wrong.
         plot.xAxis->setLabelColor(Qt::red);
         plot.yAxis->setLabelColor(QColor(0, 160, 0));
       }},
      {"tick label colour",
       [](QCustomPlot& plot) {
         plot.xAxis->setTickLabelColor(Qt::blue);
         plot.yAxis->setTickLabelColor(QColor(140, 0, 140));
       }},
      {"tick label font",
       [](QCustomPlot& plot) {
         plot.xAxis->setTickLabelFont(QFont(QStringLiteral("DejaVu Sans"), 12));
         plot.yAxis->setTickLabelFont(QFont(QStringLiteral("DejaVu Serif"), 8, QFont::Bold));
       }},
      {"tick label rotation", [](QCustomPlot& plot) { plot.yAxis->setTickLabelRotation(45); }},
      {"number form", [](QCustomPlot& plot) { plot.yAxis->setNumberFormat(QStringLiteral("ebc")); }},
      {"tick labels inside", [](QCustomPlot& plot) { plot.xAxis->setTickLabelSide(QCPAxis::lsInside); }},
      {"wider tick labels", [](QCustomPlot& plot) { plot.yAxis->setRange(-25000, 125000); }},
      {"size", [](QCustomPlot& plot) { plot.resize(kSize + QSize(130, 70)); }},
      {"caption removed", [](QCustomPlot& plot) { plot.yAxis->setLabel(QString()); }},
      {"caption back", [](QCustomPlot& plot) { plot.yAxis->setLabel(QStringLiteral("Pressure [bar]")); }},
      {"smaller size", [](QCustomPlot& plot) { plot.resize(kSize - QSize(90, 40)); }},
  };
  for (const bool installFirst : {true, false}) {
    SCOPED_TRACE(installFirst ? "installed before the set-up" : "installed after it");
    // The steps alter the first X and Y axes alone. The extra left axes keep their texts but move
    // when the first Y axis needs more or less room, so kept texts must follow a new position.
    Build(ExtraLeftAxes, installFirst);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string("after a change of the ") + step.change);
      step.apply(*stock);
      step.apply(*own);
      ExpectSameScreens();
    }
  }
}

// Images, the clipboard and prints draw with painters that cache nothing: there the axes are drawn by
// QCustomPlot's painter code as it is, also after the screen kept its measures.
TEST_F(AxisPainting, ImagesKeepTheStockDrawing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Build(c.arrange, true);
    // Drawing the screen first gives the own painter something to keep, which must then not leak
    // into the images.
    ExpectSameScreens();
    const QImage expected = stock->toPixmap().toImage();
    const QImage drawn = own->toPixmap().toImage();
    EXPECT_TRUE(drawn == expected) << DifferingPixels(drawn, expected) << " pixels differ";
    QImage vectorStock(kSize, QImage::Format_ARGB32);
    QImage vectorOwn(kSize, QImage::Format_ARGB32);
    for (auto [plot, image] : {std::pair{stock.get(), &vectorStock}, std::pair{own.get(), &vectorOwn}}) {
      // A new QImage has undefined contents. Without the fill, pixels the plot leaves untouched
      // could differ by chance.
      image->fill(Qt::white);
      QCPPainter painter(image);
      // Marks the output as vector drawing although it lands in a QImage, where the two results
      // can be compared pixel by pixel. The painter ends with each turn of the loop, before the
      // images are read.
      painter.setMode(QCPPainter::pmVectorized);
      plot->toPainter(&painter, kSize.width(), kSize.height());
    }
    EXPECT_TRUE(vectorOwn == vectorStock) << DifferingPixels(vectorOwn, vectorStock) << " pixels differ";
  }
}

// The same ticks in another locale, number format or precision are other texts; the ranges come back, as
// a new cycle's scaled axis shows the ticks of an earlier one.
TEST(RememberedTickLabels, AreTheTextsOfTheTickerItself) {
  QLocale plain(QLocale::C);
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  const QLocale grouped(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  struct Request {
    QCPRange range;
    QLocale locale;
    char format;
    int precision;
  };
  // Neighbouring requests share ticks but not texts: 20000 is "20,000" in the grouped locale and
  // "20000" in the plain one. The last three repeat the first, sixth and fourth, with other
  // requests in between.
  const Request requests[] = {
      {{-360, 360}, plain, 'g', 6},   {{-1, 1}, plain, 'g', 6},        {{-0.3, 0.3}, plain, 'f', 2},
      {{0, 20000}, grouped, 'f', 0},  {{0, 20000}, plain, 'f', 0},     {{0.001, 1000}, german, 'g', 3},
      {{0.001, 1000}, german, 'e', 2}, {{-360, 360}, plain, 'f', 1},   {{1, 5e7}, grouped, 'g', 2},
      {{-360, 360}, plain, 'g', 6},   {{0.001, 1000}, german, 'g', 3}, {{0, 20000}, grouped, 'f', 0},
  };
  struct Kind {
    const char* name;
    std::function<QCPAxisTicker*()> stock;
    std::function<QCPAxisTicker*()> remembered;
  };
  const Kind kinds[] = {
      {"automatic", [] { return new QCPAxisTicker; }, [] { return new RememberedTickLabels<QCPAxisTicker>; }},
      {"fixed step",
       [] {
         auto* t = new QCPAxisTickerFixed;
         t->setTickStep(0.25);
         // Lets the ticker take multiples of 0.25 on wide ranges. With the bare step, -360 to 360
         // would need 2881 ticks.
         t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
         return t;
       },
       [] {
         auto* t = new RememberedTickLabels<QCPAxisTickerFixed>;
         t->setTickStep(0.25);
         t->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
         return t;
       }},
      {"logarithmic", [] { return new QCPAxisTickerLog; }, [] { return new RememberedTickLabels<QCPAxisTickerLog>; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<QCPAxisTicker> stock(kind.stock());
    std::unique_ptr<QCPAxisTicker> remembered(kind.remembered());
    int labelsSeen = 0;
    // In the second pass every request has been made before, so a remembered text that is wrong
    // for its request shows up here.
    for (int pass = 0; pass < 2; ++pass) {
      for (const Request& r : requests) {
        // A logarithmic axis has no ticks at or below zero. Four of the twelve requests remain,
        // three from 0.001 to 1000 and one from 1 to 5e7.
        if (kind.name == std::string("logarithmic") && r.range.lower <= 0) continue;
        SCOPED_TRACE(QStringLiteral("%1..%2 %3 %4%5")
                         .arg(r.range.lower)
                         .arg(r.range.upper)
                         .arg(r.locale.name())
                         .arg(QChar::fromLatin1(r.format))
                         .arg(r.precision)
                         .toStdString());
        QVector<double> ticks;
        QVector<QString> expected;
        QVector<QString> labels;
        // Both calls write to the same tick list, which is not compared; the null pointer leaves
        // out the sub ticks.
        stock->generate(r.range, r.locale, QChar::fromLatin1(r.format), r.precision, ticks, nullptr, &expected);
        remembered->generate(r.range, r.locale, QChar::fromLatin1(r.format), r.precision, ticks, nullptr, &labels);
        EXPECT_EQ(labels, expected);
        labelsSeen += static_cast<int>(labels.size());
      }
    }
    // Two empty lists are equal too, so without this a ticker that made no labels would pass.
    EXPECT_GT(labelsSeen, 40) << "the requests made ticks";
  }
}

// Ticks the axis tickers rarely make: both zeros, the smallest and largest numbers, and neighbours that
// differ in the last bit.
TEST(RememberedTickLabels, TellApartTicksThatLookAlike) {
  // 0.0 == -0.0 holds, so comparing the numbers cannot separate the zeros. 0.1 + 0.2 and 0.3 read
  // the same with two digits, but in 'g' with 17 they are 0.30000000000000004 and
  // 0.29999999999999999.
  const double ticks[] = {0.0, -0.0, 1e-300, -1e-300, 0.1 + 0.2, 0.3, 1e300, 123456.789, -123456.789};
  QLocale plain(QLocale::C);
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  const QLocale locales[] = {plain, QLocale(QLocale::German, QLocale::Germany)};
  // One memo serves all combinations, 108 different requests per pass, so a key that misses the
  // locale, format or precision would return another request's text.
  TickLabelMemo memo;
  for (int pass = 0; pass < 2; ++pass) {
    for (const QLocale& locale : locales) {
      for (const char format : {'g', 'f', 'e'}) {
        for (const int precision : {2, 17}) {
          for (const double tick : ticks) {
            const QString expected = locale.toString(tick, format, precision);
            // The last argument makes the text when the memo has none. How often it is called is
            // not checked, only that the answer is right.
            EXPECT_EQ(memo.Label(tick, locale, QChar::fromLatin1(format), precision,
                                 [&] { return locale.toString(tick, format, precision); }),
                      expected)
                << tick << " " << format << precision << " " << locale.name().toStdString();
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ignova::test
