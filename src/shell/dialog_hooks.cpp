/*
 * Holds the one shared set of hooks, created on first use.
 */
#include "shell/dialog_hooks.h"

namespace ignova {

DialogHooks& DialogHook() {
  static DialogHooks hooks;
  return hooks;
}

}  // namespace ignova
