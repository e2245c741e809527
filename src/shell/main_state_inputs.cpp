/*
 * Holds the single shared MainStateInputs, created with its defaults at first use.
 */
#include "shell/main_state_inputs.h"

namespace ignova {

MainStateInputs& StateInputs() {
  static MainStateInputs inputs;
  return inputs;
}

}  // namespace ignova
