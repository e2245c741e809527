#include "display/ui/cursor_info_window.h"

#include "display/cursors.h"
#include "display/default_colors.h"
#include "display/window_geometry.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace ignova {

CursorInfoFrame::CursorInfoFrame(QWidget* workArea)
    : QWidget(workArea != nullptr ? workArea->window() : nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QString::fromLatin1(kCursorInfoName));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setFocusPolicy(Qt::StrongFocus);
  resize(TwipsToPixels(2850), TwipsToPixels(1600));
  if (workArea != nullptr) TakeFirstPlace(workArea);
}

void CursorInfoFrame::TakeFirstPlace(const QWidget* workArea) {
  const QWidget* inner = workArea;
  if (const auto* area = qobject_cast<const QAbstractScrollArea*>(workArea)) inner = area->viewport();
  const QRect r(inner->mapToGlobal(QPoint(0, 0)), inner->size());
  // The outer frame is a little wider than the client; its borders are known only once it is shown.
  constexpr int kMargin = 16;
  const int left = std::max(r.left() + kMargin, r.right() - width() - 2 * kMargin);
  move(left, r.top() + kMargin);
}

CursorInfoFrame::~CursorInfoFrame() { ForgetCursorInfo(this); }

void CursorInfoFrame::Show() {
  show();
  raise();
}

// The place is that of the outer frame (title bar included), the size that of the client area.
TwipsRect CursorInfoFrame::Geometry() const {
  const QPoint p = pos();
  return TwipsRect{PixelsToTwips(p.y()), PixelsToTwips(p.x()), PixelsToTwips(width()), PixelsToTwips(height())};
}

void CursorInfoFrame::SetGeometry(const TwipsRect& r) {
  move(TwipsToPixels(r.left), TwipsToPixels(r.top));
  resize(std::max(1, TwipsToPixels(r.width)), std::max(1, TwipsToPixels(r.height)));
}

void CursorInfoFrame::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void CursorInfoFrame::SetTopMost() {
  if (!(windowFlags() & Qt::WindowStaysOnTopHint)) setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void CursorInfoFrame::BringToFront() { raise(); }

void CursorInfoFrame::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  ForgetCursorInfo(this);
  hide();
  deleteLater();
}

QLabel* CursorInfoFrame::Control(const std::string& name) const {
  const QString wanted = QString::fromStdString(name);
  for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (l->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return l;
  }
  return nullptr;
}

void CursorInfoFrame::LabelRemoved(const CursorLabel& label) {
  if (QLabel* control = Control(label.name)) delete control;
}

void CursorInfoFrame::LabelChanged(const CursorLabel& label) {
  QLabel* control = Control(label.name);
  if (control == nullptr) {
    control = new QLabel(this);
    control->setObjectName(QString::fromStdString(label.name));
  }
  // The display refresh rewrites every label once per channel and cycle: change only what changed.
  const QString text = QString::fromStdString(label.caption);
  if (control->text() != text) control->setText(text);
  if (control->property("foreColor").toInt() != label.foreColor || !control->property("foreColor").isValid()) {
    control->setProperty("foreColor", label.foreColor);
    // Opaque in the window's colour, so a new text never shows over what stood there before.
    const RgbColor c = ToRgb(label.foreColor);
    const QColor back = palette().color(QPalette::Window);
    control->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background-color: rgb(%4, %5, %6); border: none;")
                               .arg(c.red)
                               .arg(c.green)
                               .arg(c.blue)
                               .arg(back.red())
                               .arg(back.green())
                               .arg(back.blue()));
  }
  const QRect place(TwipsToPixels(label.left), TwipsToPixels(label.top), TwipsToPixels(label.width),
                    TwipsToPixels(label.height));
  if (control->geometry() != place) control->setGeometry(place);
  if (control->isHidden() == label.visible) control->setVisible(label.visible);
}

int16_t ReadoutKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_F11: return kKeyF11;
    case Qt::Key_F12: return kKeyF12;
    default: return 0;
  }
}

int16_t ReadoutShiftState(Qt::KeyboardModifiers modifiers) {
  int16_t shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= kShiftKey;
  if (modifiers & Qt::ControlModifier) shift |= kCtrlKey;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

int16_t ShiftBitOfKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift: return kShiftKey;
    case Qt::Key_Control: return kCtrlKey;
    case Qt::Key_Alt: return 4;
    default: return 0;
  }
}

bool CursorInfoFrame::event(QEvent* event) {
  // The main window's menu keys F11 and F12 (with Shift and Ctrl) would fire too while this tool window of
  // it is active, and step the cycle a second time: the read-out's own key handling takes its keys.
  if (event->type() == QEvent::ShortcutOverride && ReadoutKeyCode(static_cast<QKeyEvent*>(event)->key()) != 0) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

void CursorInfoFrame::keyPressEvent(QKeyEvent* event) {
  held_ = static_cast<int16_t>(held_ | ShiftBitOfKey(event->key()));
  QWidget::keyPressEvent(event);
}

void CursorInfoFrame::keyReleaseEvent(QKeyEvent* event) {
  if (const int16_t bit = ShiftBitOfKey(event->key())) {
    held_ = static_cast<int16_t>(held_ & ~bit);
    return;
  }
  const int16_t key = ReadoutKeyCode(event->key());
  if (key == 0 || event->isAutoRepeat()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  // The event's modifiers can lag behind a shift key pressed just before (X keyboard state arrives on
  // its own); the shift keys this window saw go down count too.
  CursorInfoKeyUp(key, static_cast<int16_t>(ReadoutShiftState(event->modifiers()) | held_));
}

void CursorInfoFrame::focusOutEvent(QFocusEvent* event) {
  held_ = 0;
  QWidget::focusOutEvent(event);
}

void CursorInfoFrame::closeEvent(QCloseEvent* event) {
  // Closing unloads the read-out: the diagrams lose their cursors.
  event->ignore();
  UnloadCursorInfo();
}

}  // namespace ignova
