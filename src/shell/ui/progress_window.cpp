/*
 * Shows the progress of a long operation and blocks a target object meanwhile. ClsLayout creates
 * the window on first use; its ShowStatus overloads and HideStatus end in frmStatus_Init, where
 * the target is switched and the window updated. A fractional value is rounded to 16 bits first
 * and then clamped to the current range by the other overload.
 */
#include "shell/ui/progress_window.h"

#include "shell/events.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ignova {

frmStatus::frmStatus(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("frmStatus");
  setWindowTitle("Ignova");
  auto* layout = new QVBoxLayout(this);
  Picture1 = new QLabel(this);
  Picture1->setObjectName("Picture1");
  Statustext = new QLabel(this);
  Statustext->setObjectName("Statustext");
  Statustext->setTextFormat(Qt::PlainText);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  layout->addWidget(Picture1);
  layout->addWidget(Statustext);
  layout->addWidget(ProgressBar1);
  resize(380, 110);
}

void frmStatus::frmStatus_Init(std::optional<int16_t> value, const std::string& text, bool hide, QObject* target) {
  // A window or an action alike: both carry the "enabled" property.
  if (target != nullptr) target->setProperty("enabled", hide);
  if (!hide) {
    if (value) ProgressBar1->setValue(*value);
    if (!text.empty()) Statustext->setText(QString::fromStdString(text));
    show();
    raise();
  } else {
    QWidget::hide();
  }
  LetMessagesRun();
}

ClsLayout::ClsLayout() = default;

// The window is created without a parent, so Qt does not delete it and this object has to.
ClsLayout::~ClsLayout() { delete window_; }

frmStatus& ClsLayout::Window() {
  if (window_ == nullptr) window_ = new frmStatus();
  return *window_;
}

void ClsLayout::ShowStatus(const std::string& text, int16_t& value, QObject* target) {
  frmStatus& w = Window();
  w.ProgressBar1->setRange(static_cast<int>(ProgressMin), static_cast<int>(ProgressMax));
  // The caller's own variable changes: with the range 0 to 100, 150 comes back as 100.
  if (value < ProgressMin) value = static_cast<int16_t>(ProgressMin);
  if (value > ProgressMax) value = static_cast<int16_t>(ProgressMax);
  w.frmStatus_Init(value, text, false, target);
}

void ClsLayout::ShowStatus(const std::string& text, double value, QObject* window) {
  // Whole percentages, as the bar shows them; a value beyond 16 bits is clamped like any other.
  const double bounded = std::isnan(value) ? ProgressMin : std::clamp(value, -32768.0, 32767.0);
  // Rounding needs the bounded number, as 1e9 would not fit in 16 bits: it becomes 32767 and then
  // ProgressMax.
  auto whole = static_cast<int16_t>(std::lround(bounded));
  // The int16_t variable selects the other overload, which needs something it can write to.
  ShowStatus(text, whole, window);
}

void ClsLayout::HideStatus(QObject* window) { Window().frmStatus_Init(std::nullopt, "", true, window); }

}  // namespace ignova
