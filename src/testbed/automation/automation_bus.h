// The automation classes on the session bus under the name "Ignova.Automation": "/" creates and releases
// ClsRemote and ClsPHost objects ("/ClsRemote/<n>", "/ClsPHost/<n>"), "/PHost" is the program's own host
// link. Only the client that created an object may release it; the object also goes when that client
// leaves the bus, but is deleted only once no call of it is running any more. A client holds at most
// kMostObjectsPerClient objects.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace ignova {

class AutomationObject;

inline constexpr char kAutomationService[] = "Ignova.Automation";
inline constexpr int kMostObjectsPerClient = 100;

class AutomationRoot : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Ignova.Automation")

 public:
  explicit AutomationRoot(const QDBusConnection& connection, QObject* parent = nullptr);
  ~AutomationRoot() override;

  // The objects clients created and have not released.
  size_t ObjectCount() const { return objects_.size(); }
  // Objects taken off the bus whose deletion waits for a call of theirs to return.
  size_t RetiredCount() const { return retired_.size(); }

 public Q_SLOTS:
  QDBusObjectPath CreateClsRemote();
  QDBusObjectPath CreateClsPHost();
  // Releases an object the calling client created here; any other path, or an object of another client,
  // is an error reply.
  void Release(const QDBusObjectPath& o);

 private:
  struct Created {
    QString owner;  // the creator's unique bus name
    std::unique_ptr<AutomationObject> object;
  };
  template <typename Make>
  QDBusObjectPath Create(const char* member, Make&& make, const QString& path);
  QDBusObjectPath Register(std::unique_ptr<AutomationObject> object, const QString& path);
  void Refuse(const QString& text);
  size_t HeldBy(const QString& owner) const;
  void Drop(const QString& path);
  // Deletes the retired objects no call of which is running any more.
  void DeleteRetired();
  void OwnerLeft(const QString& owner);

  QDBusConnection connection_;
  QDBusServiceWatcher watcher_;
  std::map<QString, Created> objects_;
  std::vector<std::unique_ptr<AutomationObject>> retired_;
  QTimer retiredCheck_;
  int nextRemote_ = 1;
  int nextPHost_ = 1;
};

// Publishes the automation on `connection` (the session bus by default): "/", "/PHost" and the service
// name. False, with the reason in `error`, when the bus cannot be reached or the name is taken.
bool PublishAutomation(QString* error = nullptr, const QDBusConnection& connection = QDBusConnection::sessionBus());
// The objects clients created and have not released (0 when nothing is published).
size_t AutomationObjectCount();
// Released objects still waiting for a call of theirs to return (0 when nothing is published).
size_t RetiredAutomationObjectCount();
// Takes the objects and the name off the bus again (program close).
void WithdrawAutomation();

}  // namespace ignova
