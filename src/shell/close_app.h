// CloseApp: the orderly end of the program, run by the File menu's close command and by the main
// window's close box.
#pragma once

namespace ignova {

// Stops an active run, offers to store measured data not yet stored (text 7006, Yes/No/Cancel), closes
// and stores the display windows, writes the autosave file unless a loaded data file is shown, closes the
// acquisition driver, releases the program-wide objects, switches the clock module off and saves
// "Sensors.ini" while one is in use, ends the link to the acquisition software, logs "program close",
// unloads the main window and ends the process.
//
// Returns false only when the user chose Cancel (the program stays open, a stopped run stays stopped),
// or when a close is already under way. A Yes whose save was cancelled or failed asks again, so data are
// never dropped without a No. Every other failing step is skipped silently and the next one runs;
// otherwise true, after the end of the process has been requested.
bool CloseApp();

// The same close with nobody to answer (a termination signal, the session's end, the loss of the
// display): no question is asked; measured cycles not yet stored go to a new data file through the
// rescue save of the repeat guard; any message on the way goes to the log instead of a window. Ends the
// process with exit status 0 (TerminateProgram). Nothing happens when a close is already under way.
void CloseAppUnattended();

// As CloseAppUnattended, for a display connection that is gone: the files are written as in every close,
// but no window is touched and no event is processed. Called while a close is under way (the loss came
// inside one of its steps), it goes on with the steps that have not begun, without windows. Returns to
// its caller, which ends the process.
void CloseAppWithoutDisplay();

// True from the moment a close can no longer be cancelled.
bool ProgramClosing();

}  // namespace ignova
