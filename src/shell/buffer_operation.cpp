/*
 * Keeps a stack of the open cycle-buffer operations and refuses a new one that arrives at a deeper
 * message-handling level than the innermost entry. An accepted operation pushes its name and
 * depth, and its destructor pops the last entry, so operations must end in reverse order of
 * opening, as scoped locals do. The free queries read the same stack without opening anything.
 */
#include "shell/buffer_operation.h"

#include "shell/errors.h"
#include "shell/events.h"
#include "shell/messages.h"
#include "shell/texts.h"

#include <vector>

namespace ignova {
namespace {

struct OpenOperation {
  std::string name;
  int depth;  // the message-handling depth it was opened at
};

std::vector<OpenOperation>& Open() {
  static std::vector<OpenOperation> open;
  return open;
}

std::function<void(bool)>& Observer() {
  static std::function<void(bool)> observer;
  return observer;
}

// The message line of a refusal: "<what> refused: <refusal>".
void TellRefusal(const std::string& what, const std::string& refusal) {
  AddMessage(GetText(64959, what, refusal), false);
}

void Tell(bool running) {
  if (!Observer()) return;
  try {
    Observer()(running);
  } catch (...) {
    // The greying is a courtesy; the operation itself goes on whatever the window does.
  }
}

}  // namespace

BufferOperation::BufferOperation(std::string name) {
  // Asked before the push: afterwards the new entry would carry the present depth and nothing
  // would seem in the way.
  refusal_ = BufferOperationRefusal();
  if (!refusal_.empty()) {
    refused_ = true;
    return;
  }
  Open().push_back(OpenOperation{std::move(name), MessageHandlingDepth()});
  if (Open().size() == 1) Tell(true);
}

BufferOperation::~BufferOperation() {
  // A refused object pushed nothing; popping here would remove the running operation's entry.
  if (refused_ || Open().empty()) return;
  Open().pop_back();
  if (Open().empty()) Tell(false);
}

bool BufferOperation::RefusedAndTold(const std::string& what) const {
  if (refused_) TellRefusal(what, refusal_);
  return refused_;
}

void BufferOperation::ThrowIfRefused() const {
  if (refused_) throw Error(err::kInvalidProcedureCall, refusal_);
}

// Depth is compared with the innermost entry, but the name is the outermost one's. With a stop and
// its nested recalculation both opened at depth 0, a call at depth 0 passes and one at depth 1 is
// told of the stop.
std::string BufferOperationInTheWay() {
  if (Open().empty()) return {};
  // The innermost operation's own steps run at its depth; anything deeper came through messages.
  if (MessageHandlingDepth() <= Open().back().depth) return {};
  return Open().front().name;
}

std::string BufferOperationRefusal() {
  const std::string running = BufferOperationInTheWay();
  return running.empty() ? std::string() : GetText(64950, running);
}

bool BufferOperationRefusalTold(const std::string& what) {
  const std::string refusal = BufferOperationRefusal();
  if (!refusal.empty()) TellRefusal(what, refusal);
  return !refusal.empty();
}

// Ignores the depth, so it is also true for the running operation's own steps.
bool BufferOperationRunning() { return !Open().empty(); }

std::string RunningBufferOperation() { return Open().empty() ? std::string() : Open().front().name; }

// An observer set while an operation is open hears nothing until the next change.
void SetBufferOperationObserver(std::function<void(bool running)> observer) { Observer() = std::move(observer); }

std::string StartOperationName() { return GetText(64951); }
std::string StopOperationName() { return GetText(64952); }
std::string RecalculationOperationName() { return GetText(64953); }
std::string LoadOperationName() { return GetText(64954); }
std::string SaveOperationName() { return GetText(64955); }
std::string StartUpOperationName() { return GetText(64956); }
std::string StreamEndOperationName() { return GetText(64957); }
std::string NewParameterSetOperationName() { return GetText(64958); }

}  // namespace ignova
