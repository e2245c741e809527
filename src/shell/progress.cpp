/*
 * Status calls go to whichever view is installed and are dropped while there is none; the message
 * beat compares a clock with the time of its last run. View, clock and last beat are
 * function-local statics, created on first use.
 */
#include "shell/progress.h"

#include "shell/events.h"

#include <optional>

namespace ignova {
namespace {
std::shared_ptr<ProgressView>& Slot() {
  static std::shared_ptr<ProgressView> view;
  return view;
}

std::function<int64_t()>& BeatClock() {
  static std::function<int64_t()> clock;
  return clock;
}

std::optional<int64_t>& LastBeat() {
  static std::optional<int64_t> last;
  return last;
}

int64_t BeatNow() { return BeatClock() ? BeatClock()() : SteadyMilliseconds(); }
}  // namespace

void ShowStatus(const std::string& text, double value, QObject* window) {
  if (auto v = Slot()) v->ShowStatus(text, value, window);
}

void HideStatus(QObject* window) {
  if (auto v = Slot()) v->HideStatus(window);
}

void InstallProgressView(std::shared_ptr<ProgressView> view) { Slot() = std::move(view); }

void LetMessagesRunWhenDue() {
  const int64_t now = BeatNow();
  std::optional<int64_t>& last = LastBeat();
  if (last && now - *last < kMessageBeatMs) return;
  // Stamped before the messages run, so a handler that comes back here within the beat returns at
  // once instead of nesting.
  last = now;
  LetMessagesRun();
}

void SetMessageBeatClock(std::function<int64_t()> clock) {
  BeatClock() = std::move(clock);
  LastBeat().reset();
}

}  // namespace ignova
