#include "testbed/cls_remote.h"

#include "engine/messen.h"
#include "engine/run_hooks.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/program.h"
#include "shell/program_settings.h"

namespace ignova {

ClsRemote::ClsRemote() : filename((Settings().DataPath / "RemoteFile.cad").string()) { timer_.SetIntervall(100); }

bool ClsRemote::ScopeVisible() const { return Program().ScopeVisible; }
void ClsRemote::SetScopeVisible(bool visible) { Program().ScopeVisible = visible; }

void ClsRemote::StartScope() {
  ClsMessen& engine = Messen();
  if (engine.ScopeOn()) {
    if (MessArt == 1 && Controls().ButtonEnabled("Measure")) {
      LetMessagesRun();
      engine.ChangeToStream();
    }
  } else {
    LetMessagesRun();
    if (Zyklenzahl >= 2 && Zyklenzahl <= 32767 && Zyklenzahl != MessParameter().ScopeBuffer) {
      CyclesRecorded() = 0;
      Program().WindowEndInclusive = 1;
      MessParameter().ScopeBuffer = static_cast<int16_t>(Zyklenzahl);
      engine.InitStructures(false);
      RunHook().startMeasureAllLayouts();
    }
    if (MessArt == 1) {
      engine.StartScope(Variant(int16_t{2}));
      Controls().SetButtonEnabled("Measure", false);
    } else {
      engine.StartScope();
    }
  }
  engine.RemoteStarted = true;
  timer_.StartTimer();
}

void ClsRemote::StopScope(int16_t mode) {
  Messen().StopScope(mode);
  timer_.StopTimer();
}

}  // namespace ignova
