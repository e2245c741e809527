// Letting waiting window messages, timer ticks and automation calls run in the middle of a procedure.
#pragma once

#include <cstdint>
#include <optional>

namespace ignova {

// Processes every event that is waiting, then returns. Ticks of the timer hosts, user input and
// automation calls run inside it, as they do between the steps of a long procedure. While an automation
// call runs (a reply deadline is set), user input waits: a dialog the user opened inside the call's wait
// would hold the call until it is closed.
void LetMessagesRun();

// The same without user input: timers, repaints and automation calls run, clicks and keys wait. For
// long procedures that must not be started a second time from the window meanwhile.
void LetMessagesRunWithoutUserInput();

// Lets messages run as LetMessagesRun does for `milliseconds`, sleeping while none come: the step of a
// wait that polls for something (a reply on a port) without spinning.
void LetMessagesRunFor(int milliseconds);

// An automation call must reply in time however calls nest: a call that arrives inside another's wait
// holds that wait until it returns itself, so waits of their own lengths would add up. While one lives,
// every wait that lets messages run (the host link's reply wait, WaitMs) ends no later than the deadline of
// the outermost one: its creation plus `milliseconds`. A nested one keeps the earlier deadline.
class ReplyDeadlineScope {
 public:
  explicit ReplyDeadlineScope(int32_t milliseconds);
  ~ReplyDeadlineScope();
  ReplyDeadlineScope(const ReplyDeadlineScope&) = delete;
  ReplyDeadlineScope& operator=(const ReplyDeadlineScope&) = delete;

 private:
  std::optional<int64_t> previous_;
};
// A running call's deadline has passed (false while no call runs).
bool ReplyDeadlinePassed();
// The steady clock in milliseconds, as the deadline and the long loops' message beat measure time.
int64_t SteadyMilliseconds();

// After the display connection is gone, processing events would only meet the broken connection again:
// from this call on LetMessagesRun does nothing (waits still wait) and the busy pointer is not set.
void SuspendEventProcessing();
bool EventProcessingSuspended();

// While Qt itself resizes, moves, shows, hides, paints, lays out or polishes a window, the caller up the
// stack (Qt's own show of a window's children, for one) holds its widgets and animations as they were
// when it began: messages let run there could free or move them under it. The application object keeps a
// scope open around each such event, and meanwhile LetMessagesRun and LetMessagesRunWithoutUserInput do
// nothing; whatever waits runs at the next turn of the event loop.
class QtOwnHandlingScope {
 public:
  QtOwnHandlingScope();
  ~QtOwnHandlingScope();
  QtOwnHandlingScope(const QtOwnHandlingScope&) = delete;
  QtOwnHandlingScope& operator=(const QtOwnHandlingScope&) = delete;
};
bool InsideQtOwnHandling();

// How deep the program is inside message handling: LetMessagesRun, and the application object around
// each event it delivers, keep a scope open. A call made at a greater depth than its caller's arrived
// through messages that the caller let run; a call made at the same depth was made by the caller itself.
class MessageHandlingScope {
 public:
  MessageHandlingScope();
  ~MessageHandlingScope();
  MessageHandlingScope(const MessageHandlingScope&) = delete;
  MessageHandlingScope& operator=(const MessageHandlingScope&) = delete;
};
int MessageHandlingDepth();

}  // namespace ignova
