#include "shell/timer_host.h"

#include "shell/errors.h"
#include "shell/events.h"
#include "shell/texts.h"

#include <poll.h>

#include <utility>

namespace ignova {
namespace {

// What the descriptor says of its line: a hang-up, an error, or nothing ("").
QString LineFault(const QSerialPort& port) {
  if (!port.isOpen()) return {};
  pollfd line{static_cast<int>(port.handle()), POLLIN, 0};
  if (::poll(&line, 1, 0) <= 0) return {};
  if ((line.revents & POLLHUP) != 0) return QString::fromStdString(GetText(64721));
  if ((line.revents & (POLLERR | POLLNVAL)) != 0) return QString::fromStdString(GetText(64722));
  return {};
}

}  // namespace

frmControls::frmControls(QObject* parent) : QObject(parent) {
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, &frmControls::Tick);
  inputTimer_.setSingleShot(true);
  connect(&inputTimer_, &QTimer::timeout, this, &frmControls::OnComm);
  connect(&MSComm1, &QSerialPort::readyRead, this, [this] {
    if (!lostTold_ && !inputTimer_.isActive()) inputTimer_.start(0);
  });
  connect(&MSComm1, &QSerialPort::errorOccurred, this, &frmControls::PortError);
  connect(&MSComm1, &QIODevice::aboutToClose, this, &frmControls::StopWatch);
}

frmControls::~frmControls() {
  // The port outlives the members declared after it; its close must not reach them.
  MSComm1.disconnect(this);
}

bool frmControls::OpenPort(QString& whyNot) {
  lastError_.clear();
  if (!MSComm1.open(QIODevice::ReadWrite)) {
    // The error handler below has cleared the port's error by now.
    whyNot = lastError_.isEmpty() ? MSComm1.errorString() : lastError_;
    return false;
  }
  ++opening_;
  lostTold_ = false;
  // The exception kind wakes on a hang-up and an error only; the port's own notifiers keep the data.
  lineWatch_ = new QSocketNotifier(MSComm1.handle(), QSocketNotifier::Exception, this);
  connect(lineWatch_, &QSocketNotifier::activated, this, &frmControls::LineEvent);
  return true;
}

void frmControls::StopWatch() {
  if (lineWatch_ == nullptr) return;
  lineWatch_->setEnabled(false);
  std::exchange(lineWatch_, nullptr)->deleteLater();  // it may be the sender of the running handler
}

void frmControls::LineEvent() {
  const QString fault = LineFault(MSComm1);
  if (!fault.isEmpty()) Lost(fault);
}

void frmControls::Lost(const QString& reason) {
  if (lostTold_ || !MSComm1.isOpen()) return;
  lostTold_ = true;
  // Nothing reads the dead line any more; the port itself is closed by whoever hears of the loss, not
  // here inside its own signal, which would pull its notifiers from under the running handler.
  StopWatch();
  inputTimer_.stop();
  const uint64_t opening = opening_;
  QTimer::singleShot(0, this, [this, reason, opening] {
    if (opening == opening_ && MSComm1.isOpen()) emit OnCommLost(reason);
  });
}

void frmControls::LookForInput(int delayMs) {
  if (lostTold_ || inputTimer_.isActive() || !MSComm1.isOpen() || MSComm1.bytesAvailable() <= 0) return;
  inputTimer_.start(delayMs);
}

void frmControls::PortError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError) return;
  const QString reason = MSComm1.errorString();
  lastError_ = reason;
  MSComm1.clearError();
  // A wait that timed out and a call on the closed port leave the line as it was. A resource error (the
  // device gone), a read error (the port said data waited and the read gave none, or failed) and any
  // other error on a line that hung up or fails leave it unusable. The line's own state names the cause
  // better than the port's text, which after a read of nothing holds an unrelated earlier one.
  if (error == QSerialPort::TimeoutError || error == QSerialPort::NotOpenError) return;
  const QString fault = LineFault(MSComm1);
  if (!fault.isEmpty()) Lost(fault);
  else if (error == QSerialPort::ReadError) Lost(QString::fromStdString(GetText(64723)));
  else if (error == QSerialPort::ResourceError) Lost(reason);
}

void frmControls::SetIntervall(int32_t milliseconds) {
  if (milliseconds < 0 || milliseconds > 65535) {
    throw Error(err::kInvalidProcedureCall, "Invalid timer interval " + std::to_string(milliseconds));
  }
  period_ = milliseconds;
  Apply();
}

void frmControls::StartTimer() {
  timerOn_ = true;
  Apply();
}

void frmControls::StopTimer() {
  timerOn_ = false;
  Apply();
}

void frmControls::Apply() {
  if (timerOn_ && period_ > 0) {
    Timer1.start(period_);
  } else {
    Timer1.stop();
  }
}

void frmControls::Tick() {
  emit OnTime();
  LetMessagesRun();
}

}  // namespace ignova
