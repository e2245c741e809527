/*
 * Keeps the one program-wide engine state, built on first access.
 */
#include "engine/engine_state.h"

namespace ignova {

EngineProgramState& EngineState() {
  static EngineProgramState state;
  return state;
}

}  // namespace ignova
