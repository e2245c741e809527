/*
 * Gives registered widgets tips with their own text, colours, margins and width, shown through
 * Qt's application-wide tooltip. AddTool installs this object as the widget's event filter; a
 * ToolTip event then goes from eventFilter to ShowTip, which shows what DisplayText has wrapped
 * and styled. Create has to come first: until window_ is set, setters and AddTool return false and
 * getters return zero or empty values. window_ itself draws nothing; it marks that state and
 * carries the owner.
 */
#include "shell/ui/tooltip.h"

#include "shell/ui/text_wrap.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace ignova {

cTooltip::cTooltip(QObject* parent) : QObject(parent) {}

cTooltip::~cTooltip() {
  for (const Tool& t : tools_)
    if (t.control) t.control->removeEventFilter(this);
}

bool cTooltip::Create(QWidget* parent) {
  if (window_ == nullptr) {
    // A child of this object, so it is deleted along with it. A second Create keeps it and its
    // owner and still returns true.
    window_ = new QObject(this);
    window_->setObjectName("tooltips_window");
    if (parent != nullptr) window_->setProperty("owner", QVariant::fromValue<QObject*>(parent));
  }
  return true;
}

cTooltip::Tool* cTooltip::Find(QWidget* control) {
  if (control == nullptr) return nullptr;
  for (Tool& t : tools_)
    if (t.control == control) return &t;
  return nullptr;
}

const cTooltip::Tool* cTooltip::Find(QWidget* control) const { return const_cast<cTooltip*>(this)->Find(control); }

bool cTooltip::AddTool(QWidget* control, const std::string& text) {
  // A widget is registered once: a second AddTool returns false and leaves the text alone, so
  // changes go through SetToolText.
  if (window_ == nullptr || control == nullptr || Find(control) != nullptr) return false;
  QString tip = QString::fromStdString(text);
  // An empty text is replaced by a numbered one, "Tool3" for the third tool. The number follows
  // the current count, so it can repeat after a removal.
  if (tip.isEmpty()) tip = QStringLiteral("Tool%1").arg(ToolCount() + 1);
  tools_.push_back(Tool{control, tip});
  control->installEventFilter(this);
  // A control that goes away stops being a tool.
  connect(control, &QObject::destroyed, this, [this](QObject* gone) {
    // The tracked pointer can already be null when this runs, so null entries are dropped along
    // with a matching one.
    tools_.erase(std::remove_if(tools_.begin(), tools_.end(),
                                [gone](const Tool& t) { return t.control.isNull() || t.control == gone; }),
                 tools_.end());
  });
  return true;
}

bool cTooltip::RemoveTool(QWidget* control) {
  if (window_ == nullptr || Find(control) == nullptr) return false;
  control->removeEventFilter(this);
  tools_.erase(std::remove_if(tools_.begin(), tools_.end(), [control](const Tool& t) { return t.control == control; }),
               tools_.end());
  // The application shares one tip, so it is taken down only if this object last showed it for the
  // same widget.
  if (shownFor_ == control) QToolTip::hideText();
  return true;
}

std::string cTooltip::ToolText(QWidget* control) const {
  if (window_ == nullptr) return {};
  const Tool* t = Find(control);
  return t != nullptr ? t->text.toStdString() : std::string();
}

bool cTooltip::SetToolText(QWidget* control, const std::string& text) {
  if (window_ == nullptr) return false;
  Tool* t = Find(control);
  if (t == nullptr) return false;
  const QString tip = QString::fromStdString(text);
  // An unchanged text counts as success and leaves a visible tip where it is.
  if (t->text == tip) return true;
  t->text = tip;
  // A tip on screen follows its new text at once, as the pointer moves from panel to panel.
  if (shownFor_ == control && QToolTip::isVisible()) ShowTip(control, QCursor::pos());
  return true;
}

int16_t cTooltip::ToolCount() const {
  if (window_ == nullptr) return 0;
  return static_cast<int16_t>(std::count_if(tools_.begin(), tools_.end(), [](const Tool& t) { return !t.control.isNull(); }));
}

int32_t cTooltip::DelayTime(int kind) const {
  if (window_ == nullptr) return 0;
  // Only the two low bits select, so 4 is read like 0. Automatic has no case here and reads the
  // initial delay.
  switch (kind & 3) {
    case Reshow: return reshowDelay_;
    case AutoPop: return autoPopDelay_;
    default: return initialDelay_;
  }
}

bool cTooltip::SetDelayTime(int kind, int32_t milliseconds) {
  if (window_ == nullptr) return false;
  switch (kind & 3) {
    case Automatic:
      // One value sets all three in the usual proportions; a negative one restores the defaults.
      if (milliseconds < 0) milliseconds = 500;
      // 200 stores 200, 2000 and 40; a negative value counts as 500 and stores 500, 5000 and 100.
      initialDelay_ = milliseconds;
      autoPopDelay_ = milliseconds * 10;
      reshowDelay_ = milliseconds / 5;
      break;
    case Reshow: reshowDelay_ = milliseconds; break;
    case AutoPop: autoPopDelay_ = milliseconds; break;
    case Initial: initialDelay_ = milliseconds; break;
  }
  return true;
}

QColor cTooltip::BackColor() const { return window_ != nullptr ? backColor_ : QColor(); }
bool cTooltip::SetBackColor(const QColor& color) {
  if (window_ == nullptr) return false;
  backColor_ = color;
  return true;
}
QColor cTooltip::ForeColor() const { return window_ != nullptr ? foreColor_ : QColor(); }
bool cTooltip::SetForeColor(const QColor& color) {
  if (window_ == nullptr) return false;
  foreColor_ = color;
  return true;
}

int32_t cTooltip::Margin(int side) const {
  if (window_ == nullptr) return 0;
  switch (side) {
    case 0: return margins_.left();
    case 1: return margins_.top();
    case 2: return margins_.right();
    case 3: return margins_.bottom();
    default: return 0;
  }
}

bool cTooltip::SetMargin(int side, int32_t pixels) {
  if (window_ == nullptr) return false;
  switch (side) {
    case 0: margins_.setLeft(pixels); break;
    case 1: margins_.setTop(pixels); break;
    case 2: margins_.setRight(pixels); break;
    case 3: margins_.setBottom(pixels); break;
    // An unknown side changes nothing, yet the call still returns true.
    default: break;
  }
  return true;
}

int16_t cTooltip::MaxTipWidth() const {
  if (window_ == nullptr) return 0;
  // The "no limit" value -1 survives the masking: its low 16 bits are 0xFFFF, which reads back as
  // -1.
  return static_cast<int16_t>(maxTipWidth_ & 0xFFFF);
}

bool cTooltip::SetMaxTipWidth(int32_t pixels) {
  if (window_ == nullptr) return false;
  // Anything below 1 switches the limit off; Wrapped then returns the text unbroken.
  maxTipWidth_ = pixels < 1 ? -1 : pixels;
  return true;
}

// Breaks the text at blanks so that no line is wider than the maximum tip width (a single longer word
// keeps its line).
QString cTooltip::Wrapped(const QString& text) const {
  if (maxTipWidth_ < 1) return text;
  // Measured in the font tips are drawn with, not the font of the widget.
  return WrapAtBlanks(text, QFontMetrics(QToolTip::font()), maxTipWidth_);
}

QString cTooltip::DisplayText(QWidget* control) const {
  const Tool* t = Find(control);
  if (window_ == nullptr || t == nullptr) return {};
  const QString wrapped = Wrapped(t->text);
  if (!backColor_.isValid() && !foreColor_.isValid() && margins_.isNull()) return wrapped;
  // CSS wants top, right, bottom, left, while SetMargin counts from the left: sides 0 to 3 set to
  // 1, 2, 3, 4 give "2px 3px 4px 1px".
  QString style = QStringLiteral("margin: %1px %2px %3px %4px;")
                      .arg(margins_.top())
                      .arg(margins_.right())
                      .arg(margins_.bottom())
                      .arg(margins_.left());
  if (foreColor_.isValid()) style += QStringLiteral(" color: %1;").arg(foreColor_.name());
  if (backColor_.isValid()) style += QStringLiteral(" background-color: %1;").arg(backColor_.name());
  // Escaping comes before the line breaks are inserted, or their tags would appear as text.
  // Passing both arguments in one call keeps a "%1" inside the tip from being replaced.
  return QStringLiteral("<div style=\"%1\">%2</div>")
      .arg(style, wrapped.toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
}

void cTooltip::ShowTip(QWidget* control, const QPoint& globalPos) {
  const QString text = DisplayText(control);
  // Empty for an unregistered widget, or for an empty text with no colour or margin set.
  if (text.isEmpty()) {
    QToolTip::hideText();
    shownFor_ = nullptr;
    return;
  }
  // The last argument is the display time in milliseconds; with -1 Qt derives it from the text
  // length.
  QToolTip::showText(globalPos, text, control, QRect(), autoPopDelay_);
  shownFor_ = control;
}

bool cTooltip::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control != nullptr && Find(control) != nullptr) {
      ShowTip(control, static_cast<QHelpEvent*>(event)->globalPos());
      // Consuming the event keeps the widget from showing its own Qt tip as well.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ignova
