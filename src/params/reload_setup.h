// "Return to Measure": back from viewing a data file to the set-up of the autosave file.
#pragma once

namespace ignova {

// Reloads "$Autosave.cap" without handing its set-up to the acquisition software, rebuilds the display
// windows, counts no recorded cycles and puts the menus back into measure mode. Loading reports its own
// failures; the remaining steps run also then.
void ReloadCurrentSetup();

}  // namespace ignova
