/*
 * Keeps the state in a function-local static that all callers share.
 */
#include "paramdialog/dialog_state.h"

namespace ignova {

ParamDialogState& ParamDialog() {
  static ParamDialogState state;
  return state;
}

}  // namespace ignova
