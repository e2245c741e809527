// frmControls: the timer host every owner of periodic work or serial input keeps one of.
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

 signals:
  void OnTime();
  void OnComm();

 private:
  void Tick();
  void Apply();

  QTimer Timer1;
  int32_t period_ = 10;
  bool timerOn_ = false;
};

}  // namespace ignova
