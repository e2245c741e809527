// The automation classes on the session bus: a ClsRemote or ClsPHost object under an object path, with
// the members of the classes as methods and properties of the interfaces "Ignova.ClsRemote" and
// "Ignova.ClsPHost". A failure of a member reaches the caller as an error reply with its text.
#pragma once

#include "testbed/cls_phost.h"
#include "testbed/cls_remote.h"

#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>

#include <memory>

namespace ignova {

inline constexpr char kAutomationError[] = "Ignova.Error";

class RemoteObject : public QObject, protected QDBusContext {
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

  int Updateintervall() const { return remote_->Updateintervall(); }
  void SetUpdateintervall(int v) { remote_->SetUpdateintervall(v); }
  bool ScopeVisible() const { return remote_->ScopeVisible(); }
  void SetScopeVisible(bool v) { remote_->SetScopeVisible(v); }
  short MessType() const { return remote_->MessType; }
  void SetMessType(short v) { remote_->MessType = v; }
  short MessArt() const { return remote_->MessArt; }
  void SetMessArt(short v) { remote_->MessArt = v; }
  int Zyklenzahl() const { return remote_->Zyklenzahl; }
  void SetZyklenzahl(int v) { remote_->Zyklenzahl = v; }
  short Mittelung() const { return remote_->Mittelung; }
  void SetMittelung(short v) { remote_->Mittelung = v; }
  QString filename() const { return QString::fromStdString(remote_->filename); }
  void Setfilename(const QString& v) { remote_->filename = v.toStdString(); }
  bool ISAlive() const { return remote_->ISAlive; }
  void SetISAlive(bool v) { remote_->ISAlive = v; }

 public Q_SLOTS:
  bool Init(const QString& SamplehubHost);
  void StartScope();
  void StopScope(short Mode);

 Q_SIGNALS:
  // Declared for clients that connect to it; never sent.
  void ErrorOccurred(const QDBusVariant& ErrorCode);

 private:
  template <typename F>
  auto Reporting(F&& call) -> decltype(call());

  std::unique_ptr<ClsRemote> remote_;
};

class PHostObject : public QObject, protected QDBusContext {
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
  bool Started() const { return Host().Started; }
  void SetStarted(bool v) { Host().Started = v; }
  bool LogOn() const { return Host().LogOn; }
  void SetLogOn(bool v) { Host().LogOn = v; }

 public Q_SLOTS:
  void Kill();
  // An empty WaitForString awaits no reply; a WaitTimeOut_ms of 0 or less waits the standard 250 ms.
  QString AnswerRequest(const QString& AnswerString, const QString& WaitForString, int WaitTimeOut_ms);
  void HandleRequest(const QString& RequestString);
  bool CheckFileNameOk(const QString& InputStr);
  bool Init();
  bool ClearTransferList();
  QString CalcPUMACRC(const QString& InString);
  bool OnlineTransferWanted();
  int GetAverageNumber();
  void MakeList();

 private:
  template <typename F>
  auto Reporting(F&& call) -> decltype(call());

  std::unique_ptr<ClsPHost> own_;
};

}  // namespace ignova
