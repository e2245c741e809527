#include "shell/main_commands.h"

#include "shell/buffer_operation.h"
#include "shell/main_controls.h"
#include "shell/main_layout.h"
#include "shell/main_state_inputs.h"
#include "shell/menu_state.h"
#include "shell/messages.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/settings.h"
#include "shell/status_bar.h"
#include "shell/utilities.h"

#include <QCoreApplication>
#include <QString>

#include <map>

namespace ignova {
namespace {

MainCommandHooks& Hooks() { return MainCommands(); }

bool Confirmed(const std::string& question) {
  return MsgBox(question, MsgButtons::YesNo, MsgIcon::Question) == MsgYes;
}

// C3: the parameter set gets its defaults; data on screen go with it.
void ClearParameterSet() {
  if (!Confirmed("Do you really want to delete all Parameters and Graphs ?")) return;
  Hooks().newParameterSet();
  if (SaveDataEnabled()) {
    Program().WindowEndInclusive = 1;
    Hooks().setCyclesRecorded(0);
    SetMenuState(true, false);
    UpdateStatusBar();
  }
}

void ClearAllGraphs() {
  if (Confirmed("Do you really want to delete all Graphs ?")) Hooks().resetLayouts();
}

void LoadRecent(bool isSetup, std::string_view list, int index) {
  const std::string tag = Controls().MenuTag(list, index);
  if (!tag.empty()) Hooks().loadData(isSetup, std::filesystem::path(tag));
}

// C20: starts a stream run, or switches a running scope run to stream. From the toolbar, Measure goes off
// only when the run did start; from the menu it goes off in any case.
void Stream(bool fromMenu) {
  if (StartEnabled()) {
    Hooks().startScope(int16_t{2});
    if (fromMenu || Hooks().scopeOn()) Controls().SetButtonEnabled("Measure", false);
  } else {
    Hooks().changeToStream();
  }
}

void Recalculate() {
  if (Hooks().firstCycleHasData()) Hooks().recalculate();
}

// C24: while the TDC dialog is open, the displays are hidden and the toolbar and every menu but Help are
// off. Whatever fails on the way, they all come back.
void TdcDetection() {
  static const char* kMenus[] = {"hm_Datei", "hm_Einstellungen", "hm_Programme", "hm_Extras", "Fenster"};
  MainControls& c = Controls();
  try {
    Hooks().hideAllLayouts();
    c.SetToolbarEnabled(false);
    for (const char* m : kMenus) c.SetMenuEnabled(m, false);
    Hooks().showTdcDialog();
    while (StateInputs().tdcDialogVisible()) WaitMs(100);
  } catch (...) {
    // The restoring step below is the whole failure handling of this command.
  }
  try {
    Hooks().showAllLayouts();
  } catch (...) {
  }
  c.SetToolbarEnabled(true);
  for (const char* m : kMenus) c.SetMenuEnabled(m, true);
}

void PhaseShift() {
  Hooks().setPhaseShift(NextPhaseShift(Hooks().phaseShift(), Hooks().cycleEndAngle(),
                                       Settings().PhaseShiftHalfCycle));
}

bool ClockDialogsAllowed() { return StartEnabled() && Program().TachyxActive; }

void RackConfiguration() {
  if (Hooks().aqLinkActive())
    Hooks().aqRunAsConfig();
  else
    Hooks().showRackConfig();
}

void ComPortSettings() {
  if (Hooks().showComPortDialog()) Hooks().setAcquisitionComPort();
  UI().SetBusyPointer(false);
}

// C31: after a change of hardware, a CDM sensor counted on both edges on a board that cannot do so is
// switched to one edge, with half the pulses per cycle.
void HardwareSettings() {
  const bool typeChanged = Hooks().showHardwareSettings();
  WaitMs(200);
  if (Settings().ADType != "KORVIN" && StateInputs().sensorType() == 0 && Hooks().cdmBothEdges()) {
    Hooks().setCdmBothEdges(false);
    Hooks().setCdmPerCycle(static_cast<int32_t>(RoundHalfEven(Hooks().cdmPerCycle() / 2.0)));
  }
  UI().SetBusyPointer(false);
  if (typeChanged) Hooks().showParameterDialog(0, false);
}

void Options() {
  Hooks().showOptions();
  Controls().SetButtonVisible("VARNOKS", Settings().DebugMode || Settings().TXDebug);
}

void RescanClock() {
  if (!StartEnabled() || Program().TachyxActive) return;
  UI().SetBusyPointer(true);
  Hooks().readActTachyx();
  int entry = 0;
  if (Program().TachyxActive) {
    switch (StateInputs().sensorType()) {
      case 1: entry = 2; break;
      case 2: entry = 1; break;
      default: entry = 0; break;
    }
  }
  Hooks().setActiveSensorName(Hooks().sensorName(entry));
  Hooks().setTxStatusbar();
  UI().SetBusyPointer(false);
}

using Command = std::function<void()>;

const std::map<std::string, Command, std::less<>>& MenuCommands() {
  static const std::map<std::string, Command, std::less<>> commands = {
      {"m_NewParameter", ClearParameterSet},
      {"m_DelallDisp", ClearAllGraphs},
      {"m_Parameterladen", [] { Hooks().loadData(true, {}); }},
      {"m_ParameterSpeichern", [] { Hooks().saveDataAs(true); }},
      {"m_LoadData", [] { Hooks().loadData(false, {}); }},
      {"m_SaveData", [] { Hooks().saveDataAs(false); }},
      {"m_DatenExport", [] { Hooks().showExportSettings(); }},
      {"m_LoadGraphs", [] { Hooks().loadGraphs(); }},
      {"m_SaveGraph", [] { Hooks().saveGraphs(); }},
      {"m_End", [] { Hooks().closeApp(); }},
      {"m_Messablauf", [] { Hooks().showParameterDialog(0, true); }},
      {"m_Berechnungen", [] { Hooks().showParameterDialog(1, true); }},
      {"m_Motorparameter", [] { Hooks().showParameterDialog(2, true); }},
      {"m_ChannelSetup", [] { Hooks().showParameterDialog(3, true); }},
      {"m_Acquilon", [] { Hooks().showParameterDialog(4, true); }},
      {"m_GlobalHeader", [] { Hooks().editGlobalHeader(1); }},
      {"m_Resultatausgabe", [] { Hooks().showResultOutput(); }},
      {"m_Farben", [] { Hooks().showColors(); }},
      {"m_Scope", [] { Hooks().startScope(std::nullopt); }},
      {"m_Messen", [] { Stream(true); }},
      {"m_Stop", [] { Hooks().requestStop(); }},
      {"m_ReCalculate", Recalculate},
      {"m_Return", [] { Hooks().reloadCurrentSetup(); }},
      {"OTBestimmung", TdcDetection},
      {"m_DatenAufzeichnen", [] { Hooks().recordSimulationData(); }},
      {"m_firstcycle", [] { Hooks().firstCycle(); }},
      {"m_previous10", [] { Hooks().previousCycle(10); }},
      {"m_prevcycle", [] { Hooks().previousCycle(1); }},
      {"m_lastcycle", [] { Hooks().lastCycle(); }},
      {"m_next10", [] { Hooks().nextCycle(10); }},
      {"m_nextcycle", [] { Hooks().nextCycle(1); }},
      {"m_averagecylce", [] { Hooks().toggleCycleAverage(false); }},
      {"TolvConfig", RackConfiguration},
      {"ComPort", ComPortSettings},
      {"Acquilon", [] { Hooks().aqHardwareScreen(); }},
      {"Hardware", HardwareSettings},
      {"m_Optionen", Options},
      {"m_EditGlobalHeader", [] { Hooks().editGlobalHeader(0); }},
      {"m_DefineDefaultExport", [] { Hooks().defineDefaultExport(); }},
      {"m_TXOptions", [] { if (ClockDialogsAllowed()) Hooks().showTxOptions(); }},
      {"m_TXParameter", [] { if (ClockDialogsAllowed()) Hooks().showTxSettings(); }},
      {"m_TXRead", RescanClock},
      {"Nebeneinander", [] { Hooks().arrangeWindows(ArrangeKind::TileVertical); }},
      {"Übereinander", [] { Hooks().arrangeWindows(ArrangeKind::TileHorizontal); }},
      {"Überlappend", [] { Hooks().arrangeWindows(ArrangeKind::Cascade); }},
      {"Symbole_anordnen", [] { Hooks().arrangeWindows(ArrangeKind::ArrangeIcons); }},
      {"m_showperformance", [] { Hooks().showPerformanceWindow(); }},
      {"m_Messages", [] { Hooks().showMessageWindow(); }},
      {"Inhalt", [] { Hooks().showHelpContents(); }},
      {"Info", [] { Hooks().showAbout(); }},
  };
  return commands;
}

const std::map<std::string, Command, std::less<>>& ToolbarCommands() {
  static const std::map<std::string, Command, std::less<>> commands = {
      {"PARAMETERNEU", ClearParameterSet},
      {"PARAMETERLADEN", [] { Hooks().loadData(true, {}); }},
      {"PARAMETERSPEICHERN", [] { Hooks().saveDataAs(true); }},
      {"PARAMETERSET", [] { Hooks().showParameterDialog(0, true); }},
      {"ERSTER", [] { Hooks().firstCycle(); }},
      {"ZURÜCK", [] { Hooks().previousCycle(1); }},
      {"VOR", [] { Hooks().nextCycle(1); }},
      {"LETZTER", [] { Hooks().lastCycle(); }},
      {"AVERAGE", [] { Hooks().toggleCycleAverage(true); }},
      {"START", [] { Hooks().startScope(std::nullopt); }},
      {"MEASURE", [] { Stream(false); }},
      {"STOP", [] { Hooks().requestStop(); }},
      {"PHASENVERSCHIEBUNG", PhaseShift},
      {"RETURN", [] { Hooks().reloadCurrentSetup(); }},
      {"GLOBALHEADER", [] { Hooks().editGlobalHeader(1); }},
      {"LOADDATA", [] { Hooks().loadData(false, {}); }},
      {"SAVEDATA", [] { Hooks().saveDataChecked(); }},
      {"EXPORT", [] { Hooks().showExportSettings(); }},
      {"DISPLAYCLEARALL", ClearAllGraphs},
      {"LOADGRAPHS", [] { Hooks().loadGraphs(); }},
      {"SAVEGRAPHS", [] { Hooks().saveGraphs(); }},
      {"DIAGRAMM", [] { Hooks().addLayout(1); }},
      {"TABELLE", [] { Hooks().addLayout(2); }},
      {"CURSOR", [] { Hooks().showCursor(); }},
      {"ZEL_SETPROJECT", [] { Hooks().showProject(); }},
      {"ZEL_COMPARE", [] { Hooks().showCompare(); }},
      {"VARNOKS", [] { Hooks().readTachyxStatus(); }},
  };
  return commands;
}

std::string Upper(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

// The operation on the cycle buffer a command is, by menu entry name or upper-case toolbar key; empty
// for the commands that open a dialog which starts its own operations from its buttons (parameter
// dialogs, the TDC dialog, the export settings: their runs, rebuilds and recalculations open them) or
// that only step through the buffer.
std::string CommandOperationName(std::string_view control) {
  static const std::map<std::string, std::string (*)(), std::less<>> names = {
      {"m_NewParameter", NewParameterSetOperationName}, {"PARAMETERNEU", NewParameterSetOperationName},
      {"m_Parameterladen", LoadOperationName},          {"m_LoadData", LoadOperationName},
      {"mnudbmru", LoadOperationName},                  {"mnudbmruData", LoadOperationName},
      {"m_Return", LoadOperationName},                  {"PARAMETERLADEN", LoadOperationName},
      {"LOADDATA", LoadOperationName},                  {"RETURN", LoadOperationName},
      {"m_ParameterSpeichern", SaveOperationName},      {"m_SaveData", SaveOperationName},
      {"PARAMETERSPEICHERN", SaveOperationName},        {"SAVEDATA", SaveOperationName},
      {"m_Scope", StartOperationName},                  {"m_Messen", StartOperationName},
      {"m_DatenAufzeichnen", StartOperationName},       {"START", StartOperationName},
      {"MEASURE", StartOperationName},                  {"m_Stop", StopOperationName},
      {"STOP", StopOperationName},                      {"m_ReCalculate", RecalculationOperationName},
  };
  const auto it = names.find(control);
  return it == names.end() ? std::string() : it->second();
}

// Runs a command of a menu entry or toolbar button. One that works on the cycle buffer runs as one
// operation and is refused (with a message line) when it arrives while another lets messages run: the
// window does not offer it then, but a key or a queued click may still bring it.
void RunHeldCommand(std::string_view control, std::string_view operationKey, const std::function<void()>& command) {
  if (!HeldDuringBufferOperation(control)) {
    command();
    return;
  }
  if (BufferOperationRefusalTold(std::string(control))) return;
  const std::string name = CommandOperationName(operationKey);
  if (name.empty()) {
    command();
    return;
  }
  const BufferOperation operation(name);
  command();
}

}  // namespace

bool QuitApplication() {
  // exit rather than quit: it also ends a nested wait loop that may be running.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(0);
  return true;
}

MainCommandHooks& MainCommands() {
  static MainCommandHooks hooks;
  return hooks;
}

bool RunMenuCommand(std::string_view name, int index) {
  if (name == "m_Diagramm") {
    Hooks().addLayout(index == 0 ? 1 : 2);
    return true;
  }
  if (name == "mnudbmru" || name == "mnudbmruData") {
    RunHeldCommand(name, name, [&] { LoadRecent(name == "mnudbmru", name, index); });
    return true;
  }
  const auto& commands = MenuCommands();
  const auto it = commands.find(name);
  if (it == commands.end()) return false;
  RunHeldCommand(name, name, it->second);
  return true;
}

bool RunToolbarCommand(std::string_view key) {
  const auto& commands = ToolbarCommands();
  const std::string upper = Upper(key);
  const auto it = commands.find(upper);
  if (it == commands.end()) return false;
  RunHeldCommand(key, upper, it->second);
  return true;
}

bool RunButtonMenuCommand(std::string_view buttonKey, std::string_view itemKey) {
  if (Upper(buttonKey) != "SCHENK_MODE") return false;
  const std::string item = Upper(itemKey);
  const bool single = item == "SINGLE";
  if (!single && item != "CONT") return false;
  MainControls& c = Controls();
  c.SetButtonPicture("SCHENK_MODE", single ? kSchenkSinglePicture : kSchenkContinuousPicture);
  c.SetButtonToolTip("SCHENK_MODE", single ? kSchenkSingleTip : kSchenkContinuousTip);
  WriteIni(Program().ProgIni, "ResultsOutput", "SchenkTransferMode", single ? "1" : "0");
  return true;
}

void RunStatusPanelClick(int panel) {
  if (!ClockDialogsAllowed()) return;
  if (panel == 3) Hooks().showTxOptions();
  if (panel == 4) Hooks().showTxSettings();
}

bool RequestMainWindowClose() {
  // The TDC dialog's run works on the program's records and the driver: the program closes after it.
  if (StateInputs().tdcDialogVisible()) return false;
  // Nor inside an operation on the cycle buffer that lets messages run: the close would stop, save and
  // release under it.
  if (BufferOperationRefusalTold("Close")) return false;
  return Hooks().closeApp();
}

std::variant<int16_t, double> NextPhaseShift(double current, int32_t cycleEndAngle, bool halfCycle) {
  const double e = cycleEndAngle;
  if (halfCycle) {
    if (current == 0) return e / 2;
    if (current == e / 2) return static_cast<int16_t>(cycleEndAngle);
    if (current == e) return e / 2 + e;
    return int16_t{0};
  }
  if (current == 0) return static_cast<int16_t>(cycleEndAngle);
  return int16_t{0};
}

}  // namespace ignova
