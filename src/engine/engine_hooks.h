// What the engine object needs of operations that other parts of the program build: the run control
// (run start and stop, the per-tick acquisition, the switch to stream), the job queue of the shell and
// the program-wide error-trapping switch. Each member does nothing (or answers the neutral value) until
// its owner fills it in at start-up.
#pragma once

#include "params/variant.h"

#include <cstdint>
#include <functional>

namespace ignova {

class ClsMessen;

struct EngineHooks {
  // DoJobs: the per-tick acquisition and the per-cycle pipeline of a running measurement.
  std::function<void(ClsMessen&)> doJobs = [](ClsMessen&) {};
  // StartScope: mode Empty = scope, 1 TDC detection, 2 stream, the text "RecordSimulationData" for the
  // simulation recorder (see ClsMessen::StartScope).
  std::function<void(ClsMessen&, const Variant& mode)> startScope = [](ClsMessen&, const Variant&) {};
  // StopScope: 0 end of a scope run, 1 after a completed stream recording, 2 after a stream ended by the
  // user, a TDC detection or the program's close, any other value stop without ordering.
  std::function<void(ClsMessen&, int16_t mode)> stopScope = [](ClsMessen&, int16_t) {};
  // ChangeToStream: switch a running scope run to stream.
  std::function<void(ClsMessen&)> changeToStream = [](ClsMessen&) {};

  // The shell's job queue CallStack: its StackCount and DoStackJobs (runs the oldest job).
  std::function<int32_t()> callStackCount = [] { return 0; };
  std::function<void()> doStackJobs = [] {};
  // Its Clear: the run start drops the jobs queued while it ran.
  std::function<void()> clearCallStack = [] {};

  // The program-wide switch ErrorTrapping: while it is on, the engine's procedures trap their own errors.
  std::function<bool()> errorTrapping = [] { return true; };
};

EngineHooks& MessenHooks();

}  // namespace ignova
