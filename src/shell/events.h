// Letting waiting window messages, timer ticks and automation calls run in the middle of a procedure.
#pragma once

namespace ignova {

// Processes every event that is waiting, then returns. Ticks of the timer hosts, user input and
// automation calls run inside it, as they do between the steps of a long procedure.
void LetMessagesRun();

// The same without user input: timers, repaints and automation calls run, clicks and keys wait. For
// long procedures that must not be started a second time from the window meanwhile.
void LetMessagesRunWithoutUserInput();

// After the display connection is gone, processing events would only meet the broken connection again:
// from this call on LetMessagesRun does nothing (waits still wait) and the busy pointer is not set.
void SuspendEventProcessing();
bool EventProcessingSuspended();

}  // namespace ignova
