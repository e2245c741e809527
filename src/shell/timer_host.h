// frmControls: the timer host every owner of periodic work or serial input keeps one of.
//
// Serial input is handed on from a zero-time timer, never from inside the port's own signals: a handler
// may let window messages run (a question, a save), and the port raises neither its read nor its error
// signal again while one of its handlers runs, so bytes arriving meanwhile would wait for the next ones.
//
// A port opened through OpenPort has its line watched: a line hung up at the other end (a pseudo
// terminal whose other side closed, a USB adapter pulled) reads 0 bytes for ever, which the port reports
// as a read error with whatever system text came before (a resource error when that text happens to be
// "try again"), or not at all while it reads nothing; so the watch asks the descriptor itself.
#pragma once

#include <QObject>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>

namespace ignova {

class frmControls : public QObject {
  Q_OBJECT
 public:
  explicit frmControls(QObject* parent = nullptr);
  ~frmControls() override;

  // 0 to 65,535 ms; a running timer continues with the new period; 0 gives no ticks.
  void SetIntervall(int32_t milliseconds);
  void StartTimer();
  void StopTimer();
  bool TimerEnabled() const { return timerOn_; }
  int32_t Intervall() const { return period_; }

  QSerialPort MSComm1;

  // Opens MSComm1 for reading and writing and watches its line until it is closed; false, with the
  // system's reason in `whyNot`, when it cannot be opened.
  bool OpenPort(QString& whyNot);
  // Raises OnComm again after `delayMs` when the port holds bytes nobody has read yet.
  void LookForInput(int delayMs = 0);

 signals:
  void OnTime();
  // Bytes arrived (or wait) on the port.
  void OnComm();
  // The port failed for good: the device is gone, the other end hung up, or an error left the line
  // unusable; `reason` says which. Raised once for the open port, after its watch and its input timer
  // stopped. Other port errors are cleared and raise nothing.
  void OnCommLost(const QString& reason);

 private:
  void Tick();
  void Apply();
  void PortError(QSerialPort::SerialPortError error);
  void LineEvent();
  void StopWatch();
  void Lost(const QString& reason);

  QTimer Timer1;
  QTimer inputTimer_;
  QSocketNotifier* lineWatch_ = nullptr;          // hang-ups and errors of the open port's descriptor; a child
  bool lostTold_ = false;                         // OnCommLost is on its way for the open port
  QString lastError_;                             // the port's last error, which the handler clears
  uint64_t opening_ = 0;                          // counts the openings, so a late report finds its own
  int32_t period_ = 10;
  bool timerOn_ = false;
};

}  // namespace ignova
