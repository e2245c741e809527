#include "paramdialog/dialog_hooks.h"

#include "acquisition/acquilon_link.h"
#include "display/layout_registry.h"
#include "display/table_window.h"
#include "engine/messen.h"
#include "params/layout_records.h"
#include "params/save_data.h"

namespace ignova {
namespace {

void InitOpenTableWindows() {
  const auto count = static_cast<int32_t>(Layouts().size());
  for (int32_t i = 0; i < count; ++i) {
    if (auto* table = dynamic_cast<TableWindow*>(FindLayout(i))) table->INITArrays();
  }
}

}  // namespace

ParamDialogHooks::ParamDialogHooks()
    : aqLinkActive([] { return frmAcquilon().AQLinkActive(); }),
      hideAllLayouts([] { HideAllLayouts(); }),
      showAllLayouts([] { ShowAllLayouts(); }),
      initTableWindows(InitOpenTableWindows),
      saveAutosave([] { SaveData(true, true, "", false); }),
      updateWindowRange([] { UpdateWindowRange(); }),
      posVolBerechnung([] { Messen().PosVolBerechnung(); }) {}

ParamDialogHooks& ParamDialogHook() {
  static ParamDialogHooks hooks;
  return hooks;
}

void ResetParamDialogHooks() { ParamDialogHook() = ParamDialogHooks{}; }

}  // namespace ignova
