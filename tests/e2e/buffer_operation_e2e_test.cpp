// The real ignova driven by two automation clients on a private session bus (and its host link on a
// pseudo-terminal pair): operations on the cycle buffer that two clients start 50 ms apart never run
// inside each other. Every call gets its reply, no box holds one, and the program stays up.
#include "host_link_set_up.h"
#include "support/private_session_bus.h"
#include "support/program_copy.h"
#include "testbed/host_link_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ignova::test {
namespace {

const bool kOnPrivateBus = RestartOnPrivateSessionBus();
constexpr char kService[] = "Ignova.Automation";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
constexpr char kRemote[] = "Ignova.ClsRemote";
constexpr char kHost[] = "Ignova.ClsPHost";

QDBusMessage MethodCall(const QString& path, const QString& interface, const QString& method,
                        const QList<QVariant>& args = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
  m.setArguments(args);
  return m;
}

// One operation as a client sends it.
struct Operation {
  const char* name;
  const char* interface;
  const char* method;
  QList<QVariant> args;
};

const Operation kStartScope{"StartScope", kRemote, "StartScope", {}};
const Operation kStopScope0{"StopScope(0)", kRemote, "StopScope", {QVariant::fromValue<short>(0)}};
const Operation kStopScope2{"StopScope(2)", kRemote, "StopScope", {QVariant::fromValue<short>(2)}};
const Operation kLoad{"S01", kHost, "HandleRequest", {QString("S01,none\r\n")}};
const Operation kName{"D01", kHost, "HandleRequest", {QString("D01,pair\r\n")}};
const Operation kSave{"D03", kHost, "HandleRequest", {QString("D03\r\n")}};
const Operation kRecalculate{"CLC", kHost, "HandleRequest", {QString("CLC\r\n")}};

class TwoClients : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kOnPrivateBus);
    ASSERT_TRUE(std::filesystem::exists(pty.b()));
    ASSERT_TRUE(PrepareHostLinkSetUp(copy, "SeriellControl=1\r\n", pty.a()));
    ignova = &copy.Start();
    ASSERT_TRUE(copy.WaitForLog("program start")) << ignova->readAllStandardError().toStdString();
    a = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client-a");
    b = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "client-b");
    for (int i = 0; i < 300 && !a.interface()->isServiceRegistered(kService); ++i) QThread::msleep(50);
    ASSERT_TRUE(a.interface()->isServiceRegistered(kService));
    host = ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(host, 0);
    remoteA = Create(a);
    remoteB = Create(b);
    for (const auto& [bus, path] : {std::pair{&a, remoteA}, std::pair{&b, remoteB}}) {
      Set(*bus, path, "MessArt", QVariant::fromValue<short>(0));
    }
  }
  void TearDown() override {
    if (host >= 0) ::close(host);
    QDBusConnection::disconnectFromBus("client-a");
    QDBusConnection::disconnectFromBus("client-b");
  }

  static QString Create(QDBusConnection& bus) {
    const QDBusMessage r = bus.call(MethodCall("/", "Ignova.Automation", "CreateClsRemote"), QDBus::Block, 20000);
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusObjectPath>().path();
  }
  static void Set(QDBusConnection& bus, const QString& path, const char* property, const QVariant& value) {
    const QDBusMessage r = bus.call(
        MethodCall(path, kProperties, "Set", {kRemote, property, QVariant::fromValue(QDBusVariant(value))}),
        QDBus::Block, 20000);
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << property << ": " << r.errorMessage().toStdString();
  }
  QDBusPendingCall Send(QDBusConnection& bus, const QString& remote, const Operation& op) {
    const QString path = QString::fromLatin1(op.interface) == kHost ? QString("/PHost") : remote;
    return bus.asyncCall(MethodCall(path, op.interface, op.method, op.args), 20000);
  }
  QDBusMessage Blocking(QDBusConnection& bus, const QString& remote, const Operation& op) {
    QDBusPendingCall call = Send(bus, remote, op);
    call.waitForFinished();
    return call.reply();
  }
  // Whatever the host link answered meanwhile is read away.
  void DrainHostLine() {
    char buf[512];
    while (::read(host, buf, sizeof buf) > 0) {
    }
  }
  // A run of about a second: the buffer holds cycles that a stop orders and recalculates.
  void RunForASecond() {
    EXPECT_EQ(Blocking(a, remoteA, kStartScope).type(), QDBusMessage::ReplyMessage);
    QThread::msleep(1000);
  }
  void Stopped() { EXPECT_EQ(Blocking(a, remoteA, kStopScope2).type(), QDBusMessage::ReplyMessage); }

  // `first` from client A, `second` from client B 50 ms later: both get a reply in time, and no box
  // or failure holds the program.
  void Pair(const Operation& first, const Operation& second) {
    SCOPED_TRACE(std::string(first.name) + " then " + second.name);
    QDBusPendingCall one = Send(a, remoteA, first);
    QThread::msleep(50);
    QDBusPendingCall two = Send(b, remoteB, second);
    one.waitForFinished();
    two.waitForFinished();
    EXPECT_NE(one.reply().errorName(), "org.freedesktop.DBus.Error.NoReply") << first.name;
    EXPECT_NE(two.reply().errorName(), "org.freedesktop.DBus.Error.NoReply") << second.name;
    for (const QDBusMessage& r : {one.reply(), two.reply()}) {
      if (r.type() == QDBusMessage::ErrorMessage) {
        EXPECT_EQ(r.errorName(), "Ignova.Error") << r.errorMessage().toStdString();
      }
    }
    ASSERT_EQ(ignova->state(), QProcess::Running);
    EXPECT_FALSE(copy.WaitForLog("Program error", 1, 0));
    EXPECT_FALSE(copy.WaitForLog("Subscript out of range", 1, 0));
    DrainHostLine();
  }

  ProgramCopy copy{IGNOVA_EXECUTABLE};
  PtyPair pty;
  QProcess* ignova = nullptr;
  QDBusConnection a{QString()};
  QDBusConnection b{QString()};
  QString remoteA, remoteB;
  int host = -1;
};

// The fault as it was met: A stops its run and at once asks for the stop again; 50 ms later B, with a
// buffer of 5 cycles, starts. B's start and A's second stop come while the first stop orders and
// recalculates the buffer: each is refused or runs after it, never inside it.
TEST_F(TwoClients, AStartDuringAnotherClientsStopNeverRunsInsideIt) {
  Set(b, remoteB, "Zyklenzahl", 5);
  EXPECT_EQ(Blocking(a, remoteA, kStartScope).type(), QDBusMessage::ReplyMessage);
  QThread::msleep(3000);
  QDBusPendingCall stop = Send(a, remoteA, kStopScope0);
  QDBusPendingCall again = Send(a, remoteA, kStopScope0);
  QThread::msleep(50);
  QDBusPendingCall start = Send(b, remoteB, kStartScope);
  for (QDBusPendingCall* call : {&stop, &again, &start}) {
    call->waitForFinished();
    EXPECT_NE(call->reply().errorName(), "org.freedesktop.DBus.Error.NoReply");
    if (call->reply().type() == QDBusMessage::ErrorMessage) {
      EXPECT_EQ(call->reply().errorName(), "Ignova.Error");
      EXPECT_TRUE(call->reply().errorMessage().contains("is running")) << call->reply().errorMessage().toStdString();
    }
  }
  EXPECT_EQ(stop.reply().type(), QDBusMessage::ReplyMessage) << "the first stop itself is never refused";
  ASSERT_EQ(ignova->state(), QProcess::Running);
  EXPECT_FALSE(copy.WaitForLog("Program error", 1, 0));
  EXPECT_FALSE(copy.WaitForLog("Subscript out of range", 1, 0));
  // The program goes on answering.
  EXPECT_EQ(Blocking(a, remoteA, kStopScope2).type(), QDBusMessage::ReplyMessage);
}

// A stop that orders and recalculates, followed 50 ms later by every other kind of call.
TEST_F(TwoClients, EveryCallDuringAStopGetsItsReply) {
  for (const Operation& second : {kStartScope, kStopScope0, kStopScope2, kLoad, kName, kSave, kRecalculate}) {
    std::filesystem::remove(copy / "Data" / "RemoteFile.cad");
    RunForASecond();
    Pair(kStopScope0, second);
    Stopped();
  }
}

// A start, a recalculation and a save by the host, each followed 50 ms later by every other kind.
TEST_F(TwoClients, EveryCallDuringAStartARecalculationOrASaveGetsItsReply) {
  RunForASecond();
  Stopped();
  for (const Operation& first : {kStartScope, kRecalculate, kSave}) {
    for (const Operation& second : {kStartScope, kStopScope0, kStopScope2, kLoad, kSave, kRecalculate}) {
      std::filesystem::remove(copy / "Data" / "RemoteFile.cad");
      Pair(first, second);
      Stopped();
    }
  }
}

}  // namespace
}  // namespace ignova::test
