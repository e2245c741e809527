// The engine object: one instance made on first use, its properties, its timer and its tick.
#include "engine/messen.h"

#include "engine/engine_hooks.h"
#include "engine/engine_test_setup.h"
#include "engine/engine_wiring.h"
#include "platform/norn/demo_source.h"
#include "platform/norn/norn_factory.h"
#include "shell/main_commands.h"
#include "shell/timer_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ignova {

// The data-server object as the result output would hand it over.
class SamplehubData {
 public:
  // The id tells the two objects of the Samplehub test apart once the first has been given away.
  explicit SamplehubData(int id) : id(id) {}
  int id;
};

namespace {

class Engine : public ::testing::Test {
 protected:
  // Releasing the engine does not reset the hooks or the program-wide state, which live outside
  // the instance, so all three are put back separately before each test.
  void SetUp() override {
    ReleaseMessen();
    MessenHooks() = EngineHooks{};
    EngineState() = EngineProgramState{};
  }
  void TearDown() override {
    ReleaseMessen();
    MessenHooks() = EngineHooks{};
    EngineState() = EngineProgramState{};
    // The factory and the hooks may capture locals of the test body by reference. Those are gone
    // by now, so none of these functions may stay installed for the next test.
    SetNornDriverFactory({});
  }
};

TEST_F(Engine, CreatedOnFirstUseWithItsTimerOffAt40Milliseconds) {
  // Has to be asked before the first Messen(), since that call makes the instance. MessenExists
  // only looks and creates nothing.
  EXPECT_FALSE(MessenExists());
  ClsMessen& engine = Messen();
  EXPECT_TRUE(MessenExists());
  EXPECT_EQ(&engine, &Messen());
  EXPECT_FALSE(engine.TimeControl().TimerEnabled());
  EXPECT_EQ(engine.TimeControl().Intervall(), 40);
  EXPECT_FALSE(engine.RemoteStarted);
  EXPECT_FALSE(engine.JobsBusy);
  EXPECT_FALSE(engine.TransferToCOMPort());
  EXPECT_FALSE(engine.DriverCreated());
}

TEST_F(Engine, AReleaseGivesAFreshInstanceAndKeepsTheProgramWideState) {
  Messen().SetScopeOn(true);
  Messen().StopRequest = true;
  Messen().SetTransferToCOMPort(true);
  ReleaseMessen();
  EXPECT_FALSE(MessenExists());
  // This Messen() makes the second instance. The scope flag is still true because it is kept
  // outside the engine, while the stop request and the COM port setting start again at false.
  EXPECT_TRUE(Messen().ScopeOn());
  EXPECT_FALSE(Messen().StopRequest);
  EXPECT_FALSE(Messen().TransferToCOMPort());
  ReleaseMessen();
  ReleaseMessen();  // releasing none does nothing
}

TEST_F(Engine, SamplehubKeepsOnlyTheLastObject) {
  auto first = std::make_shared<SamplehubData>(1);
  std::weak_ptr<SamplehubData> firstWeak = first;
  // The move leaves the engine as the only owner. Had the test kept its own reference, the weak
  // pointer could not expire when the second object replaces the first.
  Messen().SetSamplehub(std::move(first));
  Messen().SetSamplehub(std::make_shared<SamplehubData>(2));
  EXPECT_TRUE(firstWeak.expired());
  ASSERT_NE(Messen().Samplehub(), nullptr);
  EXPECT_EQ(Messen().Samplehub()->id, 2);
}

TEST_F(Engine, DriverAndFilterAreCreatedOnFirstUse) {
  int created = 0;
  SetNornDriverFactory([&created] {
    ++created;
    return std::make_unique<DemoSource>();
  });
  ClsMessen& engine = Messen();
  // Making the engine must not make the driver: the count stays 0 until Driver() is called, and
  // the second Driver() call returns the same object without asking the factory again.
  EXPECT_EQ(created, 0);
  NornDriver& driver = engine.Driver();
  EXPECT_EQ(&driver, &engine.Driver());
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(engine.DriverCreated());
  EXPECT_EQ(&engine.SignalFilter(), &engine.SignalFilter());
}

TEST_F(Engine, ATickRunsAQueuedJobInsteadOfTheAcquisition) {
  // The first tick sees a count of 2, calls doStackJobs once and skips the acquisition. That call
  // sets the count to 0, so the second tick goes to doJobs. The tick makes one choice and does not
  // go on to acquire after a job.
  int queue = 2;
  int stackRuns = 0;
  int acquisitions = 0;
  MessenHooks().callStackCount = [&queue] { return queue; };
  MessenHooks().doStackJobs = [&] {
    ++stackRuns;
    queue = 0;  // the queue runs its oldest job and empties itself
  };
  MessenHooks().doJobs = [&acquisitions](ClsMessen&) { ++acquisitions; };

  Messen().TimeControl_OnTime();
  EXPECT_EQ(stackRuns, 1);
  EXPECT_EQ(acquisitions, 0);
  Messen().TimeControl_OnTime();
  EXPECT_EQ(stackRuns, 1);
  EXPECT_EQ(acquisitions, 1);
}

TEST_F(Engine, JobsBusyIsTrueOnlyDuringTheAcquisition) {
  std::vector<bool> seen;
  // The flag is sampled inside the hook, since it is false again by the time the tick returns.
  MessenHooks().doJobs = [&seen](ClsMessen& engine) { seen.push_back(engine.JobsBusy); };
  EXPECT_FALSE(Messen().JobsBusy);
  Messen().TimeControl_OnTime();
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_FALSE(Messen().JobsBusy);

  // The flag must also fall when the acquisition throws. The error does not leave the tick: it
  // ends in one message, which the scripted prompt answers with Ignore.
  MessenHooks().doJobs = [](ClsMessen&) { throw Error(err::kOverflow, "Overflow"); };
  test::ScriptedPrompts prompts({MsgIgnore});
  Messen().TimeControl_OnTime();
  EXPECT_FALSE(Messen().JobsBusy);
  EXPECT_EQ(prompts.ui().messages.size(), 1U);
}

TEST_F(Engine, ATickNeverReentersItself) {
  int acquisitions = 0;
  MessenHooks().doJobs = [&acquisitions](ClsMessen& engine) {
    ++acquisitions;
    // Without a guard this call would recurse without end. The inner tick has to return without
    // clearing the outer tick's mark, which is why InTick is still true right after it.
    engine.TimeControl_OnTime();  // a tick arriving while window messages run inside DoJobs
    EXPECT_TRUE(engine.InTick());
  };
  Messen().TimeControl_OnTime();
  EXPECT_EQ(acquisitions, 1);
  EXPECT_FALSE(Messen().InTick());
}

TEST_F(Engine, AReleaseDuringItsOwnTickEndsTheTickSafely) {
  std::weak_ptr<ClsMessen> watched;
  MessenHooks().doJobs = [&watched](ClsMessen& engine) {
    watched = engine.weak_from_this();
    // Messen() hands out a plain reference, so the caller keeps nothing alive. The tick itself
    // must hold an owner of the engine until it ends; otherwise the write to IdleTime below would
    // touch a destroyed object.
    ReleaseMessen();  // the program's close, run from a window message inside the tick
    EXPECT_FALSE(watched.expired());
    engine.IdleTime = 5;  // the engine is still usable until the tick ends
  };
  Messen().TimeControl_OnTime();
  EXPECT_TRUE(watched.expired());
  EXPECT_FALSE(MessenExists());
}

TEST_F(Engine, TheTimerDrivesTheTickOnceStarted) {
  int acquisitions = 0;
  MessenHooks().doJobs = [&acquisitions](ClsMessen&) { ++acquisitions; };
  Messen();
  QEventLoop loop;
  // 150 ms is more than three intervals of 40 ms, long enough for a timer that was wrongly running
  // to show itself.
  QTimer::singleShot(150, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(acquisitions, 0) << "the timer is off until a run starts";

  Messen().TimeControl().StartTimer();
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  // Some seven ticks fit into 300 ms, but a loaded machine may deliver fewer, so the test asks
  // only for at least one.
  EXPECT_GT(acquisitions, 0);
  ReleaseMessen();
  const int atRelease = acquisitions;
  QTimer::singleShot(150, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(acquisitions, atRelease) << "a released engine ticks no more";
}

TEST_F(Engine, RunOperationsGoThroughTheirHooks) {
  std::vector<std::string> calls;
  // A start without an argument arrives as an empty Variant, which the hook writes down as
  // "scope"; a given mode passes through as its text.
  MessenHooks().startScope = [&calls](ClsMessen&, const Variant& mode) {
    calls.push_back("start " + (mode.IsEmpty() ? std::string("scope") : mode.ToText()));
  };
  MessenHooks().stopScope = [&calls](ClsMessen&, int16_t mode) { calls.push_back("stop " + std::to_string(mode)); };
  MessenHooks().changeToStream = [&calls](ClsMessen&) { calls.push_back("stream"); };
  Messen().StartScope();
  Messen().StartScope(Variant("RecordSimulationData"));
  Messen().StopScope(2);
  Messen().ChangeToStream();
  EXPECT_EQ(calls, (std::vector<std::string>{"start scope", "start RecordSimulationData", "stop 2", "stream"}));
}

TEST_F(Engine, ResetRunWarningsLetsTheRunsMessagesComeAgain) {
  Messen().Run().MaxRiseWarned = true;
  Messen().Run().Kernel.zeroPointReported = true;
  Messen().ResetRunWarnings();
  EXPECT_FALSE(Messen().Run().MaxRiseWarned);
  EXPECT_FALSE(Messen().Run().Kernel.zeroPointReported);
}

TEST_F(Engine, TheKernelOnTheProgramWideBufferAndMeasureDataOK) {
  test::ApplySetup(test::EngineSetup{});
  EngineState().MeasureDataOK = false;
  // The curve -|t| carries its own position: the -30.0 checked in the first sample of record 1
  // shows that this sample was taken 30 away from the peak at t = 0.
  const Array2D block = test::MakeBlock(test::ChannelOffsets(), [](int, double t) { return -std::fabs(t); });
  const KernelResult r = Messen().Phasenversatz(block, Array2D(), 1, 2000.0F, 1);
  EXPECT_TRUE(r.good);
  EXPECT_TRUE(r.syncChecked);  // SynCheckNever is off in the program settings
  EXPECT_TRUE(EngineState().MeasureDataOK);
  EXPECT_DOUBLE_EQ(Cycles()[1].Curves(0, 0), -30.0);

  // The last argument picks the record of the buffer. An index beyond it is reported through the
  // result's good flag, not by an exception.
  EXPECT_FALSE(Messen().Phasenversatz(block, Array2D(), 1, 2000.0F, 99).good);
}

TEST_F(Engine, ConnectedToTheShellsCommands) {
  ConnectEngineToShell();
  MainCommands().requestStop();
  EXPECT_TRUE(Messen().StopRequest);
  EXPECT_FALSE(MainCommands().scopeOn());
  Messen().SetScopeOn(true);
  EXPECT_TRUE(MainCommands().scopeOn());
  Variant started;
  // Set after the connection was made and still reached, so the shell's command looks up the
  // engine's hook when it is called, not when it is connected.
  MessenHooks().startScope = [&started](ClsMessen&, const Variant& mode) { started = mode; };
  MainCommands().startScope(int16_t{2});
  EXPECT_EQ(started.ToDouble(), 2);
  // The fixture's TearDown does not cover the shell's commands, so this test has to put them back
  // itself.
  MainCommands() = MainCommandHooks{};
}

}  // namespace
}  // namespace ignova
