// The automation classes on the session bus: a ClsRemote or ClsPHost object under an object path, with
// the members of the classes as methods and properties of the interfaces "Ignova.ClsRemote" and
// "Ignova.ClsPHost". A failure of a member, a property read or a property write reaches the caller as an
// error reply "Ignova.Error" naming what was refused; nothing thrown reaches the event loop.
#pragma once

#include "testbed/cls_phost.h"
#include "testbed/cls_remote.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>

#include <exception>
#include <memory>

namespace ignova {

inline constexpr char kAutomationError[] = "Ignova.Error";
// Automation calls that let messages run (a wait, a command, a run start) may run inside one another only
// this deep; a deeper call is refused, so that many waiting clients cannot exhaust the stack.
inline constexpr int kDeepestCallNesting = 8;
// The longest reply wait a client may ask of AnswerRequest: the link it waits on reads nothing else
// meanwhile, and a client with the bus's default reply timeout (25 s) still gets the answer.
inline constexpr int kLongestReplyWaitMs = 20000;

// The text of whatever was thrown, for an error reply.
QString ThrownText(std::exception_ptr thrown);

// What the automation objects share. Every member reached over the bus is guarded: a failure becomes an
// error reply, a call on an object already taken off the bus or nested deeper than kDeepestCallNesting is
// refused, and the object counts as in use while a call of it runs, so that its owner deletes it only after
// the call has returned. Property reads and writes come here before Qt's own handling (handleMessage),
// which could answer only "Internal error" and would let a setter's exception reach the event loop.
class AutomationObject : public QDBusVirtualObject, protected QDBusContext {
  Q_OBJECT

 public:
  // Publishes `object` at `path` with its slots, properties and signals, property access coming here first.
  static bool Register(QDBusConnection& connection, const QString& path, AutomationObject* object);

  // Taken off the bus: calls still on their way to it are refused.
  void Retire() { retired_ = true; }
  // A call of it, or work of its own that lets messages run, is under way.
  bool InUse() const { return calls_ > 0 || Working(); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
  // The interfaces come from the class itself, as for any registered object.
  QString introspect(const QString& path) const override;

 protected:
  explicit AutomationObject(QObject* parent = nullptr) : QDBusVirtualObject(parent) {}
  virtual bool Working() const { return false; }

  // Whether a member may let messages run (a wait, a command, a run start, a start-up): only such a call
  // nests other calls, counts towards kDeepestCallNesting and holds the reply deadline of the calls beneath.
  // Works: it also does work that no deadline can cut short (a run's start or stop with its recalculation,
  // a start-up, a host command), so it is refused while it would run inside another client's call.
  enum class Waits { Plain, LetsMessagesRun, Works };
  // Runs a member called over the bus, guarded as above. No box is shown meanwhile (UnattendedCall): the
  // text of one that would have been is the error reply. A call that lets messages run sets the reply
  // deadline for every wait inside it (ReplyDeadlineScope), and one that arrives after the deadline of the
  // calls beneath it has passed is refused.
  template <typename F>
  auto Guarded(const char* member, Waits waits, F&& call) -> decltype(call());
  // Runs a property's read or write; a failure is kept for the reply and the default value returned.
  template <typename F>
  auto Accessing(F&& access) const -> decltype(access());

 private:
  QDBusMessage Get(const QDBusMessage& message);
  QDBusMessage Set(const QDBusMessage& message);
  QDBusMessage GetAll(const QDBusMessage& message);
  QString Released(const QDBusMessage& message) const;

  int calls_ = 0;
  bool retired_ = false;
  mutable QString refusal_;  // why the last property access failed
};

class RemoteObject : public AutomationObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Ignova.ClsRemote")
  Q_CLASSINFO("D-Bus Introspection",
              "  <interface name=\"Ignova.ClsRemote\">\n"
              "    <annotation name=\"Ignova.Enum.NornErrorCodes\" value=\"NoError=0,NoAnswer=1,NotInScope=2,Undefined=100\"/>\n"
              "    <annotation name=\"Ignova.Enum.NornEventCodes\" value=\"NotDefined=0,NoPhases=1,KnockLimitExceeded=2\"/>\n"
              "    <property name=\"Updateintervall\" type=\"i\" access=\"readwrite\"/>\n"
              "    <property name=\"ScopeVisible\" type=\"b\" access=\"readwrite\"/>\n"
              "    <property name=\"MessType\" type=\"n\" access=\"readwrite\"/>\n"
              "    <property name=\"MessArt\" type=\"n\" access=\"readwrite\"/>\n"
              "    <property name=\"Zyklenzahl\" type=\"i\" access=\"readwrite\"/>\n"
              "    <property name=\"Mittelung\" type=\"n\" access=\"readwrite\"/>\n"
              "    <property name=\"filename\" type=\"s\" access=\"readwrite\"/>\n"
              "    <property name=\"ISAlive\" type=\"b\" access=\"readwrite\"/>\n"
              "    <method name=\"Init\">\n"
              "      <arg name=\"SamplehubHost\" type=\"s\" direction=\"in\"/>\n"
              "      <arg type=\"b\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"StartScope\"/>\n"
              "    <method name=\"StopScope\">\n"
              "      <arg name=\"Mode\" type=\"n\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <signal name=\"ErrorOccurred\">\n"
              "      <arg name=\"ErrorCode\" type=\"v\"/>\n"
              "    </signal>\n"
              "  </interface>\n")
  Q_PROPERTY(int Updateintervall READ Updateintervall WRITE SetUpdateintervall)
  Q_PROPERTY(bool ScopeVisible READ ScopeVisible WRITE SetScopeVisible)
  Q_PROPERTY(short MessType READ MessType WRITE SetMessType)
  Q_PROPERTY(short MessArt READ MessArt WRITE SetMessArt)
  Q_PROPERTY(int Zyklenzahl READ Zyklenzahl WRITE SetZyklenzahl)
  Q_PROPERTY(short Mittelung READ Mittelung WRITE SetMittelung)
  Q_PROPERTY(QString filename READ filename WRITE Setfilename)
  Q_PROPERTY(bool ISAlive READ ISAlive WRITE SetISAlive)

 public:
  explicit RemoteObject(QObject* parent = nullptr);
  ~RemoteObject() override;

  ClsRemote& Remote() { return *remote_; }

  int Updateintervall() const;
  void SetUpdateintervall(int v);
  bool ScopeVisible() const;
  void SetScopeVisible(bool v);
  short MessType() const;
  void SetMessType(short v);
  short MessArt() const;
  void SetMessArt(short v);
  int Zyklenzahl() const;
  void SetZyklenzahl(int v);
  short Mittelung() const;
  void SetMittelung(short v);
  QString filename() const;
  void Setfilename(const QString& v);
  bool ISAlive() const;
  void SetISAlive(bool v);

 public Q_SLOTS:
  bool Init(const QString& SamplehubHost);
  void StartScope();
  void StopScope(short Mode);

 Q_SIGNALS:
  // Declared for clients that connect to it; never sent.
  void ErrorOccurred(const QDBusVariant& ErrorCode);

 private:
  std::unique_ptr<ClsRemote> remote_;
};

class PHostObject : public AutomationObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Ignova.ClsPHost")
  Q_PROPERTY(QStringList TransferList READ TransferList WRITE SetTransferList)
  Q_PROPERTY(bool Started READ Started WRITE SetStarted)
  Q_PROPERTY(bool LogOn READ LogOn WRITE SetLogOn)

 public:
  // Serves the program's link PHost() (made on first use, released at close), or a link of its own.
  explicit PHostObject(bool programLink, QObject* parent = nullptr);
  ~PHostObject() override;

  ClsPHost& Host() const { return own_ ? *own_ : PHost(); }

  QStringList TransferList() const;
  void SetTransferList(const QStringList& list);
  bool Started() const;
  void SetStarted(bool v);
  bool LogOn() const;
  void SetLogOn(bool v);

 public Q_SLOTS:
  void Kill();
  // An empty WaitForString awaits no reply; a WaitTimeOut_ms of 0 or less waits the standard 250 ms, one
  // above kLongestReplyWaitMs is refused.
  QString AnswerRequest(const QString& AnswerString, const QString& WaitForString, int WaitTimeOut_ms);
  void HandleRequest(const QString& RequestString);
  bool CheckFileNameOk(const QString& InputStr);
  bool Init();
  bool ClearTransferList();
  QString CalcPUMACRC(const QString& InString);
  bool OnlineTransferWanted();
  int GetAverageNumber();
  void MakeList();

 protected:
  // Its own link's port or poll handler is running (it may let messages run).
  bool Working() const override { return own_ != nullptr && own_->Running(); }

 private:
  std::unique_ptr<ClsPHost> own_;
};

}  // namespace ignova
