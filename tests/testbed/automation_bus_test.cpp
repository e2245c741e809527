// The automation objects on a private session bus (the tests run under dbus-run-session): a second
// connection plays the client, as an outside program would.
#include "testbed/automation/automation_bus.h"

#include "engine/messen.h"
#include "params/parameter_records.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "support/params_data_reset.h"
#include "support/private_session_bus.h"
#include "support/temp_program_folder.h"
#include "testbed/automation/automation_objects.h"
#include "testbed/cls_phost.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

const bool kOnPrivateBus = RestartOnPrivateSessionBus();

constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

class AutomationBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kOnPrivateBus);
    ResetParameterSetData();
    Program().ProgramFolder = folder.path();
    Program().ProgIni = folder / "Ignova.ini";
    Settings().DataPath = folder / "Data";
    MessParameter().ScopeBuffer = 100;
    QString error;
    ASSERT_TRUE(PublishAutomation(&error)) << error.toStdString();
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client%1").arg(++clients)));
    ASSERT_TRUE(client->isConnected());
  }
  void TearDown() override {
    Disconnect();
    WithdrawAutomation();
    Messen().SetScopeOn(false);
    ReleasePHost();
    ResetParameterSetData();
  }
  void Disconnect() {
    if (!client) return;
    const QString name = client->name();
    client.reset();
    QDBusConnection::disconnectFromBus(name);
  }

  // Calls as the client and lets the program serve the call meanwhile.
  QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                    const QList<QVariant>& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(kAutomationService, path, interface, method);
    m.setArguments(args);
    QDBusPendingCallWatcher watcher(client->asyncCall(m, 20000));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) loop.exec();
    return watcher.reply();
  }
  QVariant Get(const QString& path, const QString& interface, const QString& property) {
    const QDBusMessage r = Call(path, kProperties, "Get", {interface, property});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusVariant>().variant();
  }
  QDBusMessage Set(const QString& path, const QString& interface, const QString& property, const QVariant& v) {
    return Call(path, kProperties, "Set", {interface, property, QVariant::fromValue(QDBusVariant(v))});
  }
  QString CreateRemote() {
    const QDBusMessage r = Call("/", "Ignova.Automation", "CreateClsRemote");
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusObjectPath>().path();
  }

  static inline int clients = 0;
  TempProgramFolder folder;
  std::unique_ptr<QDBusConnection> client;
};

TEST_F(AutomationBusTest, IntrospectionShowsTheMembersWithTheirTypes) {
  const QString path = CreateRemote();
  EXPECT_EQ(path, "/ClsRemote/1");
  const QString xml = Call(path, "org.freedesktop.DBus.Introspectable", "Introspect").arguments().value(0).toString();
  for (const char* part :
       {"<interface name=\"Ignova.ClsRemote\">", "<property name=\"MessArt\" type=\"n\" access=\"readwrite\"/>",
        "<property name=\"Zyklenzahl\" type=\"i\" access=\"readwrite\"/>", "<method name=\"StopScope\">",
        "<arg name=\"SamplehubHost\" type=\"s\" direction=\"in\"/>", "<signal name=\"ErrorOccurred\">",
        "value=\"NoError=0,NoAnswer=1,NotInScope=2,Undefined=100\"",
        "value=\"NotDefined=0,NoPhases=1,KnockLimitExceeded=2\""}) {
    EXPECT_TRUE(xml.contains(part)) << part << "\n" << xml.toStdString();
  }
  const QString host = Call("/PHost", "org.freedesktop.DBus.Introspectable", "Introspect").arguments().value(0).toString();
  for (const char* part : {"<interface name=\"Ignova.ClsPHost\">", "name=\"TransferList\" type=\"as\"",
                           "<method name=\"AnswerRequest\">", "<method name=\"GetAverageNumber\">"}) {
    EXPECT_TRUE(host.contains(part)) << part << "\n" << host.toStdString();
  }
}

TEST_F(AutomationBusTest, DefaultsOfANewRemoteObject) {
  const QString path = CreateRemote();
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "filename").toString().toStdString(),
            (Settings().DataPath / "RemoteFile.cad").string());
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "MessArt").toInt(), 1);
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "Zyklenzahl").toInt(), -1);
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "Updateintervall").toInt(), 100);
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "ISAlive").toBool(), false);
}

TEST_F(AutomationBusTest, TheCycleCountChangesTheBufferOnlyWithinItsRange) {
  const QString path = CreateRemote();
  const struct {
    int32_t cycles;
    int16_t buffer;
  } cases[] = {{-1, 100}, {1, 100}, {40000, 100}, {50, 50}};
  for (const auto& c : cases) {
    MessParameter().ScopeBuffer = 100;
    Messen().SetScopeOn(false);
    ASSERT_EQ(Set(path, "Ignova.ClsRemote", "Zyklenzahl", QVariant::fromValue<int>(c.cycles)).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QVariant::fromValue<short>(0)).type(), QDBusMessage::ReplyMessage);
    Call(path, "Ignova.ClsRemote", "StartScope");
    EXPECT_EQ(MessParameter().ScopeBuffer, c.buffer) << c.cycles;
  }
}

TEST_F(AutomationBusTest, ArgumentsOfAWrongTypeAreRefused) {
  const QString path = CreateRemote();
  EXPECT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QString("two")).type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(Get(path, "Ignova.ClsRemote", "MessArt").toInt(), 1);
  EXPECT_EQ(Call(path, "Ignova.ClsRemote", "StopScope", {QString("x")}).type(), QDBusMessage::ErrorMessage);
}

TEST_F(AutomationBusTest, AFailureReachesTheCallerAsAnErrorReplyWithItsText) {
  folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nPort=/no/such/port\r\n");
  const QDBusMessage r = Call("/PHost", "Ignova.ClsPHost", "Init");
  ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(r.errorName(), kAutomationError);
  EXPECT_TRUE(r.errorMessage().contains("/no/such/port")) << r.errorMessage().toStdString();
  EXPECT_FALSE(Get("/PHost", "Ignova.ClsPHost", "Started").toBool());
  const QDBusMessage released = Call("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath("/PHost"))});
  EXPECT_EQ(released.type(), QDBusMessage::ErrorMessage);  // the program's own link is not the client's
}

TEST_F(AutomationBusTest, HostLinkMembersAct) {
  const QString path = Call("/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
  EXPECT_EQ(path, "/ClsPHost/1");
  ASSERT_EQ(Set(path, "Ignova.ClsPHost", "TransferList", QStringList{"N01,A,1,00", "N01,B,2,00"}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Get(path, "Ignova.ClsPHost", "TransferList").toStringList(), (QStringList{"N01,A,1,00", "N01,B,2,00"}));
  EXPECT_TRUE(PHost().TransferList.empty());  // an object of its own, not the program's link
  EXPECT_EQ(Call(path, "Ignova.ClsPHost", "ClearTransferList").arguments().value(0).toBool(), false);
  EXPECT_TRUE(Get(path, "Ignova.ClsPHost", "TransferList").toStringList().isEmpty());
  EXPECT_EQ(Call(path, "Ignova.ClsPHost", "CheckFileNameOk", {QString("ab\tc\r\n")}).arguments().value(0).toBool(), false);
  EXPECT_EQ(Call(path, "Ignova.ClsPHost", "CheckFileNameOk", {QString("abc\r\n")}).arguments().value(0).toBool(), true);
  EXPECT_EQ(Call(path, "Ignova.ClsPHost", "GetAverageNumber").arguments().value(0).toInt(), 100);
}

TEST_F(AutomationBusTest, ObjectsGoWithTheClientButItsRunGoesOn) {
  const QString path = CreateRemote();
  ASSERT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QVariant::fromValue<short>(0)).type(), QDBusMessage::ReplyMessage);
  Messen().SetScopeOn(true);  // the run the client started
  ASSERT_EQ(AutomationObjectCount(), 1u);
  Disconnect();
  // The bus tells the program that the client left.
  QElapsedTimer waited;
  waited.start();
  while (AutomationObjectCount() != 0 && waited.elapsed() < 10000) {
    QEventLoop wait;
    QTimer::singleShot(10, &wait, &QEventLoop::quit);
    wait.exec();
  }
  EXPECT_EQ(AutomationObjectCount(), 0u);
  EXPECT_TRUE(Messen().ScopeOn());
}

TEST_F(AutomationBusTest, ReleasingAnObjectTakesItOffTheBus) {
  const QString path = CreateRemote();
  EXPECT_EQ(Call("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(path))}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(path, kProperties, "Get", {"Ignova.ClsRemote", "MessArt"}).type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(Call("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(path))}).type(),
            QDBusMessage::ErrorMessage);
}

}  // namespace
}  // namespace ignova::test
