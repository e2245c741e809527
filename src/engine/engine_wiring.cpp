/*
 * Fills the hooks of the shell and the run with small functions that forward to the engine. They
 * fetch the engine through Messen() at each call instead of holding a reference, so they still
 * reach an engine that was released and created again.
 */
#include "engine/engine_wiring.h"

#include "engine/messen.h"
#include "engine/run_control.h"
#include "engine/run_hooks.h"
#include "engine/tdc_detection.h"
#include "shell/main_commands.h"
#include "shell/startup.h"

namespace ignova {

void ConnectEngineToShell() {
  InstallRunOperations();
  RunHook().otBestimmung = [](int16_t channel, float lossAngle, int32_t& cycles) {
    OTBestimmung(channel, lossAngle, cycles);
  };
  StartupHooks& startup = Startup();
  startup.CreateEngine = [] { Messen().Driver(); };
  startup.SetDriverProgramFolder = [](const std::string& folder) { Messen().Driver().SetProgramFolder(folder); };
  startup.SetDriverSetupFile = [](const std::filesystem::path& setup6Ini) {
    Messen().Driver().SetSettingsFile(setup6Ini);
  };

  MainCommandHooks& commands = MainCommands();
  commands.startScope = [](std::optional<int16_t> mode) {
    // A missing mode becomes an empty Variant, which starts a scope run.
    Messen().StartScope(mode ? Variant(*mode) : Variant());
  };
  commands.scopeOn = [] { return EngineState().ScopeOnFlag; };
  commands.changeToStream = [] { Messen().ChangeToStream(); };
  // Only sets a flag; the cycle pipeline acts on it after a cycle's output.
  commands.requestStop = [] { Messen().StopRequest = true; };
}

}  // namespace ignova
