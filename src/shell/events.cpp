#include "shell/events.h"

#include <QCoreApplication>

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

int& HandlingDepth() {
  static int depth = 0;
  return depth;
}

bool MessagesMayRun() { return !Suspended() && !InsideQtOwnHandling() && QCoreApplication::instance() != nullptr; }

}  // namespace

void LetMessagesRun() {
  if (!MessagesMayRun()) return;
  const MessageHandlingScope handling;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LetMessagesRunWithoutUserInput() {
  if (!MessagesMayRun()) return;
  const MessageHandlingScope handling;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SuspendEventProcessing() { Suspended() = true; }
bool EventProcessingSuspended() { return Suspended(); }

QtOwnHandlingScope::QtOwnHandlingScope() { ++QtOwnHandlingDepth(); }
QtOwnHandlingScope::~QtOwnHandlingScope() { --QtOwnHandlingDepth(); }
bool InsideQtOwnHandling() { return QtOwnHandlingDepth() > 0; }

MessageHandlingScope::MessageHandlingScope() { ++HandlingDepth(); }
MessageHandlingScope::~MessageHandlingScope() { --HandlingDepth(); }
int MessageHandlingDepth() { return HandlingDepth(); }

}  // namespace ignova
