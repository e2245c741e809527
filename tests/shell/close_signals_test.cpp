// The termination signals: the first one runs the close from the event loop, never inside the handler;
// a second one ends the process at once. Each case runs in a child process that receives the signals.
#include "shell/close_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ignova {
namespace {

constexpr int kClosed = 42;

// Forks; the child installs the handlers, runs `act` and exits with `kClosed` when the close ran.
int ChildStatus(const std::function<void(bool& closed)>& act) {
  const pid_t child = ::fork();
  if (child == 0) {
    bool closed = false;
    CloseOnTerminationSignals([&closed] { closed = true; });
    act(closed);
    ::_exit(closed ? kClosed : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

void RunEventsUntilClosed(bool& closed) {
  QElapsedTimer timer;
  timer.start();
  while (!closed && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(CloseSignals, EachSignalRunsTheCloseFromTheEventLoop) {
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    const int status = ChildStatus([signalNumber](bool& closed) {
      ::raise(signalNumber);
      if (closed) ::_exit(1);  // the handler itself must not have run the close
      RunEventsUntilClosed(closed);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kClosed);
  }
}

TEST(CloseSignals, ASecondSignalEndsTheProcessAtOnce) {
  for (const bool duringTheClose : {false, true}) {
    SCOPED_TRACE(duringTheClose);
    const int status = ChildStatus([duringTheClose](bool& closed) {
      ::raise(SIGTERM);
      if (duringTheClose) RunEventsUntilClosed(closed);
      ::raise(SIGINT);
      ::_exit(0);  // not reached: the second signal ends the process
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
  }
}

}  // namespace
}  // namespace ignova
