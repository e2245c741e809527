// A kept centred text has the pixels of QPainter::drawText for every kind of text and font, turned or
// not, and follows a change of the text, the font or the layout direction.
#include "display/ui/centred_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

namespace ignova::test {
namespace {

// Without clipping, a text wider than its rectangle runs out evenly on both sides. CentredText
// gets no flags, so it has to behave like this by itself.
constexpr int kFlags = Qt::TextDontClip | Qt::AlignCenter;

// The defaults let a case name just text, font and rectangle; white stands out on the black image
// that Drawn starts from.
struct Drawing {
  QString text;
  QFont font;
  QRect rect;
  double rotation = 0;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QColor color = Qt::white;
};

// Draws each drawing onto one black image in turn, by QPainter or by one kept centred text.
QImage Drawn(const std::vector<Drawing>& drawings, CentredText* kept) {
  QImage image(300, 220, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  for (const Drawing& d : drawings) {
    // Saving and restoring per drawing keeps the shift and rotation below from adding up over the
    // list.
    painter.save();
    painter.setLayoutDirection(d.direction);
    painter.setFont(d.font);
    painter.setPen(QPen(d.color));
    // Moves the origin to the middle of the 300 by 220 image before turning, so rectangles are
    // given around (0, 0) and the text turns about the image centre. A rectangle from -140 with
    // width 280 covers 10 to 290 across.
    painter.translate(150, 110);
    painter.rotate(d.rotation);
    if (kept != nullptr) {
      kept->Draw(painter, d.rect, d.text);
    } else {
      painter.drawText(d.rect, kFlags, d.text);
    }
    painter.restore();
  }
  return image;
}

QFont Font(const char* family, int points, bool bold = false) {
  return QFont(QString::fromUtf8(family), points, bold ? QFont::Bold : QFont::Normal);
}

TEST(CentredText, HasThePixelsOfQPaintersDrawText) {
  QFont underlined = Font("DejaVu Sans", 10);
  underlined.setUnderline(true);
  QFont pixels = Font("DejaVu Sans", 10);
  pixels.setPixelSize(13);
  const QRect wide(-140, -10, 280, 17);
  struct Case {
    const char* name;
    Drawing drawing;
  };
  const Case cases[] = {
      {"a caption", {QStringLiteral("Crank angle [°CA]"), Font("DejaVu Sans", 9), wide}},
      {"turned left", {QStringLiteral("Pressure [bar]"), Font("DejaVu Sans", 9), wide, -90}},
      {"turned right", {QStringLiteral("Volume [dm³]"), Font("DejaVu Serif", 11, true), wide, 90}},
      {"turned a little", {QStringLiteral("Heat release"), Font("DejaVu Sans", 12), wide, 17}},
      {"two lines of other lengths", {QStringLiteral("Cylinder pressure\n[bar]"), Font("DejaVu Sans", 9), wide}},
      {"three lines, turned", {QStringLiteral("a\nlonger middle line\nc"), Font("DejaVu Serif", 8), wide, -90}},
      {"wider than its rectangle", {QStringLiteral("Heat release rate of all cylinders [J/°CA] ").repeated(3),
                                    Font("DejaVu Sans", 9), QRect(-60, -8, 120, 15)}},
      {"an odd rectangle", {QStringLiteral("odd"), Font("DejaVu Sans", 9), QRect(-31, -7, 63, 13)}},
      {"tabs and carriage returns", {QStringLiteral("a\tb\rc"), Font("DejaVu Sans", 9), wide}},
      {"ampersands", {QStringLiteral("P & T &&"), Font("DejaVu Sans", 9), wide}},
      {"trailing spaces", {QStringLiteral("x   "), Font("DejaVu Sans", 9), wide}},
      {"a size in pixels", {QStringLiteral("Temperature [°C]"), pixels, wide}},
      {"underlined", {QStringLiteral("underlined"), underlined, wide}},
      {"right to left", {QStringLiteral("Druck [bar]:"), Font("DejaVu Sans", 9), wide, 0, Qt::RightToLeft}},
      {"a mixed direction text", {QStringLiteral("p \u05D0\u05D1 [bar]"), Font("DejaVu Sans", 9), wide}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new one per case, so its first drawing has nothing kept to draw from.
    CentredText kept;
    const QImage expected = Drawn({c.drawing}, nullptr);
    // Two black images would be equal as well; this makes sure that there is text to compare.
    EXPECT_NE(expected, Drawn({}, nullptr)) << "the text is drawn";
    // The second drawing lies exactly on the first and can use what was kept. Smoothed edges blend
    // twice, so a shift or a missing second drawing changes the pixels.
    EXPECT_EQ(Drawn({c.drawing, c.drawing}, &kept), Drawn({c.drawing, c.drawing}, nullptr)) << "drawn twice";
    Drawing moved = c.drawing;
    // Text and font stay the same while the place changes, so the position must not be part of
    // what is kept. The shift follows the rotation: at -90 degrees, 40 down becomes 40 to the
    // right in the image.
    moved.rect.translate(3, 40);
    EXPECT_EQ(Drawn({moved}, &kept), Drawn({moved}, nullptr)) << "in another place";
  }
}

// One kept text drawn with what changes between replots: each drawing must look as QPainter draws it.
TEST(CentredText, FollowsChangesOfTextFontAndDirection) {
  const QRect rect(-120, -9, 240, 17);
  const Drawing first{QStringLiteral("Pressure [bar]"), Font("DejaVu Sans", 9), rect};
  // Each entry copies the one before and changes as little as possible. The last goes back to the
  // first text and font but is still red and right to left, so finding the old text again is not
  // enough.
  std::vector<Drawing> sequence = {first};
  Drawing d = first;
  d.text = QStringLiteral("Pressure\n[bar]");
  sequence.push_back(d);
  d.font = Font("DejaVu Serif", 14, true);
  sequence.push_back(d);
  d.color = Qt::red;
  sequence.push_back(d);
  d.text = QStringLiteral("Pressure [bar]:");
  sequence.push_back(d);
  d.direction = Qt::RightToLeft;
  sequence.push_back(d);
  d.text = QStringLiteral("Pressure [bar]");
  d.font = Font("DejaVu Sans", 9);
  sequence.push_back(d);
  CentredText kept;
  for (size_t i = 0; i < sequence.size(); ++i) {
    SCOPED_TRACE("drawing " + std::to_string(i));
    // Each drawing gets an image of its own, so a wrong one cannot hide under the next, while the
    // kept text lives through the whole sequence.
    EXPECT_EQ(Drawn({sequence[i]}, &kept), Drawn({sequence[i]}, nullptr));
  }
}

}  // namespace
}  // namespace ignova::test
