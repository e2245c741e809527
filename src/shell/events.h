// Letting waiting window messages, timer ticks and automation calls run in the middle of a procedure.
#pragma once

namespace ignova {

// Processes every event that is waiting, then returns. Ticks of the timer hosts, user input and
// automation calls run inside it, as they do between the steps of a long procedure.
void LetMessagesRun();

}  // namespace ignova
