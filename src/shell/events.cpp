#include "shell/events.h"

#include <QCoreApplication>

namespace ignova {
namespace {

bool& Suspended() {
  static bool suspended = false;
  return suspended;
}

}  // namespace

void LetMessagesRun() {
  if (Suspended()) return;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LetMessagesRunWithoutUserInput() {
  if (Suspended()) return;
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void SuspendEventProcessing() { Suspended() = true; }
bool EventProcessingSuspended() { return Suspended(); }

}  // namespace ignova
