// The program-wide result-output switches, loaded from [ResultsOutput] of "Ignova.ini" after every file
// load and when the result-output settings are confirmed, and applied to the host link and the toolbar.
#pragma once

#include "params/file_hooks.h"

#include <cstdint>

namespace ignova {

struct ResultOutputFlagsRecord {
  bool Seriell = false;                 // per-cycle result items to the host (never with SeriellControl)
  bool SeriellControl = false;          // the host controls the analyser
  bool OutputLog = false;               // the host link writes "$CPHost.log"
  bool AOT = false;                     // analog outputs
  int16_t UseAlternativeSaveName = 0;   // D01 names the data file from the FKOM and OP_P03 header entries
  bool SchenkControl = false;           // the host speaks the Schenck dialect
  int16_t SchenkTransferMode = 0;       // Schenck run mode: 0 continuous, 1 single
  bool AQOutput = false;                // result channels to the acquisition software
};

ResultOutputFlagsRecord& ResultOutputFlags();

// Takes the switches as the loader read them (FileHooks().applyResultOutputSettings).
void ApplyResultOutputSettings(const ResultOutputSettings& s);

// Reads the keys, takes the switches over and applies them: ShowSchenkModeButton(Seriell or
// SeriellControl, OutputLog). A host port that cannot be opened reaches the caller.
void LoadOutputFlags();

// Shows the toolbar's Schenck run-mode button when the Schenck dialect is on, opens (Init) or closes
// (Kill) the host link, hands it the log switch and checks the coupling menu entry. A host port that
// cannot be opened reaches the caller with the link's state unchanged.
void ShowSchenkModeButton(bool open, bool logOn);

// The same where nobody would handle the failure (the coupling menu entry, the result-output dialog): a
// port that cannot be opened becomes one line in the message window, and the link stays as it was.
void ShowSchenkModeButtonReportingFailure(bool open, bool logOn);

}  // namespace ignova
