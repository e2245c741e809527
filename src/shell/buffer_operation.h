// One operation on the cycle buffer at a time.
//
// Starting, stopping, recalculating, ordering, loading, saving and resizing the cycle buffer each walk or
// rebuild it, and several of them let messages run on the way (the progress window, the waits of a run
// start). Whatever such a message brings (a menu entry, a key, a host telegram, an automation call, a
// timer's job) must not start, stop, recalculate, load, save or resize meanwhile: it would change the
// buffer under the loop that is walking it. Each entry point of such an operation opens a
// BufferOperation; a second one that arrives through messages while one is open is refused, while the
// running operation's own nested steps (a stop that orders and recalculates, a start-up that resizes)
// are its own calls and go on. Which is which is told by the message-handling depth (shell/events.h).
#pragma once

#include <functional>
#include <string>

namespace ignova {

class BufferOperation {
 public:
  // Opens the operation `name` ("The stop of a measurement"), unless another operation is running that
  // this call arrived inside through messages: then nothing is opened and Refused() is true.
  explicit BufferOperation(std::string name);
  ~BufferOperation();
  BufferOperation(const BufferOperation&) = delete;
  BufferOperation& operator=(const BufferOperation&) = delete;

  bool Refused() const { return refused_; }
  // Why it was refused, naming what is running; empty when it was not.
  const std::string& Refusal() const { return refusal_; }
  // For a caller that cannot answer a refusal otherwise: when refused, puts "<what> refused: <why>" into
  // the message window and answers true.
  bool RefusedAndTold(const std::string& what) const;
  // For a caller that reports failures by raising: when refused, raises Error with the refusal.
  void ThrowIfRefused() const;

 private:
  bool refused_ = false;
  std::string refusal_;
};

// The operation a call made now would run inside: its name, or empty when none is running or when the
// caller is the running operation itself.
std::string BufferOperationInTheWay();
// The text a refusal gives: "<running> is running; ..." ; empty when nothing is in the way.
std::string BufferOperationRefusal();
// When an operation is in the way of `what` (a command that would start one): tells it in the message
// window as "<what> refused: <why>" and answers true.
bool BufferOperationRefusalTold(const std::string& what);
// Whether any operation is open, and the outermost one's name.
bool BufferOperationRunning();
std::string RunningBufferOperation();

// Told true when the first operation opens and false when the last one closes (the main window greys
// its entries that start such operations meanwhile). One observer; an empty function removes it.
void SetBufferOperationObserver(std::function<void(bool running)> observer);

// The names of the operations, as the refusal shows them.
std::string StartOperationName();
std::string StopOperationName();
std::string RecalculationOperationName();
std::string LoadOperationName();
std::string SaveOperationName();
std::string StartUpOperationName();
std::string StreamEndOperationName();
std::string NewParameterSetOperationName();

}  // namespace ignova
