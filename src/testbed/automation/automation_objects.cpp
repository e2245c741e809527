/*
 * Carries D-Bus calls and property accesses to the program's ClsRemote and ClsPHost objects and
 * turns failures into error replies. Property calls reach handleMessage first and go on to Get,
 * Set or GetAll; accessors that can fail run under Accessing, which leaves the reason in refusal_
 * for these three to report. Slot calls run under Guarded, which decides from the call's Waits
 * value whether it may run now, limits its reply time and collects the texts of message boxes. The
 * nesting count is shared by all objects, so calls to different objects limit one another.
 */
#include "testbed/automation/automation_objects.h"

#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/prompt.h"
#include "shell/utilities.h"
#include "testbed/host_text.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QMetaClassInfo>
#include <QMetaProperty>

#include <exception>
#include <limits>
#include <optional>
#include <type_traits>

namespace ignova {
namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// Qt's mark of a registered object that sees its messages before Qt's own handling (what
// registerVirtualObject sets); with the export options beside it, slots, properties and introspection
// still go through Qt as for any object.
constexpr int kSeesMessagesFirst = 0x01000000;

// Automation calls now running inside one another.
int& CallDepth() {
  static int depth = 0;
  return depth;
}

// Bool and floating-point types are not on the list, so AsPropertyType refuses such a value for an
// integer property instead of converting it.
bool IsInteger(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

template <typename T>
bool Holds(const QVariant& value) {
  bool ok = false;
  // An unsigned 64-bit value is compared unsigned, since one of 2^63 or more has no signed
  // counterpart. For int16_t the limit is 32767, so 40000 fails, while it passes for int32_t.
  if (value.metaType().id() == QMetaType::ULongLong) {
    return value.toULongLong(&ok) <= static_cast<qulonglong>(std::numeric_limits<T>::max()) && ok;
  }
  const qlonglong n = value.toLongLong(&ok);
  return ok && n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max();
}

// `value` as a value of the property's type: an integer of another width only when the property's type
// holds it, anything else only of the property's own type. Nothing when it does not fit.
std::optional<QVariant> AsPropertyType(QVariant value, QMetaType type) {
  if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
    QVariant typed{type};
    if (!QDBusMetaType::demarshall(qvariant_cast<QDBusArgument>(value), type, typed.data())) return std::nullopt;
    return typed;
  }
  if (value.metaType() == type) return value;
  if (!IsInteger(value.metaType()) || !IsInteger(type)) return std::nullopt;
  // A short property takes the int16_t range, any other integer property the int32_t range. An int
  // 3 given to a short property becomes a short 3; an int 40000 is refused rather than cut to 16
  // bits.
  const bool fits = type.id() == QMetaType::Short ? Holds<int16_t>(value) : Holds<int32_t>(value);
  if (!fits || !value.convert(type)) return std::nullopt;
  return value;
}

// A value as the refusal names it: a byte and a byte array as numbers (as text they would be control
// characters or nothing at all).
QString Shown(const QVariant& value) {
  QString text;
  switch (value.metaType().id()) {
    case QMetaType::UChar: text = QString::number(value.value<uchar>()); break;
    case QMetaType::SChar: text = QString::number(value.value<signed char>()); break;
    case QMetaType::Char: text = QString::number(static_cast<int>(value.value<char>())); break;
    case QMetaType::QByteArray: {
      QStringList bytes;
      // Through uchar, so that a byte 0xFF shows as 255 and not as -1: the bytes 1 and 255 give
      // "[1 255]".
      for (const char b : value.toByteArray()) bytes << QString::number(static_cast<uchar>(b));
      text = "[" + bytes.join(' ') + "]";
      break;
    }
    case QMetaType::QStringList: text = value.toStringList().join(", "); break;
    default: text = value.toString(); break;
  }
  return text.size() > 80 ? text.left(80) + "..." : text;
}

// The D-Bus interface a class's members belong to.
QString InterfaceOf(const QMetaObject* mo) {
  const int i = mo->indexOfClassInfo("D-Bus Interface");
  return i < 0 ? QString() : QString::fromLatin1(mo->classInfo(i).value());
}

// A property of the object's own interface, or an invalid one (Qt then answers as for any object).
QMetaProperty OwnProperty(const QObject& object, const QString& interface, const QString& name) {
  const QMetaObject* mo = object.metaObject();
  if (!interface.isEmpty() && interface != InterfaceOf(mo)) return {};
  const int i = mo->indexOfProperty(name.toUtf8().constData());
  // One comparison turns away two cases: -1 for an unknown name, and the inherited properties,
  // whose indexes come before the class's own.
  if (i < AutomationObject::staticMetaObject.propertyCount()) return {};
  return mo->property(i);
}

}  // namespace

QString ThrownText(std::exception_ptr thrown) {
  try {
    // Rethrowing is how the type is learned. The pointer must not be null, so call this inside a
    // catch block with current_exception().
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

bool AutomationObject::Register(QDBusConnection& connection, const QString& path, AutomationObject* object) {
  const int exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                       QDBusConnection::ExportAllSignals | kSeesMessagesFirst;
  return connection.registerObject(path, object, QDBusConnection::RegisterOptions::fromInt(exported));
}

QString AutomationObject::introspect(const QString&) const { return {}; }

// True means the message has been answered, false passes it on to Qt. Property calls are taken
// here so that a reason left in refusal_ can become an error reply. A call may name no interface;
// then member and signature alone decide. An invalid reply stands for "not handled", which Get and
// Set also return for a property they do not know.
bool AutomationObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  if (!message.interface().isEmpty() && message.interface() != kPropertiesInterface) return false;
  const QString member = message.member();
  const QString signature = message.signature();
  QDBusMessage reply;
  try {
    if (member == "Get" && signature == "ss") {
      reply = Get(message);
    } else if (member == "Set" && signature == "ssv") {
      reply = Set(message);
    } else if (member == "GetAll" && signature == "s") {
      reply = GetAll(message);
    }
  } catch (...) {
    reply = message.createErrorReply(kAutomationError, member + " refused: " + ThrownText(std::current_exception()));
  }
  if (reply.type() == QDBusMessage::InvalidMessage) return false;  // not one of ours: Qt answers
  connection.send(reply);
  return true;
}

QString AutomationObject::Released(const QDBusMessage& message) const {
  return message.path() + " has been released";
}

QDBusMessage AutomationObject::Get(const QDBusMessage& message) {
  const QString name = message.arguments().value(1).toString();
  const QMetaProperty property = OwnProperty(*this, message.arguments().value(0).toString(), name);
  if (!property.isValid() || !property.isReadable()) return {};
  if (retired_) return message.createErrorReply(kAutomationError, name + " refused: " + Released(message));
  // An accessor's failure gets here only through refusal_, so the reason of an earlier access must
  // be cleared before the read.
  refusal_.clear();
  const QVariant value = property.read(this);
  if (!refusal_.isEmpty()) return message.createErrorReply(kAutomationError, name + " refused: " + refusal_);
  return message.createReply(QVariant::fromValue(QDBusVariant(value)));
}

QDBusMessage AutomationObject::Set(const QDBusMessage& message) {
  const QString name = message.arguments().value(1).toString();
  const QMetaProperty property = OwnProperty(*this, message.arguments().value(0).toString(), name);
  if (!property.isValid() || !property.isWritable()) return {};
  const QVariant given = qvariant_cast<QDBusVariant>(message.arguments().value(2)).variant();
  const QString what = name + " = " + Shown(given) + " refused: ";
  if (retired_) return message.createErrorReply(kAutomationError, what + Released(message));
  // Converted before the write, because Qt's property write converts by itself and could turn a
  // value that does not fit into another one.
  const std::optional<QVariant> value = AsPropertyType(given, property.metaType());
  if (!value) {
    return message.createErrorReply(kAutomationError,
                                    what + "not a value of type " + QString::fromLatin1(property.typeName()));
  }
  refusal_.clear();
  const bool written = property.write(this, *value);
  if (!refusal_.isEmpty()) return message.createErrorReply(kAutomationError, what + refusal_);
  if (!written) return message.createErrorReply(kAutomationError, what + "it cannot be written");
  return message.createReply();
}

QDBusMessage AutomationObject::GetAll(const QDBusMessage& message) {
  const QString interface = message.arguments().value(0).toString();
  if (retired_) return message.createErrorReply(kAutomationError, "GetAll refused: " + Released(message));
  // An interface the object does not have has no properties here.
  if (!interface.isEmpty() && interface != InterfaceOf(metaObject())) {
    return message.createReply(QVariant::fromValue(QVariantMap()));
  }
  QVariantMap all;
  for (int i = staticMetaObject.propertyCount(); i < metaObject()->propertyCount(); ++i) {
    const QMetaProperty property = metaObject()->property(i);
    if (!property.isReadable()) continue;
    refusal_.clear();
    const QVariant value = property.read(this);
    // One failing getter refuses the whole answer, so the client does not take a default value for
    // a real one.
    if (!refusal_.isEmpty()) {
      return message.createErrorReply(kAutomationError, QString::fromLatin1(property.name()) + " refused: " + refusal_);
    }
    all.insert(QString::fromLatin1(property.name()), value);
  }
  return message.createReply(QVariant::fromValue(all));
}

// Runs a slot's work so that a bus client gets either its result or an error reply. The checks
// come first, then the counters and scopes are set up and the call runs. The Waits value sets the
// strictness: Plain meets only the check for a released object, LetsMessagesRun also the nesting
// and deadline limits, and Works is refused as well while another call waits. After a refusal a
// default Result is returned, which Qt does not send.
template <typename F>
auto AutomationObject::Guarded(const char* member, Waits waits, F&& call) -> decltype(call()) {
  using Result = decltype(call());
  const bool fromBus = calledFromDBus();
  // On the bus this returns, so each check below must leave the function itself; from inside the
  // program it throws and nothing after it runs.
  auto refuse = [&](const QString& why) {
    const QString text = QString::fromLatin1(member) + " refused: " + why;
    // A call from inside the program gets the failure as any other.
    if (!fromBus) throw Error(err::kInvalidProcedureCall, text.toStdString());
    sendErrorReply(kAutomationError, text);
  };
  if (retired_) {
    refuse(Released(message()));
    return Result();
  }
  // Only a call that lets messages run can hold up the calls beneath it; a plain one is always served.
  const bool letsMessagesRun = waits != Waits::Plain;
  if (letsMessagesRun && CallDepth() >= kDeepestCallNesting) {
    refuse(QStringLiteral("%1 automation calls are already running inside one another").arg(kDeepestCallNesting));
    return Result();
  }
  if (letsMessagesRun && ReplyDeadlinePassed()) {
    refuse(QStringLiteral("the automation call it arrived inside must reply now; try again"));
    return Result();
  }
  // Inside another call's wait, work that no deadline ends would hold that call past its reply time: it
  // is refused while the other call waits. An operation on the cycle buffer that is in the way refuses it
  // itself, naming that operation.
  if (waits == Waits::Works && CallDepth() > 0 && BufferOperationInTheWay().empty()) {
    refuse(QStringLiteral("another automation call is waiting for its reply; try again once it has replied"));
    return Result();
  }
  const ScopedCount running(calls_);
  std::optional<ScopedCount> nested;
  std::optional<ReplyDeadlineScope> deadline;
  // Done after the checks, so that a call is measured against those beneath it and not against
  // itself. Both scopes end with the function, however it is left.
  if (letsMessagesRun) {
    nested.emplace(CallDepth());
    deadline.emplace(kLongestReplyWaitMs);
  }
  // No box may hold a call: what one would have said becomes the error reply.
  UnattendedCall unattended;
  const auto boxes = [&unattended] {
    QStringList texts;
    for (const std::string& text : unattended.BoxTexts()) texts << QString::fromStdString(text);
    return texts.join(" / ");
  };
  try {
    if constexpr (std::is_void_v<Result>) {
      call();
      if (!unattended.BoxTexts().empty()) refuse(boxes());
    } else {
      Result result = call();
      if (!unattended.BoxTexts().empty()) {
        refuse(boxes());
        return Result();
      }
      return result;
    }
  } catch (...) {
    // Inside the program the exception goes on unchanged, also the one refuse() threw in the try
    // block. On the bus refuse() does not throw, so no second error reply is sent from here; box
    // texts come before the thrown text, joined by " / ".
    if (!fromBus) throw;
    const QString thrown = ThrownText(std::current_exception());
    refuse(unattended.BoxTexts().empty() ? thrown : boxes() + " / " + thrown);
  }
  return Result();
}

// Accessors are called through Qt's property system, which cannot carry the reason of a failure,
// so it is kept in refusal_ and a default value (0, false, empty) is returned. Code that calls an
// accessor directly gets that default and no exception.
template <typename F>
auto AutomationObject::Accessing(F&& access) const -> decltype(access()) {
  try {
    return access();
  } catch (...) {
    refusal_ = ThrownText(std::current_exception());
  }
  return decltype(access())();
}

RemoteObject::RemoteObject(QObject* parent) : AutomationObject(parent), remote_(std::make_unique<ClsRemote>()) {}

RemoteObject::~RemoteObject() = default;

int RemoteObject::Updateintervall() const { return Accessing([&] { return remote_->Updateintervall(); }); }
void RemoteObject::SetUpdateintervall(int v) { Accessing([&] { remote_->SetUpdateintervall(v); }); }
bool RemoteObject::ScopeVisible() const { return Accessing([&] { return remote_->ScopeVisible(); }); }
void RemoteObject::SetScopeVisible(bool v) { Accessing([&] { remote_->SetScopeVisible(v); }); }
// The plain number fields are read and written directly, as nothing there can throw; accessors
// that call methods or convert strings go through Accessing.
short RemoteObject::MessType() const { return remote_->MessType; }
void RemoteObject::SetMessType(short v) { remote_->MessType = v; }
short RemoteObject::MessArt() const { return remote_->MessArt; }
void RemoteObject::SetMessArt(short v) { remote_->MessArt = v; }
int RemoteObject::Zyklenzahl() const { return remote_->Zyklenzahl; }
void RemoteObject::SetZyklenzahl(int v) { remote_->Zyklenzahl = v; }
short RemoteObject::Mittelung() const { return remote_->Mittelung; }
void RemoteObject::SetMittelung(short v) { remote_->Mittelung = v; }
QString RemoteObject::filename() const {
  return Accessing([&] { return QString::fromStdString(remote_->filename); });
}
void RemoteObject::Setfilename(const QString& v) { Accessing([&] { remote_->filename = v.toStdString(); }); }
bool RemoteObject::ISAlive() const { return remote_->ISAlive; }
void RemoteObject::SetISAlive(bool v) { remote_->ISAlive = v; }

bool RemoteObject::Init(const QString& SamplehubHost) {
  return Guarded("Init", Waits::Works, [&] { return remote_->Init(SamplehubHost.toStdString()); });
}

void RemoteObject::StartScope() {
  Guarded("StartScope", Waits::Works, [&] { remote_->StartScope(); });
}

void RemoteObject::StopScope(short Mode) {
  // Marked Works like StartScope, so a stop that arrives while another automation call waits is
  // subject to the same refusal.
  Guarded("StopScope", Waits::Works, [&] { remote_->StopScope(Mode); });
}

// With programLink the object gets no ClsPHost of its own and own_ stays null, so the members
// below must go through Host() and not use own_ directly.
PHostObject::PHostObject(bool programLink, QObject* parent)
    : AutomationObject(parent), own_(programLink ? nullptr : std::make_unique<ClsPHost>()) {}

PHostObject::~PHostObject() = default;

QStringList PHostObject::TransferList() const {
  return Accessing([&] {
    QStringList list;
    for (const std::string& item : Host().TransferList) list << QString::fromStdString(item);
    return list;
  });
}

void PHostObject::SetTransferList(const QStringList& list) {
  Accessing([&] {
    // The new list is complete before it replaces the old one, so a failing conversion leaves the
    // old list as it was.
    std::deque<std::string> items;
    for (const QString& item : list) items.push_back(item.toStdString());
    Host().TransferList = std::move(items);
  });
}

bool PHostObject::Started() const { return Accessing([&] { return Host().Started; }); }
void PHostObject::SetStarted(bool v) { Accessing([&] { Host().Started = v; }); }
bool PHostObject::LogOn() const { return Accessing([&] { return Host().LogOn; }); }
void PHostObject::SetLogOn(bool v) { Accessing([&] { Host().LogOn = v; }); }

void PHostObject::Kill() {
  // Plain, so it is served however deep the calls are nested and even when the call beneath it has
  // run out of reply time.
  Guarded("Kill", Waits::Plain, [&] { Host().Kill(); });
}

QString PHostObject::AnswerRequest(const QString& AnswerString, const QString& WaitForString, int WaitTimeOut_ms) {
  return Guarded("AnswerRequest", Waits::LetsMessagesRun, [&] {
    // A wait equal to the limit passes; one above it is refused, not shortened. Guarded turns the
    // throw into the error reply.
    if (WaitTimeOut_ms > kLongestReplyWaitMs) {
      throw Error(err::kInvalidProcedureCall, QStringLiteral("WaitTimeOut_ms %1 is above the longest wait of %2 ms")
                                                  .arg(WaitTimeOut_ms)
                                                  .arg(kLongestReplyWaitMs)
                                                  .toStdString());
    }
    // The slot takes plain values for optional ones: an empty WaitForString and a WaitTimeOut_ms
    // of 0 or less are passed on as not given. So 250 stays 250, and -1 becomes no value.
    std::optional<std::string> waitFor;
    if (!WaitForString.isEmpty()) waitFor = WaitForString.toStdString();
    std::optional<int32_t> timeout;
    if (WaitTimeOut_ms > 0) timeout = WaitTimeOut_ms;
    return QString::fromStdString(Host().AnswerRequest(AnswerString.toStdString(), waitFor, timeout));
  });
}

void PHostObject::HandleRequest(const QString& RequestString) {
  // AnswerRequest counts in the nesting while it waits, so a request arriving then is refused in
  // Guarded, unless a buffer operation is in the way; in that case the call goes ahead.
  Guarded("HandleRequest", Waits::Works, [&] { Host().HandleRequest(RequestString.toStdString()); });
}

bool PHostObject::CheckFileNameOk(const QString& InputStr) {
  return Guarded("CheckFileNameOk", Waits::Plain, [&] { return Host().CheckFileNameOk(InputStr.toStdString()); });
}

bool PHostObject::Init() {
  // Unlike RemoteObject::Init this is not marked Works, so it may run inside another call's wait,
  // within the nesting limit and the reply deadline.
  return Guarded("Init", Waits::LetsMessagesRun, [&] { return Host().Init(); });
}

bool PHostObject::ClearTransferList() {
  return Guarded("ClearTransferList", Waits::Plain, [&] { return Host().ClearTransferList(); });
}

QString PHostObject::CalcPUMACRC(const QString& InString) {
  // The ignova:: is needed: without it the name would find this member and not the free function.
  // The text is passed as UTF-8, so a letter such as "é" enters as two bytes.
  return Guarded("CalcPUMACRC", Waits::Plain,
                 [&] { return QString::fromStdString(ignova::CalcPUMACRC(InString.toStdString())); });
}

bool PHostObject::OnlineTransferWanted() {
  return Guarded("OnlineTransferWanted", Waits::Plain, [&] { return Host().OnlineTransferWanted(); });
}

int PHostObject::GetAverageNumber() {
  return Guarded("GetAverageNumber", Waits::Plain, [&] { return Host().GetAverageNumber(); });
}

void PHostObject::MakeList() {
  Guarded("MakeList", Waits::LetsMessagesRun, [&] { Host().MakeList(); });
}

}  // namespace ignova
