// The progress window (StatusLayout) as logic sees it: a text, a percentage, and the window that is
// disabled while the progress is up. The main window installs the visible implementation.
#pragma once

#include <memory>
#include <string>

class QObject;

namespace ignova {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void ShowStatus(const std::string& text, double value, QObject* window) = 0;
  virtual void HideStatus(QObject* window) = 0;
};

// Without an installed view both do nothing.
void ShowStatus(const std::string& text, double value, QObject* window = nullptr);
void HideStatus(QObject* window = nullptr);
void InstallProgressView(std::shared_ptr<ProgressView> view);

}  // namespace ignova
