/*
 * Takes the dialog through checks, the building of a plan, the takeover of its records and the
 * rebuilds that depend on them. Each stage starts only when the one before it succeeded, and the
 * early returns all lie ahead of the takeover. The plan's flags then decide between new structures
 * and a recalculation of the stored cycles.
 */
#include "paramdialog/check_and_store.h"

#include "paramdialog/dialog_numbers.h"
#include "paramdialog/parameter_checks.h"
#include "paramdialog/parameter_store.h"
#include "params/cycle_records.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/prompt.h"

#include <optional>

namespace ignova {

namespace {

constexpr const char* kSource = "frmParameter SaveData";

void ShowRefusal(const std::vector<std::string>& lines) {
  MsgBox(RefusalMessage(lines), MsgButtons::Ok, MsgIcon::Information);
}

// Each attempt calls LiveParameterRecords() again. An answer other than Retry gives nullopt, and
// the caller ends without a further message because HandleError has already dealt with the
// exception.
std::optional<StorePlan> BuildWithRetry(const ParamDialogSnapshot& dialog, const StoreEnvironment& env,
                                        ClockSensorArea& sensorArea) {
  for (;;) {
    try {
      return BuildStorePlan(dialog, LiveParameterRecords(), env, sensorArea);
    } catch (const std::exception& e) {
      if (HandleError(kSource, e) != MsgRetry) return std::nullopt;
    }
  }
}

bool RunRebuilds(const StorePlan& plan, const StoreRebuilds& rebuilds) {
  // A structural change goes before the other flags: it sets the cycle count to 0, which leaves no
  // recorded cycles to recalculate.
  if (plan.structural) {
    if (!RunGuardedSteps(kSource, {[] {
                                     CyclesRecorded() = 0;
                                     Program().WindowEndInclusive = 1;
                                   },
                                   rebuilds.initStructures, rebuilds.startMeasureAllLayouts,
                                   rebuilds.setMenuState})) {
      return false;
    }
  } else if (plan.postTrigger || (plan.recalculate && !rebuilds.runActive())) {
    if (!RunGuardedSteps(kSource, {rebuilds.posVolBerechnung, [&] {
                                     if (rebuilds.storedCyclesExist()) rebuilds.reCalculateAll();
                                   }})) {
      return false;
    }
  }
  return RunGuardedSteps(kSource, {[&] {
                           if (rebuilds.updateKanaldaten()) rebuilds.initLayouts();
                         }});
}

}  // namespace

OkResult CheckAndStoreParameter(ParamDialogSnapshot& dialog, const StoreEnvironment& env,
                                ClockSensorArea& sensorArea, const StoreRebuilds& rebuilds) {
  OkResult result;
  // Set ahead of the checks so that a refused OK returns the cycle length too.
  result.fieldDegreesPerCycle = CycleDegrees(dialog.engineType);
  const CheckResult checks = CheckParameterDialog(dialog, env);
  if (!checks.passed()) {
    ShowRefusal(checks.lines);
    result.page = checks.page;
    return result;
  }
  std::optional<StorePlan> plan = BuildWithRetry(dialog, env, sensorArea);
  if (!plan) return result;
  // A host or an automation client may have started a run while the dialog was open.
  if ((plan->structural || plan->postTrigger) && rebuilds.runActive()) {
    ShowRefusal({MeasurementRunningLine()});
    return result;
  }
  // From here on the new records are live, so a rebuild that fails returns stored = false with
  // them in place.
  TakeOverParameterRecords(plan->records);
  result.stored = RunRebuilds(*plan, rebuilds);
  return result;
}

}  // namespace ignova
