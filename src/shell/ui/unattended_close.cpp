#include "shell/ui/unattended_close.h"

#include "shell/close_app.h"
#include "shell/close_signals.h"
#include "shell/errors.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Last: the X11 headers define names that Qt's headers use.
#include <X11/Xlib.h>

namespace ignova {
namespace {

// The thread that runs the program; set when the handlers are installed.
std::thread::id& MainThread() {
  static std::thread::id id;
  return id;
}

bool OnTheMainThread() { return std::this_thread::get_id() == MainThread(); }

// Set once the main thread has begun the close for the lost display.
std::atomic<bool> g_displayCloseBegun{false};

// The close that the user can no longer ask for, without touching a window, and then the end of the
// process with status 0, before the platform (or the display library) ends it with status 1 on its own.
// On the main thread only.
[[noreturn]] void CloseForTheLostDisplayAndEnd() {
  g_displayCloseBegun = true;
  CloseAppWithoutDisplay();
  std::fflush(nullptr);
  TerminateProgram(EXIT_SUCCESS);
}

// The platform ends the process itself when the display connection breaks; should an exit come first
// on the main thread, the close that has not run (or the rest of one that was under way) runs then.
extern "C" void CloseOnTheWayOut() {
  if (OnTheMainThread()) CloseAppWithoutDisplay();
}

QtMessageHandler& PreviousMessageHandler() {
  static QtMessageHandler previous = nullptr;
  return previous;
}

// The X11 platform writes this warning and then calls exit() at once. By the time exit() runs its
// handlers, the program-wide data made after CloseUnattendedWhenAsked are already destroyed: the close
// must run here, while everything still lives, and the process ends here too.
bool DisplayConnectionBroke(QtMsgType type, const QString& message) {
  return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void CloseWhenTheDisplayConnectionBreaks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (PreviousMessageHandler() != nullptr) PreviousMessageHandler()(type, context, message);
  if (OnTheMainThread() && DisplayConnectionBroke(type, message)) CloseForTheLostDisplayAndEnd();
}

XIOErrorHandler& PlatformIOErrorHandler() {
  static XIOErrorHandler previous = nullptr;
  return previous;
}

// The display library calls this when the connection is gone and ends the process when it returns (the
// platform's own handler ends it at once). On the main thread the close runs here. Another thread that
// meets the broken connection waits while the main thread notices it too and closes: the close is begun
// within moments, as the platform's event reader wakes the main thread, and the process ends with it.
// Meanwhile it lets go of the display lock the library holds for it here, so that a call of the main
// thread into the library meets the broken connection instead of waiting for this thread. Should the
// main thread not begin the close (it waits for this very thread), the platform's handler ends the
// process after a while, as before.
int CloseOnTheDisplayLibrarysFatalError(Display* display) {
  if (OnTheMainThread()) CloseForTheLostDisplayAndEnd();
  XUnlockDisplay(display);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_displayCloseBegun || std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XLockDisplay(display);
  if (PlatformIOErrorHandler() != nullptr) return PlatformIOErrorHandler()(display);
  return 0;
}

}  // namespace

void CloseUnattendedWhenAsked(QGuiApplication& app) {
  MainThread() = std::this_thread::get_id();
  CloseOnTerminationSignals([] { CloseAppUnattended(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) { CloseAppUnattended(); });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
    if (!ProgramClosing()) CloseAppUnattended();
  });
  PreviousMessageHandler() = qInstallMessageHandler(CloseWhenTheDisplayConnectionBreaks);
  // The X11 platform opened its display connection with the application object and gave the display
  // library its handler then, which ends the process; this one takes its place.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    PlatformIOErrorHandler() = XSetIOErrorHandler(CloseOnTheDisplayLibrarysFatalError);
  }
  std::atexit(CloseOnTheWayOut);
}

}  // namespace ignova
