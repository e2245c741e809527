// The real ignova on a private session bus, with its host link on a pseudo-terminal pair: an automation
// client creates objects, starts a run and leaves; telegrams handed to the program's link are answered on
// the serial line.
#include "params/new_parameter_set.h"
#include "params/save_data.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/private_session_bus.h"
#include "host_link_set_up.h"
#include "support/program_copy.h"
#include "testbed/host_link_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fstream>

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

// Checks the program's D-Bus service from outside: what it replies, what it refuses, and whether
// it keeps running. The tests share a pattern: start a fresh program copy, wait for its log line
// and then for its service name, and act through named connections that stand for separate
// clients. Calls go out blocking through Call, or as pending calls where several have to overlap.
// The flag below is set during static initialisation, before a test body runs, because connections
// made later take the bus address in force by then.
const bool kOnPrivateBus = RestartOnPrivateSessionBus();
constexpr char kService[] = "Ignova.Automation";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

std::string Answer(int host, int timeoutMs = 15000) { return ReadAnswerLine(host, timeoutMs); }

// Holds the test thread until the reply comes or 20 s pass. A failure or timeout comes back as an
// ErrorMessage instead of an exception, so callers look at type(), or unwrap the first argument
// and find an empty path.
QDBusMessage Call(QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& args = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
  m.setArguments(args);
  return bus.call(m, QDBus::Block, 20000);
}

// Standard error is appended to standard output, so a gdbus complaint shows up in the message of
// the failed expectation.
std::string Gdbus(const QStringList& args) {
  QProcess p;
  p.start("gdbus", args);
  p.waitForFinished(20000);
  return p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
}

TEST(AutomationEndToEnd, AClientDrivesTheProgramOverTheSessionBus) {
  // A false flag ends the test here, before it connects to a session bus.
  ASSERT_TRUE(kOnPrivateBus);
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  PtyPair pty;
  ASSERT_TRUE(std::filesystem::exists(pty.b()));
  // Has to come before Start(): the set-up names the pseudo-terminal's a end as the port, while
  // the test talks on the b end.
  ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a()));
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "observer");
  ASSERT_TRUE(observer.isConnected());
  // The log line does not prove that the service name is registered yet, so this polls for up to
  // 300 x 50 ms = 15 s. The assertion after it turns a timeout into a failure.
  for (int i = 0; i < 300 && !observer.interface()->isServiceRegistered(kService); ++i) QThread::msleep(50);
  ASSERT_TRUE(observer.interface()->isServiceRegistered(kService));
  // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK lets a
  // read return at once when nothing has arrived.
  const int host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(host, 0);

  const std::string introspected =
      Gdbus({"introspect", "--session", "--dest", kService, "--object-path", "/PHost"});
  EXPECT_NE(introspected.find("interface Ignova.ClsPHost"), std::string::npos) << introspected;
  // The two spaces after "in" are gdbus's own column padding and have to stay for the text to
  // match.
  EXPECT_NE(introspected.find("HandleRequest(in  s RequestString)"), std::string::npos) << introspected;

  // Declared outside the block because the path is asked for again after the client has left.
  QString path;
  {
    // Qt closes a named connection once the name is dropped and no QDBusConnection handle refers
    // to it. The block ends this handle's life, so that disconnectFromBus below really takes the
    // client off the bus.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client");
    const QDBusMessage created = Call(bus, "/", "Ignova.Automation", "CreateClsRemote");
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    path = created.arguments().value(0).value<QDBusObjectPath>().path();
    // Properties.Get returns its value inside a D-Bus variant, hence the two steps: first the
    // QDBusVariant, then the value it holds.
    const QDBusMessage filename = Call(bus, path, kProperties, "Get", {"Ignova.ClsRemote", "filename"});
    EXPECT_EQ(filename.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString(),
              (copy / "Data" / "RemoteFile.cad").string());
    // The QDBusVariant wrapper makes the value travel as type "v", which the signature of
    // Properties.Set demands; a bare int would go out as "i".
    Call(bus, path, kProperties, "Set", {"Ignova.ClsRemote", "Zyklenzahl", QVariant::fromValue(QDBusVariant(50))});
    // fromValue<short> sends a 16-bit integer inside the variant, where a plain 0 would be a
    // 32-bit one.
    Call(bus, path, kProperties, "Set",
         {"Ignova.ClsRemote", "MessArt", QVariant::fromValue(QDBusVariant(QVariant::fromValue<short>(0)))});
    EXPECT_EQ(Call(bus, path, "Ignova.ClsRemote", "StartScope").type(), QDBusMessage::ReplyMessage);

    // A client's path in a file name is refused, as from the serial line.
    Call(bus, "/PHost", "Ignova.ClsPHost", "HandleRequest", {QString("D01,../x\r\n")});
    // The telegram came in over D-Bus but its answer goes to the serial line. Reading it here also
    // clears the line, so the next read gets the answer to S01.
    EXPECT_EQ(Answer(host), "NAK000005\r\n");
  }

  // The client leaves: its object goes, the run it started goes on (no load under a run).
  QDBusConnection::disconnectFromBus("client");
  // Kept outside the loop so that the check below sees the last reply. The program learns of the
  // departure asynchronously, so another connection asks up to 100 times, 50 ms apart, until the
  // object's path gives an error.
  QDBusMessage gone;
  for (int i = 0; i < 100; ++i) {
    gone = Call(observer, path, kProperties, "Get", {"Ignova.ClsRemote", "MessArt"});
    if (gone.type() == QDBusMessage::ErrorMessage) break;
    QThread::msleep(50);
  }
  EXPECT_EQ(gone.type(), QDBusMessage::ErrorMessage);
  // BSY is the evidence that the run outlived its client: the observer sends the load, since the
  // client's connection is gone.
  Call(observer, "/PHost", "Ignova.ClsPHost", "HandleRequest", {QString("S01,x\r\n")});
  EXPECT_EQ(Answer(host), "BSY      \r\n");
  ::close(host);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

// What a client may send that the program cannot take gets an error reply, and a crowd of waiting calls
// with a release under them leaves the program up: every call gets a reply, none is left to time out.
TEST(AutomationEndToEnd, RefusedValuesAndCrowdedCallsLeaveTheProgramUp) {
  ASSERT_TRUE(kOnPrivateBus);
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  // Connection names are global to the process, and connectToBus returns the existing connection
  // for a name already in use; a name of its own gives this test a new one.
  QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "crowd-observer");
  for (int i = 0; i < 300 && !observer.interface()->isServiceRegistered(kService); ++i) QThread::msleep(50);
  ASSERT_TRUE(observer.interface()->isServiceRegistered(kService));
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "crowd");
    const QString remote =
        Call(bus, "/", "Ignova.Automation", "CreateClsRemote").arguments().value(0).value<QDBusObjectPath>().path();
    // Here host is the D-Bus path of the client's own link object, not a file descriptor as in the
    // test above.
    const QString host =
        Call(bus, "/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_FALSE(remote.isEmpty());
    ASSERT_FALSE(host.isEmpty());
    // Each row is a call with a number out of range: 70000 fits the 32-bit int it is sent as, but
    // no 16-bit integer, whose largest value is 65535 even when unsigned.
    const struct {
      QString path;
      QString interface;
      QString method;
      QList<QVariant> args;
    } refused[] = {
        {remote, kProperties, "Set", {"Ignova.ClsRemote", "Updateintervall", QVariant::fromValue(QDBusVariant(70000))}},
        {remote, kProperties, "Set", {"Ignova.ClsRemote", "MessArt", QVariant::fromValue(QDBusVariant(70000))}},
        {"/PHost", "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 70000}},
    };
    for (const auto& c : refused) {
      const QDBusMessage r = Call(bus, c.path, c.interface, c.method, c.args);
      EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.method.toStdString();
      // The name tells the program's own refusal from errors of the bus layer, such as an unknown
      // method or a timeout, which would also be an ErrorMessage.
      EXPECT_EQ(r.errorName(), "Ignova.Error") << r.errorMessage().toStdString();
      ASSERT_EQ(ignova.state(), QProcess::Running) << c.method.toStdString();
    }
    // The calls are all sent before the first is waited for, so they pile up in the program.
    // Thirty waits of 2 s served one after another would take 60 s, far beyond the 20 s limit on
    // each call.
    std::vector<QDBusPendingCall> waits;
    for (int i = 0; i < 30; ++i) {
      QDBusMessage m = QDBusMessage::createMethodCall(kService, host, "Ignova.ClsPHost", "AnswerRequest");
      m.setArguments({"ACK", "NXT", 2000});
      waits.push_back(bus.asyncCall(m, 20000));
    }
    // Sent on the same connection as the waits; D-Bus keeps one sender's messages in order, so the
    // release arrives behind them and removes the object they were addressed to.
    QDBusMessage release = QDBusMessage::createMethodCall(kService, "/", "Ignova.Automation", "Release");
    release.setArguments({QVariant::fromValue(QDBusObjectPath(host))});
    waits.push_back(bus.asyncCall(release, 20000));
    for (QDBusPendingCall& wait : waits) {
      wait.waitForFinished();
      // Errors other than NoReply pass, because a wait whose object is released may end in one;
      // NoReply is what the client's own timeout produces.
      EXPECT_NE(wait.reply().errorName(), "org.freedesktop.DBus.Error.NoReply");
    }
  }
  QDBusConnection::disconnectFromBus("crowd");
  // The value of Started does not matter here, just that a client outside the crowd still gets a
  // normal reply.
  EXPECT_EQ(Call(observer, "/PHost", kProperties, "Get", {"Ignova.ClsPHost", "Started"}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

// Two clients wait 20 s each for their hosts, the second from 10 s into the first: the second wait holds
// the first, so it ends with the first call's deadline, and both calls reply before the bus gives up
// (25 s). An idle client's plain calls are served all along and afterwards.
TEST(AutomationEndToEnd, NestedWaitsOfTwoClientsBothReplyInTime) {
  ASSERT_TRUE(kOnPrivateBus);
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  QDBusConnection idle = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "idle");
  for (int i = 0; i < 300 && !idle.interface()->isServiceRegistered(kService); ++i) QThread::msleep(50);
  ASSERT_TRUE(idle.interface()->isServiceRegistered(kService));
  {
    // Separate connections have separate unique names on the bus, which is what makes these two
    // clients instead of one.
    QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "first");
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "second");
    const QString firstLink =
        Call(first, "/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
    const QString secondLink =
        Call(second, "/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_FALSE(firstLink.isEmpty());
    ASSERT_FALSE(secondLink.isEmpty());
    // Returns at once with the pending call. The client's limit of 25 s leaves 5 s beyond the 20 s
    // wait for the TIMEOUT reply to arrive.
    const auto wait = [](QDBusConnection& bus, const QString& path) {
      QDBusMessage m = QDBusMessage::createMethodCall(kService, path, "Ignova.ClsPHost", "AnswerRequest");
      m.setArguments({"ACK", "NXT", 20000});
      return bus.asyncCall(m, 25000);
    };
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall outer = wait(first, firstLink);
    QThread::msleep(10000);
    // Sent about 10 s after the outer call, whose deadline is at 20 s. Left to its own 20 s this
    // wait would last until about 30 s and miss the limit checked below.
    QDBusPendingCall inner = wait(second, secondLink);
    // These blocking calls run while both waits are open; counting the replies lets the loop
    // finish and report how many were served.
    int served = 0;
    for (int i = 0; i < 20; ++i) {
      const QDBusMessage r = Call(idle, "/PHost", "Ignova.ClsPHost", "GetAverageNumber");
      served += r.type() == QDBusMessage::ReplyMessage ? 1 : 0;
    }
    EXPECT_EQ(served, 20);
    inner.waitForFinished();
    outer.waitForFinished();
    // Read after both waits have finished, so it is the time of the later reply, whichever call
    // that was.
    const qint64 bothReplied = clock.elapsed();
    ASSERT_EQ(outer.reply().type(), QDBusMessage::ReplyMessage) << outer.reply().errorName().toStdString();
    ASSERT_EQ(inner.reply().type(), QDBusMessage::ReplyMessage) << inner.reply().errorName().toStdString();
    // An expired wait is a normal reply carrying the text TIMEOUT, not a D-Bus error, so the reply
    // types are asserted first.
    EXPECT_EQ(outer.reply().arguments().value(0).toString(), "TIMEOUT");
    EXPECT_EQ(inner.reply().arguments().value(0).toString(), "TIMEOUT");
    EXPECT_LT(bothReplied, 25000);
  }
  QDBusConnection::disconnectFromBus("first");
  QDBusConnection::disconnectFromBus("second");
  for (int i = 0; i < 50; ++i) {
    const QDBusMessage r = Call(idle, "/PHost", "Ignova.ClsPHost", "GetAverageNumber");
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
  }
  EXPECT_EQ(ignova.state(), QProcess::Running);
  QDBusConnection::disconnectFromBus("idle");
}

// One client's run left measured cycles unsaved when another client's Init runs the start-up again: the
// start-up's "not yet stored" question asks nobody (a box would hold the call until the bus gave up); the
// cycles go to a new data file and the call replies.
TEST(AutomationEndToEnd, AnInitOverUnsavedCyclesKeepsThemAndReplies) {
  ASSERT_TRUE(kOnPrivateBus);
  ProgramCopy copy(IGNOVA_EXECUTABLE);
  QProcess& ignova = copy.Start();
  ASSERT_TRUE(copy.WaitForLog("program start")) << ignova.readAllStandardError().toStdString();
  QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "init-observer");
  for (int i = 0; i < 300 && !observer.interface()->isServiceRegistered(kService); ++i) QThread::msleep(50);
  ASSERT_TRUE(observer.interface()->isServiceRegistered(kService));
  {
    QDBusConnection measuring = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "measuring");
    QDBusConnection starting = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "starting");
    const auto create = [](QDBusConnection& bus) {
      const QDBusMessage created = Call(bus, "/", "Ignova.Automation", "CreateClsRemote");
      return created.arguments().value(0).value<QDBusObjectPath>().path();
    };
    const QString run = create(measuring);
    const QString init = create(starting);
    ASSERT_FALSE(run.isEmpty());
    Call(measuring, run, kProperties, "Set",
         {"Ignova.ClsRemote", "MessArt", QVariant::fromValue(QDBusVariant(QVariant::fromValue<short>(0)))});
    ASSERT_EQ(Call(measuring, run, "Ignova.ClsRemote", "StartScope").type(), QDBusMessage::ReplyMessage);
    // Without this pause there might be no cycles to rescue, and the checks for the log line and
    // the data file would have nothing to find.
    QThread::msleep(1500);  // the demo records cycles meanwhile
    ASSERT_EQ(Call(measuring, run, "Ignova.ClsRemote", "StopScope", {QVariant::fromValue<short>(0)}).type(),
              QDBusMessage::ReplyMessage);

    // Built by hand because Call gives up after 20 s, while this call is allowed the full 25 s.
    QDBusMessage m = QDBusMessage::createMethodCall(kService, init, "Ignova.ClsRemote", "Init");
    m.setArguments({QString()});
    const QDBusMessage r = starting.call(m, QDBus::Block, 25000);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage)
        << r.errorName().toStdString() << " " << r.errorMessage().toStdString();
  }
  EXPECT_TRUE(copy.WaitForLog("Unsaved measured data saved to", 1, 5000));
  bool kept = false;
  // Searches the whole program copy, so the test does not depend on the folder. rfind(..., 0) == 0
  // is a prefix test: "Unsaved measurement 1.cad" matches, "My Unsaved measurement.cad" does not.
  // An empty file does not count as kept.
  for (const auto& e : std::filesystem::recursive_directory_iterator(copy / "")) {
    if (e.path().filename().string().rfind("Unsaved measurement", 0) == 0 && e.path().extension() == ".cad") {
      kept = std::filesystem::file_size(e.path()) > 0;
    }
  }
  EXPECT_TRUE(kept);
  QDBusConnection::disconnectFromBus("measuring");
  QDBusConnection::disconnectFromBus("starting");
  // Asked by a connection that took no part in the run or the Init, after both of those clients
  // have left.
  EXPECT_EQ(Call(observer, "/PHost", "Ignova.ClsPHost", "GetAverageNumber").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(ignova.state(), QProcess::Running);
}

}  // namespace
}  // namespace ignova::test
