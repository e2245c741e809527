// The automation classes on the session bus under the name "Ignova.Automation": "/" creates and releases
// ClsRemote and ClsPHost objects ("/ClsRemote/<n>", "/ClsPHost/<n>"), "/PHost" is the program's own host
// link. Only the client that created an object may release it; the object also goes when that client
// leaves the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>

#include <map>
#include <memory>

namespace ignova {

inline constexpr char kAutomationService[] = "Ignova.Automation";

class AutomationRoot : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Ignova.Automation")

 public:
  explicit AutomationRoot(const QDBusConnection& connection, QObject* parent = nullptr);
  ~AutomationRoot() override;

  // The objects clients created and have not released.
  size_t ObjectCount() const { return objects_.size(); }

 public Q_SLOTS:
  QDBusObjectPath CreateClsRemote();
  QDBusObjectPath CreateClsPHost();
  // Releases an object the calling client created here; any other path, or an object of another client,
  // is an error reply.
  void Release(const QDBusObjectPath& o);

 private:
  struct Created {
    QString owner;  // the creator's unique bus name
    std::unique_ptr<QObject> object;
  };
  QDBusObjectPath Register(std::unique_ptr<QObject> object, const QString& path);
  void Drop(const QString& path);
  void OwnerLeft(const QString& owner);

  QDBusConnection connection_;
  QDBusServiceWatcher watcher_;
  std::map<QString, Created> objects_;
  int nextRemote_ = 1;
  int nextPHost_ = 1;
};

// Publishes the automation on `connection` (the session bus by default): "/", "/PHost" and the service
// name. False, with the reason in `error`, when the bus cannot be reached or the name is taken.
bool PublishAutomation(QString* error = nullptr, const QDBusConnection& connection = QDBusConnection::sessionBus());
// The objects clients created and have not released (0 when nothing is published).
size_t AutomationObjectCount();
// Takes the objects and the name off the bus again (program close).
void WithdrawAutomation();

}  // namespace ignova
