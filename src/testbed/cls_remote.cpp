#include "testbed/cls_remote.h"

#include "engine/messen.h"
#include "engine/run_hooks.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "params/unsaved_data.h"
#include "platform/samplehub/samplehub_data.h"
#include "shell/buffer_operation.h"
#include "shell/errors.h"
#include "shell/events.h"
#include "shell/main_controls.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/startup.h"
#include "shell/texts.h"

namespace ignova {

ClsRemote::ClsRemote() : filename((Settings().DataPath / "RemoteFile.cad").string()) { timer_.SetIntervall(100); }

bool ClsRemote::ScopeVisible() const { return Program().ScopeVisible; }
void ClsRemote::SetScopeVisible(bool visible) { Program().ScopeVisible = visible; }

void ClsRemote::StartScope() {
  const BufferOperation operation(StartOperationName());
  // A call that arrives while another operation lets messages run is refused at once: the automation
  // object turns the refusal into its error reply.
  operation.ThrowIfRefused();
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

bool ClsRemote::Init(const std::string& samplehubHost) {
  const BufferOperation operation(StartUpOperationName());
  operation.ThrowIfRefused();
  if (Messen().ScopeOn()) {
    // A second start-up reloads the set-up and rebuilds the cycle buffer: never under a run.
    AddMessage(GetText(64751), false);
    return false;
  }
  // The start-up begins afresh and forgets that cycles were not stored: they are kept first (asked, or
  // in a new data file when nobody may be asked, as under an automation call).
  if (!OfferToStoreUnsavedData()) return false;
  const bool blank = samplehubHost.find_first_not_of(' ') == std::string::npos;
  Messen().SetSamplehub(std::make_shared<SamplehubData>(blank ? std::string() : samplehubHost));
  Main();
  return false;
}

void ClsRemote::StopScope(int16_t mode) {
  const BufferOperation operation(StopOperationName());
  operation.ThrowIfRefused();
  Messen().StopScope(mode);
  timer_.StopTimer();
}

}  // namespace ignova
