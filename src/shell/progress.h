// The progress window (StatusLayout) as logic sees it: a text, a percentage, and the window that is
// disabled while the progress is up. The main window installs the visible implementation. And the beat
// by which a long loop under a progress window lets messages run.
#pragma once

#include <cstdint>
#include <functional>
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

// The progress window lets messages run when its bar moves, once a percent: a long loop (the transfer of a
// large stream recording, the recalculation of its cycles) may take far longer than that between two
// percents. Such a loop calls this once per cycle; it lets pending messages run (LetMessagesRun)
// whenever kMessageBeatMs have passed since it last did, so the window answers and repaints however long
// the loop and however slow each percent.
inline constexpr int64_t kMessageBeatMs = 250;
void LetMessagesRunWhenDue();

// The clock of the beat in milliseconds (a steady clock); a test installs its own, an empty function
// puts the steady clock back. Either way the beat starts anew: the next call lets messages run.
void SetMessageBeatClock(std::function<int64_t()> clock);

}  // namespace ignova
