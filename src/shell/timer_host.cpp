#include "shell/timer_host.h"

#include "shell/errors.h"
#include "shell/events.h"

namespace ignova {

frmControls::frmControls(QObject* parent) : QObject(parent) {
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, &frmControls::Tick);
  connect(&MSComm1, &QSerialPort::readyRead, this, &frmControls::OnComm);
  connect(&MSComm1, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if (e != QSerialPort::NoError) emit OnComm();
  });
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
