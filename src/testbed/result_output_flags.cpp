/*
 * Keeps one program-wide record of the result-output switches and brings the host link and the
 * toolbar into line with it. LoadOutputFlags fills the record before it calls
 * ShowSchenkModeButton, which takes the button's state from the record but the link and log states
 * from its arguments. A caller can therefore close the link without changing a switch.
 */
#include "testbed/result_output_flags.h"

#include "params/load_data.h"
#include "shell/main_controls.h"
#include "shell/main_layout.h"
#include "shell/messages.h"
#include "testbed/cls_phost.h"

namespace ignova {

ResultOutputFlagsRecord& ResultOutputFlags() {
  static ResultOutputFlagsRecord flags;
  return flags;
}

void ApplyResultOutputSettings(const ResultOutputSettings& s) {
  ResultOutputFlagsRecord& f = ResultOutputFlags();
  f.Seriell = s.Seriell && !s.SeriellControl;
  f.SeriellControl = s.SeriellControl;
  f.UseAlternativeSaveName = s.UseAlternativeSaveName;
  f.AQOutput = s.Acquilon;
  f.SchenkControl = s.SeriellControl && s.UseSchenkControlMode != 0;
  f.OutputLog = s.Log;
  f.AOT = s.AOT;
  f.SchenkTransferMode = s.SchenkTransferMode;
}

void LoadOutputFlags() {
  ApplyResultOutputSettings(ReadResultOutputSettings());
  const ResultOutputFlagsRecord& f = ResultOutputFlags();
  ShowSchenkModeButton(f.Seriell || f.SeriellControl, f.OutputLog);
}

void ShowSchenkModeButton(bool open, bool logOn) {
  const ResultOutputFlagsRecord& f = ResultOutputFlags();
  MainControls& c = Controls();
  const bool visible = f.SeriellControl && f.SchenkControl;
  c.SetButtonVisible("SCHENK_MODE", visible);
  if (visible) {
    const bool single = f.SchenkTransferMode > 0;
    c.SetButtonPicture("SCHENK_MODE", single ? kSchenkSinglePicture : kSchenkContinuousPicture);
    c.SetButtonToolTip("SCHENK_MODE", single ? kSchenkSingleTip : kSchenkContinuousTip);
  }
  if (open) PHost().Init();
  else PHost().Kill();
  // Not reached when opening the port throws, so after a failed open the log switch and the menu
  // tick keep their former state.
  PHost().LogOn = logOn;
  c.SetMenuChecked("m_Prüfstandskopplung", open);
}

void ShowSchenkModeButtonReportingFailure(bool open, bool logOn) {
  try {
    ShowSchenkModeButton(open, logOn);
  } catch (const std::exception& e) {
    AddMessage(e.what(), true);
  }
}

}  // namespace ignova
