#include "display/ui/axis_painting.h"

#include "display/ui/centred_text.h"

#include <qcustomplot.h>

// The painter below takes over every setting QCustomPlot's axis painter holds and draws the caption the
// way it does; a version with other settings or another caption needs them checked again.
static_assert(QCUSTOMPLOT_VERSION == 0x020100, "axis painter written against QCustomPlot 2.1.0");

namespace ignova {

namespace {

// An axis's painter is a protected member of QCPAxis; its address, named through a class derived from
// QCPAxis, reaches it on any axis.
class AxisPainterSlot : public QCPAxis {
 public:
  static QCPAxisPainterPrivate* QCPAxis::*Member() { return &AxisPainterSlot::mAxisPainter; }
};

// QCustomPlot's axis painter, which at every replot measures and lays out the caption's text again and
// turns the tick label font into text for the key of its tick-label cache. On the screen this one keeps the
// caption's measure and layout while the caption, its font and the device's resolution stay, and the cache
// key while what it is made of stays; the pixels are the same. Printing, vector output and images (painters that cache
// nothing) get QCustomPlot's drawing as it is.
class CaptionKeepingPainter final : public QCPAxisPainterPrivate {
 public:
  explicit CaptionKeepingPainter(QCustomPlot* plot) : QCPAxisPainterPrivate(plot) {}

  void TakeSettingsOf(const QCPAxisPainterPrivate& stock);

  void draw(QCPPainter* painter) override {
    if (painter->modes().testFlag(QCPPainter::pmNoCaching) || painter->modes().testFlag(QCPPainter::pmVectorized) ||
        label.isEmpty()) {
      QCPAxisPainterPrivate::draw(painter);
      return;
    }
    // Everything but the caption, which follows drawn from the kept measure.
    QString caption;
    caption.swap(label);
    tickLabelsSize_ = QSize(0, 0);
    QCPAxisPainterPrivate::draw(painter);
    label.swap(caption);
    DrawCaption(painter);
  }

 protected:
  QByteArray generateLabelParameterHash() const override;

  // The largest tick label drawn decides how far out the caption goes.
  void placeTickLabel(QCPPainter* painter, double position, int distanceToAxis, const QString& text,
                      QSize* tickLabelsSize) override {
    QCPAxisPainterPrivate::placeTickLabel(painter, position, distanceToAxis, text, tickLabelsSize);
    tickLabelsSize_ = *tickLabelsSize;
  }

 private:
  void DrawCaption(QCPPainter* painter);
  QPoint Origin() const;
  void SetCaptionSelectionBox(const QPoint& origin, int captionHeight);
  int TickLabelsExtent() const {
    return QCPAxis::orientation(type) == Qt::Horizontal ? tickLabelsSize_.height() : tickLabelsSize_.width();
  }
  bool TickLabelsOutside() const { return !tickLabels.isEmpty() && tickLabelSide == QCPAxis::lsOutside; }
  // How far from the axis the caption starts, beyond ticks that reach `ticksOut` outwards: QCustomPlot
  // places the caption with ticks reaching inwards counted as none, and its selection box with them.
  int CaptionDistance(int ticksOut) const {
    return ticksOut + (TickLabelsOutside() ? tickLabelPadding + TickLabelsExtent() : 0) + labelPadding;
  }

  QSize tickLabelsSize_;

  // The caption's layout, with its measure.
  CentredText captionText_;

  // What QCustomPlot's key of the tick-label cache is made of, as last seen, and the key handed out for it.
  struct LabelParameters {
    double pixelRatio = 0;
    double rotation = 0;
    QCPAxis::LabelSide side = QCPAxis::lsOutside;
    bool substituteExponent = false;
    bool multiplyCross = false;
    QColor color;
    QFont font;
  };
  mutable bool parametersSeen_ = false;
  mutable LabelParameters parameters_;
  mutable quint64 parameterChanges_ = 0;
  mutable QByteArray parameterKey_;
};

void CaptionKeepingPainter::TakeSettingsOf(const QCPAxisPainterPrivate& stock) {
  type = stock.type;
  basePen = stock.basePen;
  lowerEnding = stock.lowerEnding;
  upperEnding = stock.upperEnding;
  labelPadding = stock.labelPadding;
  labelFont = stock.labelFont;
  labelColor = stock.labelColor;
  label = stock.label;
  tickLabelPadding = stock.tickLabelPadding;
  tickLabelRotation = stock.tickLabelRotation;
  tickLabelSide = stock.tickLabelSide;
  substituteExponent = stock.substituteExponent;
  numberMultiplyCross = stock.numberMultiplyCross;
  tickLengthIn = stock.tickLengthIn;
  tickLengthOut = stock.tickLengthOut;
  subTickLengthIn = stock.subTickLengthIn;
  subTickLengthOut = stock.subTickLengthOut;
  tickPen = stock.tickPen;
  subTickPen = stock.subTickPen;
  tickLabelFont = stock.tickLabelFont;
  tickLabelColor = stock.tickLabelColor;
  axisRect = stock.axisRect;
  viewportRect = stock.viewportRect;
  offset = stock.offset;
  abbreviateDecimalPowers = stock.abbreviateDecimalPowers;
  reversedEndings = stock.reversedEndings;
  subTickPositions = stock.subTickPositions;
  tickPositions = stock.tickPositions;
  tickLabels = stock.tickLabels;
  mAxisSelectionBox = stock.axisSelectionBox();
  mTickLabelsSelectionBox = stock.tickLabelsSelectionBox();
  mLabelSelectionBox = stock.labelSelectionBox();
}

// A new key whenever a part of QCustomPlot's key changed (the device pixel ratio, the rotation, side,
// exponent form, colour and font of the tick labels), without turning the font into text at every replot.
QByteArray CaptionKeepingPainter::generateLabelParameterHash() const {
  const double pixelRatio = mParentPlot->bufferDevicePixelRatio();
  const LabelParameters& p = parameters_;
  const bool same = parametersSeen_ && p.pixelRatio == pixelRatio && p.rotation == tickLabelRotation &&
                    p.side == tickLabelSide && p.substituteExponent == substituteExponent &&
                    p.multiplyCross == numberMultiplyCross && p.color == tickLabelColor && p.font == tickLabelFont;
  if (!same) {
    parametersSeen_ = true;
    parameters_ = LabelParameters{pixelRatio,         tickLabelRotation, tickLabelSide, substituteExponent,
                                  numberMultiplyCross, tickLabelColor,    tickLabelFont};
    parameterKey_ = QByteArray::number(++parameterChanges_);
  }
  return parameterKey_;
}

QPoint CaptionKeepingPainter::Origin() const {
  switch (type) {
    case QCPAxis::atLeft:
      return axisRect.bottomLeft() + QPoint(-offset, 0);
    case QCPAxis::atRight:
      return axisRect.bottomRight() + QPoint(+offset, 0);
    case QCPAxis::atTop:
      return axisRect.topLeft() + QPoint(0, -offset);
    case QCPAxis::atBottom:
      return axisRect.bottomLeft() + QPoint(0, +offset);
  }
  return QPoint();
}

// The caption beyond the ticks and tick labels, in the place, font and colour QCustomPlot gives it, centred
// in its rectangle as QCustomPlot's drawText centres it.
void CaptionKeepingPainter::DrawCaption(QCPPainter* painter) {
  const QPoint origin = Origin();
  const int margin = CaptionDistance(qMax(0, qMax(tickLengthOut, subTickLengthOut)));
  painter->setFont(labelFont);
  painter->setPen(QPen(labelColor));
  const QRect bounds = captionText_.Bounds(*painter, label);
  switch (type) {
    case QCPAxis::atLeft: {
      const QTransform before = painter->transform();
      painter->translate((origin.x() - margin - bounds.height()), origin.y());
      painter->rotate(-90);
      captionText_.Draw(*painter, QRect(0, 0, axisRect.height(), bounds.height()), label);
      painter->setTransform(before);
      break;
    }
    case QCPAxis::atRight: {
      const QTransform before = painter->transform();
      painter->translate((origin.x() + margin + bounds.height()), origin.y() - axisRect.height());
      painter->rotate(90);
      captionText_.Draw(*painter, QRect(0, 0, axisRect.height(), bounds.height()), label);
      painter->setTransform(before);
      break;
    }
    case QCPAxis::atTop:
      captionText_.Draw(
          *painter, QRect(origin.x(), origin.y() - margin - bounds.height(), axisRect.width(), bounds.height()), label);
      break;
    case QCPAxis::atBottom:
      captionText_.Draw(*painter, QRect(origin.x(), origin.y() + margin, axisRect.width(), bounds.height()), label);
      break;
  }
  SetCaptionSelectionBox(origin, bounds.height());
}

// Where a click selects the caption, as QCustomPlot sets it while it draws.
void CaptionKeepingPainter::SetCaptionSelectionBox(const QPoint& origin, int captionHeight) {
  const int distance = CaptionDistance(qMax(tickLengthOut, subTickLengthOut));
  QRect& box = mLabelSelectionBox;
  switch (type) {
    case QCPAxis::atLeft:
      box.setCoords(origin.x() - distance - captionHeight, axisRect.top(), origin.x() - distance, axisRect.bottom());
      break;
    case QCPAxis::atRight:
      box.setCoords(origin.x() + distance + captionHeight, axisRect.top(), origin.x() + distance, axisRect.bottom());
      break;
    case QCPAxis::atTop:
      box.setCoords(axisRect.left(), origin.y() - distance - captionHeight, axisRect.right(), origin.y() - distance);
      break;
    case QCPAxis::atBottom:
      box.setCoords(axisRect.left(), origin.y() + distance + captionHeight, axisRect.right(), origin.y() + distance);
      break;
  }
  box = box.normalized();
}

}  // namespace

void InstallAxisPainter(QCPAxis* axis) {
  QCPAxisPainterPrivate*& painter = axis->*AxisPainterSlot::Member();
  if (painter == nullptr || dynamic_cast<CaptionKeepingPainter*>(painter) != nullptr) return;
  auto* own = new CaptionKeepingPainter(axis->parentPlot());
  own->TakeSettingsOf(*painter);
  delete painter;  // the axis deletes whichever painter it holds
  painter = own;
}

}  // namespace ignova
