/*
 * Turns two flags, `idle` and `analysisMode`, into the state of the main window's menus and
 * toolbar. SetMenuState first runs either the idle or the run menu pass and then SetToolbar, which
 * handles both cases itself. The counts and dialog state come from StateInputs() and the options
 * from Settings() at the moment of the call, so a later change there shows only after another
 * call. HeldDuringBufferOperation is a separate name lookup that changes no control.
 */
#include "shell/menu_state.h"

#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/program_settings.h"

#include <QString>

namespace ignova {
namespace {

// Asked anew at each use; a count of 0 leaves the save, export and step controls to the analysis
// flag alone.
bool CyclesAvailable() { return StateInputs().cyclesRecorded() > 0; }

// SetRunMenus does not write the enabled state of TolvConfig, ComPort, Hardware,
// m_Resultatausgabe, m_SaveData, m_DatenExport or hm_Extras, so this pass is where they are
// brought up to date after a run.
void SetIdleMenus(MainControls& c, bool analysis) {
  c.SetMenuVisible("hm_Datei", true);
  c.SetMenuVisible("hm_Einstellungen", true);
  c.SetMenuVisible("hm_Extras", true);
  c.SetMenuVisible("Hilfe", true);
  c.SetMenuEnabled("m_Scope", !analysis);
  c.SetMenuEnabled("m_Messen", !analysis);
  c.SetMenuEnabled("m_ReCalculate", true);
  c.SetMenuEnabled("OTBestimmung", !analysis);
  c.SetMenuEnabled("m_DatenAufzeichnen", !analysis);
  c.SetMenuEnabled("hm_cycletools", true);
  // Visible and enabled are set separately: the menu stays in the bar but cannot be opened while
  // the TDC dialog is up.
  c.SetMenuEnabled("hm_Extras", !StateInputs().tdcDialogVisible());
  c.SetMenuEnabled("TolvConfig", !analysis);
  c.SetMenuEnabled("ComPort", !analysis);
  c.SetMenuEnabled("Hardware", !analysis);
  c.SetMenuEnabled("m_Resultatausgabe", !analysis);
  // With 0 recorded cycles this is off when `analysis` is false and on when it is true; one
  // recorded cycle is enough without analysis.
  c.SetMenuEnabled("m_SaveData", CyclesAvailable() || analysis);
  c.SetMenuEnabled("m_DatenExport", CyclesAvailable() || analysis);
  c.SetMenuEnabled("m_Stop", false);
  c.SetMenuEnabled("m_Return", analysis);
  c.SetMenuEnabled("m_TXParameter", !analysis);
  c.SetMenuEnabled("m_TXOptions", !analysis);
  c.SetMenuEnabled("m_TXRead", !analysis);
}

// During a run the File, Settings, Extras and Help menus are hidden, so the entries below them keep
// whatever state they had.
void SetRunMenus(MainControls& c) {
  c.SetMenuVisible("hm_Datei", false);
  c.SetMenuVisible("hm_Einstellungen", false);
  c.SetMenuVisible("hm_Extras", false);
  c.SetMenuVisible("Hilfe", false);
  c.SetMenuEnabled("m_Scope", false);
  // m_Messen and m_Stop are the two entries this pass enables; the Measure and Stop buttons follow
  // the same rule in SetToolbar.
  c.SetMenuEnabled("m_Messen", true);
  c.SetMenuEnabled("m_ReCalculate", false);
  c.SetMenuEnabled("OTBestimmung", false);
  c.SetMenuEnabled("m_DatenAufzeichnen", false);
  c.SetMenuEnabled("hm_cycletools", false);
  c.SetMenuEnabled("m_Stop", true);
  c.SetMenuEnabled("m_Return", false);
  c.SetMenuEnabled("m_TXParameter", false);
  c.SetMenuEnabled("m_TXOptions", false);
  c.SetMenuEnabled("m_TXRead", false);
}

// With `idle` false, `analysis` changes nothing here: each rule that uses it also requires `idle`
// or has a fixed run value.
void SetToolbar(MainControls& c, bool idle, bool analysis) {
  const ProgramSettings& in = Settings();
  // Every button with the same rule in both states, in the order the toolbar is set.
  c.SetButtonEnabled("ParameterNeu", idle);
  c.SetButtonEnabled("ParameterLaden", idle);
  c.SetButtonEnabled("ParameterSpeichern", idle);
  c.SetButtonEnabled("ParameterSet", idle);
  c.SetButtonMenuEnabled("SCHENK_MODE", "CONT", idle);
  c.SetButtonMenuEnabled("SCHENK_MODE", "SINGLE", idle);
  for (const char* key : {"Erster", "Zurück", "Vor", "Letzter", "Average"})
    c.SetButtonEnabled(key, idle && (CyclesAvailable() || analysis));
  c.SetButtonEnabled("Start", idle && !analysis);
  // Off in one case only, idle with analysis; during a run it stays on whatever the analysis flag
  // says.
  c.SetButtonEnabled("Measure", idle ? !analysis : true);
  c.SetButtonEnabled("Stop", !idle);
  // Offered only during a run, and then only while SynCheckAlways is off.
  c.SetButtonEnabled("Phasenverschiebung", idle ? false : !in.SynCheckAlways);
  c.SetButtonEnabled("Return", idle && analysis);
  c.SetButtonEnabled("GlobalHeader", idle);
  c.SetButtonEnabled("LoadData", idle);
  c.SetButtonEnabled("SaveData", idle && (CyclesAvailable() || analysis));
  c.SetButtonEnabled("Export", idle && (CyclesAvailable() || analysis));
  c.SetButtonEnabled("ZEL_SetProject", idle && in.ShowZEL);
  c.SetButtonEnabled("ZEL_Compare", idle && in.ShowZEL);
  for (const char* key : {"DisplayClearAll", "LoadGraphs", "SaveGraphs", "Diagramm", "Tabelle"})
    c.SetButtonEnabled(key, idle);
  c.SetButtonEnabled("Cursor", true);
}

}  // namespace

bool HeldDuringBufferOperation(std::string_view control) {
  static const char* const kHeld[] = {
      // menu entries
      "m_NewParameter", "m_Parameterladen", "m_ParameterSpeichern", "m_LoadData", "m_SaveData", "mnudbmru",
      "mnudbmruData", "m_DatenExport", "m_End", "m_Messablauf", "m_Berechnungen", "m_Motorparameter", "m_ChannelSetup",
      "m_Acquilon", "m_Scope", "m_Messen", "m_Stop", "m_ReCalculate", "m_Return", "OTBestimmung",
      "m_DatenAufzeichnen", "m_firstcycle", "m_previous10", "m_prevcycle", "m_lastcycle", "m_next10",
      "m_nextcycle", "m_averagecylce",
      // toolbar buttons
      "ParameterNeu", "ParameterLaden", "ParameterSpeichern", "ParameterSet", "Erster", "Zurück", "Vor",
      "Letzter", "Average", "Start", "Measure", "Stop", "Return", "LoadData", "SaveData", "Export"};
  // The view need not end in a zero byte, so its length is passed. Comparing as QString also folds
  // letters outside ASCII, so "ZURÜCK" finds "Zurück".
  const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
  for (const char* held : kHeld) {
    if (name.compare(QString::fromUtf8(held), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

void SetMenuState(bool idle, bool analysisMode) {
  MainControls& c = Controls();
  if (idle)
    SetIdleMenus(c, analysisMode);
  else
    SetRunMenus(c);
  SetToolbar(c, idle, analysisMode);
}

}  // namespace ignova
