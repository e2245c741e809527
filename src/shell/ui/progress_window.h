// The progress window frmStatus and the program-wide object StatusLayout (ClsLayout) that drives it: a
// text and a bar, and a target window disabled while the progress is up.
#pragma once

#include "shell/progress.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;

namespace ignova {

class frmStatus : public QWidget {
  Q_OBJECT
 public:
  explicit frmStatus(QWidget* parent = nullptr);

  // With `hide` false shows or updates the window (a value moves the bar, a non-empty text replaces the
  // shown one); with `hide` true hides it. The target is disabled while shown and enabled when hidden.
  // Either way pending window messages run, so the window repaints in the middle of a long operation.
  void frmStatus_Init(std::optional<int16_t> value, const std::string& text, bool hide, QObject* target);

  QProgressBar* ProgressBar1;
  QLabel* Statustext;
  QLabel* Picture1;
};

class ClsLayout : public ProgressView {
 public:
  ClsLayout();
  ~ClsLayout() override;

  double ProgressMin = 0;
  double ProgressMax = 100;

  // Clamps the caller's value into ProgressMin..ProgressMax, then shows it.
  void ShowStatus(const std::string& text, int16_t& value, QObject* target);
  void ShowStatus(const std::string& text, double value, QObject* window) override;
  void HideStatus(QObject* window) override;

  frmStatus& Window();

 private:
  frmStatus* window_ = nullptr;
};

}  // namespace ignova
