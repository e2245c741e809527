#include "shell/errors.h"
#include "shell/stopwatch.h"
#include "shell/timer_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <thread>

namespace ignova {
namespace {

// Runs the event loop for `ms` milliseconds, or until `done` holds.
bool RunEvents(int ms, const std::function<bool()>& done = [] { return false; }) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(TimerHost, ANewHostDoesNotTickUntilStarted) {
  frmControls host;
  EXPECT_FALSE(host.TimerEnabled());
  EXPECT_EQ(host.Intervall(), 10);
  int ticks = 0;
  QObject::connect(&host, &frmControls::OnTime, [&ticks] { ++ticks; });
  host.SetIntervall(5);
  RunEvents(60);
  EXPECT_EQ(ticks, 0);
  host.StartTimer();
  EXPECT_TRUE(RunEvents(5000, [&ticks] { return ticks >= 3; }));
}

TEST(TimerHost, StopTimerInsideTheHandlerPreventsTheNextTick) {
  frmControls host;
  int ticks = 0;
  bool handlerFinished = false;
  QObject::connect(&host, &frmControls::OnTime, [&] {
    ++ticks;
    host.StopTimer();
    handlerFinished = true;  // the handler runs to its end
  });
  host.SetIntervall(2);
  host.StartTimer();
  ASSERT_TRUE(RunEvents(5000, [&ticks] { return ticks >= 1; }));
  RunEvents(60);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(handlerFinished);
  EXPECT_FALSE(host.TimerEnabled());
}

TEST(TimerHost, PeriodZeroGivesNoTicksAndPeriodsOutsideTheRangeFail) {
  frmControls host;
  int ticks = 0;
  QObject::connect(&host, &frmControls::OnTime, [&ticks] { ++ticks; });
  host.SetIntervall(0);
  host.StartTimer();
  RunEvents(40);
  EXPECT_EQ(ticks, 0);
  EXPECT_THROW(host.SetIntervall(-1), Error);
  EXPECT_THROW(host.SetIntervall(65536), Error);
  EXPECT_NO_THROW(host.SetIntervall(65535));
  // A running timer takes the new period.
  host.SetIntervall(3);
  EXPECT_TRUE(RunEvents(5000, [&ticks] { return ticks >= 3; }));
}

TEST(TimerHost, ATickLetsWaitingEventsRunAfterTheHandler) {
  frmControls host;
  std::vector<std::string> order;
  QObject::connect(&host, &frmControls::OnTime, [&] {
    order.push_back("tick");
    host.StopTimer();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&order] { order.push_back("posted"); },
                              Qt::QueuedConnection);
    order.push_back("handler end");
  });
  QObject::connect(&host, &frmControls::OnTime, [&] { order.push_back("after OnTime"); });
  host.SetIntervall(1);
  host.StartTimer();
  QElapsedTimer t;
  t.start();
  while (order.empty() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  // The posted event ran inside the tick, right after OnTime, before control came back here.
  EXPECT_EQ(order, (std::vector<std::string>{"tick", "handler end", "after OnTime", "posted"}));
}

TEST(Stopwatch, RunTimeIsTheSpanMinusTheOverhead) {
  CTimer timer;
  EXPECT_EQ(timer.Frequency, 1'000'000'000);
  timer.Calibrieren();
  EXPECT_GE(timer.Overhead, 0);
  EXPECT_LT(timer.Overhead, 50.0);  // two counter reads (generous for a loaded machine)
  timer.Start();
  timer.Halt();
  EXPECT_LT(std::abs(timer.RunTime()), 50.0);  // close to 0, may be slightly negative

  timer.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timer.Halt();
  EXPECT_GE(timer.RunTime(), 19.0);
  EXPECT_LT(timer.RunTime(), 2000.0);
  const double span = timer.RunTime();
  EXPECT_EQ(timer.RunTime(), span);  // read any number of times

  // Start without Halt: negative (the old Halt lies before the new Start).
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  timer.Start();
  EXPECT_LT(timer.RunTime(), 0);
}

TEST(Stopwatch, TheThreeProgramWideStopwatchesAreDistinct) {
  EXPECT_NE(&CalcTimer(), &RunTimer());
  EXPECT_NE(&RunTimer(), &WaitTimer());
  EXPECT_EQ(&CalcTimer(), &CalcTimer());
}

}  // namespace
}  // namespace ignova
