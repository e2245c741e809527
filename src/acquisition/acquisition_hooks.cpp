/*
 * Keeps the one hooks object and a fallback window placement in function-local statics, created on
 * first use. Messages and placements go to the installed hook, or else to the program log and the
 * kept placement.
 */
#include "acquisition/acquisition_hooks.h"

#include "shell/log.h"

namespace ignova {
namespace {

AQWindowPlacement& KeptPlacement() {
  static AQWindowPlacement placement;
  return placement;
}

}  // namespace

AcquisitionHooks& AcqHooks() {
  static AcquisitionHooks hooks;
  return hooks;
}

void AcquisitionMessage(const std::string& text, bool show) {
  if (AcqHooks().AddMessage) {
    AcqHooks().AddMessage(text, show);
    return;
  }
  WriteLog(text, "frmMessages", 0);
}

AQWindowPlacement LoadWindowPlacement() {
  if (AcqHooks().LoadWindowPlacement) return AcqHooks().LoadWindowPlacement();
  return KeptPlacement();
}

void StoreWindowPlacement(const AQWindowPlacement& placement) {
  if (AcqHooks().StoreWindowPlacement) {
    AcqHooks().StoreWindowPlacement(placement);
    return;
  }
  KeptPlacement() = placement;
}

// The kept placement is reset too, or values stored without a hook would outlast it.
void ResetAcquisitionHooks() {
  AcqHooks() = AcquisitionHooks{};
  KeptPlacement() = AQWindowPlacement{};
}

}  // namespace ignova
