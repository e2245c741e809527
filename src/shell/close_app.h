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

}  // namespace ignova
