#include "testbed/automation/automation_bus.h"

#include "testbed/automation/automation_objects.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <vector>

namespace ignova {
namespace {

constexpr QDBusConnection::RegisterOptions kExported =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals;

struct Published {
  std::unique_ptr<AutomationRoot> root;
  std::unique_ptr<PHostObject> programLink;
  std::unique_ptr<QDBusConnection> connection;
};

Published& Bus() {
  static Published published;
  return published;
}

}  // namespace

AutomationRoot::AutomationRoot(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), connection_(connection) {
  watcher_.setConnection(connection_);
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationRoot::OwnerLeft);
}

AutomationRoot::~AutomationRoot() {
  for (auto& [path, created] : objects_) connection_.unregisterObject(path);
}

QDBusObjectPath AutomationRoot::Register(std::unique_ptr<QObject> object, const QString& path) {
  if (!connection_.registerObject(path, object.get(), kExported)) {
    sendErrorReply(kAutomationError, "Cannot register " + path);
    return {};
  }
  const QString owner = calledFromDBus() ? message().service() : QString();
  if (!owner.isEmpty()) watcher_.addWatchedService(owner);
  objects_[path] = Created{owner, std::move(object)};
  return QDBusObjectPath(path);
}

QDBusObjectPath AutomationRoot::CreateClsRemote() {
  return Register(std::make_unique<RemoteObject>(), QStringLiteral("/ClsRemote/%1").arg(nextRemote_++));
}

QDBusObjectPath AutomationRoot::CreateClsPHost() {
  return Register(std::make_unique<PHostObject>(false), QStringLiteral("/ClsPHost/%1").arg(nextPHost_++));
}

void AutomationRoot::Release(const QDBusObjectPath& o) {
  const auto it = objects_.find(o.path());
  if (it == objects_.end()) {
    sendErrorReply(kAutomationError, "No object " + o.path() + " to release");
    return;
  }
  // Object paths are easy to guess: a client must not end another client's object (and its timer or
  // link) under it.
  if (calledFromDBus() && message().service() != it->second.owner) {
    sendErrorReply(kAutomationError, o.path() + " was created by another client");
    return;
  }
  Drop(o.path());
}

void AutomationRoot::Drop(const QString& path) {
  const auto it = objects_.find(path);
  if (it == objects_.end()) return;
  connection_.unregisterObject(path);
  // A released object's work ends with it; the engine and a run it started go on.
  std::unique_ptr<QObject> object = std::move(it->second.object);
  objects_.erase(it);
  object.release()->deleteLater();
}

void AutomationRoot::OwnerLeft(const QString& owner) {
  std::vector<QString> paths;
  for (const auto& [path, created] : objects_) {
    if (created.owner == owner) paths.push_back(path);
  }
  for (const QString& path : paths) Drop(path);
  watcher_.removeWatchedService(owner);
}

bool PublishAutomation(QString* error, const QDBusConnection& connection) {
  Published& bus = Bus();
  auto fail = [error](const QString& reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (!connection.isConnected()) return fail("No session bus: " + connection.lastError().message());
  bus.connection = std::make_unique<QDBusConnection>(connection);
  bus.root = std::make_unique<AutomationRoot>(connection);
  bus.programLink = std::make_unique<PHostObject>(true);
  if (!bus.connection->registerObject("/", bus.root.get(), QDBusConnection::ExportAllSlots) ||
      !bus.connection->registerObject("/PHost", bus.programLink.get(), kExported)) {
    WithdrawAutomation();
    return fail("The automation objects cannot be registered");
  }
  if (!bus.connection->registerService(kAutomationService)) {
    const QString reason = bus.connection->lastError().message();
    WithdrawAutomation();
    return fail(QString(kAutomationService) + " cannot be owned: " + reason);
  }
  return true;
}

size_t AutomationObjectCount() { return Bus().root ? Bus().root->ObjectCount() : 0; }

void WithdrawAutomation() {
  Published& bus = Bus();
  if (bus.connection) {
    bus.connection->unregisterService(kAutomationService);
    bus.connection->unregisterObject("/PHost");
    bus.connection->unregisterObject("/");
  }
  bus.root.reset();
  bus.programLink.reset();
  bus.connection.reset();
}

}  // namespace ignova
