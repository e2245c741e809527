// A text drawn again and again centred in a rectangle, laid out once for its font instead of at every
// drawing.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

namespace ignova {

class CentredText {
 public:
  CentredText();
  ~CentredText();
  CentredText(const CentredText&) = delete;
  CentredText& operator=(const CentredText&) = delete;

  // Draws `text` with the painter's font and pen, with the pixels of
  // painter.drawText(rect, Qt::TextDontClip | Qt::AlignCenter, text). The layout is kept while the text,
  // the painter's font, its device's resolution and its layout direction stay.
  void Draw(QPainter& painter, const QRect& rect, const QString& text);
  // The text's bounds as painter.fontMetrics().boundingRect(0, 0, 0, 0, Qt::TextDontClip, text) gives
  // them, measured when the text is laid out and kept with the layout.
  QRect Bounds(const QPainter& painter, const QString& text);

 private:
  bool Holds(const QPainter& painter, const QString& text) const;
  void LayOut(const QPainter& painter, const QString& text);

  QString text_;
  QFont font_;
  int dpiX_ = 0;
  int dpiY_ = 0;
  Qt::LayoutDirection direction_ = Qt::LeftToRight;
  std::unique_ptr<QTextLayout> layout_;  // nullptr: a text QPainter draws itself (see LayOut)
  double height_ = 0;                    // of all lines, as the centring counts it
  QRect bounds_;
  bool laidOut_ = false;
};

}  // namespace ignova
