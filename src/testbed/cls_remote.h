// ClsRemote: starting and stopping measurements from outside the user interface, as the test-bed host
// (through its link's RemoteCtl) and automation clients ask for them.
#pragma once

#include "shell/timer_host.h"

#include <cstdint>
#include <string>

namespace ignova {

class ClsRemote {
 public:
  ClsRemote();

  int32_t Updateintervall() const { return timer_.Intervall(); }
  void SetUpdateintervall(int32_t ms) { timer_.SetIntervall(ms); }
  // While false, the displays are not refreshed.
  bool ScopeVisible() const;
  void SetScopeVisible(bool visible);

  int16_t MessType = 0;     // measurement type the host asked for; nothing here reads it
  int16_t MessArt = 1;      // 1 stream, anything else scope
  int32_t Zyklenzahl = -1;  // cycles the buffer is to hold; outside 2..32767 the buffer keeps its size
  int16_t Mittelung = 0;    // averaging the host asked for; nothing here reads it
  std::string filename;     // data file the host has the data saved under
  bool ISAlive = false;

  // Each of StartScope, StopScope and Init is one operation on the cycle buffer: one that arrives while
  // another lets messages run (a stop's recalculation, a start's waits) raises Error naming what runs.
  //
  // Starts a scope or stream run as MessArt asks (resizing the buffer to Zyklenzahl first), or switches a
  // running scope run to stream; marks the run as remotely started.
  void StartScope();
  void StopScope(int16_t mode);
  // Hands the engine a data server on `samplehubHost` (this computer when it is blank) and runs the
  // program start-up again. During a run it only says that it refused. Measured cycles not yet stored are
  // kept first (OfferToStoreUnsavedData); when they cannot be, nothing is started. Returns false.
  bool Init(const std::string& samplehubHost);

  bool TimerRunning() const { return timer_.TimerEnabled(); }

 private:
  frmControls timer_;
};

}  // namespace ignova
