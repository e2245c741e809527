// frmControls: the timer host every owner of periodic work or serial input keeps one of.
//
// Serial input is handed on from a zero-time timer, never from inside the port's own signals: a handler
// may let window messages run (a question, a save), and the port raises neither its read nor its error
// signal again while one of its handlers runs, so bytes arriving meanwhile would wait for the next ones.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <cstdint>

namespace ignova {

class frmControls : public QObject {
  Q_OBJECT
 public:
  explicit frmControls(QObject* parent = nullptr);

  // 0 to 65,535 ms; a running timer continues with the new period; 0 gives no ticks.
  void SetIntervall(int32_t milliseconds);
  void StartTimer();
  void StopTimer();
  bool TimerEnabled() const { return timerOn_; }
  int32_t Intervall() const { return period_; }

  QSerialPort MSComm1;

  // Raises OnComm again after `delayMs` when the port holds bytes nobody has read yet.
  void LookForInput(int delayMs = 0);

 signals:
  void OnTime();
  // Bytes arrived (or wait) on the port.
  void OnComm();
  // The port failed for good (the device is gone, the line closed); `reason` is the system's text. Other
  // port errors are cleared and raise nothing.
  void OnCommLost(const QString& reason);

 private:
  void Tick();
  void Apply();
  void PortError(QSerialPort::SerialPortError error);

  QTimer Timer1;
  QTimer inputTimer_;
  int32_t period_ = 10;
  bool timerOn_ = false;
};

}  // namespace ignova
