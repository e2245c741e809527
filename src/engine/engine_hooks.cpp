/*
 * Keeps the one program-wide hook set, built with neutral defaults on first use.
 */
#include "engine/engine_hooks.h"

namespace ignova {

EngineHooks& MessenHooks() {
  static EngineHooks hooks;
  return hooks;
}

}  // namespace ignova
