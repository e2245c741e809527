// Program-wide state that the measurement engine owns. It lives as long as the program: releasing the
// engine object and creating a new one keeps it.
#pragma once

#include <cstdint>
#include <memory>

namespace ignova {

// The data-server object (Samplehub.CData) that the result output and the remote control hand the
// engine; defined by its stand-in.
class SamplehubData;

struct EngineProgramState {
  bool ScopeOnFlag = false;                        // store of ScopeOn: a run is active
  std::shared_ptr<SamplehubData> SamplehubServer;  // store of Samplehub
  int32_t DriverStatus = 0;     // the driver's count of completed cycles at the last read; -1000 = recording complete
  int32_t TickCounter = 0;      // ticks since the last status query of the crank-angle clock module
  int32_t DataLostCount = 0;    // ticks with lost data in this run; the run start clears it
  bool MeasureDataOK = false;   // the run's data are consistent so far (false: the next cycle is sync-checked)
  bool CalculationsRun = false; // a cycle was taken, calculated or shown; read by the program's close
  bool BlockAverageDue = true;  // the block-average record is not up to date; built before it is used
  bool TdcRunActive = false;    // a TDC detection (cranking or strobe light) is running
  bool TdcDialogOpen = false;   // the TDC dialog is open: only its own starts reach StartScope
};

EngineProgramState& EngineState();

// RunState values: the mode of the current or last run.
namespace run_state {
constexpr int16_t kNone = 0;
constexpr int16_t kScope = 1;   // run start without a mode
constexpr int16_t kTdc = 2;     // mode 1
constexpr int16_t kStream = 3;  // mode 2, or a scope run switched to stream
constexpr int16_t kOther = 4;   // any other mode, e.g. "RecordSimulationData"
}  // namespace run_state

}  // namespace ignova
