// The program's Qt application object: keeps the shell's "Qt is handling its own event" scope open around
// every resize, move, show, hide, paint, layout and polish that Qt delivers, so that nothing lets
// messages run from inside one (shell/events.h), and the message-handling scope around every event, by
// which an operation on the cycle buffer tells a call of its own from one that arrived through messages
// (shell/buffer_operation.h). The program and the window tests make this one.
#pragma once

#include <QApplication>

namespace ignova {

class IgnovaApplication : public QApplication {
 public:
  IgnovaApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // True for the event types during whose handling messages must not run.
  static bool IsQtOwnHandling(int eventType);
};

}  // namespace ignova
