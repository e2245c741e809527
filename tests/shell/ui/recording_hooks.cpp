/*
 * Swaps the process-wide MainCommands() table for functions that append a line of text to calls,
 * so a test can read which operation was reached and with what arguments. Plain queries such as
 * scopeOn leave no entry and answer from a field of the recorder; setters and dialogs such as
 * closeApp do both. Those fields are read at call time, so a test may change them after Install().
 * The installed functions keep a pointer to the recorder, which must therefore stay at its address
 * for as long as they can be called.
 */
#include "recording_hooks.h"

#include "shell/program.h"

#include <algorithm>

namespace ignova::test {
namespace {

std::string Flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// Compares the complete text, arguments included: "startScope" does not match a recorded
// "startScope(2)".
bool HookRecorder::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Entries already in calls are kept, and the previous table is not put back afterwards; that is
// left to the caller.
void HookRecorder::Install(bool keepWindowHooks) {
  MainCommandHooks& h = MainCommands();
  // A copy is needed, since h refers to the live table and the next line empties it.
  const MainCommandHooks windowHooks = h;
  h = MainCommandHooks{};
  auto rec = [this](const std::string& call) { calls.push_back(call); };
  // Captures rec by value, because rec is a local that is gone when the command runs later. The
  // name is held as a bare pointer, which suits the string literals passed below.
  auto simple = [rec](const char* name) { return [rec, name] { rec(name); }; };
  h.addLayout = [rec](int16_t kind) { rec("addLayout(" + std::to_string(kind) + ")"); };
  h.resetLayouts = simple("resetLayouts");
  h.hideAllLayouts = simple("hideAllLayouts");
  h.showAllLayouts = simple("showAllLayouts");
  h.showCursor = simple("showCursor");
  h.newParameterSet = simple("newParameterSet");
  h.loadData = [rec](bool isSetup, const std::filesystem::path& file) {
    rec("loadData(" + Flag(isSetup) + "," + file.string() + ")");
  };
  h.saveDataAs = [rec](bool isSetup) { rec("saveDataAs(" + Flag(isSetup) + ")"); };
  h.saveDataChecked = simple("saveDataChecked");
  h.loadGraphs = simple("loadGraphs");
  h.saveGraphs = simple("saveGraphs");
  h.reloadCurrentSetup = simple("reloadCurrentSetup");
  h.recordSimulationData = simple("recordSimulationData");
  h.editGlobalHeader = [rec](int16_t mode) { rec("editGlobalHeader(" + std::to_string(mode) + ")"); };
  h.showProject = simple("showProject");
  h.showCompare = simple("showCompare");
  h.phaseShift = [this] { return phaseShiftValue; };
  // The entry names the type passed as well as the value, so a test can tell an int16_t from a
  // double. The field keeps the full value while the text drops the fraction: 12.7 is recorded as
  // "setPhaseShift(double 12)".
  h.setPhaseShift = [this, rec](std::variant<int16_t, double> v) {
    phaseShiftValue = v.index() == 0 ? std::get<int16_t>(v) : std::get<double>(v);
    rec(std::string("setPhaseShift(") + (v.index() == 0 ? "int16 " : "double ") +
        std::to_string(static_cast<int>(phaseShiftValue)) + ")");
  };
  h.cycleEndAngle = [this] { return cycleEndAngleValue; };
  h.cdmPerCycle = [this] { return cdmPerCycleValue; };
  h.setCdmPerCycle = [this, rec](int32_t v) {
    cdmPerCycleValue = v;
    rec("setCdmPerCycle(" + std::to_string(v) + ")");
  };
  h.cdmBothEdges = [this] { return cdmBothEdgesValue; };
  h.setCdmBothEdges = [this, rec](bool v) {
    cdmBothEdgesValue = v;
    rec("setCdmBothEdges(" + Flag(v) + ")");
  };
  // Records the request and then returns the preset answer, so a test can play both a close that
  // goes ahead and one that is refused.
  h.closeApp = [this, rec] {
    rec("closeApp");
    return closeAppAnswer;
  };
  h.showParameterDialog = [rec](int16_t page, bool fromMenu) {
    rec("showParameterDialog(" + std::to_string(page) + "," + Flag(fromMenu) + ")");
  };
  // A missing mode is recorded as "startScope()", which keeps it apart from an explicit 0,
  // "startScope(0)".
  h.startScope = [rec](std::optional<int16_t> mode) {
    rec("startScope(" + (mode ? std::to_string(*mode) : std::string()) + ")");
  };
  h.scopeOn = [this] { return scopeOnAnswer; };
  h.changeToStream = simple("changeToStream");
  h.requestStop = simple("requestStop");
  h.firstCycleHasData = [this] { return firstCycleHasDataAnswer; };
  h.recalculate = simple("recalculate");
  h.showTdcDialog = simple("showTdcDialog");
  h.setCyclesRecorded = [rec](int32_t n) { rec("setCyclesRecorded(" + std::to_string(n) + ")"); };
  h.firstCycle = simple("firstCycle");
  h.lastCycle = simple("lastCycle");
  h.previousCycle = [rec](int16_t step) { rec("previousCycle(" + std::to_string(step) + ")"); };
  h.nextCycle = [rec](int16_t step) { rec("nextCycle(" + std::to_string(step) + ")"); };
  h.toggleCycleAverage = [rec](bool fromToolbar) { rec("toggleCycleAverage(" + Flag(fromToolbar) + ")"); };
  h.aqLinkActive = [this] { return aqLinkActiveAnswer; };
  h.aqRunAsConfig = simple("aqRunAsConfig");
  h.showRackConfig = simple("showRackConfig");
  h.showComPortDialog = [this, rec] {
    rec("showComPortDialog");
    return comPortChangedAnswer;
  };
  h.setAcquisitionComPort = simple("setAcquisitionComPort");
  h.aqHardwareScreen = simple("aqHardwareScreen");
  h.showHardwareSettings = [this, rec] {
    rec("showHardwareSettings");
    return hardwareTypeChangedAnswer;
  };
  h.showTxOptions = simple("showTxOptions");
  h.showTxSettings = simple("showTxSettings");
  // Plays the result of a rescan by changing the global Program(), which Install() does not
  // restore.
  h.readActTachyx = [this, rec] {
    rec("readActTachyx");
    Program().TachyxActive = tachyxAfterRescan;
  };
  // Answers with a name made from the index, such as "sensor2", and leaves no entry.
  h.sensorName = [](int index) { return "sensor" + std::to_string(index); };
  h.setActiveSensorName = [rec](const std::string& name) { rec("setActiveSensorName(" + name + ")"); };
  h.setTxStatusbar = simple("setTxStatusbar");
  h.readTachyxStatus = simple("readTachyxStatus");
  h.showResultOutput = simple("showResultOutput");
  h.showExportSettings = simple("showExportSettings");
  h.defineDefaultExport = simple("defineDefaultExport");
  h.showColors = simple("showColors");
  h.showOptions = simple("showOptions");
  h.showAbout = simple("showAbout");
  // These four come from the copy taken before the table was emptied, so they act as before and do
  // not show up in calls.
  if (keepWindowHooks) {
    h.arrangeWindows = windowHooks.arrangeWindows;
    h.showPerformanceWindow = windowHooks.showPerformanceWindow;
    h.showMessageWindow = windowHooks.showMessageWindow;
    h.showHelpContents = windowHooks.showHelpContents;
  } else {
    h.arrangeWindows = [rec](ArrangeKind k) { rec("arrangeWindows(" + std::to_string(static_cast<int>(k)) + ")"); };
    h.showPerformanceWindow = simple("showPerformanceWindow");
    h.showMessageWindow = simple("showMessageWindow");
    h.showHelpContents = simple("showHelpContents");
  }
}

}  // namespace ignova::test
