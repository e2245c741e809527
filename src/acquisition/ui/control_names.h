// Small helpers of the clock module's windows: texts into Qt, and controls named as the system names them
// (control arrays as "cmbSensor(0)").
#pragma once

#include <QString>

#include <string>

namespace ignova {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

inline QString Indexed(const char* name, size_t index) {
  return QString("%1(%2)").arg(QLatin1String(name)).arg(index);
}

template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

}  // namespace ignova
