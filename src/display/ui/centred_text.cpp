#include "display/ui/centred_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace ignova {

namespace {

constexpr int kFlags = Qt::TextDontClip | Qt::AlignCenter;

// The text as QPainter::drawText lays it out without wrapping and mnemonics: line breaks become line
// separators, carriage returns and tabs spaces.
QString AsLaidOut(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c == u'\r' || c == u'\t') {
      c = u' ';
    } else if (c == u'\n') {
      c = QChar::LineSeparator;
    }
  }
  return out;
}

}  // namespace

CentredText::CentredText() = default;
CentredText::~CentredText() = default;

void CentredText::Draw(QPainter& painter, const QRect& rect, const QString& text) {
  if (!Holds(painter, text)) LayOut(painter, text);
  if (layout_ == nullptr) {
    painter.drawText(rect, kFlags, text);
    return;
  }
  if (!painter.isActive() || painter.pen().style() == Qt::NoPen) return;
  // Each line centred on its own, all of them together in the height, as QPainter places them.
  const QRectF r(rect);
  const qreal top = r.y() + (r.height() - height_) / 2;
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    line.draw(&painter, QPointF(r.x() + (r.width() - line.horizontalAdvance()) / 2, top));
  }
}

QRect CentredText::Bounds(const QPainter& painter, const QString& text) {
  if (!Holds(painter, text)) LayOut(painter, text);
  return bounds_;
}

bool CentredText::Holds(const QPainter& painter, const QString& text) const {
  const QPaintDevice* device = painter.device();
  return laidOut_ && text_ == text && dpiX_ == device->logicalDpiX() && dpiY_ == device->logicalDpiY() &&
         direction_ == painter.layoutDirection() && font_ == painter.font();
}

// The lines as QPainter::drawText lays them out: unbounded in width, each on a whole pixel below the one
// before with the font's leading between them.
void CentredText::LayOut(const QPainter& painter, const QString& text) {
  const QPaintDevice* device = painter.device();
  laidOut_ = true;
  text_ = text;
  font_ = painter.font();
  dpiX_ = device->logicalDpiX();
  dpiY_ = device->logicalDpiY();
  direction_ = painter.layoutDirection();
  bounds_ = painter.fontMetrics().boundingRect(0, 0, 0, 0, Qt::TextDontClip, text);
  layout_.reset();
  // Decorations are drawn by QPainter after each line, and a text of several length variants picks one
  // that fits: such texts stay with QPainter.
  if (text.isEmpty() || font_.underline() || font_.overline() || font_.strikeOut() || text.contains(QChar(0x9c))) {
    return;
  }
  auto layout = std::make_unique<QTextLayout>(AsLaidOut(text), font_);
  QTextOption option;
  option.setTextDirection(direction_);
  option.setAlignment(Qt::AlignLeft);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  const qreal leading = QFontMetricsF(font_).leading();
  qreal height = -leading;
  layout->beginLayout();
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(0x01000000);
    height += leading;
    height = qCeil(height);
    line.setPosition(QPointF(0., height));
    height += line.ascent() + line.descent();
  }
  layout->endLayout();
  height_ = height;
  layout_ = std::move(layout);
}

}  // namespace ignova
