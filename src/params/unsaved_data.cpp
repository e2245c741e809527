#include "params/unsaved_data.h"

#include "params/cycle_records.h"
#include "params/save_data.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <algorithm>

namespace ignova {
namespace {

// The flag stays set after a run that left the ring empty (a TDC detection run): there is nothing to
// store then, and nothing to ask about. The last record is the block average, never a cycle of its own.
bool RingHoldsCycles() {
  const std::vector<CycleRecord>& cycles = Cycles();
  return cycles.size() > 1 &&
         std::any_of(cycles.begin(), cycles.end() - 1, [](const CycleRecord& r) { return r.SampleStep >= 1; });
}

}  // namespace

bool OfferToStoreUnsavedData() {
  if (!Program().DataUnsaved || ReturnEnabled() || !RingHoldsCycles()) return true;
  switch (MsgBox(GetText(7006), MsgButtons::YesNoCancel, MsgIcon::None)) {
    case MsgNo: return true;
    case MsgYes: return SaveData(false, false, std::string(), false) == SaveOutcome::Saved;
    default: return false;
  }
}

}  // namespace ignova
