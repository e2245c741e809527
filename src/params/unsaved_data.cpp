#include "params/unsaved_data.h"

#include "params/save_data.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/prompt.h"
#include "shell/texts.h"

namespace ignova {

bool OfferToStoreUnsavedData() {
  if (!Program().DataUnsaved || ReturnEnabled()) return true;
  switch (MsgBox(GetText(7006), MsgButtons::YesNoCancel, MsgIcon::None)) {
    case MsgNo: return true;
    case MsgYes: return SaveData(false, false, std::string(), false) == SaveOutcome::Saved;
    default: return false;
  }
}

}  // namespace ignova
