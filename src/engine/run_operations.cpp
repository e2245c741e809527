#include "engine/run_control.h"

#include "engine/engine_hooks.h"
#include "engine/messen.h"
#include "shell/errors.h"

namespace ignova {

void InstallRunOperations() {
  EngineHooks& h = MessenHooks();
  h.startScope = [](ClsMessen& engine, const Variant& mode) { StartScopeRun(engine, mode); };
  h.stopScope = [](ClsMessen& engine, int16_t mode) { StopScopeRun(engine, mode); };
  h.doJobs = [](ClsMessen& engine) { DoJobsTick(engine); };
  // The switch traps nothing itself; a failing driver call must not leave the command handler.
  h.changeToStream = [](ClsMessen& engine) {
    try {
      ChangeToStreamRun(engine);
    } catch (const std::exception& e) {
      HandleError("ClsMessen ChangeToStream", e);
    }
  };
}

}  // namespace ignova
