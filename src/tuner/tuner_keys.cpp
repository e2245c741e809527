/*
 * Holds the table that ties each ini key to the control that edits it, with its kind, default,
 * caption and range, and the fixed lists that go with those controls. Small builder functions make
 * one row each, and the table is built from them on first use. Lookups by control name search that
 * table, and the range lookup builds on them; clamping and text conversion then apply a range to a
 * value. The controls are known here only by name, so a name must be spelled the same in the
 * table, the item lists and the rules.
 */
#include "tuner/tuner_keys.h"

#include "tuner/tuner_ini.h"

#include <algorithm>

namespace ignova {
namespace {

// Fills what every row needs. The default, caption, range and second control keep the values
// TunerKey starts with unless the calling builder sets them.
TunerKey Key(std::string_view section, std::string_view key, std::string_view control, TunerKeyKind kind) {
  TunerKey k;
  k.section = section;
  k.key = key;
  k.control = control;
  k.kind = kind;
  return k;
}

// The default is kept as 1 or 0 in the integer field, the same two values WriteTunerBool writes.
TunerKey Bool(std::string_view section, std::string_view key, std::string_view control, bool defaultValue) {
  TunerKey k = Key(section, key, control, TunerKeyKind::Bool);
  k.intDefault = defaultValue ? 1 : 0;
  return k;
}

// The default is a text here although the value is a number, and intDefault is not set. Code that
// needs a number for this kind has to parse textDefault.
TunerKey NumberText(std::string_view section, std::string_view key, std::string_view control,
                    std::string_view defaultText, std::string_view caption) {
  TunerKey k = Key(section, key, control, TunerKeyKind::NumberText);
  k.textDefault = defaultText;
  k.caption = caption;
  return k;
}

// Unlike NumberText, this keeps its default as an integer and leaves textDefault alone.
TunerKey Number(std::string_view section, std::string_view key, std::string_view control,
                int32_t defaultValue, std::string_view caption) {
  TunerKey k = Key(section, key, control, TunerKeyKind::Number);
  k.intDefault = defaultValue;
  k.caption = caption;
  return k;
}

// Sets the same fields as NumberText; only the kind tells the two apart, so code that checks for a
// number must look at the kind.
TunerKey Text(std::string_view section, std::string_view key, std::string_view control,
              std::string_view defaultText, std::string_view caption) {
  TunerKey k = Key(section, key, control, TunerKeyKind::Text);
  k.textDefault = defaultText;
  k.caption = caption;
  return k;
}

// The default is not checked against the range, so a new row has to keep to it itself, as 64 does
// in {10, 300}.
TunerKey Spin(std::string_view section, std::string_view key, std::string_view control, int32_t defaultValue,
              SpinRange range) {
  TunerKey k = Key(section, key, control, TunerKeyKind::Spin);
  k.intDefault = defaultValue;
  k.range = range;
  return k;
}

// No range is stored with the row. The number of choices comes from TunerListItems for the same
// control, so a default must fit that list.
TunerKey Index(std::string_view section, std::string_view key, std::string_view control, int32_t defaultValue) {
  TunerKey k = Key(section, key, control, TunerKeyKind::Index);
  k.intDefault = defaultValue;
  return k;
}

// The default is a number from CharacterSets(), not a position in it: the table's 1 is the number
// of the first item, which stands at position 0.
TunerKey CharSet(std::string_view section, std::string_view key, std::string_view control, int32_t defaultNumber) {
  TunerKey k = Key(section, key, control, TunerKeyKind::CharSet);
  k.intDefault = defaultNumber;
  return k;
}

// One key served by two controls: the box goes in as the control and the number field as the
// second name, so FindTunerKey finds the row by either. The default -1 lies below the range 0 to
// 100, so it cannot be mistaken for a delay the field can hold.
TunerKey Delay(std::string_view section, std::string_view key, std::string_view box, std::string_view field) {
  TunerKey k = Key(section, key, box, TunerKeyKind::Delay);
  k.intDefault = -1;
  k.field = field;
  k.range = {0, 100};
  return k;
}

// This builder sets no default, neither text nor integer, so none can be taken from the row.
TunerKey SampleRate(std::string_view section, std::string_view key, std::string_view control,
                    std::string_view caption) {
  TunerKey k = Key(section, key, control, TunerKeyKind::SampleRate);
  k.caption = caption;
  return k;
}

// The update rate: a text that is no integer writes 33 rather than being refused.
TunerKey RateWithFallback(std::string_view section, std::string_view key, std::string_view control,
                          std::string_view caption) {
  // The 33 stands twice, as the text default and as the integer default; change both together or a
  // missing key and an unreadable text would give different rates.
  TunerKey k = NumberText(section, key, control, "33", caption);
  k.intDefault = 33;
  k.fallsBackToDefault = true;
  return k;
}

// A key name alone does not identify a row: "MemorySize" occurs under both "ScopeTrig" and
// "FFTHistory". Control names have to be unique, because FindTunerKey stops at the first match and
// would hide a later row with the same name.
std::vector<TunerKey> BuildKeys() {
  return {
      Bool("General", "EnableVoice", "VoiceEventsCheckBox", false),
      Bool("General", "ShowPinInfos", "ShowPinInfosCheckBox", false),
      NumberText("Memory", "DBAISize", "DBAIEdit", "400000", "Analog inputs, direct buffer"),
      NumberText("Memory", "DBDISize", "DBDIEdit", "200000", "Digital inputs, direct buffer"),
      NumberText("Memory", "DBCntSize", "DBCntEdit", "400000", "Counter inputs, direct buffer"),
      NumberText("Memory", "DBCanSize", "DBCanEdit", "300000", "Can channels, direct buffer"),
      NumberText("Memory", "DBGPSSize", "DBGPSEdit", "100000", "GPS channels, direct buffer"),
      NumberText("Memory", "DBMathSize", "DBMathEdit", "800000", "Math channels, direct buffer"),
      NumberText("Memory", "DBSlmSize", "DBSlmEdit", "10000", "SLM inputs, direct buffer"),
      NumberText("Memory", "DBPowerSize", "DBPowerEdit", "10000", "Power channels, direct buffer"),
      NumberText("Memory", "DBNETSize", "DBNETEdit", "400000", "NET channels, direct buffer"),
      NumberText("Memory", "IBSize", "IBEdit", "20000", "Middle buffer size"),
      NumberText("Memory", "RBSize", "RBEdit", "20000", "Long buffer size"),
      NumberText("Memory", "NBAISize", "NBAIEdit", "200000", "Analog inputs, freeze buffer"),
      NumberText("Memory", "NBDISize", "NBDIEdit", "100000", "Digital inputs, freeze buffer"),
      NumberText("Memory", "NBCntSize", "NBCntEdit", "200000", "Counter inputs, freeze buffer"),
      NumberText("Memory", "NBCanSize", "NBCanEdit", "150000", "Can channels, freeze buffer"),
      NumberText("Memory", "NBGPSSize", "NBGPSEdit", "50000", "GPS channels, freeze buffer"),
      NumberText("Memory", "NBMathSize", "NBMathEdit", "400000", "Math channels, freeze buffer"),
      NumberText("Memory", "NBSlmSize", "NBSLMEdit", "5000", "SLM inputs, freeze buffer"),
      NumberText("Memory", "NBPowerSize", "NBPowerEdit", "2000", "Power channels, freeze buffer"),
      NumberText("Memory", "NBNETSize", "NBNETEdit", "200000", "NET channels, freeze buffer"),
      Text("Spectrum", "BoardID0", "SpecEdit0", "0", "Board 0"),
      Text("Spectrum", "BoardID1", "SpecEdit1", "1", "Board 1"),
      Text("Spectrum", "BoardID2", "SpecEdit2", "2", "Board 2"),
      Text("Spectrum", "BoardID3", "SpecEdit3", "3", "Board 3"),
      Text("Spectrum", "BoardID4", "SpecEdit4", "4", "Board 4"),
      Text("Spectrum", "BoardID5", "SpecEdit5", "5", "Board 5"),
      Index("Spectrum", "ExtRange", "SpectrumExtClockComboBox", 0),
      CharSet("General", "CharSetCode", "CharacterSetComboBox", 1),
      Delay("ModulesGeneral", "SlmSleep", "EnableDelayCB", "DelayEdit"),
      Delay("ModulesGeneral", "SlmSleepOnRead", "RS232ReadDelayCheckBox", "RS232ReadDelaySpinEdit"),
      Bool("ModulesGeneral", "ForgetSLM", "ForgetSLMCB", true),
      Bool("ModulesGeneral", "UseAlternateDaqFilters", "UseAlterDaqFiltersCheckBox", false),
      Bool("ModulesGeneral", "DebugRS232", "DebugRS232CheckBox", false),
      Bool("ModulesGeneral", "UseAMPQ10VOut", "UseAMPQ10VOutCheckBox", false),
      Bool("ModulesGeneral", "UseAD10VforAMPQ", "UseAD10VforAMPQCheckBox", false),
      SampleRate("General", "SetupSampleRate", "SetupSampleRateEdit", "Sample rate"),
      Spin("Video", "Memory", "VideoMemEdit", 64, {10, 300}),
      Text("ModulesGeneral", "AAFRange0", "AAFName0Edit", "ByPass", "Filter 00Hex"),
      Text("ModulesGeneral", "AAFRange1", "AAFName1Edit", "1000 Hz", "Filter 01Hex"),
      Text("ModulesGeneral", "AAFRange2", "AAFName2Edit", "120 Hz", "Filter 02Hex"),
      Text("ModulesGeneral", "AAFRange3", "AAFName3Edit", "50 Hz", "Filter 03Hex"),
      Text("ModulesGeneral", "AAFRange4", "AAFName4Edit", "10 Hz", "Filter 04Hex"),
      Number("ModulesGeneral", "AAFRangeCode", "AAFRangeCodeEdit", 0, "actual FilterRangeCode"),
      Bool("GPS", "LogNMEA", "NMEALogCheckBox", false),
      Bool("GPS", "UsePPSSync", "NMEAPPSSyncCheckBox", true),
      Bool("QPR", "QPRSupport", "QPREnableCheckBox", false),
      NumberText("ScopeTrig", "MemorySize", "ScopeBufSizeEdit", "100000", "Scope trigger buffer size"),
      NumberText("ScopeTrig", "MaxPicSize", "ScopeMaxPicEdit", "20000", "Scope max. trigger size"),
      NumberText("FFTHistory", "MemorySize", "FFTHistorySize", "500000", "FFT history buffer size"),
      RateWithFallback("General", "AcquisitionRate", "AcquisitionRateEdit", "Update rate"),
      Spin("Strmx", "OutCanTrgOnCardNr", "KorvinClockOutCardNrSpinEdit", 0, {0, 7}),
      Index("Strmx", "OutCanTrgOnPinNr", "KorvinClockOutPinComboBox", 2),
      Bool("Strmx", "UseKorvinClockOut2ForCAN", "UseKorvinClockOut2ForCANCheckBox", true),
      Number("Storing", "DiskSpaceLeft", "DiskSpaceCombo", 100, "Stop storing"),
      Bool("General", "AllowMultiInst", "MultiInstCheckBox", false),
      Bool("FormSize", "Ignore", "IgnoreFormSizeCheckBox", false),
      Bool("FormSize", "SecondaryMonitor", "SMonCheckBox", false),
      Bool("FormSize", "SecondaryMonitorControls", "SMonControlsCheckBox", false),
      Bool("General", "DrawRecDots", "RecDotsCheckBox", true),
      Spin("AO", "FillPercentBuf", "FillBufEdit", 50, {10, 100}),
      Bool("DTDaq", "MultiCardSupport", "DTCheckBox", false),
      Spin("DTDaq", "MasterCardID", "DTSpinEdit", 0, {0, 5}),
      Bool("Hardware", "FanControlEnabled", "FanControlCheckBox", false),
      Index("General", "ThreadPriority", "ThreadPriorityComboBox", 0),
      Index("Math", "ThreadCount", "CPUCoresComboBox", 1),
      Bool("Can", "UseDBCExport", "DBCExportCheckBox", false),
      Bool("Trigger", "InterpolateAsync", "InterpAsyncCB", true),
  };
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows may be kept.
const std::vector<TunerKey>& TunerKeys() {
  static const std::vector<TunerKey> keys = BuildKeys();
  return keys;
}

// These are bare key names without a section, which the caller has to supply. None of them has a
// row in TunerKeys(), so FindTunerKey cannot lead to them.
const std::vector<std::string_view>& NoHardwareKeys() {
  static const std::vector<std::string_view> keys = {"DaqType",    "CanType",            "GPSType",
                                                     "CamType",    "TimingType",         "AdditionalChannels",
                                                     "UseAMPQ",    "UseAMPN",            "UseSLM"};
  return keys;
}

// Pairs each item text with the number that belongs to it. The numbers are not in order and have
// gaps (1, 255, 128, 129), so a position in the list must be translated through this table and
// never used as the number.
const std::vector<CharacterSet>& CharacterSets() {
  static const std::vector<CharacterSet> sets = {
      {"Standard  character set  (DEFAULT)", 1},
      {"used Windows_OS character set  (OEM)", 255},
      {"Japanese character set  (SHIFTJIS)", 128},
      {"Korean1 character set  (HANGEUL)", 129},
      {"Korean2 character set  (JOHAB)", 130},
      {"Chinese character set  (GB2312)", 134},
      {"Traditional Chinese+Taiwanese character set  (CHINESEBIG5)", 136},
  };
  return sets;
}

// Gives the items for a list control, or an empty list for a name it does not know. Order matters
// where the key is of kind Index: counted from 0, the default 2 of "OutCanTrgOnPinNr" is "Int.
// ClockOut1". "DiskSpaceCombo" differs, as its key is of kind Number and its default 100 is the
// value of an item, not a position.
std::vector<std::string_view> TunerListItems(std::string_view control) {
  if (control == "SpectrumExtClockComboBox") {
    return {"EXTRANGE_SINGLE", "EXTRANGE_BURST_S", "EXTRANGE_BURST_M", "EXTRANGE_BURST_L", "EXTRANGE_BURST_XL"};
  }
  if (control == "CharacterSetComboBox") {
    std::vector<std::string_view> items;
    // Taken from CharacterSets() in its own order, so a position in the list is also the position
    // of its number there. The views stay valid after the return because that table is static.
    for (const CharacterSet& set : CharacterSets()) items.push_back(set.item);
    return items;
  }
  if (control == "KorvinClockOutPinComboBox") return {"Ext. ClockOut0", "Ext. ClockOut1", "Int. ClockOut1"};
  if (control == "ThreadPriorityComboBox") return {"Normal", "High", "Realtime"};
  if (control == "CPUCoresComboBox") return {"From number of processors", "1", "2", "3", "4"};
  if (control == "DiskSpaceCombo") return {"1", "10", "50", "100"};
  return {};
}

const TunerKey* FindTunerKey(std::string_view control) {
  for (const TunerKey& k : TunerKeys()) {
    // The test for an empty second name matters: without it, a search for an empty name would
    // return the first row that has no second control.
    if (k.control == control || (!k.field.empty() && k.field == control)) return &k;
  }
  return nullptr;
}

// FindTunerKey also matches the box of a Delay row, so the name is compared again: "DelayEdit"
// gives {0, 100}, while "EnableDelayCB" gives a default SpinRange, as does an unknown name.
SpinRange TunerSpinRange(std::string_view control) {
  const TunerKey* k = FindTunerKey(control);
  if (k == nullptr) return {};
  if (k->kind == TunerKeyKind::Spin && k->control == control) return k->range;
  if (k->kind == TunerKeyKind::Delay && k->field == control) return k->range;
  return {};
}

// Takes 64 bits so that a large value is limited before it is narrowed: 5000000000 in {10, 300}
// becomes 300 instead of a wrapped number. The lower bound must not exceed the upper one, which
// std::clamp requires.
int32_t ClampToRange(int64_t value, SpinRange range) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, range.lower, range.upper));
}

// With {10, 300}, "0x20" gives 32 and "500" gives 300. A text that is empty or no 32-bit integer
// gives the lower bound, 10, and not the key's default.
int32_t SpinValueFromText(std::string_view text, SpinRange range) {
  const auto value = ParseTunerInteger(text);
  if (!value) return range.lower;
  return ClampToRange(*value, range);
}

// Each rule names a box first and then the controls that depend on it. A name need not belong to a
// key: "DTLabel" has no row in the table, so FindTunerKey returns nullptr for it.
const std::vector<EnableRule>& TunerEnableRules() {
  static const std::vector<EnableRule> rules = {
      {"EnableDelayCB", {"DelayEdit"}},
      {"RS232ReadDelayCheckBox", {"RS232ReadDelaySpinEdit"}},
      {"DTCheckBox", {"DTSpinEdit", "DTLabel"}},
  };
  return rules;
}

// Both boxes of the pair are off by default in the table, so the defaults keep the rule; a changed
// default must not turn both on.
const std::vector<ExclusivePair>& TunerExclusivePairs() {
  static const std::vector<ExclusivePair> pairs = {{"UseAMPQ10VOutCheckBox", "UseAD10VforAMPQCheckBox"}};
  return pairs;
}

}  // namespace ignova
