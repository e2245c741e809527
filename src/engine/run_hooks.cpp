/*
 * Supplies the default hardware description from settings and start-up state, and holds the
 * program-wide hook table.
 */
#include "engine/run_hooks.h"

#include "shell/program_settings.h"
#include "shell/startup.h"

namespace ignova {

RunHooks::RunHooks() {
  hardware = [] {
    HardwareDescription h;
    h.adType = Settings().ADType;
    h.present = Startup().HardwarePresent();
    return h;
  };
}

RunHooks& RunHook() {
  static RunHooks hooks;
  return hooks;
}

}  // namespace ignova
