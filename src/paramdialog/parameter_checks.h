// The checks of the parameter dialog's OK: every entry that has a limit, all failures collected.
#pragma once

#include "paramdialog/dialog_snapshot.h"
#include "paramdialog/store_environment.h"

#include <string>
#include <vector>

namespace ignova {

// Pages of the dialog, as its tab control numbers them.
enum ParamDialogPage : int { kPageMeasurement = 0, kPageCalculation = 1, kPageGeometry = 2, kPageChannels = 3 };

struct CheckResult {
  std::vector<std::string> lines;  // one per failed rule, in rule order
  int page = -1;                   // page of the last failure, -1 when none failed
  std::vector<int> repairedScaleRows;  // channel rows (from 0) whose scale factor 0 became 1
  bool passed() const { return lines.empty(); }
};

// Runs every rule on the dialog. The only change it makes is in the snapshot's channel table: a scale
// factor of 0 becomes 1, also when another rule fails.
CheckResult CheckParameterDialog(ParamDialogSnapshot& dialog, const StoreEnvironment& env);

// The text of the refusal box: the two heading lines, then the failed lines.
std::string RefusalMessage(const std::vector<std::string>& lines);

// The one line of the refusal while a run is active and the change would rebuild the cycle buffer.
std::string MeasurementRunningLine();

}  // namespace ignova
