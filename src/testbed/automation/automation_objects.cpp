#include "testbed/automation/automation_objects.h"

#include "testbed/host_text.h"

#include <QDBusMessage>

#include <exception>

namespace ignova {
namespace {

// A failure of the call becomes the bus caller's error reply (its return value is then not sent).
template <typename F>
auto CallReporting(QDBusContext& context, F&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const std::exception& e) {
    if (!context.calledFromDBus()) throw;
    context.sendErrorReply(kAutomationError, QString::fromStdString(e.what()));
  }
  return decltype(call())();
}

}  // namespace

RemoteObject::RemoteObject(QObject* parent) : QObject(parent), remote_(std::make_unique<ClsRemote>()) {}

RemoteObject::~RemoteObject() = default;

template <typename F>
auto RemoteObject::Reporting(F&& call) -> decltype(call()) {
  return CallReporting(*this, std::forward<F>(call));
}

bool RemoteObject::Init(const QString& SamplehubHost) {
  return Reporting([&] { return remote_->Init(SamplehubHost.toStdString()); });
}

void RemoteObject::StartScope() {
  Reporting([&] { remote_->StartScope(); });
}

void RemoteObject::StopScope(short Mode) {
  Reporting([&] { remote_->StopScope(Mode); });
}

PHostObject::PHostObject(bool programLink, QObject* parent)
    : QObject(parent), own_(programLink ? nullptr : std::make_unique<ClsPHost>()) {}

PHostObject::~PHostObject() = default;

template <typename F>
auto PHostObject::Reporting(F&& call) -> decltype(call()) {
  return CallReporting(*this, std::forward<F>(call));
}

QStringList PHostObject::TransferList() const {
  QStringList list;
  for (const std::string& item : Host().TransferList) list << QString::fromStdString(item);
  return list;
}

void PHostObject::SetTransferList(const QStringList& list) {
  Host().TransferList.clear();
  for (const QString& item : list) Host().TransferList.push_back(item.toStdString());
}

void PHostObject::Kill() {
  Reporting([&] { Host().Kill(); });
}

QString PHostObject::AnswerRequest(const QString& AnswerString, const QString& WaitForString, int WaitTimeOut_ms) {
  return Reporting([&] {
    std::optional<std::string> waitFor;
    if (!WaitForString.isEmpty()) waitFor = WaitForString.toStdString();
    std::optional<int32_t> timeout;
    if (WaitTimeOut_ms > 0) timeout = WaitTimeOut_ms;
    return QString::fromStdString(Host().AnswerRequest(AnswerString.toStdString(), waitFor, timeout));
  });
}

void PHostObject::HandleRequest(const QString& RequestString) {
  Reporting([&] { Host().HandleRequest(RequestString.toStdString()); });
}

bool PHostObject::CheckFileNameOk(const QString& InputStr) { return Host().CheckFileNameOk(InputStr.toStdString()); }

bool PHostObject::Init() {
  return Reporting([&] { return Host().Init(); });
}

bool PHostObject::ClearTransferList() {
  return Reporting([&] { return Host().ClearTransferList(); });
}

QString PHostObject::CalcPUMACRC(const QString& InString) {
  return QString::fromStdString(ignova::CalcPUMACRC(InString.toStdString()));
}

bool PHostObject::OnlineTransferWanted() {
  return Reporting([&] { return Host().OnlineTransferWanted(); });
}

int PHostObject::GetAverageNumber() { return Host().GetAverageNumber(); }

void PHostObject::MakeList() {
  Reporting([&] { Host().MakeList(); });
}

}  // namespace ignova
