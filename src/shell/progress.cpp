#include "shell/progress.h"

namespace ignova {
namespace {
std::shared_ptr<ProgressView>& Slot() {
  static std::shared_ptr<ProgressView> view;
  return view;
}
}  // namespace

void ShowStatus(const std::string& text, double value, QObject* window) {
  if (auto v = Slot()) v->ShowStatus(text, value, window);
}

void HideStatus(QObject* window) {
  if (auto v = Slot()) v->HideStatus(window);
}

void InstallProgressView(std::shared_ptr<ProgressView> view) { Slot() = std::move(view); }

}  // namespace ignova
