/*
 * Runs the wiring functions in sequence; WireShell, WireRuns and WireTestbed fill some of the same
 * hook records.
 */
#include "app/wiring.h"

namespace ignova::app {

void WireProgram() {
  WireMainWindow();
  WireAcquisition();
  WireParams();
  WireEngine();
  WireDisplay();
  WireShell();
  WireCalc();
  WireRuns();
  WireFiles();
  WireDialogs();
  WireTestbed();
  WireParamDialog();
}

}  // namespace ignova::app
