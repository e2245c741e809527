#include "shell/ui/unattended_close.h"

#include "shell/close_app.h"
#include "shell/close_signals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>

#include <cstdlib>

namespace ignova {
namespace {

// The platform ends the process itself when the display connection breaks; the close that the user can
// no longer ask for runs then, without touching a window.
extern "C" void CloseOnTheWayOut() {
  if (!ProgramClosing()) CloseAppWithoutDisplay();
}

QtMessageHandler& PreviousMessageHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

// The X11 platform writes this warning and then calls exit() at once. By the time exit() runs its
// handlers, the program-wide data made after CloseUnattendedWhenAsked are already destroyed: the close
// must run here, while everything still lives.
bool DisplayConnectionBroke(QtMsgType type, const QString& message) {
  return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void CloseWhenTheDisplayConnectionBreaks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (PreviousMessageHandler() != nullptr) PreviousMessageHandler()(type, context, message);
  const bool onTheMainThread = QCoreApplication::instance() != nullptr &&
                               QThread::currentThread() == QCoreApplication::instance()->thread();
  if (onTheMainThread && DisplayConnectionBroke(type, message) && !ProgramClosing()) CloseAppWithoutDisplay();
}

}  // namespace

void CloseUnattendedWhenAsked(QGuiApplication& app) {
  CloseOnTerminationSignals([] { CloseAppUnattended(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { CloseAppUnattended(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
    if (!ProgramClosing()) CloseAppUnattended();
  });
  PreviousMessageHandler() = qInstallMessageHandler(CloseWhenTheDisplayConnectionBreaks);
  std::atexit(CloseOnTheWayOut);
}

}  // namespace ignova
