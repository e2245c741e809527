// Measured cycles that are not stored yet, when something the user did not start as a new measurement
// is about to drop them.
#pragma once

namespace ignova {

// Before a load, a TDC detection run or a recording of simulation data replaces the cycle buffer: when
// it holds measured cycles that are unsaved (and no loaded data file is shown), asks the close's
// question, text 7006, with Yes, No and Cancel. Yes saves them as a data file through the save dialog.
// True when the caller may go on: nothing unsaved, No, or Yes and the data were saved. False after
// Cancel, or when the save after Yes was cancelled or failed (the cycles are kept). Unattended (nobody
// may be asked) the cycles go to a new data file as in an unattended close, named in the message
// window; false only when that file could not be written.
bool OfferToStoreUnsavedData();

}  // namespace ignova
