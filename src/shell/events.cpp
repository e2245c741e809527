/*
 * Runs waiting Qt events in the middle of a procedure, governed by a suspension flag, two nesting
 * depths and a reply deadline. The functions that let messages run first check whether they may,
 * then hold a message handling scope. The scope classes undo their change on destruction, so they
 * must end in reverse order. The state has no locking.
 */
#include "shell/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace ignova {
namespace {

bool& Suspended() {
  static bool suspended = false;
  return suspended;
}

int& QtOwnHandlingDepth() {
  static int depth = 0;
  return depth;
}

// The running calls' deadline on the steady clock, in milliseconds.
std::optional<int64_t>& Deadline() {
  static std::optional<int64_t> deadline;
  return deadline;
}

int& HandlingDepth() {
  static int depth = 0;
  return depth;
}

bool MessagesMayRun() { return !Suspended() && !InsideQtOwnHandling() && QCoreApplication::instance() != nullptr; }

// While an automation call runs, user input waits (see LetMessagesRun).
QEventLoop::ProcessEventsFlags RunnableEvents() {
  return Deadline() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

}  // namespace

void LetMessagesRun() {
  if (!MessagesMayRun()) return;
  const MessageHandlingScope handling;
  QCoreApplication::processEvents(RunnableEvents());
}

void LetMessagesRunFor(int milliseconds) {
  // The time is still slept when no events may run, so a polling caller does not spin.
  if (!MessagesMayRun()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  const MessageHandlingScope handling;
  QEventLoop loop;
  // The local loop is the timer's receiver, so a tick left over after an early exit is dropped
  // with it.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec(RunnableEvents());
}

void LetMessagesRunWithoutUserInput() {
  if (!MessagesMayRun()) return;
  const MessageHandlingScope handling;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

ReplyDeadlineScope::ReplyDeadlineScope(int32_t milliseconds) : previous_(Deadline()) {
  const int64_t mine = SteadyMilliseconds() + milliseconds;
  // With a deadline at 5000, a call at 1000 asking for 2000 ms shortens it to 3000; one asking for
  // 8000 ms leaves 5000.
  if (!previous_ || mine < *previous_) Deadline() = mine;
}
ReplyDeadlineScope::~ReplyDeadlineScope() { Deadline() = previous_; }

bool ReplyDeadlinePassed() { return Deadline() && SteadyMilliseconds() >= *Deadline(); }

void SuspendEventProcessing() { Suspended() = true; }
bool EventProcessingSuspended() { return Suspended(); }

// A counter, not a flag: when a resize nested in a show ends, the outer scope must still block
// messages.
QtOwnHandlingScope::QtOwnHandlingScope() { ++QtOwnHandlingDepth(); }
QtOwnHandlingScope::~QtOwnHandlingScope() { --QtOwnHandlingDepth(); }
bool InsideQtOwnHandling() { return QtOwnHandlingDepth() > 0; }

MessageHandlingScope::MessageHandlingScope() { ++HandlingDepth(); }
MessageHandlingScope::~MessageHandlingScope() { --HandlingDepth(); }
int MessageHandlingDepth() { return HandlingDepth(); }

}  // namespace ignova
