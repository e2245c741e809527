#include "params/unsaved_data.h"

#include "params/cycle_records.h"
#include "params/save_data.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"

#include <algorithm>
#include <filesystem>
#include <optional>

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
  if (Unattended()) {
    // Nobody may be asked (an automation call, a host telegram): the answer that loses nothing keeps the
    // cycles in a new data file of their own, as an unattended close does, and the load goes on.
    if (const std::optional<std::filesystem::path> kept = SaveUnsavedCyclesForExit()) {
      AddMessage(GetText(64960, kept->string()), true);
      return true;
    }
    AddMessage(GetText(64961), true);
    return false;
  }
  switch (MsgBox(GetText(7006), MsgButtons::YesNoCancel, MsgIcon::None)) {
    case MsgNo: return true;
    case MsgYes: return SaveData(false, false, std::string(), false) == SaveOutcome::Saved;
    default: return false;
  }
}

}  // namespace ignova
