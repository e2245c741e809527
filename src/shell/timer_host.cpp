#include "shell/timer_host.h"

#include "shell/errors.h"
#include "shell/events.h"

namespace ignova {

frmControls::frmControls(QObject* parent) : QObject(parent) {
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, &frmControls::Tick);
  inputTimer_.setSingleShot(true);
  connect(&inputTimer_, &QTimer::timeout, this, &frmControls::OnComm);
  connect(&MSComm1, &QSerialPort::readyRead, this, [this] {
    if (!inputTimer_.isActive()) inputTimer_.start(0);
  });
  connect(&MSComm1, &QSerialPort::errorOccurred, this, &frmControls::PortError);
}

void frmControls::LookForInput(int delayMs) {
  if (inputTimer_.isActive() || !MSComm1.isOpen() || MSComm1.bytesAvailable() <= 0) return;
  inputTimer_.start(delayMs);
}

void frmControls::PortError(QSerialPort::SerialPortError error) {
  if (error == QSerialPort::NoError) return;
  const QString reason = MSComm1.errorString();
  MSComm1.clearError();
  if (error != QSerialPort::ResourceError) return;
  // Closing the port inside its own signal would pull its notifier from under the running handler.
  QTimer::singleShot(0, this, [this, reason] { emit OnCommLost(reason); });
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
