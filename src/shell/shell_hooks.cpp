/*
 * Holds the one shared hook table, whose endProcess quits the application until replaced.
 */
#include "shell/shell_hooks.h"

#include "shell/main_commands.h"

namespace ignova {

ShellHooks::ShellHooks() : endProcess([] { QuitApplication(); }) {}

ShellHooks& ShellHook() {
  static ShellHooks hooks;
  return hooks;
}

}  // namespace ignova
