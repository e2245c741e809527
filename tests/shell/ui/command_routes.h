// Every menu entry and toolbar key that has a command, and the operation the command reaches (as the
// hook recorder writes it).
#pragma once

namespace ignova::test {

// Pairs a command's name and index with the text of the call it should end in, in one table for
// the menu and one for the toolbar. A test can walk a table, run the command and compare the
// recorded text with the expected one. That comparison is on the text, so names and calls must
// match to the letter.
struct Route {
  const char* name;
  // Tells menu entries of the same name apart, counting from 0; it is 0 where a name stands alone.
  int index;
  // An operation without arguments is mostly a bare name, such as closeApp, but startScope() keeps
  // its empty brackets, which set it apart from startScope(2).
  const char* call;
};

// m_Diagramm shows the index at work: 0 ends in addLayout(1) and 1 in addLayout(2). m_GlobalHeader
// and m_EditGlobalHeader reach the same operation, with 1 and 0. The names are lookup keys, so
// m_averagecylce must keep this spelling, which the window tests use too.
inline const Route kMenuRoutes[] = {
    {"m_Diagramm", 0, "addLayout(1)"},
    {"m_Diagramm", 1, "addLayout(2)"},
    {"m_Parameterladen", 0, "loadData(1,)"},
    {"m_ParameterSpeichern", 0, "saveDataAs(1)"},
    {"m_LoadData", 0, "loadData(0,)"},
    {"m_SaveData", 0, "saveDataAs(0)"},
    {"m_DatenExport", 0, "showExportSettings"},
    {"m_LoadGraphs", 0, "loadGraphs"},
    {"m_SaveGraph", 0, "saveGraphs"},
    {"m_End", 0, "closeApp"},
    {"m_Messablauf", 0, "showParameterDialog(0,1)"},
    {"m_Berechnungen", 0, "showParameterDialog(1,1)"},
    {"m_Motorparameter", 0, "showParameterDialog(2,1)"},
    {"m_ChannelSetup", 0, "showParameterDialog(3,1)"},
    {"m_Acquilon", 0, "showParameterDialog(4,1)"},
    {"m_GlobalHeader", 0, "editGlobalHeader(1)"},
    {"m_Resultatausgabe", 0, "showResultOutput"},
    {"m_Farben", 0, "showColors"},
    {"m_Scope", 0, "startScope()"},
    {"m_Messen", 0, "startScope(2)"},
    {"m_Stop", 0, "requestStop"},
    {"m_Return", 0, "reloadCurrentSetup"},
    {"OTBestimmung", 0, "showTdcDialog"},
    {"m_DatenAufzeichnen", 0, "recordSimulationData"},
    {"m_firstcycle", 0, "firstCycle"},
    {"m_previous10", 0, "previousCycle(10)"},
    {"m_prevcycle", 0, "previousCycle(1)"},
    {"m_lastcycle", 0, "lastCycle"},
    {"m_next10", 0, "nextCycle(10)"},
    {"m_nextcycle", 0, "nextCycle(1)"},
    {"m_averagecylce", 0, "toggleCycleAverage(0)"},
    {"TolvConfig", 0, "showRackConfig"},
    {"ComPort", 0, "showComPortDialog"},
    {"Acquilon", 0, "aqHardwareScreen"},
    {"Hardware", 0, "showHardwareSettings"},
    {"m_Optionen", 0, "showOptions"},
    {"m_EditGlobalHeader", 0, "editGlobalHeader(0)"},
    {"m_DefineDefaultExport", 0, "defineDefaultExport"},
    {"Nebeneinander", 0, "arrangeWindows(0)"},
    {"Übereinander", 0, "arrangeWindows(1)"},
    {"Überlappend", 0, "arrangeWindows(2)"},
    {"Symbole_anordnen", 0, "arrangeWindows(3)"},
    {"m_showperformance", 0, "showPerformanceWindow"},
    {"m_Messages", 0, "showMessageWindow"},
    {"Inhalt", 0, "showHelpContents"},
    {"Info", 0, "showAbout"},
};

// Toolbar names are keys of their own and need not reach the same call as the similar menu entry:
// SaveData ends in saveDataChecked while m_SaveData ends in saveDataAs(0), and Average passes 1
// where m_averagecylce passes 0. The index is 0 in every row here.
inline const Route kToolbarRoutes[] = {
    {"ParameterLaden", 0, "loadData(1,)"},
    {"ParameterSpeichern", 0, "saveDataAs(1)"},
    {"ParameterSet", 0, "showParameterDialog(0,1)"},
    {"Erster", 0, "firstCycle"},
    {"Zurück", 0, "previousCycle(1)"},
    {"Vor", 0, "nextCycle(1)"},
    {"Letzter", 0, "lastCycle"},
    {"Average", 0, "toggleCycleAverage(1)"},
    {"Start", 0, "startScope()"},
    {"Measure", 0, "startScope(2)"},
    {"Stop", 0, "requestStop"},
    {"Phasenverschiebung", 0, "setPhaseShift(int16 360)"},
    {"Return", 0, "reloadCurrentSetup"},
    {"GlobalHeader", 0, "editGlobalHeader(1)"},
    {"LoadData", 0, "loadData(0,)"},
    {"SaveData", 0, "saveDataChecked"},
    {"Export", 0, "showExportSettings"},
    {"LoadGraphs", 0, "loadGraphs"},
    {"SaveGraphs", 0, "saveGraphs"},
    {"Diagramm", 0, "addLayout(1)"},
    {"Tabelle", 0, "addLayout(2)"},
    {"Cursor", 0, "showCursor"},
    {"ZEL_SetProject", 0, "showProject"},
    {"ZEL_Compare", 0, "showCompare"},
    {"VARNOKS", 0, "readTachyxStatus"},
};

}  // namespace ignova::test
