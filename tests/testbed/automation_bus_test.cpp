// The automation objects on a private session bus (the tests run under dbus-run-session): a second
// connection plays the client, as an outside program would.
#include "testbed/automation/automation_bus.h"

#include "host_link_fixture.h"

#include "engine/engine_hooks.h"
#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/load_data.h"
#include "params/parameter_records.h"
#include "platform/samplehub/samplehub_data.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/collected_messages.h"
#include "support/private_session_bus.h"
#include "support/temp_program_folder.h"
#include "testbed/automation/automation_objects.h"
#include "testbed/cls_phost.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <climits>
#include <functional>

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
    InitDefaultTexts();
    // The run operations are recorded in place of the real ones: what a client asks of the engine shows.
    savedEngineHooks = MessenHooks();
    MessenHooks().startScope = [this](ClsMessen& engine, const Variant& mode) {
      starts.push_back(mode);
      engine.SetScopeOn(true);
    };
    MessenHooks().changeToStream = [this](ClsMessen&) { ++streamSwitches; };
    MessenHooks().stopScope = [this](ClsMessen& engine, int16_t mode) {
      stops.push_back(mode);
      engine.SetScopeOn(false);
    };
    ResetHeadlessControls();
    Controls().SetButtonEnabled("Measure", true);
    QString error;
    ASSERT_TRUE(PublishAutomation(&error)) << error.toStdString();
    client = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client%1").arg(++clients)));
    ASSERT_TRUE(client->isConnected());
  }
  void TearDown() override {
    Disconnect();
    WithdrawAutomation();
    MessenHooks() = savedEngineHooks;
    Messen().SetScopeOn(false);
    Messen().RemoteStarted = false;
    Messen().SetSamplehub(nullptr);
    ResetHeadlessControls();
    ReleasePHost();
    ResetParameterSetData();
  }
  void Disconnect() {
    if (client) Disconnect(client);
  }

  // Calls as the client and lets the program serve the call meanwhile.
  QDBusMessage Call(const QString& path, const QString& interface, const QString& method,
                    const QList<QVariant>& args = {}) {
    return CallAs(*client, path, interface, method, args);
  }
  static QDBusMessage CallAs(QDBusConnection& bus, const QString& path, const QString& interface,
                             const QString& method, const QList<QVariant>& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(kAutomationService, path, interface, method);
    m.setArguments(args);
    QDBusPendingCallWatcher watcher(bus.asyncCall(m, 20000));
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
  QString CreateRemote() { return Create("CreateClsRemote"); }
  QString CreatePHost() { return Create("CreateClsPHost"); }
  QString Create(const char* method) {
    const QDBusMessage r = Call("/", "Ignova.Automation", method);
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusObjectPath>().path();
  }
  // Sends a call as the client without waiting for its reply.
  std::unique_ptr<QDBusPendingCallWatcher> Send(const QString& path, const QString& interface, const QString& method,
                                                const QList<QVariant>& args = {}) {
    return SendAs(*client, path, interface, method, args);
  }
  // The same from `bus`, which gives up on the reply after `timeoutMs` (25 s: the bus's default).
  static std::unique_ptr<QDBusPendingCallWatcher> SendAs(QDBusConnection& bus, const QString& path,
                                                         const QString& interface, const QString& method,
                                                         const QList<QVariant>& args = {}, int timeoutMs = 20000) {
    QDBusMessage m = QDBusMessage::createMethodCall(kAutomationService, path, interface, method);
    m.setArguments(args);
    return std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(m, timeoutMs));
  }
  std::unique_ptr<QDBusPendingCallWatcher> SendRelease(const QString& path) {
    return Send("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(path))});
  }

  // A second client on the same bus, as another program would be.
  std::unique_ptr<QDBusConnection> ConnectOther() {
    auto other = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other%1").arg(++clients)));
    EXPECT_TRUE(other->isConnected());
    return other;
  }
  static void Disconnect(std::unique_ptr<QDBusConnection>& connection) {
    const QString name = connection->name();
    connection.reset();
    QDBusConnection::disconnectFromBus(name);
  }
  // Lets the program serve the bus until `done` or `limitMs` have passed.
  static bool ServeUntil(const std::function<bool()>& done, int limitMs = 10000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs) {
      QEventLoop wait;
      QTimer::singleShot(10, &wait, &QEventLoop::quit);
      wait.exec();
    }
    return done();
  }

  static inline int clients = 0;
  TempProgramFolder folder;
  std::unique_ptr<QDBusConnection> client;
  EngineHooks savedEngineHooks;
  std::vector<Variant> starts;  // the mode of each run start the engine was asked for
  std::vector<int16_t> stops;   // the mode of each run stop
  int streamSwitches = 0;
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
  EXPECT_FALSE(xml.contains("local.")) << xml.toStdString();  // no interface of the shared base
  EXPECT_FALSE(host.contains("local.")) << host.toStdString();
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
  EXPECT_TRUE(ServeUntil([] { return AutomationObjectCount() == 0; }));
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

// A run the client starts: MessArt 1 asks for a stream recording (and takes the "Measure" button), any
// other value for a scope run; the run is marked as remotely started.
TEST_F(AutomationBusTest, StartScopeStartsTheRunKindMessArtAsks) {
  const QString path = CreateRemote();
  const struct {
    int16_t messArt;
    bool stream;
  } cases[] = {{0, false}, {2, false}, {1, true}};
  for (const auto& c : cases) {
    starts.clear();
    Messen().SetScopeOn(false);
    Messen().RemoteStarted = false;
    Controls().SetButtonEnabled("Measure", true);
    ASSERT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QVariant::fromValue<short>(c.messArt)).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(Call(path, "Ignova.ClsRemote", "StartScope").type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(starts.size(), 1u) << c.messArt;
    if (c.stream) {
      EXPECT_EQ(starts[0].NumberOr(-1), 2) << c.messArt;
    } else {
      EXPECT_TRUE(starts[0].IsEmpty()) << c.messArt;
    }
    EXPECT_EQ(Controls().ButtonEnabled("Measure"), !c.stream) << c.messArt;
    EXPECT_TRUE(Messen().RemoteStarted) << c.messArt;
  }
  EXPECT_EQ(streamSwitches, 0);
}

// Under a running scope run only a stream request switches it, and only while the "Measure" button is
// enabled; no second run is started, and the run counts as remotely started either way.
TEST_F(AutomationBusTest, StartScopeDuringAScopeRunSwitchesToStreamOnlyWhenAskedAndAllowed) {
  const QString path = CreateRemote();
  const struct {
    int16_t messArt;
    bool measureEnabled;
    int switches;
  } cases[] = {{1, true, 1}, {1, false, 0}, {0, true, 0}, {2, true, 0}};
  for (const auto& c : cases) {
    streamSwitches = 0;
    Messen().SetScopeOn(true);
    Messen().RemoteStarted = false;
    Controls().SetButtonEnabled("Measure", c.measureEnabled);
    ASSERT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QVariant::fromValue<short>(c.messArt)).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_EQ(Call(path, "Ignova.ClsRemote", "StartScope").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(streamSwitches, c.switches) << c.messArt << " " << c.measureEnabled;
    EXPECT_TRUE(Messen().ScopeOn());
    EXPECT_TRUE(Messen().RemoteStarted) << c.messArt << " " << c.measureEnabled;
  }
  EXPECT_TRUE(starts.empty());
}

class RemoteInitTest : public AutomationBusTest {
 protected:
  void SetUp() override {
    AutomationBusTest::SetUp();
    savedStartup = Startup();
    Startup().LoadAutosave = [this] { ++startUps; };
    auto scripted = std::make_unique<ScriptedUserInterface>();
    user = scripted.get();
    InstallUserInterface(std::move(scripted));
    InstallMessageWindows(&messages);
  }
  void TearDown() override {
    InstallMessageWindows(nullptr);
    Startup() = savedStartup;
    Program().ProgramStarted = false;
    Program().ScopeVisible = true;
    AutomationBusTest::TearDown();
  }
  QDBusMessage Init(const QString& path, const QString& host) {
    return Call(path, "Ignova.ClsRemote", "Init", {host});
  }

  StartupHooks savedStartup;
  int startUps = 0;  // start-ups run: each loads the last set-up once
  ScriptedUserInterface* user = nullptr;
  CollectedMessages messages;
};

TEST_F(RemoteInitTest, InitHandsTheEngineADataServerAndRunsTheStartUpAgain) {
  const QString path = CreateRemote();
  ASSERT_EQ(Set(path, "Ignova.ClsRemote", "ScopeVisible", false).type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(Program().ScopeVisible);

  const QDBusMessage local = Init(path, "   ");
  ASSERT_EQ(local.type(), QDBusMessage::ReplyMessage) << local.errorMessage().toStdString();
  EXPECT_EQ(local.arguments().value(0).toBool(), false);
  ASSERT_NE(Messen().Samplehub(), nullptr);
  EXPECT_TRUE(Messen().Samplehub()->Local());
  EXPECT_EQ(startUps, 1);
  EXPECT_TRUE(Program().ScopeVisible);  // the start-up shows the displays again
  EXPECT_TRUE(Program().ProgramStarted);
  EXPECT_NE(folder.ReadFile("$CPHost.log").find("Clear logfile on start"), std::string::npos);

  ASSERT_EQ(Init(path, " bench-pc ").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Messen().Samplehub()->Host(), " bench-pc ");  // the name as given
  EXPECT_EQ(startUps, 2);
  for (const MsgRequest& m : user->messages) ADD_FAILURE() << "asked: " << m.text;
}

TEST_F(RemoteInitTest, InitDuringARunOnlySaysItRefused) {
  const QString path = CreateRemote();
  Messen().SetSamplehub(std::make_shared<SamplehubData>("bench-pc"));
  const std::shared_ptr<SamplehubData> server = Messen().Samplehub();
  ASSERT_EQ(Set(path, "Ignova.ClsRemote", "ScopeVisible", false).type(), QDBusMessage::ReplyMessage);
  MessParameter().ScopeBuffer = 50;
  Messen().SetScopeOn(true);

  const QDBusMessage r = Init(path, "");
  ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
  EXPECT_EQ(r.arguments().value(0).toBool(), false);
  EXPECT_EQ(messages.lines, (std::vector<std::string>{"ClsRemote Init refused: measurement running"}));
  EXPECT_EQ(Messen().Samplehub(), server);
  EXPECT_EQ(startUps, 0);
  EXPECT_FALSE(Program().ScopeVisible);
  EXPECT_EQ(MessParameter().ScopeBuffer, 50);
  EXPECT_TRUE(Messen().ScopeOn());
}

// Object paths are easy to guess: only the client that created an object may release it. Another
// client's release is an error reply and leaves the object; another client leaving takes only its own.
TEST_F(AutomationBusTest, OnlyTheCreatorReleasesAnObject) {
  for (const char* create : {"CreateClsRemote", "CreateClsPHost"}) {
    const QString path = Call("/", "Ignova.Automation", create).arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_FALSE(path.isEmpty()) << create;
    std::unique_ptr<QDBusConnection> other = ConnectOther();
    const QString others =
        CallAs(*other, "/", "Ignova.Automation", create).arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_EQ(AutomationObjectCount(), 2u) << create;

    const QDBusMessage refused =
        CallAs(*other, "/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(path))});
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage) << create;
    EXPECT_EQ(refused.errorName(), kAutomationError);
    EXPECT_TRUE(refused.errorMessage().contains(path)) << refused.errorMessage().toStdString();
    EXPECT_EQ(Call(path, "org.freedesktop.DBus.Introspectable", "Introspect").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(CallAs(*other, "/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath("/PHost"))}).type(),
              QDBusMessage::ErrorMessage);

    Disconnect(other);
    EXPECT_TRUE(ServeUntil([] { return AutomationObjectCount() == 1; })) << create;
    EXPECT_EQ(Call(others, "org.freedesktop.DBus.Introspectable", "Introspect").type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(Call("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(path))}).type(),
              QDBusMessage::ReplyMessage)
        << create;
    EXPECT_EQ(AutomationObjectCount(), 0u) << create;
  }
}

// A value a property cannot take gets an "Ignova.Error" reply naming the property and the value; the
// property keeps its value and the program goes on serving. Integers of another width are taken when they
// fit.
TEST_F(AutomationBusTest, PropertyValuesOutOfRangeAreRefusedWithAnErrorReply) {
  const QString remote = CreateRemote();
  const QString host = CreatePHost();
  const struct {
    const QString& path;
    const char* interface;
    const char* property;
    QVariant value;
    bool taken;
    const char* shown;  // how the refusal names the value
  } cases[] = {
      {remote, "Ignova.ClsRemote", "Updateintervall", 70000, false, "70000"},
      {remote, "Ignova.ClsRemote", "Updateintervall", -1, false, "-1"},
      {remote, "Ignova.ClsRemote", "Updateintervall", 65535, true, ""},
      {remote, "Ignova.ClsRemote", "Updateintervall", QVariant::fromValue<qlonglong>(1LL << 40), false, "1099511627776"},
      {remote, "Ignova.ClsRemote", "MessArt", 70000, false, "70000"},
      {remote, "Ignova.ClsRemote", "MessArt", -2, true, ""},
      {remote, "Ignova.ClsRemote", "MessType", QVariant::fromValue<qulonglong>(~0ULL), false, "18446744073709551615"},
      {remote, "Ignova.ClsRemote", "Mittelung", -32769, false, "-32769"},
      {remote, "Ignova.ClsRemote", "Zyklenzahl", QVariant::fromValue<qlonglong>(1LL << 33), false, "8589934592"},
      {remote, "Ignova.ClsRemote", "Zyklenzahl", INT_MIN, true, ""},
      {remote, "Ignova.ClsRemote", "ScopeVisible", QString("yes"), false, "yes"},
      {remote, "Ignova.ClsRemote", "ISAlive", 1, false, "1"},
      {remote, "Ignova.ClsRemote", "filename", 5, false, "5"},
      {remote, "Ignova.ClsRemote", "filename", QString(5000, 'x'), true, ""},
      {host, "Ignova.ClsPHost", "TransferList", QString("N01,A,1,00"), false, "N01,A,1,00"},
      {host, "Ignova.ClsPHost", "Started", QString("true"), false, "true"},
      {host, "Ignova.ClsPHost", "LogOn", 2.5, false, "2.5"},
      {host, "", "LogOn", true, true, ""},  // no interface named: the object's own
      // Bytes are named by their numbers, never as the control characters they would be as text.
      {remote, "Ignova.ClsRemote", "ISAlive", QVariant::fromValue<uchar>(7), false, "7"},
      {remote, "Ignova.ClsRemote", "filename", QByteArray("\x01\x02" "A"), false, "[1 2 65]"},
  };
  for (const auto& c : cases) {
    const QVariant before = Get(c.path, c.interface, c.property);
    const QDBusMessage r = Set(c.path, c.interface, c.property, c.value);
    if (c.taken) {
      EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << c.property << " " << r.errorMessage().toStdString();
      continue;
    }
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.property << " " << c.shown;
    EXPECT_EQ(r.errorName(), kAutomationError) << c.property;
    const QString named = QString("%1 = %2 refused: ").arg(c.property, c.shown);
    EXPECT_TRUE(r.errorMessage().startsWith(named)) << r.errorMessage().toStdString();
    EXPECT_EQ(Get(c.path, c.interface, c.property), before) << c.property << " " << c.shown;
  }
  EXPECT_EQ(Call(remote, kProperties, "Set", {"Ignova.ClsRemote", "Updateintervall", QVariant::fromValue(QDBusVariant(70000))})
                .errorMessage(),
            "Updateintervall = 70000 refused: Invalid timer interval 70000");
  // Reading all at once still works, and names that are no property get Qt's own answers.
  const QDBusMessage all = Call(remote, kProperties, "GetAll", {"Ignova.ClsRemote"});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
  EXPECT_EQ(values.value("Updateintervall").toInt(), 65535);
  EXPECT_EQ(values.value("MessArt").toInt(), -2);
  // An interface the object does not have holds no properties of it.
  for (const char* foreign : {"Ignova.ClsPHost", "org.freedesktop.DBus.Introspectable", "No.Such.Interface"}) {
    const QDBusMessage none = Call(remote, kProperties, "GetAll", {foreign});
    ASSERT_EQ(none.type(), QDBusMessage::ReplyMessage) << foreign << " " << none.errorMessage().toStdString();
    EXPECT_TRUE(qdbus_cast<QVariantMap>(none.arguments().value(0)).isEmpty()) << foreign;
  }
  EXPECT_EQ(qdbus_cast<QVariantMap>(Call(host, kProperties, "GetAll", {""}).arguments().value(0)).size(), 3);
  EXPECT_EQ(Set(remote, "Ignova.ClsRemote", "NoSuchProperty", 1).type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(Set(remote, "Ignova.ClsPHost", "LogOn", true).type(), QDBusMessage::ErrorMessage);
}

// Method arguments a member cannot use: every call gets a reply, a refused one an "Ignova.Error" naming
// what was refused, and the program goes on serving.
TEST_F(AutomationBusTest, MethodArgumentsOutOfRangeGetAReplyAndTheProgramGoesOn) {
  const QString remote = CreateRemote();
  const QString host = CreatePHost();
  const QString huge(100000, 'x');
  const struct {
    const QString& path;
    const char* method;
    QList<QVariant> args;
    const char* refusal;  // the start of the error text, or nullptr for a normal reply
  } cases[] = {
      {host, "AnswerRequest", {"ACK", "NXT", kLongestReplyWaitMs + 1}, "AnswerRequest refused: WaitTimeOut_ms 20001 is above the longest wait of 20000 ms"},
      {host, "AnswerRequest", {"ACK", "", INT_MAX}, "AnswerRequest refused: WaitTimeOut_ms"},
      {host, "AnswerRequest", {"ACK", "NXT", INT_MIN}, nullptr},  // the standard wait
      {host, "AnswerRequest", {huge, "", 0}, nullptr},
      {host, "HandleRequest", {huge}, nullptr},
      {host, "HandleRequest", {QString(1000, QChar(3))}, nullptr},
      {host, "CheckFileNameOk", {""}, nullptr},
      {host, "CalcPUMACRC", {huge}, nullptr},
      {host, "CalcPUMACRC", {""}, nullptr},
      {remote, "StopScope", {QVariant::fromValue<short>(-32768)}, nullptr},
      {remote, "StopScope", {QVariant::fromValue<short>(32767)}, nullptr},
  };
  for (const auto& c : cases) {
    const QString interface = c.path.startsWith("/ClsRemote") ? "Ignova.ClsRemote" : "Ignova.ClsPHost";
    const QDBusMessage r = Call(c.path, interface, c.method, c.args);
    if (c.refusal == nullptr) {
      EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << c.method << " " << r.errorMessage().toStdString();
      continue;
    }
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.method;
    EXPECT_EQ(r.errorName(), kAutomationError);
    EXPECT_TRUE(r.errorMessage().startsWith(c.refusal)) << r.errorMessage().toStdString();
  }
  EXPECT_EQ(stops, (std::vector<int16_t>{-32768, 32767}));
  EXPECT_EQ(Call(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", INT_MIN}).arguments().value(0).toString(),
            "TIMEOUT");
  EXPECT_EQ(Get(remote, "Ignova.ClsRemote", "MessArt").toInt(), 1);
}

TEST_F(AutomationBusTest, AClientHoldsAtMostAHundredObjects) {
  std::vector<QString> paths;
  for (int i = 0; i < kMostObjectsPerClient; ++i) paths.push_back(Create(i % 2 == 0 ? "CreateClsRemote" : "CreateClsPHost"));
  ASSERT_EQ(AutomationObjectCount(), static_cast<size_t>(kMostObjectsPerClient));
  for (const char* create : {"CreateClsRemote", "CreateClsPHost"}) {
    const QDBusMessage refused = Call("/", "Ignova.Automation", create);
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage) << create;
    EXPECT_EQ(refused.errorName(), kAutomationError);
    EXPECT_EQ(refused.errorMessage(), QString(create) + " refused: a client may hold at most 100 objects");
  }
  // Another client is not held back by this one, and a released object makes room again.
  std::unique_ptr<QDBusConnection> other = ConnectOther();
  EXPECT_EQ(CallAs(*other, "/", "Ignova.Automation", "CreateClsRemote").type(), QDBusMessage::ReplyMessage);
  ASSERT_EQ(Call("/", "Ignova.Automation", "Release", {QVariant::fromValue(QDBusObjectPath(paths.back()))}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call("/", "Ignova.Automation", "CreateClsPHost").type(), QDBusMessage::ReplyMessage);
  Disconnect(other);
}

// Many clients waiting at once: each waiting call lets the next one run inside it. Beyond the nesting
// limit the calls are refused at once instead of nesting until the stack runs out; every call gets a reply.
TEST_F(AutomationBusTest, CallsNestedDeeperThanTheLimitAreRefused) {
  const QString host = CreatePHost();
  constexpr int kCalls = 40;
  std::vector<std::unique_ptr<QDBusPendingCallWatcher>> calls;
  for (int i = 0; i < kCalls; ++i) calls.push_back(Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 3000}));
  ASSERT_TRUE(ServeUntil([&] {
    return std::all_of(calls.begin(), calls.end(), [](const auto& c) { return c->isFinished(); });
  }));
  int timeouts = 0;
  int refused = 0;
  for (const auto& call : calls) {
    const QDBusMessage r = call->reply();
    if (r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toString() == "TIMEOUT") ++timeouts;
    if (r.type() == QDBusMessage::ErrorMessage && r.errorName() == kAutomationError &&
        r.errorMessage() == "AnswerRequest refused: 8 automation calls are already running inside one another") {
      ++refused;
    }
  }
  EXPECT_EQ(timeouts, kDeepestCallNesting);
  EXPECT_EQ(refused, kCalls - kDeepestCallNesting);
  EXPECT_EQ(Get(host, "Ignova.ClsPHost", "Started").toBool(), false);  // still serving
}

// Released while its AnswerRequest waits: the wait ends as usual, and the object is deleted only after
// the call has returned (it used to be deleted inside the wait, which then read freed memory).
TEST_F(AutomationBusTest, AHostLinkReleasedWhileItsAnswerWaitsIsDeletedAfterTheWait) {
  const QString host = CreatePHost();
  const auto wait = Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 1500});
  const auto release = SendRelease(host);
  size_t retiredMeanwhile = 0;
  bool waitEndedFirst = true;
  QObject::connect(release.get(), &QDBusPendingCallWatcher::finished, [&] {
    retiredMeanwhile = RetiredAutomationObjectCount();
    waitEndedFirst = wait->isFinished();
  });
  ASSERT_TRUE(ServeUntil([&] { return wait->isFinished() && release->isFinished(); }));
  EXPECT_EQ(release->reply().type(), QDBusMessage::ReplyMessage) << release->reply().errorMessage().toStdString();
  EXPECT_EQ(wait->reply().arguments().value(0).toString(), "TIMEOUT") << wait->reply().errorMessage().toStdString();
  EXPECT_FALSE(waitEndedFirst);
  EXPECT_EQ(retiredMeanwhile, 1u);
  EXPECT_EQ(AutomationObjectCount(), 0u);
  EXPECT_TRUE(ServeUntil([] { return RetiredAutomationObjectCount() == 0; }));
  EXPECT_EQ(Call(host, kProperties, "Get", {"Ignova.ClsPHost", "Started"}).type(), QDBusMessage::ErrorMessage);
}

// The client leaves while the run it asked for starts, or releases the object while the run stops: the
// object goes off the bus at once but is deleted only after the call has returned.
TEST_F(AutomationBusTest, AnObjectWhoseClientGoesDuringARunStartOrStopOutlivesTheCall) {
  for (const char* method : {"StartScope", "StopScope"}) {
    if (!client) client = ConnectOther();  // the first client has gone
    Messen().SetScopeOn(false);
    const QString path = CreateRemote();
    ASSERT_EQ(Set(path, "Ignova.ClsRemote", "MessArt", QVariant::fromValue<short>(0)).type(), QDBusMessage::ReplyMessage);
    size_t retiredInside = 0;
    std::unique_ptr<QDBusPendingCallWatcher> release;
    // The engine's start or stop lets messages run; meanwhile the client goes.
    auto clientGoes = [&] {
      if (std::string(method) == "StartScope") Disconnect();
      else release = SendRelease(path);
      EXPECT_TRUE(ServeUntil([] { return AutomationObjectCount() == 0; })) << method;
      retiredInside = RetiredAutomationObjectCount();
    };
    MessenHooks().startScope = [&](ClsMessen& engine, const Variant&) {
      clientGoes();
      engine.SetScopeOn(true);
    };
    MessenHooks().stopScope = [&](ClsMessen& engine, int16_t) {
      clientGoes();
      engine.SetScopeOn(false);
    };
    const QList<QVariant> args = std::string(method) == "StopScope" ? QList<QVariant>{QVariant::fromValue<short>(0)}
                                                                     : QList<QVariant>{};
    const auto call = Send(path, "Ignova.ClsRemote", method, args);
    EXPECT_TRUE(ServeUntil([&] { return retiredInside == 1; })) << method;
    EXPECT_TRUE(ServeUntil([] { return RetiredAutomationObjectCount() == 0; })) << method;
    EXPECT_EQ(Messen().ScopeOn(), std::string(method) == "StartScope") << method;
    if (release) {
      EXPECT_TRUE(ServeUntil([&] { return call->isFinished() && release->isFinished(); }));
      EXPECT_EQ(call->reply().type(), QDBusMessage::ReplyMessage) << call->reply().errorMessage().toStdString();
      EXPECT_EQ(release->reply().type(), QDBusMessage::ReplyMessage);
    }
  }
  EXPECT_TRUE(Messen().RemoteStarted);
}

// The program's link on one end of a pseudo-terminal pair, the program started; returns the host's end.
int OpenProgramLink(const PtyPair& pty, const TempProgramFolder& folder) {
  EXPECT_TRUE(std::filesystem::exists(pty.b())) << "socat did not start";
  folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nPort=" + pty.a() + "\r\n");
  Program().ProgramStarted = true;
  PHost().Init();
  return ::open(pty.b().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

// A client waiting for a reply on a link of its own does not hold up the program's link: it answers its
// host meanwhile.
TEST_F(AutomationBusTest, TheProgramsLinkAnswersItsHostWhileAClientWaits) {
  PtyPair pty;
  const int hostEnd = OpenProgramLink(pty, folder);
  ASSERT_GE(hostEnd, 0);
  const QString own = CreatePHost();
  const auto wait = Send(own, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 5000});
  std::string heard;
  bool written = false;
  bool clientWaitedMeanwhile = false;
  QTimer host;
  QObject::connect(&host, &QTimer::timeout, [&] {
    if (!written) written = ::write(hostEnd, "SYN\r\n", 5) == 5;
    char buf[256];
    const ssize_t n = ::read(hostEnd, buf, sizeof buf);
    if (n > 0) heard.append(buf, static_cast<size_t>(n));
    if (heard.find("\r\n") != std::string::npos && host.isActive()) {
      clientWaitedMeanwhile = !wait->isFinished();
      host.stop();
    }
  });
  host.start(10);
  EXPECT_TRUE(ServeUntil([&] { return wait->isFinished() && !host.isActive(); }));
  EXPECT_EQ(heard, "ACK      \r\n");
  EXPECT_TRUE(clientWaitedMeanwhile);
  EXPECT_EQ(wait->reply().arguments().value(0).toString(), "TIMEOUT");
  ::close(hostEnd);
  Program().ProgramStarted = false;
}

// Two waits for the host's reply on the program's link, the second inside the first: once the second has
// given up, the first still reads the reply itself (the link does not take it for a telegram).
TEST_F(AutomationBusTest, AnOuterWaitStillGetsTheReplyAfterAnInnerOneGaveUp) {
  PtyPair pty;
  const int hostEnd = OpenProgramLink(pty, folder);
  ASSERT_GE(hostEnd, 0);
  const auto outer = Send("/PHost", "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 8000});
  const auto inner = Send("/PHost", "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 300});
  bool replied = false;
  QTimer host;
  QObject::connect(&host, &QTimer::timeout, [&] {
    if (replied || !inner->isFinished()) return;
    replied = ::write(hostEnd, "NXT\r\n", 5) == 5;
  });
  host.start(20);
  EXPECT_TRUE(ServeUntil([&] { return outer->isFinished(); }));
  EXPECT_EQ(inner->reply().arguments().value(0).toString(), "TIMEOUT");
  EXPECT_EQ(outer->reply().type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(outer->reply().arguments().value(0).toString(), "") << "the awaited reply came";
  ::close(hostEnd);
  Program().ProgramStarted = false;
}

// Two clients' reply waits, the second arriving 10 s into the first: the inner wait cannot return before
// the outer one, so it ends with the outer call's deadline and both reply in the bus's time (25 s).
TEST_F(AutomationBusTest, NestedWaitsOfTwoClientsEndWithTheFirstCallsDeadline) {
  const QString first = CreatePHost();
  std::unique_ptr<QDBusConnection> other = ConnectOther();
  const QString second =
      CallAs(*other, "/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
  ASSERT_FALSE(second.isEmpty());
  QElapsedTimer clock;
  clock.start();
  const QList<QVariant> args{"ACK", "NXT", kLongestReplyWaitMs};
  const auto outer = SendAs(*client, first, "Ignova.ClsPHost", "AnswerRequest", args, 25000);
  std::unique_ptr<QDBusPendingCallWatcher> inner;
  qint64 innerSent = -1;
  qint64 innerReplied = -1;
  qint64 outerReplied = -1;
  QObject::connect(outer.get(), &QDBusPendingCallWatcher::finished, [&] { outerReplied = clock.elapsed(); });
  QTimer::singleShot(10000, [&] {
    innerSent = clock.elapsed();
    inner = SendAs(*other, second, "Ignova.ClsPHost", "AnswerRequest", args, 25000);
    QObject::connect(inner.get(), &QDBusPendingCallWatcher::finished, [&] { innerReplied = clock.elapsed(); });
  });
  ASSERT_TRUE(ServeUntil([&] { return outer->isFinished() && inner && inner->isFinished(); }, 30000));
  ASSERT_EQ(outer->reply().type(), QDBusMessage::ReplyMessage) << outer->reply().errorMessage().toStdString();
  ASSERT_EQ(inner->reply().type(), QDBusMessage::ReplyMessage) << inner->reply().errorMessage().toStdString();
  EXPECT_EQ(outer->reply().arguments().value(0).toString(), "TIMEOUT");
  EXPECT_EQ(inner->reply().arguments().value(0).toString(), "TIMEOUT");
  EXPECT_LT(outerReplied, 25000);
  EXPECT_GE(innerSent, 9000);
  // Its own wait would have run 20 s.
  EXPECT_LT(innerReplied - innerSent, 15000) << "the inner wait ended with the outer call's deadline";
  // Nothing of the two is left counted: a new wait runs its own length.
  EXPECT_EQ(Call(first, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 300}).arguments().value(0).toString(),
            "TIMEOUT");
  Disconnect(other);
}

// Work that no deadline can cut short (a start, a stop with its recalculation, a start-up, a host command)
// would hold another client's waiting call past its reply time: it is refused at once while that call
// waits, and served once it has replied.
TEST_F(AutomationBusTest, WorkArrivingInsideAnotherClientsWaitIsRefusedUntilItReplies) {
  const QString host = CreatePHost();
  std::unique_ptr<QDBusConnection> other = ConnectOther();
  const QString remote =
      CallAs(*other, "/", "Ignova.Automation", "CreateClsRemote").arguments().value(0).value<QDBusObjectPath>().path();
  const QString otherHost =
      CallAs(*other, "/", "Ignova.Automation", "CreateClsPHost").arguments().value(0).value<QDBusObjectPath>().path();
  int stops = 0;
  MessenHooks().stopScope = [&](ClsMessen& engine, int16_t) {
    ++stops;
    engine.SetScopeOn(false);
  };
  const struct {
    QString path;
    const char* interface;
    const char* method;
    QList<QVariant> args;
  } works[] = {
      {remote, "Ignova.ClsRemote", "StopScope", {QVariant::fromValue<short>(0)}},
      {remote, "Ignova.ClsRemote", "StartScope", {}},
      {remote, "Ignova.ClsRemote", "Init", {""}},
      {otherHost, "Ignova.ClsPHost", "HandleRequest", {"SYN\r\n"}},
  };
  for (const auto& work : works) {
    SCOPED_TRACE(work.method);
    Messen().SetScopeOn(false);
    const auto wait = Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 1500});
    std::unique_ptr<QDBusPendingCallWatcher> inside;
    bool answeredWhileWaiting = false;
    QTimer::singleShot(200, [&] {
      inside = SendAs(*other, work.path, work.interface, work.method, work.args);
      QObject::connect(inside.get(), &QDBusPendingCallWatcher::finished,
                       [&] { answeredWhileWaiting = !wait->isFinished(); });
    });
    ASSERT_TRUE(ServeUntil([&] { return wait->isFinished() && inside && inside->isFinished(); }));
    EXPECT_TRUE(answeredWhileWaiting) << "refused at once, not after the wait";
    ASSERT_EQ(inside->reply().type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(inside->reply().errorMessage(),
              QString(work.method) + " refused: another automation call is waiting for its reply; try again once it has replied");
    EXPECT_EQ(wait->reply().arguments().value(0).toString(), "TIMEOUT");
  }
  EXPECT_EQ(stops, 0);
  // With no call waiting, the same work is served.
  Messen().SetScopeOn(true);
  EXPECT_EQ(CallAs(*other, remote, "Ignova.ClsRemote", "StopScope", {QVariant::fromValue<short>(0)}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_EQ(stops, 1);
  Disconnect(other);
}

// A call that failed inside a wait nested in it gives its nesting level back; plain calls (no wait, no
// message loop) are served even while waits fill the nesting to its limit.
TEST_F(AutomationBusTest, PlainCallsAreNeverRefusedForNesting) {
  const QString host = CreatePHost();
  const QString remote = CreateRemote();
  std::unique_ptr<QDBusPendingCallWatcher> nestedWait;
  MessenHooks().stopScope = [&](ClsMessen&, int16_t) {
    nestedWait = Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 200});
    ServeUntil([&] { return nestedWait->isFinished(); });
    throw Error(err::kSubscriptOutOfRange, "Subscript out of range");
  };
  const QDBusMessage failed = Call(remote, "Ignova.ClsRemote", "StopScope", {QVariant::fromValue<short>(0)});
  ASSERT_EQ(failed.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(failed.errorMessage(), "StopScope refused: Subscript out of range");
  EXPECT_EQ(nestedWait->reply().arguments().value(0).toString(), "TIMEOUT");

  std::unique_ptr<QDBusConnection> idle = ConnectOther();
  constexpr int kWaits = kDeepestCallNesting + 4;
  std::vector<std::unique_ptr<QDBusPendingCallWatcher>> waits;
  std::vector<std::unique_ptr<QDBusPendingCallWatcher>> plain;
  for (int i = 0; i < kWaits; ++i) {
    waits.push_back(Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 1000}));
    for (int k = 0; k < 3; ++k) plain.push_back(SendAs(*idle, "/PHost", "Ignova.ClsPHost", "GetAverageNumber"));
  }
  ASSERT_TRUE(ServeUntil([&] {
    return std::all_of(waits.begin(), waits.end(), [](const auto& c) { return c->isFinished(); }) &&
           std::all_of(plain.begin(), plain.end(), [](const auto& c) { return c->isFinished(); });
  }));
  int timeouts = 0;
  for (const auto& wait : waits) timeouts += wait->reply().arguments().value(0).toString() == "TIMEOUT" ? 1 : 0;
  EXPECT_EQ(timeouts, kDeepestCallNesting);
  for (const auto& call : plain) {
    ASSERT_EQ(call->reply().type(), QDBusMessage::ReplyMessage) << call->reply().errorMessage().toStdString();
    EXPECT_EQ(call->reply().arguments().value(0).toInt(), 100);
  }
  Disconnect(idle);
}

// Once the deadline of the calls beneath has passed, a call that would let messages run (and so hold them
// up further) is refused at once; a plain one is still served.
TEST_F(AutomationBusTest, ACallArrivingAfterTheDeadlineOfTheCallsBeneathIsRefused) {
  const QString host = CreatePHost();
  const QString remote = CreateRemote();
  std::unique_ptr<QDBusPendingCallWatcher> wait;
  std::unique_ptr<QDBusPendingCallWatcher> plain;
  MessenHooks().stopScope = [&](ClsMessen& engine, int16_t) {
    const ReplyDeadlineScope passed(0);  // as when the stop has taken all of the call's time
    wait = Send(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 300});
    plain = Send(host, "Ignova.ClsPHost", "GetAverageNumber");
    ServeUntil([&] { return wait->isFinished() && plain->isFinished(); });
    engine.SetScopeOn(false);
  };
  ASSERT_EQ(Call(remote, "Ignova.ClsRemote", "StopScope", {QVariant::fromValue<short>(0)}).type(),
            QDBusMessage::ReplyMessage);
  ASSERT_EQ(wait->reply().type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(wait->reply().errorMessage(),
            "AnswerRequest refused: the automation call it arrived inside must reply now; try again");
  EXPECT_EQ(plain->reply().arguments().value(0).toInt(), 100);
  // The deadline went with the call.
  EXPECT_EQ(Call(host, "Ignova.ClsPHost", "AnswerRequest", {"ACK", "NXT", 300}).arguments().value(0).toString(),
            "TIMEOUT");
}

// No box holds an automation call: what a box would say (the error handler's "Program error", any other
// message) goes to the message window and the log, and the call gets it as its error reply. The same
// failure again and again does not end the program as the repeat guard ends a person's session.
class UnattendedCallTest : public RemoteInitTest {};

TEST_F(UnattendedCallTest, ABoxInsideACallBecomesItsErrorReply) {
  bool terminated = false;
  SetProgramTerminator([&](int) { terminated = true; });
  const QString remote = CreateRemote();
  const struct {
    std::function<void()> fail;
    const char* said;  // what the reply and the message window say
  } cases[] = {
      {[] {
         GuardedStep("ClsMessen StartScope", [] { throw Error(err::kSubscriptOutOfRange, "Subscript out of range"); });
       },
       "Programmfehler:  Subscript out of range"},
      {[] { MsgBox("The board does not answer", MsgButtons::Ok, MsgIcon::Exclamation); }, "The board does not answer"},
  };
  for (const auto& c : cases) {
    MessenHooks().startScope = [&](ClsMessen& engine, const Variant&) {
      c.fail();
      engine.SetScopeOn(true);
    };
    for (int i = 0; i < 6; ++i) {
      Messen().SetScopeOn(false);
      messages.lines.clear();
      const QDBusMessage r = Call(remote, "Ignova.ClsRemote", "StartScope");
      ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage) << c.said;
      EXPECT_EQ(r.errorName(), kAutomationError);
      EXPECT_TRUE(r.errorMessage().startsWith("StartScope refused: ")) << r.errorMessage().toStdString();
      EXPECT_TRUE(r.errorMessage().contains(c.said)) << r.errorMessage().toStdString();
      ASSERT_EQ(messages.lines.size(), 1u) << c.said;
      EXPECT_NE(messages.lines[0].find(c.said), std::string::npos) << messages.lines[0];
    }
    EXPECT_NE(folder.ReadFile("$IGNOVALog.dat").find(c.said), std::string::npos) << c.said;
  }
  EXPECT_TRUE(user->messages.empty()) << user->messages.front().text;
  EXPECT_FALSE(terminated);
  EXPECT_FALSE(Unattended());
  // Outside a call the box is shown again.
  MsgBox("asked", MsgButtons::Ok);
  EXPECT_EQ(user->messages.size(), 1u);
  SetProgramTerminator({});
  ResetRepeatGuard();
}

// A start-up run by Init while another client's stop left measured cycles unsaved: instead of the
// question the cycles go to a new data file of their own, named in the message window, and the start-up
// goes on.
TEST_F(UnattendedCallTest, InitOverUnsavedCyclesKeepsThemInANewDataFile) {
  Startup().LoadAutosave = [this] {
    ++startUps;
    LoadAutosave();
  };
  MessParameter().ScopeBuffer = 1;
  Cycles() = std::vector<CycleRecord>(2);
  Cycles()[0].SampleStep = 1;  // a measured cycle
  Program().DataUnsaved = true;
  const QString remote = CreateRemote();
  const QDBusMessage r = Init(remote, "");
  ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
  EXPECT_EQ(startUps, 1);
  EXPECT_TRUE(user->messages.empty()) << user->messages.front().text;
  EXPECT_FALSE(Program().DataUnsaved);
  const std::string kept = "The measured cycles not yet stored were kept in ";
  const auto line = std::find_if(messages.lines.begin(), messages.lines.end(),
                                 [&](const std::string& l) { return l.rfind(kept, 0) == 0; });
  ASSERT_NE(line, messages.lines.end());
  const std::filesystem::path file = line->substr(kept.size());
  EXPECT_EQ(file.extension(), ".cad");
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_TRUE(Program().ProgramStarted);
}

}  // namespace
}  // namespace ignova::test
