#include "shell/events.h"

#include <QCoreApplication>

namespace ignova {

void LetMessagesRun() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LetMessagesRunWithoutUserInput() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace ignova
