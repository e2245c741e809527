/*
 * Puts the program's automation on a D-Bus connection and looks after the life of the objects
 * clients create there. PublishAutomation fills one static Published record and WithdrawAutomation
 * empties it again. A create call passes through Create and Register into objects_, where each
 * entry keeps the creator's bus name. Release and OwnerLeft both end in Drop, which takes the
 * object off the bus at once and moves it to retired_, where DeleteRetired keeps it until no call
 * is using it.
 */
#include "testbed/automation/automation_bus.h"

#include "testbed/automation/automation_objects.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <vector>

namespace ignova {
namespace {

// How soon a released object still in use is looked at again.
constexpr int kRetiredCheckMs = 50;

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
  retiredCheck_.setSingleShot(true);
  connect(&retiredCheck_, &QTimer::timeout, this, &AutomationRoot::DeleteRetired);
}

AutomationRoot::~AutomationRoot() {
  // Only the paths are taken back here; the map deletes the objects afterwards, so no path leads
  // to a deleted object. Retired ones left the bus in Drop.
  for (auto& [path, created] : objects_) connection_.unregisterObject(path);
}

void AutomationRoot::Refuse(const QString& text) {
  // sendErrorReply makes Qt ignore the slot's return value, so the empty path returned after a
  // refusal is not sent.
  if (calledFromDBus()) sendErrorReply(kAutomationError, text);
}

size_t AutomationRoot::HeldBy(const QString& owner) const {
  size_t held = 0;
  for (const auto& [path, created] : objects_) {
    if (created.owner == owner) ++held;
  }
  return held;
}

// The limit is checked before make() runs, but the caller has already counted its number up: a
// refused creation leaves a gap in the paths, and its number is not used again.
template <typename Make>
QDBusObjectPath AutomationRoot::Create(const char* member, Make&& make, const QString& path) {
  try {
    // One client must not fill the program with objects.
    if (calledFromDBus() && HeldBy(message().service()) >= kMostObjectsPerClient) {
      Refuse(QStringLiteral("%1 refused: a client may hold at most %2 objects").arg(member).arg(kMostObjectsPerClient));
      return {};
    }
    return Register(make(), path);
  } catch (...) {
    Refuse(QString::fromLatin1(member) + " refused: " + ThrownText(std::current_exception()));
  }
  return {};
}

QDBusObjectPath AutomationRoot::Register(std::unique_ptr<AutomationObject> object, const QString& path) {
  if (!AutomationObject::Register(connection_, path, object.get())) {
    Refuse("Cannot register " + path);
    return {};
  }
  const QString owner = calledFromDBus() ? message().service() : QString();
  if (!owner.isEmpty()) watcher_.addWatchedService(owner);
  objects_[path] = Created{owner, std::move(object)};
  return QDBusObjectPath(path);
}

QDBusObjectPath AutomationRoot::CreateClsRemote() {
  return Create("CreateClsRemote", [] { return std::make_unique<RemoteObject>(); },
                QStringLiteral("/ClsRemote/%1").arg(nextRemote_++));
}

QDBusObjectPath AutomationRoot::CreateClsPHost() {
  return Create("CreateClsPHost", [] { return std::make_unique<PHostObject>(false); },
                QStringLiteral("/ClsPHost/%1").arg(nextPHost_++));
}

void AutomationRoot::Release(const QDBusObjectPath& o) {
  try {
    // An object created from inside the program has an empty owner, so no bus client can release
    // it.
    const auto it = objects_.find(o.path());
    if (it == objects_.end()) {
      Refuse("No object " + o.path() + " to release");
      return;
    }
    // Object paths are easy to guess: a client must not end another client's object (and its timer or
    // link) under it.
    if (calledFromDBus() && message().service() != it->second.owner) {
      Refuse(o.path() + " was created by another client");
      return;
    }
    Drop(o.path());
  } catch (...) {
    Refuse("Release of " + o.path() + " refused: " + ThrownText(std::current_exception()));
  }
}

void AutomationRoot::Drop(const QString& path) {
  const auto it = objects_.find(path);
  if (it == objects_.end()) return;
  // Off the bus first, so no new call can reach the object while it is being retired.
  connection_.unregisterObject(path);
  // A released object's work ends with it; the engine and a run it started go on. A call of it may still
  // be waiting further down the stack (the release came while it let messages run): it is deleted once
  // that call has returned.
  std::unique_ptr<AutomationObject> object = std::move(it->second.object);
  objects_.erase(it);
  object->Retire();
  retired_.push_back(std::move(object));
  DeleteRetired();
}

void AutomationRoot::DeleteRetired() {
  std::erase_if(retired_, [](const std::unique_ptr<AutomationObject>& object) { return !object->InUse(); });
  // The timer is single-shot and is started again only while something is left: a call that
  // returns after 120 ms is noticed at the check at about 150 ms.
  if (!retired_.empty()) retiredCheck_.start(kRetiredCheckMs);
}

void AutomationRoot::OwnerLeft(const QString& owner) {
  // Drop erases from objects_, so the paths are copied first; dropping inside the loop would
  // invalidate its iterator.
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
  // The service name is registered after the objects, so a client that sees the name finds both
  // paths ready to answer.
  if (!bus.connection->registerObject("/", bus.root.get(), QDBusConnection::ExportAllSlots) ||
      !AutomationObject::Register(*bus.connection, "/PHost", bus.programLink.get())) {
    WithdrawAutomation();
    return fail("The automation objects cannot be registered");
  }
  if (!bus.connection->registerService(kAutomationService)) {
    // Read before WithdrawAutomation, which deletes the connection this text comes from.
    const QString reason = bus.connection->lastError().message();
    WithdrawAutomation();
    return fail(QString(kAutomationService) + " cannot be owned: " + reason);
  }
  return true;
}

size_t AutomationObjectCount() { return Bus().root ? Bus().root->ObjectCount() : 0; }

size_t RetiredAutomationObjectCount() { return Bus().root ? Bus().root->RetiredCount() : 0; }

// Also undoes a publication that failed half-way. The name goes before the objects, the reverse of
// publishing. Called again, it does nothing, since the pointers are null by then.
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
