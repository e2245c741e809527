#include "shell/ui/unattended_close.h"

#include "shell/close_app.h"
#include "shell/close_signals.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <cstdlib>

namespace ignova {
namespace {

// The platform ends the process itself when the display connection breaks; the close that the user can
// no longer ask for runs then, without touching a window.
extern "C" void CloseOnTheWayOut() {
  if (!ProgramClosing()) CloseAppWithoutDisplay();
}

}  // namespace

void CloseUnattendedWhenAsked(QGuiApplication& app) {
  CloseOnTerminationSignals([] { CloseAppUnattended(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { CloseAppUnattended(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
    if (!ProgramClosing()) CloseAppUnattended();
  });
  std::atexit(CloseOnTheWayOut);
}

}  // namespace ignova
