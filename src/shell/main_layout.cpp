/*
 * Supplies the design data of the main window: the menu tree, the toolbar, the drop-down entries
 * and the load-time tooltips. Small builder functions fill in the fields that similar rows share,
 * so a row spells out only what differs. Each table is built once at its first request and then
 * handed out by const reference, while tooltips are composed from GetText at each call. Row order
 * matters, because a menu has to come before the entries that name it as parent. Captions keep
 * their "|id" part as plain text here; nothing in this code resolves it.
 */
#include "shell/main_layout.h"

#include "shell/texts.h"
#include "shell/utilities.h"

#include <map>

namespace ignova {
namespace {

// Serves for menus on the bar, whose parent is empty, and for nested ones such as "hm_neu" alike.
MenuDef Menu(const char* name, const char* parent, const char* caption) {
  return MenuDef{name, 0, parent, MenuKind::Menu, caption, "", true, true};
}

MenuDef Entry(const char* name, const char* parent, const char* caption, const char* shortcut = "",
              bool enabled = true) {
  // The last two fields are visible and then enabled. Both are bool, so swapping them would
  // compile and turn a greyed entry into a hidden one.
  return MenuDef{name, 0, parent, MenuKind::Entry, caption, shortcut, true, enabled};
}

// Here the caller chooses visibility and not the enabled state, since the recent-file entries
// start hidden instead of greyed.
MenuDef ArrayEntry(const char* name, int index, const char* parent, const char* caption, bool visible) {
  return MenuDef{name, index, parent, MenuKind::Entry, caption, "", visible, true};
}

// Unnamed separators cannot be addressed; the two named ones belong to the recent-file lists.
MenuDef Separator(const char* parent, const char* name = "", bool visible = true) {
  return MenuDef{name, 0, parent, MenuKind::Separator, "", "", visible, true};
}

// Control names double as lookup keys and are compared exactly, so renaming one here means
// changing each caller that passes it. A name may repeat only with a different index; otherwise
// the later row replaces the earlier one in the headless controls.
std::vector<MenuDef> BuildMenuTable() {
  std::vector<MenuDef> t;
  // File
  t.push_back(Menu("hm_Datei", "", "&Datei|10000"));
  t.push_back(Menu("hm_neu", "hm_Datei", "Neu|10001"));
  // Both rows share one name and differ by index: 0 for the diagram, 1 for the result table. The
  // toolbar tooltips of "Diagramm" and "Tabelle" reuse their text ids 10002 and 10003.
  t.push_back(ArrayEntry("m_Diagramm", 0, "hm_neu", "Diagramm ...|10002", true));
  t.push_back(ArrayEntry("m_Diagramm", 1, "hm_neu", "Resultattabelle ...|10003", true));
  t.push_back(Separator("hm_neu"));
  t.push_back(Entry("m_NewParameter", "hm_neu", "Parameter File |61034"));
  t.push_back(Entry("m_DelallDisp", "hm_neu", "Reset all displays|61036"));
  t.push_back(Separator("hm_Datei"));
  t.push_back(Entry("m_Parameterladen", "hm_Datei", "Parameter laden ...|10005"));
  t.push_back(Entry("m_ParameterSpeichern", "hm_Datei", "Parameter speichern...|10006"));
  // Hidden together with the list below it; if it were visible while the list is empty, two
  // separators would stand next to each other.
  t.push_back(Separator("hm_Datei", "m_Trennline_Dateien", false));
  // Four slots with placeholder captions: index 0 carries "&1" and index 3 carries "&4". They stay
  // hidden until a caller fills in a caption and shows them.
  for (int i = 0; i < 4; ++i) {
    static const char* kCaptions[] = {"&1", "&2", "&3", "&4"};
    t.push_back(ArrayEntry("mnudbmru", i, "hm_Datei", kCaptions[i], false));
  }
  t.push_back(Separator("hm_Datei"));
  t.push_back(Entry("m_LoadData", "hm_Datei", "Daten + Parameter laden ...|10007"));
  // Starts disabled like the toolbar button "SaveData". The two are separate controls, and
  // changing one does not change the other; the same holds for export, stop and return.
  t.push_back(Entry("m_SaveData", "hm_Datei", "Daten + Parameter speichern ...|10008", "", false));
  t.push_back(Separator("hm_Datei", "m_Trennlinie_Data", false));
  // The second list follows the same scheme under its own name, so index 0 here and index 0 of
  // "mnudbmru" are different entries.
  for (int i = 0; i < 4; ++i) {
    static const char* kCaptions[] = {"&D1", "&D2", "&D3", "&D4"};
    t.push_back(ArrayEntry("mnudbmruData", i, "hm_Datei", kCaptions[i], false));
  }
  t.push_back(Separator("hm_Datei"));
  t.push_back(Entry("m_DatenExport", "hm_Datei", "Datenexport ...|10009", "", false));
  t.push_back(Separator("hm_Datei"));
  t.push_back(Entry("m_LoadGraphs", "hm_Datei", "Load graph settings ...|10046"));
  t.push_back(Entry("m_SaveGraph", "hm_Datei", "Save graph settings as ...|10047"));
  t.push_back(Separator("hm_Datei"));
  t.push_back(Entry("m_End", "hm_Datei", "Beenden|10010"));
  // Settings
  t.push_back(Menu("hm_Einstellungen", "", "&Einstellungen|10011"));
  t.push_back(Entry("m_Messablauf", "hm_Einstellungen", "Messablauf ...|10013"));
  t.push_back(Entry("m_Berechnungen", "hm_Einstellungen", "Berechnungen ...|10040"));
  t.push_back(Entry("m_Motorparameter", "hm_Einstellungen", "Motorparameter...|10012"));
  t.push_back(Entry("m_ChannelSetup", "hm_Einstellungen", "Kanaele ...|10041"));
  // Not the same control as "Acquilon" under Extras: this one starts disabled, that one enabled.
  t.push_back(Entry("m_Acquilon", "hm_Einstellungen", "Acquilon ...|61065", "", false));
  t.push_back(Entry("m_GlobalHeader", "hm_Einstellungen", "GlobalHeader ...|10042"));
  t.push_back(Separator("hm_Einstellungen"));
  t.push_back(Entry("m_Resultatausgabe", "hm_Einstellungen", "Resultatausgabe ...|10014"));
  // The test-bed coupling entry is never shown; its check mark tells whether the host link is open.
  t.push_back(MenuDef{"m_Prüfstandskopplung", 0, "hm_Einstellungen", MenuKind::Entry, "Prüfstandskopplung", "", false, true});
  t.push_back(Separator("hm_Einstellungen"));
  t.push_back(Entry("m_Farben", "hm_Einstellungen", "Farben ...|10015"));
  // Programs
  t.push_back(Menu("hm_Programme", "", "&Programme|10016"));
  // The shortcuts appear again as fixed suffixes in ButtonToolTipAtLoad: F5 here is the " F5" of
  // the "Start" button. A changed key has to be changed in both places.
  t.push_back(Entry("m_Scope", "hm_Programme", "Scope ...|10018", "F5"));
  t.push_back(Entry("m_Messen", "hm_Programme", "Messen|10019", "F6"));
  t.push_back(Entry("m_Stop", "hm_Programme", "Stop|10017", "F7", false));
  t.push_back(Entry("m_ReCalculate", "hm_Programme", "Neu Berechnen|10037"));
  t.push_back(Entry("m_Return", "hm_Programme", "Return to Measure|7016", "", false));
  t.push_back(Separator("hm_Programme"));
  t.push_back(Entry("OTBestimmung", "hm_Programme", "OT-Bestmmung ...|10024"));
  t.push_back(Entry("m_DatenAufzeichnen", "hm_Programme", "Simulationsdaten aufzeichnen ...|10020"));
  t.push_back(Separator("hm_Programme"));
  // A submenu inside "hm_Programme"; it has to stand after that menu and before its own entries.
  t.push_back(Menu("hm_cycletools", "hm_Programme", "Cycle switches |60804"));
  t.push_back(Entry("m_firstcycle", "hm_cycletools", "First cycle |60800", "Ctrl+F11"));
  // The steps of ten cycles exist only in the menu; the toolbar has no buttons for them.
  t.push_back(Entry("m_previous10", "hm_cycletools", "Previous 10 cycle|60805", "Shift+F11"));
  t.push_back(Entry("m_prevcycle", "hm_cycletools", "Previous cycle |60802", "F11"));
  t.push_back(Separator("hm_cycletools"));
  t.push_back(Entry("m_lastcycle", "hm_cycletools", "Last cycle |60801", "Ctrl+F12"));
  t.push_back(Entry("m_next10", "hm_cycletools", "Next 10 cycle|60806", "Shift+F12"));
  t.push_back(Entry("m_nextcycle", "hm_cycletools", "Next cycle |60803", "F12"));
  t.push_back(Separator("hm_cycletools"));
  t.push_back(Entry("m_averagecylce", "hm_cycletools", "Cycle average OnOff |60043", "Ctrl+A"));
  // Extras
  t.push_back(Menu("hm_Extras", "", "E&xtras|10022"));
  t.push_back(Entry("TolvConfig", "hm_Extras", "TolvConfig ..."));
  t.push_back(Entry("ComPort", "hm_Extras", "TolvComPort ..."));
  t.push_back(Entry("Acquilon", "hm_Extras", "Acquilon HardwareScreen ..."));
  t.push_back(Entry("Hardware", "hm_Extras", "IGNOVA HardwareScreen ..."));
  t.push_back(Separator("hm_Extras"));
  t.push_back(Entry("m_Optionen", "hm_Extras", "Optionen ...|10025"));
  t.push_back(Entry("m_EditGlobalHeader", "hm_Extras", "Define GlobalHeader|10043"));
  t.push_back(Entry("m_DefineDefaultExport", "hm_Extras", "Define default export|10044"));
  t.push_back(Separator("hm_Extras"));
  t.push_back(Entry("m_TXOptions", "hm_Extras", "Options CrankAngle CPU ..."));
  t.push_back(Entry("m_TXParameter", "hm_Extras", "Settings CrankAngle CPU ..."));
  t.push_back(Entry("m_TXRead", "hm_Extras", "Rescan Crankangle CPU"));
  // Windows
  t.push_back(Menu("Fenster", "", "&Fenster|10026"));
  t.push_back(Entry("Nebeneinander", "Fenster", "Ne&beneinander|10028"));
  // Names with umlauts are compared byte by byte, so the calling source has to use the same
  // encoding as this one.
  t.push_back(Entry("Übereinander", "Fenster", "&Übereinander|10029"));
  t.push_back(Entry("Überlappend", "Fenster", "Über&lappend|10030"));
  t.push_back(Entry("Symbole_anordnen", "Fenster", "&Symbole anordnen|10031"));
  t.push_back(Separator("Fenster"));
  t.push_back(Entry("m_showperformance", "Fenster", "Ignova Performance|10048"));
  t.push_back(Entry("m_Messages", "Fenster", "Ignova Messages"));
  // Help
  t.push_back(Menu("Hilfe", "", "&Hilfe|10032"));
  t.push_back(Entry("Inhalt", "Hilfe", "Inhalt|10034"));
  t.push_back(Separator("Hilfe"));
  t.push_back(Entry("Info", "Hilfe", "In&fo|10036"));
  return t;
}

// Leaves the design tooltip empty because ButtonToolTipAtLoad supplies one for each key built this
// way. A new button needs an entry there too, or it has no tooltip.
ButtonDef Button(const char* key, int picture, bool enabled = true) {
  return ButtonDef{key, ButtonStyle::Button, picture, enabled, true, "", 0};
}

// For buttons that are enabled but not shown at the start. They have no load-time tooltip, so the
// text given here is the one that stays.
ButtonDef Hidden(const char* key, int picture, const char* tooltip, ButtonStyle style = ButtonStyle::Button) {
  return ButtonDef{key, style, picture, true, false, tooltip, 0};
}

// The empty key makes the headless controls skip the row. A twip is 1/1440 inch, so a gap of 250
// is about 0.17 inch wide.
ButtonDef Gap(int twips) { return ButtonDef{"", ButtonStyle::Placeholder, 0, true, true, "", twips}; }

std::vector<ButtonDef> BuildToolbarTable() {
  std::vector<ButtonDef> t;
  t.push_back(Button("ParameterNeu", 56));
  t.push_back(Button("ParameterLaden", 58));
  t.push_back(Button("ParameterSpeichern", 61));
  t.push_back(Gap(50));
  t.push_back(Button("ParameterSet", 51));
  t.push_back(Gap(250));
  t.push_back(Button("Erster", 1));
  t.push_back(Button("Zurück", 2));
  t.push_back(Gap(50));
  t.push_back(Button("Vor", 3));
  t.push_back(Button("Letzter", 4));
  t.push_back(Gap(50));
  // The only check button, and thus the one whose pressed state carries meaning.
  t.push_back(ButtonDef{"Average", ButtonStyle::Check, 19, true, true, "", 0});
  t.push_back(Gap(250));
  t.push_back(Button("Start", 43));
  t.push_back(Button("Measure", 16));
  // Stop and Return start disabled while Start is enabled, which other parts read as no active run
  // and no loaded data file.
  t.push_back(Button("Stop", 44, false));
  t.push_back(Button("Phasenverschiebung", 40, false));
  t.push_back(Button("Return", 62, false));
  t.push_back(Gap(250));
  // Written out in full because it is visible and also has a design tooltip, a combination that
  // neither builder offers.
  t.push_back(ButtonDef{"GlobalHeader", ButtonStyle::Button, 13, true, true, "Global Header", 0});
  t.push_back(Button("LoadData", 59));
  t.push_back(Button("SaveData", 60, false));
  t.push_back(Button("Export", 55, false));
  t.push_back(Gap(250));
  t.push_back(Button("DisplayClearAll", 65));
  t.push_back(Button("LoadGraphs", 64));
  t.push_back(Button("SaveGraphs", 66));
  t.push_back(Gap(50));
  t.push_back(Button("Diagramm", 46));
  t.push_back(Button("Tabelle", 63));
  t.push_back(Gap(250));
  t.push_back(Button("Cursor", 49));
  t.push_back(Gap(250));
  t.push_back(Hidden("ZEL_SetProject", 15, "ZEL Projekteinstellungen"));
  t.push_back(Gap(40));
  t.push_back(Hidden("ZEL_Compare", 22, "ZEL Dateien vergleichen"));
  t.push_back(Gap(50));
  // Starts on picture 55, which "Export" uses as well, so a picture number alone does not identify
  // a button. Its tooltip stays empty until a caller sets one.
  t.push_back(Hidden("SCHENK_MODE", kSchenkContinuousPicture, "", ButtonStyle::DropDown));
  t.push_back(Hidden("VARNOKS", 0, ""));
  return t;
}

}  // namespace

// The local static is built at the first call, so other statics may use the table during their own
// initialisation, and the reference stays valid while the program runs.
const std::vector<MenuDef>& MainMenuTable() {
  static const std::vector<MenuDef> table = BuildMenuTable();
  return table;
}

const std::vector<ButtonDef>& MainToolbarTable() {
  static const std::vector<ButtonDef> table = BuildToolbarTable();
  return table;
}

const std::vector<ButtonMenuDef>& MainButtonMenuTable() {
  // The first field must match a toolbar key exactly, as it forms the front half of the headless
  // lookup key.
  static const std::vector<ButtonMenuDef> table = {{"SCHENK_MODE", "CONT", "Continuous"},
                                                   {"SCHENK_MODE", "SINGLE", "Single"}};
  return table;
}

// Takes the text for the key, strips the access-key marks and only then adds the suffix, which
// therefore appears as written: "Vor" gives text 60803 followed by " F12".
std::optional<std::string> ButtonToolTipAtLoad(const std::string& key) {
  struct Tip {
    int id;
    const char* suffix;
  };
  // Each suffix brings its own leading space. Some ids differ on purpose of wording from the
  // matching menu entry: "LoadData" takes 10038 where the menu caption carries 10007.
  static const std::map<std::string, Tip> kTips = {
      {"ParameterNeu", {61034, ""}},       {"ParameterLaden", {10005, ""}},
      {"ParameterSpeichern", {10006, ""}}, {"ParameterSet", {60042, ""}},
      {"Erster", {60800, " CTRL+F11"}},    {"Letzter", {60801, " CTRL+F12"}},
      {"Zurück", {60802, " F11"}},         {"Vor", {60803, " F12"}},
      {"Average", {60043, " CTRL+A"}},     {"Start", {10018, " F5"}},
      {"Measure", {10019, " F6"}},         {"Stop", {10017, " F7"}},
      {"Phasenverschiebung", {60809, ""}}, {"Return", {7016, ""}},
      {"LoadData", {10038, ""}},           {"SaveData", {10039, ""}},
      {"Export", {5030, ""}},              {"DisplayClearAll", {61036, ""}},
      {"LoadGraphs", {10046, ""}},         {"SaveGraphs", {10047, ""}},
      {"Cursor", {60810, ""}},
  };
  // The texts are menu captions: their access-key marks are no part of a tooltip.
  if (key == "Diagramm") return WithoutAccessKeys(GetText(10001) + " " + GetText(10002));
  // Joins the text of the "hm_neu" menu with that of the entry below it, so the button reads like
  // the menu path.
  if (key == "Tabelle") return WithoutAccessKeys(GetText(10001) + " " + GetText(10003));
  const auto it = kTips.find(key);
  // Nothing is not the same as an empty text: it tells the caller to keep the design tooltip.
  if (it == kTips.end()) return std::nullopt;
  return WithoutAccessKeys(GetText(it->second.id)) + it->second.suffix;
}

// Numbers outside 1 to 7 give an empty text, just as panel 3 does, so a caller that wants an error
// must check the range first, as HeadlessControls does.
std::string StatusPanelToolTip(int panel) {
  switch (panel) {
    case 1: return GetText(60045);
    case 2: return "Buffer Position";
    case 4: return "Sensor Type";
    case 5: return GetText(5032);
    case 6: return GetText(10021);
    case 7: return GetText(60044);
    default: return {};
  }
}

}  // namespace ignova
