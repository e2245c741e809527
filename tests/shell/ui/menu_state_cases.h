// The idle and run columns of the menu and toolbar state, written out as data, and a check that runs
// SetMenuState against any MainControls (the headless ones and the real window).
#pragma once

#include "shell/main_controls.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/program_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ignova::test {

// How the expected value of a control follows from a StateCase; Expected() evaluates it. Unchanged
// stands for a control that SetMenuState must leave alone, so its expected value is whatever was
// there before.
enum class Rule { True, False, NotAnalysis, Analysis, CyclesOrAnalysis, Unchanged, NotTdc, NotSynCheck, ShowZel };
// Selects the getter in Read() and the setter in Write(). A new value needs a branch in both, or
// its rows would be checked against a state that was not prepared.
enum class Prop { MenuVisible, MenuEnabled, Button, ButtonMenu };

// One control with its rule for each of the two states. CheckStateTable takes the idle or the run
// column according to the case, never both.
struct StateRow {
  Prop prop;
  const char* name;
  // Empty for the other kinds of rows, which do not pass it on; it still appears in the failure
  // text.
  const char* item;  // button-menu entries only
  Rule idle;
  Rule run;
};

// A name may occur more than once with a different Prop: hm_Extras has one row for being visible
// and another for being enabled, with rules of their own. The list is built on the first call and
// shared after that.
inline const std::vector<StateRow>& StateTable() {
  using R = Rule;
  using P = Prop;
  static const std::vector<StateRow> rows = {
      {P::MenuVisible, "hm_Datei", "", R::True, R::False},
      {P::MenuVisible, "hm_Einstellungen", "", R::True, R::False},
      {P::MenuVisible, "hm_Extras", "", R::True, R::False},
      {P::MenuVisible, "Hilfe", "", R::True, R::False},
      {P::MenuEnabled, "m_Scope", "", R::NotAnalysis, R::False},
      {P::MenuEnabled, "m_Messen", "", R::NotAnalysis, R::True},
      {P::MenuEnabled, "m_ReCalculate", "", R::True, R::False},
      {P::MenuEnabled, "OTBestimmung", "", R::NotAnalysis, R::False},
      {P::MenuEnabled, "m_DatenAufzeichnen", "", R::NotAnalysis, R::False},
      {P::MenuEnabled, "hm_cycletools", "", R::True, R::False},
      {P::MenuEnabled, "hm_Extras", "", R::NotTdc, R::Unchanged},
      {P::MenuEnabled, "TolvConfig", "", R::NotAnalysis, R::Unchanged},
      {P::MenuEnabled, "ComPort", "", R::NotAnalysis, R::Unchanged},
      {P::MenuEnabled, "Hardware", "", R::NotAnalysis, R::Unchanged},
      {P::MenuEnabled, "m_Resultatausgabe", "", R::NotAnalysis, R::Unchanged},
      {P::MenuEnabled, "m_SaveData", "", R::CyclesOrAnalysis, R::Unchanged},
      {P::MenuEnabled, "m_DatenExport", "", R::CyclesOrAnalysis, R::Unchanged},
      {P::MenuEnabled, "m_Stop", "", R::False, R::True},
      {P::MenuEnabled, "m_Return", "", R::Analysis, R::False},
      {P::MenuEnabled, "m_TXParameter", "", R::NotAnalysis, R::False},
      {P::MenuEnabled, "m_TXOptions", "", R::NotAnalysis, R::False},
      {P::MenuEnabled, "m_TXRead", "", R::NotAnalysis, R::False},
      // Not listed, so never touched.
      {P::MenuEnabled, "hm_Programme", "", R::Unchanged, R::Unchanged},
      {P::MenuEnabled, "Fenster", "", R::Unchanged, R::Unchanged},
      {P::MenuEnabled, "m_firstcycle", "", R::Unchanged, R::Unchanged},
      {P::Button, "ParameterNeu", "", R::True, R::False},
      {P::Button, "ParameterLaden", "", R::True, R::False},
      {P::Button, "ParameterSpeichern", "", R::True, R::False},
      {P::Button, "ParameterSet", "", R::True, R::False},
      {P::ButtonMenu, "SCHENK_MODE", "CONT", R::True, R::False},
      {P::ButtonMenu, "SCHENK_MODE", "SINGLE", R::True, R::False},
      {P::Button, "Erster", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Zurück", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Vor", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Letzter", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Average", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Start", "", R::NotAnalysis, R::False},
      {P::Button, "Measure", "", R::NotAnalysis, R::True},
      {P::Button, "Stop", "", R::False, R::True},
      {P::Button, "Phasenverschiebung", "", R::False, R::NotSynCheck},
      {P::Button, "Return", "", R::Analysis, R::False},
      {P::Button, "GlobalHeader", "", R::True, R::False},
      {P::Button, "LoadData", "", R::True, R::False},
      {P::Button, "SaveData", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "Export", "", R::CyclesOrAnalysis, R::False},
      {P::Button, "ZEL_SetProject", "", R::ShowZel, R::False},
      {P::Button, "ZEL_Compare", "", R::ShowZel, R::False},
      {P::Button, "DisplayClearAll", "", R::True, R::False},
      {P::Button, "LoadGraphs", "", R::True, R::False},
      {P::Button, "SaveGraphs", "", R::True, R::False},
      {P::Button, "Diagramm", "", R::True, R::False},
      {P::Button, "Tabelle", "", R::True, R::False},
      {P::Button, "Cursor", "", R::True, R::True},
      {P::Button, "SCHENK_MODE", "", R::Unchanged, R::Unchanged},
      {P::Button, "VARNOKS", "", R::Unchanged, R::Unchanged},
  };
  return rows;
}

// idle and analysis are passed to SetMenuState as arguments. The other values reach it through
// StateInputs and Settings, which CheckStateTable fills from here.
struct StateCase {
  const char* name;
  bool idle;
  bool analysis;
  int cycles;
  // Works in the negative: when it is set, Phasenverschiebung stays off in a run, and when it is
  // clear the run turns it on.
  bool synCheckAlways;
  bool showZel;
  bool tdcVisible;
};

// The cases separate conditions that are joined in a rule. For CyclesOrAnalysis there is one with
// 12 cycles and no analysis, one with analysis and 0 cycles, and one with neither, so each half is
// seen to suffice and their absence to switch off.
inline const std::vector<StateCase>& StateCases() {
  static const std::vector<StateCase> cases = {
      {"idle live, nothing recorded", true, false, 0, false, false, false},
      {"idle live, cycles recorded", true, false, 12, false, false, false},
      {"idle analysis, no cycles counted", true, true, 0, false, false, false},
      {"idle analysis, cycles", true, true, 40, false, true, false},
      {"idle while the TDC dialog is shown", true, false, 0, false, false, true},
      {"idle with customer project", true, false, 0, true, true, false},
      {"run", false, false, 0, false, false, false},
      {"run with phase check always on", false, false, 5, true, true, false},
      {"run started from analysis", false, true, 5, false, false, true},
  };
  return cases;
}

// Gives the value SetMenuState should write, or nullopt if it should write nothing. For m_SaveData
// with 12 recorded cycles while idle, 12 > 0 gives true; in a run its rule is Unchanged and the
// result is nullopt.
inline std::optional<bool> Expected(Rule rule, const StateCase& c) {
  switch (rule) {
    case Rule::True: return true;
    case Rule::False: return false;
    case Rule::NotAnalysis: return !c.analysis;
    case Rule::Analysis: return c.analysis;
    case Rule::CyclesOrAnalysis: return c.cycles > 0 || c.analysis;
    case Rule::Unchanged: return std::nullopt;
    case Rule::NotTdc: return !c.tdcVisible;
    case Rule::NotSynCheck: return !c.synCheckAlways;
    case Rule::ShowZel: return c.showZel;
  }
  // Each enumerator returns inside the switch. This line serves a value outside the enum and
  // satisfies compilers that ask for a return on every path.
  return std::nullopt;
}

inline bool Read(const MainControls& c, const StateRow& r) {
  switch (r.prop) {
    case Prop::MenuVisible: return c.MenuVisible(r.name);
    case Prop::MenuEnabled: return c.MenuEnabled(r.name);
    case Prop::Button: return c.ButtonEnabled(r.name);
    case Prop::ButtonMenu: return c.ButtonMenuEnabled(r.name, r.item);
  }
  return false;
}

// The counterpart of Read(): both have to address the same property of a row, since the check
// compares what is read with what was written here.
inline void Write(MainControls& c, const StateRow& r, bool value) {
  switch (r.prop) {
    case Prop::MenuVisible: c.SetMenuVisible(r.name, value); break;
    case Prop::MenuEnabled: c.SetMenuEnabled(r.name, value); break;
    case Prop::Button: c.SetButtonEnabled(r.name, value); break;
    case Prop::ButtonMenu: c.SetButtonMenuEnabled(r.name, r.item, value); break;
  }
}

// Runs every case twice, with every control set to false and then to true beforehand, so that each
// rule is seen to write its value and each untouched control is seen to keep its own.
inline void CheckStateTable(MainControls& controls) {
  for (const StateCase& sc : StateCases()) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(std::string(sc.name) + (before ? ", controls on before" : ", controls off before"));
      // The count is copied into the lambda because StateInputs is global and keeps the function
      // after the loop and this function have ended. The values of the last case stay in force, so
      // a caller that goes on has to set its own.
      StateInputs().cyclesRecorded = [n = sc.cycles] { return n; };
      StateInputs().tdcDialogVisible = [v = sc.tdcVisible] { return v; };
      Settings().SynCheckAlways = sc.synCheckAlways;
      Settings().ShowZEL = sc.showZel;
      // All rows are written before SetMenuState runs, not one at a time, so nothing is carried
      // over from the case before and a rule that touches another row's control is noticed.
      for (const StateRow& r : StateTable()) Write(controls, r, before);
      SetMenuState(sc.idle, sc.analysis);
      for (const StateRow& r : StateTable()) {
        const std::optional<bool> want = Expected(sc.idle ? r.idle : r.run, sc);
        // value_or(before) turns nullopt into the value written above. SCHENK_MODE, for instance,
        // has to read false in the first pass and true in the second, which a control that is
        // always set to one value cannot do.
        EXPECT_EQ(Read(controls, r), want.value_or(before)) << r.name << " " << r.item;
      }
    }
  }
}

}  // namespace ignova::test
