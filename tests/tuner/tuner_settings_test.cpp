/*
 * Checks the way of the tuner settings from file to controls and back, without a window. Bytes
 * become a ProfileDocument, LoadTunerControls turns it into control values, a test edits the
 * resulting state as a user would, and WriteTunerControls or SaveTunerFile carries the state back.
 * Conversions are tested on documents in memory. The save tests use a temporary folder, and run
 * the failures that depend on permissions or a size limit in a child process.
 */
#include "tuner/tuner_keys.h"
#include "tuner/tuner_settings.h"

#include "shell/file_io.h"
#include "support/child_process.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <optional>
#include <string>

namespace ignova {
namespace {

using test::TempProgramFolder;
using test::TestDataFolder;

// What the controls show after the settings were applied in order.
std::map<std::string, ControlValue> Shown(const ControlSettings& settings) {
  std::map<std::string, ControlValue> shown;
  // A later setting for the same control replaces an earlier one, as it would on screen.
  for (const ControlSetting& s : settings) shown[s.control] = s.value;
  return shown;
}

// The controls of a freshly opened window that loaded `doc` and was left alone.
ControlState StateAfterLoading(const ProfileDocument& doc) {
  ControlState state;
  // The three design values go in first because a load can leave these controls out: SlmSleep=-1,
  // for example, gives no value for DelayEdit. Loaded values follow and overwrite them where there
  // are any, so the state has an entry for each of the three either way.
  state["ADNilCheck"] = false;
  state["DelayEdit"] = int32_t{0};  // design value of a field whose box is unchecked
  state["RS232ReadDelaySpinEdit"] = int32_t{0};
  for (const ControlSetting& s : LoadTunerControls(doc)) state[s.control] = s.value;
  return state;
}

std::string FixtureBytes() {
  // If no content comes back, the result is an empty text and not a failure, so a test that needs
  // the fixture's content has to check for that itself.
  return ReadWholeFile(TestDataFolder() / "tuner" / "Setup6.ini").value_or("");
}

// Replaces the first occurrence only. A text that does not contain the pattern comes back
// unchanged and without a report.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(TunerSettings, WithoutFileEveryControlShowsItsReadDefault) {
  // The document has no sections at all, so each value below is the default used when a key is
  // missing.
  const auto shown = Shown(LoadTunerControls(ProfileDocument()));
  // The kind of value counts as well as the value: number edits hold text such as "400000", spin
  // fields and lists hold an int32_t, and boxes a bool. Whole maps are compared, so a control that
  // is set without being listed here fails the test too.
  const std::map<std::string, ControlValue> expected = {
      {"VoiceEventsCheckBox", false}, {"ShowPinInfosCheckBox", false},
      {"DBAIEdit", std::string("400000")}, {"DBDIEdit", std::string("200000")},
      {"DBCntEdit", std::string("400000")}, {"DBCanEdit", std::string("300000")},
      {"DBGPSEdit", std::string("100000")}, {"DBMathEdit", std::string("800000")},
      {"DBSlmEdit", std::string("10000")}, {"DBPowerEdit", std::string("10000")},
      {"DBNETEdit", std::string("400000")}, {"IBEdit", std::string("20000")}, {"RBEdit", std::string("20000")},
      {"NBAIEdit", std::string("200000")}, {"NBDIEdit", std::string("100000")},
      {"NBCntEdit", std::string("200000")}, {"NBCanEdit", std::string("150000")},
      {"NBGPSEdit", std::string("50000")}, {"NBMathEdit", std::string("400000")},
      {"NBSLMEdit", std::string("5000")}, {"NBPowerEdit", std::string("2000")},
      {"NBNETEdit", std::string("200000")},
      {"SpecEdit0", std::string("0")}, {"SpecEdit1", std::string("1")}, {"SpecEdit2", std::string("2")},
      {"SpecEdit3", std::string("3")}, {"SpecEdit4", std::string("4")}, {"SpecEdit5", std::string("5")},
      {"SpectrumExtClockComboBox", int32_t{0}}, {"CharacterSetComboBox", int32_t{0}},
      {"EnableDelayCB", false}, {"RS232ReadDelayCheckBox", false},
      {"ForgetSLMCB", true}, {"UseAlterDaqFiltersCheckBox", false}, {"DebugRS232CheckBox", false},
      {"UseAMPQ10VOutCheckBox", false}, {"UseAD10VforAMPQCheckBox", false},
      {"SetupSampleRateEdit", std::string("5000")}, {"VideoMemEdit", int32_t{64}},
      {"AAFName0Edit", std::string("ByPass")}, {"AAFName1Edit", std::string("1000 Hz")},
      {"AAFName2Edit", std::string("120 Hz")}, {"AAFName3Edit", std::string("50 Hz")},
      {"AAFName4Edit", std::string("10 Hz")}, {"AAFRangeCodeEdit", std::string("0")},
      {"NMEALogCheckBox", false}, {"NMEAPPSSyncCheckBox", true}, {"QPREnableCheckBox", false},
      {"ScopeBufSizeEdit", std::string("100000")}, {"ScopeMaxPicEdit", std::string("20000")},
      {"FFTHistorySize", std::string("500000")}, {"AcquisitionRateEdit", std::string("33")},
      {"KorvinClockOutCardNrSpinEdit", int32_t{0}}, {"KorvinClockOutPinComboBox", int32_t{2}},
      {"UseKorvinClockOut2ForCANCheckBox", true}, {"DiskSpaceCombo", std::string("100")},
      {"MultiInstCheckBox", false}, {"IgnoreFormSizeCheckBox", false}, {"SMonCheckBox", false},
      {"SMonControlsCheckBox", false}, {"RecDotsCheckBox", true}, {"FillBufEdit", int32_t{50}},
      {"DTCheckBox", false}, {"DTSpinEdit", int32_t{0}}, {"FanControlCheckBox", false},
      {"ThreadPriorityComboBox", int32_t{0}}, {"CPUCoresComboBox", int32_t{1}},
      {"DBCExportCheckBox", false}, {"InterpAsyncCB", true},
  };
  EXPECT_EQ(shown, expected);  // the delay fields and ADNilCheck keep their design values
}

TEST(TunerSettings, OkWithoutFileWritesEveryKeyWithItsDefault) {
  ProfileDocument doc;
  // State and target come from the same empty document, so this is Ok without an edit. The
  // comparison fixes the order of sections and keys as well as the values. Two conversions show:
  // the unchecked delay boxes are written as -1, not as their fields' 0, and index 0 of the
  // character set list is written as code 1.
  WriteTunerControls(StateAfterLoading(doc), doc);
  EXPECT_EQ(doc.Bytes(),
            "[General]\r\nEnableVoice=0\r\nShowPinInfos=0\r\nCharSetCode=1\r\nSetupSampleRate=5000\r\n"
            "AcquisitionRate=33\r\nAllowMultiInst=0\r\nDrawRecDots=1\r\nThreadPriority=0\r\n"
            "[Memory]\r\nDBAISize=400000\r\nDBDISize=200000\r\nDBCntSize=400000\r\nDBCanSize=300000\r\n"
            "DBGPSSize=100000\r\nDBMathSize=800000\r\nDBSlmSize=10000\r\nDBPowerSize=10000\r\n"
            "DBNETSize=400000\r\nIBSize=20000\r\nRBSize=20000\r\nNBAISize=200000\r\nNBDISize=100000\r\n"
            "NBCntSize=200000\r\nNBCanSize=150000\r\nNBGPSSize=50000\r\nNBMathSize=400000\r\n"
            "NBSlmSize=5000\r\nNBPowerSize=2000\r\nNBNETSize=200000\r\n"
            "[Spectrum]\r\nBoardID0=0\r\nBoardID1=1\r\nBoardID2=2\r\nBoardID3=3\r\nBoardID4=4\r\nBoardID5=5\r\n"
            "ExtRange=0\r\n"
            "[ModulesGeneral]\r\nSlmSleep=-1\r\nSlmSleepOnRead=-1\r\nForgetSLM=1\r\nUseAlternateDaqFilters=0\r\n"
            "DebugRS232=0\r\nUseAMPQ10VOut=0\r\nUseAD10VforAMPQ=0\r\nAAFRange0=ByPass\r\nAAFRange1=1000 Hz\r\n"
            "AAFRange2=120 Hz\r\nAAFRange3=50 Hz\r\nAAFRange4=10 Hz\r\nAAFRangeCode=0\r\n"
            "[Video]\r\nMemory=64\r\n"
            "[GPS]\r\nLogNMEA=0\r\nUsePPSSync=1\r\n"
            "[QPR]\r\nQPRSupport=0\r\n"
            "[ScopeTrig]\r\nMemorySize=100000\r\nMaxPicSize=20000\r\n"
            "[FFTHistory]\r\nMemorySize=500000\r\n"
            "[Strmx]\r\nOutCanTrgOnCardNr=0\r\nOutCanTrgOnPinNr=2\r\nUseKorvinClockOut2ForCAN=1\r\n"
            "[Storing]\r\nDiskSpaceLeft=100\r\n"
            "[FormSize]\r\nIgnore=0\r\nSecondaryMonitor=0\r\nSecondaryMonitorControls=0\r\n"
            "[AO]\r\nFillPercentBuf=50\r\n"
            "[DTDaq]\r\nMultiCardSupport=0\r\nMasterCardID=0\r\n"
            "[Hardware]\r\nFanControlEnabled=0\r\n"
            "[Math]\r\nThreadCount=1\r\n"
            "[Can]\r\nUseDBCExport=0\r\n"
            "[Trigger]\r\nInterpolateAsync=1\r\n");
}

TEST(TunerSettings, NoHardwareWritesItsNineKeysFirst) {
  ProfileDocument empty;
  ControlState state = StateAfterLoading(empty);
  // With this box checked the nine hardware keys are written before the rest, so [Hardware]
  // becomes the first section of the new document. In the test above, where the box is unchecked,
  // the section comes near the end and holds the fan key alone.
  state["ADNilCheck"] = true;
  WriteTunerControls(state, empty);
  const std::string hardware =
            "[Hardware]\r\nDaqType=0\r\nCanType=0\r\nGPSType=0\r\nCamType=0\r\nTimingType=0\r\n"
            "AdditionalChannels=0\r\nUseAMPQ=0\r\nUseAMPN=0\r\nUseSLM=0\r\n";
  // Compares just the start of the document, since the usual keys follow. FanControlEnabled is
  // written later and is looked up separately.
  EXPECT_EQ(empty.Bytes().substr(0, hardware.size()), hardware);
  EXPECT_EQ(empty.Get("Hardware", "FanControlEnabled"), "0");

  auto fixture = ProfileDocument::FromBytes(FixtureBytes());
  state = StateAfterLoading(fixture);
  // The box is unchecked after a load, so the first write must leave the stored hardware types
  // alone. The second write goes to the same document and differs only in that box, which ties the
  // zeros to it.
  WriteTunerControls(state, fixture);
  EXPECT_EQ(fixture.Get("Hardware", "DaqType"), "2");  // unchecked: the hardware keys stay
  state["ADNilCheck"] = true;
  WriteTunerControls(state, fixture);
  for (std::string_view key : NoHardwareKeys()) EXPECT_EQ(fixture.Get("Hardware", key), "0") << key;
  // SerialNumber shares the section but is not one of the nine keys, so it must keep its value.
  EXPECT_EQ(fixture.Get("Hardware", "SerialNumber"), "AQ-2231");
}

// Some cases depend on a second key. DaqType selects the default sample rate: 8 and 3 give 10000,
// 6 and -2 give 1000, 7 and junk give 5000. A SetupSampleRate that is an integer wins over it, so
// 0x10 shows 16 even with DaqType 8, while abc falls back to the 10000 of that type. When both ten
// volt flags are 1, UseAD10VforAMPQ stays on and the other box is cleared.
TEST(TunerSettings, LoadingConvertsStoredValues) {
  // One small file and what a single control must show after loading it. The other controls are
  // not looked at, so a case says nothing about side effects.
  struct Case {
    // The lines end in a bare LF here, where the fixtures and expected outputs elsewhere use CRLF,
    // so the parser has to accept both.
    const char* file;
    const char* control;
    std::optional<ControlValue> shown;  // nothing: the control is not touched
  };
  // Spin values are moved to the nearer bound: 250 becomes 100, 5 becomes 10, 5000 becomes 300. In
  // SlmSleep the value -1 means an unchecked box, while 0 is a checked box with a delay of 0. A
  // list whose stored code has no entry gets index -1, no selection, instead of a default, because
  // a default would replace the stored code on the next save. Fields read as text show the stored
  // spelling, such as 0x10; those read as numbers show decimal, so 0x0A shows 10.
  const Case cases[] = {
      {"[ModulesGeneral]\nSlmSleep=250\n", "EnableDelayCB", true},
      {"[ModulesGeneral]\nSlmSleep=250\n", "DelayEdit", int32_t{100}},
      {"[ModulesGeneral]\nSlmSleep=0\n", "EnableDelayCB", true},
      {"[ModulesGeneral]\nSlmSleep=0\n", "DelayEdit", int32_t{0}},
      {"[ModulesGeneral]\nSlmSleep=-1\n", "EnableDelayCB", false},
      {"[ModulesGeneral]\nSlmSleep=-1\n", "DelayEdit", std::nullopt},
      {"[ModulesGeneral]\nSlmSleepOnRead=30\n", "RS232ReadDelaySpinEdit", int32_t{30}},
      {"[ModulesGeneral]\nSlmSleepOnRead=abc\n", "RS232ReadDelayCheckBox", false},
      {"[Video]\nMemory=5\n", "VideoMemEdit", int32_t{10}},
      {"[Video]\nMemory=5000\n", "VideoMemEdit", int32_t{300}},
      {"[AO]\nFillPercentBuf=0\n", "FillBufEdit", int32_t{10}},
      {"[DTDaq]\nMasterCardID=9\n", "DTSpinEdit", int32_t{5}},
      {"[Strmx]\nOutCanTrgOnCardNr=-3\n", "KorvinClockOutCardNrSpinEdit", int32_t{0}},
      {"[General]\nCharSetCode=255\n", "CharacterSetComboBox", int32_t{1}},
      {"[General]\nCharSetCode=0x80\n", "CharacterSetComboBox", int32_t{2}},
      {"[General]\nCharSetCode=136\n", "CharacterSetComboBox", int32_t{6}},
      {"[General]\nCharSetCode=2\n", "CharacterSetComboBox", int32_t{-1}},    // kept, see the write cases
      {"[General]\nCharSetCode=abc\n", "CharacterSetComboBox", int32_t{-1}},
      {"[Spectrum]\nExtRange=4\n", "SpectrumExtClockComboBox", int32_t{4}},
      {"[Spectrum]\nExtRange=9\n", "SpectrumExtClockComboBox", int32_t{-1}},
      {"[Spectrum]\nExtRange=-1\n", "SpectrumExtClockComboBox", int32_t{-1}},
      {"[General]\nThreadPriority=3\n", "ThreadPriorityComboBox", int32_t{-1}},
      {"[Math]\nThreadCount=4\n", "CPUCoresComboBox", int32_t{4}},
      {"[Strmx]\nOutCanTrgOnPinNr=0\n", "KorvinClockOutPinComboBox", int32_t{0}},
      {"[Hardware]\nDaqType=8\n", "SetupSampleRateEdit", std::string("10000")},
      {"[Hardware]\nDaqType=6\n", "SetupSampleRateEdit", std::string("1000")},
      {"[Hardware]\nDaqType=-2\n", "SetupSampleRateEdit", std::string("1000")},
      {"[Hardware]\nDaqType=7\n", "SetupSampleRateEdit", std::string("5000")},
      {"[Hardware]\nDaqType=0x3\n", "SetupSampleRateEdit", std::string("10000")},
      {"[Hardware]\nDaqType=junk\n", "SetupSampleRateEdit", std::string("5000")},
      {"[Hardware]\nDaqType=8\n[General]\nSetupSampleRate=abc\n", "SetupSampleRateEdit", std::string("10000")},
      {"[Hardware]\nDaqType=8\n[General]\nSetupSampleRate=0x10\n", "SetupSampleRateEdit", std::string("16")},
      {"[Memory]\nDBAISize=0x10\n", "DBAIEdit", std::string("0x10")},  // read as text, shown as stored
      {"[Memory]\nDBAISize=\n", "DBAIEdit", std::string("")},
      {"[Storing]\nDiskSpaceLeft=junk\n", "DiskSpaceCombo", std::string("100")},
      {"[Storing]\nDiskSpaceLeft=25\n", "DiskSpaceCombo", std::string("25")},
      {"[ModulesGeneral]\nAAFRangeCode=0x0A\n", "AAFRangeCodeEdit", std::string("10")},
      {"[General]\nAcquisitionRate=fast\n", "AcquisitionRateEdit", std::string("fast")},
      {"[ModulesGeneral]\nForgetSLM=junk\n", "ForgetSLMCB", true},
      {"[ModulesGeneral]\nForgetSLM=0\n", "ForgetSLMCB", false},
      {"[General]\nEnableVoice=-1\n", "VoiceEventsCheckBox", true},
      {"[Trigger]\ninterpolateasync=0\n", "InterpAsyncCB", false},
      {"[ModulesGeneral]\nUseAMPQ10VOut=1\nUseAD10VforAMPQ=1\n", "UseAMPQ10VOutCheckBox", false},
      {"[ModulesGeneral]\nUseAMPQ10VOut=1\nUseAD10VforAMPQ=1\n", "UseAD10VforAMPQCheckBox", true},
      {"[ModulesGeneral]\nUseAMPQ10VOut=1\nUseAD10VforAMPQ=0\n", "UseAMPQ10VOutCheckBox", true},
  };
  for (const Case& c : cases) {
    const auto shown = Shown(LoadTunerControls(ProfileDocument::FromBytes(c.file)));
    const auto it = shown.find(c.control);
    // A control that the load did not set becomes an empty optional. This keeps "not touched"
    // apart from "set to the default", which the SlmSleep=-1 case needs.
    const std::optional<ControlValue> actual =
        it == shown.end() ? std::nullopt : std::optional<ControlValue>(it->second);
    EXPECT_EQ(actual, c.shown) << c.control << " after " << c.file;
  }
}

TEST(TunerSettings, WritingConvertsControlValues) {
  // One file, one edit and one key to look at afterwards. The value goes into the state after the
  // load, so it stands for what a user left in the control.
  struct Case {
    const char* file;
    const char* control;
    ControlValue value;
    const char* section;
    const char* key;
    const char* written;  // the value in the file afterwards
  };
  // Lists write a code, not their index: character set index 1 gives 255 and index 6 gives 136.
  // Index -1 means that nothing was chosen, so the stored 2, 9, 7 or even junk stays. Spin values
  // are limited again on writing, so 999 becomes 300. Number edits are written in plain decimal:
  // 0x10 becomes 16 and +500000 loses its sign. An update rate without a number becomes 33, while
  // " 20 " is accepted as 20.
  const Case cases[] = {
      {"", "DelayEdit", int32_t{250}, "ModulesGeneral", "SlmSleep", "-1"},  // box unchecked
      {"[ModulesGeneral]\nSlmSleep=250\n", "DelayEdit", int32_t{100}, "ModulesGeneral", "SlmSleep", "100"},
      {"[ModulesGeneral]\nSlmSleep=250\n", "EnableDelayCB", false, "ModulesGeneral", "SlmSleep", "-1"},
      {"[ModulesGeneral]\nSlmSleepOnRead=5\n", "RS232ReadDelaySpinEdit", int32_t{12}, "ModulesGeneral",
       "SlmSleepOnRead", "12"},
      {"[Video]\nMemory=5\n", "VideoMemEdit", int32_t{10}, "Video", "Memory", "10"},
      {"", "VideoMemEdit", int32_t{999}, "Video", "Memory", "300"},
      {"", "CharacterSetComboBox", int32_t{1}, "General", "CharSetCode", "255"},
      {"", "CharacterSetComboBox", int32_t{6}, "General", "CharSetCode", "136"},
      {"[General]\nCharSetCode=2\n", "CharacterSetComboBox", int32_t{-1}, "General", "CharSetCode", "2"},
      {"[General]\nCharSetCode=2\n", "CharacterSetComboBox", int32_t{3}, "General", "CharSetCode", "129"},
      {"[Spectrum]\nExtRange=9\n", "SpectrumExtClockComboBox", int32_t{-1}, "Spectrum", "ExtRange", "9"},
      {"[Spectrum]\nExtRange=9\n", "SpectrumExtClockComboBox", int32_t{3}, "Spectrum", "ExtRange", "3"},
      {"[General]\nThreadPriority=7\n", "ThreadPriorityComboBox", int32_t{-1}, "General", "ThreadPriority", "7"},
      {"[General]\nThreadPriority=junk\n", "ThreadPriorityComboBox", int32_t{-1}, "General", "ThreadPriority",
       "junk"},
      {"", "CPUCoresComboBox", int32_t{0}, "Math", "ThreadCount", "0"},
      {"", "AcquisitionRateEdit", std::string(""), "General", "AcquisitionRate", "33"},
      {"", "AcquisitionRateEdit", std::string("fast"), "General", "AcquisitionRate", "33"},
      {"", "AcquisitionRateEdit", std::string(" 20 "), "General", "AcquisitionRate", "20"},
      {"", "DiskSpaceCombo", std::string("25"), "Storing", "DiskSpaceLeft", "25"},
      {"", "DBAIEdit", std::string("0x10"), "Memory", "DBAISize", "16"},
      {"", "DBAIEdit", std::string("+500000"), "Memory", "DBAISize", "500000"},
      {"", "SpecEdit3", std::string("  board 7 "), "Spectrum", "BoardID3", "board 7"},  // the file trims
      {"", "AAFName2Edit", std::string("Bu\xC3\x9F Hz"), "ModulesGeneral", "AAFRange2", "Bu\xC3\x9F Hz"},
      {"[General]\nDrawRecDots=1\n", "RecDotsCheckBox", false, "General", "DrawRecDots", "0"},
  };
  for (const Case& c : cases) {
    auto doc = ProfileDocument::FromBytes(c.file);
    ControlState state = StateAfterLoading(doc);
    state[c.control] = c.value;
    // The DelayEdit case whose file holds 250 needs the box checked for its 100 to be written. The
    // case with an empty file stays unchecked and must write -1 whatever the field says.
    if (std::string_view(c.control) == "DelayEdit" && std::string_view(c.file).find("250") != std::string::npos) {
      state["EnableDelayCB"] = true;
    }
    WriteTunerControls(state, doc);
    // A missing key gives an empty optional, which does not equal any text, so a key that was not
    // written fails as well.
    EXPECT_EQ(doc.Get(c.section, c.key), std::string(c.written)) << c.control << " after " << c.file;
  }
}

TEST(TunerSettings, TheTenVoltBoxesAsLoadedFromBothTrue) {
  auto doc = ProfileDocument::FromBytes("[ModulesGeneral]\r\nUseAMPQ10VOut=1\r\nUseAD10VforAMPQ=1\r\n");
  // Loading already resolves the conflict by clearing UseAMPQ10VOut. Saving without an edit writes
  // that resolved pair, so the two flags are no longer both 1 in the document.
  WriteTunerControls(StateAfterLoading(doc), doc);
  EXPECT_EQ(doc.Get("ModulesGeneral", "UseAMPQ10VOut"), "0");
  EXPECT_EQ(doc.Get("ModulesGeneral", "UseAD10VforAMPQ"), "1");
}

TEST(TunerSettings, ANumberEditWithoutAnIntegerIsRefused) {
  ControlState state = StateAfterLoading(ProfileDocument());
  // The loaded defaults have to pass first; only then does a refusal below come from the one text
  // that was changed.
  EXPECT_FALSE(FindInvalidNumber(state).has_value());

  // Covers the ways a text can fail to be an integer: letters, nothing at all, a fraction, a unit
  // or suffix, a bare 0x, and 2147483648, which is one more than the largest 32-bit value.
  const std::pair<const char*, const char*> refused[] = {
      {"DBAIEdit", "abc"}, {"NBNETEdit", ""}, {"IBEdit", "1.5"}, {"FFTHistorySize", "2147483648"},
      {"SetupSampleRateEdit", "10k"}, {"AAFRangeCodeEdit", "two"}, {"DiskSpaceCombo", "25 MB"},
      {"ScopeMaxPicEdit", "0x"},
  };
  for (const auto& [control, text] : refused) {
    // Works on a copy. With edits piling up in one state, the bad text of an earlier round could
    // be the one that is found and reported.
    ControlState s = state;
    s[control] = std::string(text);
    const auto invalid = FindInvalidNumber(s);
    ASSERT_TRUE(invalid.has_value()) << control;
    EXPECT_EQ(invalid->control, control);
    // The message must quote the refused text, so that the user can tell which entry is meant.
    EXPECT_NE(invalid->message.find(std::string("\"") + text + "\""), std::string::npos) << invalid->message;
  }
  // The update rate has its fallback; texts and spin fields have no number to check.
  state["AcquisitionRateEdit"] = std::string("fast");
  state["SpecEdit0"] = std::string("abc");
  EXPECT_FALSE(FindInvalidNumber(state).has_value());
}

TEST(TunerSettings, RefusedSaveLeavesTheFileAsItWas) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  folder.WriteFile("Setup6.ini", original);
  const auto file = TunerSettingsFile(folder.path());
  ControlState state = StateAfterLoading(ProfileDocument::FromBytes(original));
  // A valid edit next to the invalid one. It must not reach the file either, which means that the
  // whole state is checked before anything is written.
  state["VoiceEventsCheckBox"] = false;
  state["IBEdit"] = std::string("lots");

  const TunerSaveResult result = SaveTunerFile(file, state);
  EXPECT_EQ(result.status, TunerSaveStatus::InvalidNumber);
  EXPECT_EQ(result.control, "IBEdit");
  // The message uses the caption the user sees, while the result's control member carries the
  // object name for the caller.
  EXPECT_NE(result.message.find("Middle buffer size"), std::string::npos);
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), original);
}

// The file holds Windows-1252: a character it has no byte for would be saved as "?", so the text is
// refused instead, and the file stays as it was.
TEST(TunerSettings, ATextTheFileCannotStoreIsRefused) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  folder.WriteFile("Setup6.ini", original);
  const auto file = TunerSettingsFile(folder.path());
  const ControlState loaded = StateAfterLoading(ProfileDocument::FromBytes(original));

  const std::pair<const char*, const char*> refused[] = {
      {"AAFName0Edit", "10 k\xCE\xA9"},       // Greek capital omega
      {"SpecEdit5", "\xE6\x9D\xBF 5"},        // a CJK character
      {"AAFName4Edit", "\xE2\x89\xA4 10 Hz"}, // less-than-or-equal sign
  };
  for (const auto& [control, text] : refused) {
    ControlState state = loaded;
    // An edit that could be stored, made together with one that cannot. If the file is unchanged
    // afterwards, nothing was saved in part.
    state["VoiceEventsCheckBox"] = false;
    state[control] = std::string(text);
    const TunerSaveResult result = SaveTunerFile(file, state);
    EXPECT_EQ(result.status, TunerSaveStatus::UnstorableText) << control;
    EXPECT_EQ(result.control, control);
    // The text is quoted in UTF-8 as typed, not in the form the file would have given it.
    EXPECT_NE(result.message.find(std::string("\"") + text + "\""), std::string::npos) << result.message;
    EXPECT_EQ(folder.ReadFile("Setup6.ini"), original) << control;
  }

  // Everything Windows-1252 holds is saved as typed.
  ControlState state = loaded;
  state["AAFName0Edit"] = std::string("50 \xC2\xB5s \xE2\x80\x93 \xE2\x82\xAC\xC3\x9F");  // µ, en dash, euro, sharp s
  ASSERT_EQ(SaveTunerFile(file, state).status, TunerSaveStatus::Saved);
  // Controls hold UTF-8, the file one byte for each character. The bytes C2 B5 of the micro sign
  // become B5, the three bytes of the en dash become 96, those of the euro sign 80, and C3 9F
  // becomes DF.
  EXPECT_NE(folder.ReadFile("Setup6.ini").find("AAFRange0=50 \xB5s \x96 \x80\xDF\r\n"), std::string::npos);
}

TEST(TunerSettings, SavingTheLoadedValuesChangesOnlyWhatNeedsConverting) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  // An empty text here means that the fixture was not read. Stopping now keeps that apart from a
  // save that went wrong.
  ASSERT_FALSE(original.empty());
  folder.WriteFile("Setup6.ini", original);
  const auto file = TunerSettingsFile(folder.path());
  const ControlState state = StateAfterLoading(ProfileDocument::FromBytes(original));

  ASSERT_EQ(SaveTunerFile(file, state).status, TunerSaveStatus::Saved);
  // Integers are written in decimal; every other byte stays, spacing, quotes and the last line without
  // its line ending included.
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), ReplaceOnce(original, "CharSetCode=0x80", "CharSetCode=128"));
}

TEST(TunerSettings, FailedSaveReportsThePathAndLeavesNothingBehind) {
  TempProgramFolder folder;
  const ControlState state = StateAfterLoading(ProfileDocument());

  // Works for root as well: the parent of the file is a file.
  folder.WriteFile("not-a-folder", "x");
  const auto underFile = folder.path() / "not-a-folder" / "Setup6.ini";
  TunerSaveResult result = SaveTunerFile(underFile, state);
  EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
  // The whole message is compared: it must name the full path, not just the file name.
  EXPECT_EQ(result.message, "Unable to write to " + underFile.string());
  EXPECT_EQ(folder.ReadFile("not-a-folder"), "x");

  // A folder in the place of the file is neither read as empty settings nor replaced.
  std::filesystem::create_directory(folder.path() / "Setup6.ini");
  // Same state as before, now with a path whose folder is fine and whose last part is a directory.
  result = SaveTunerFile(TunerSettingsFile(folder.path()), state);
  EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Setup6.ini"));
  // Expects two entries, not-a-folder and the Setup6.ini directory. A temporary file left by the
  // failed save would be a third.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// The permission cases run as an unprivileged user, so they hold when the tests run as root as well.
TEST(TunerSettings, FailedSaveIntoAReadOnlyFolderKeepsTheOldFile) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  folder.WriteFile("Setup6.ini", original);
  // Without write permission on the folder, a file can be neither created in it nor renamed over
  // another. The settings file itself stays readable, so the failure comes from writing and not
  // from loading.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ControlState state = StateAfterLoading(ProfileDocument::FromBytes(original));
  state["VoiceEventsCheckBox"] = false;

  // The expectations inside the lambda run in the child process, where a failure does not reach
  // this test by itself. The returned result has to be checked here for them to count.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        const TunerSaveResult result = SaveTunerFile(TunerSettingsFile(folder.path()), state);
        EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  // The folder gets its write permission back before the test ends, since entries of a folder
  // without it cannot be deleted.
  std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), original);
}

TEST(TunerSettings, UnreadableFileIsNotReplaced) {
  TempProgramFolder folder;
  // A section the tuner does not write itself. If the save treated the unreadable file as empty
  // and replaced it, these lines would be lost.
  folder.WriteFile("Setup6.ini", "[Private]\r\nKey=1\r\n");
  // Write permission alone: the file could be overwritten, but its present content cannot be read
  // and so could not be carried over.
  std::filesystem::permissions(folder.path() / "Setup6.ini", std::filesystem::perms::owner_write);
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        const TunerSaveResult result =
            SaveTunerFile(TunerSettingsFile(folder.path()), StateAfterLoading(ProfileDocument()));
        EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  // Read permission is needed again for the comparison that follows, unless the tests run as root.
  std::filesystem::permissions(folder.path() / "Setup6.ini", std::filesystem::perms::owner_all);
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), "[Private]\r\nKey=1\r\n");
}

// A settings file made read-only is not replaced through the temporary file, though its folder is
// writable.
TEST(TunerSettings, AWriteProtectedFileIsReportedAndKept) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  folder.WriteFile("Setup6.ini", original);
  const auto file = TunerSettingsFile(folder.path());
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  ControlState state = StateAfterLoading(ProfileDocument::FromBytes(original));
  // Makes the new content differ from the old, so a save that went through would show in the
  // bytes.
  state["VoiceEventsCheckBox"] = false;

  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        const TunerSaveResult result = SaveTunerFile(file, state);
        EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
        // A write-protected file gives the same message as a folder that cannot be written.
        EXPECT_EQ(result.message, "Unable to write to " + file.string());
      },
      test::AsUnprivilegedOwnerOf(folder.path())));
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), original);
}

// A disk that fills during the save: the file-size limit of a child process cuts the write short.
TEST(TunerSettings, AShortWriteIsReportedAndKeepsTheFile) {
  TempProgramFolder folder;
  const std::string original = FixtureBytes();
  folder.WriteFile("Setup6.ini", original);
  const auto file = TunerSettingsFile(folder.path());
  ControlState state = StateAfterLoading(ProfileDocument::FromBytes(original));
  state["VoiceEventsCheckBox"] = false;
  // The limit is half the size of the original. The new text is about as long as the old one, so
  // the write must stop part of the way through, after the file was opened without trouble.
  EXPECT_TRUE(test::PassesInChildProcess(
      [&] {
        const TunerSaveResult result = SaveTunerFile(file, state);
        EXPECT_EQ(result.status, TunerSaveStatus::WriteFailed);
        EXPECT_EQ(result.message, "Unable to write to " + file.string());
      },
      test::UnderFileSizeLimit(original.size() / 2)));
  EXPECT_EQ(folder.ReadFile("Setup6.ini"), original);
  // One entry, the settings file. A half-written temporary file must have been removed again.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(TunerSettings, MemoryResetGivesTheReadDefaultsExceptTheNetBuffers) {
  const auto defaults = Shown(LoadTunerControls(ProfileDocument()));
  const ControlSettings reset = MemoryResetSettings();
  // The file written from defaults has 20 keys in [Memory]. Without the two net buffers that
  // leaves 18; the video memory, two scope sizes and the FFT history bring it to 22.
  EXPECT_EQ(reset.size(), 22u);
  for (const ControlSetting& s : reset) {
    // Has to come before the lookup below, because at() throws for a control that is not in the
    // map.
    ASSERT_TRUE(defaults.count(s.control)) << s.control;
    EXPECT_EQ(s.value, defaults.at(s.control)) << s.control;
    const TunerKey* key = FindTunerKey(s.control);
    // The key is dereferenced next, so a control without a key must end the test here.
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->section == "Memory" || key->section == "Video" || key->section == "ScopeTrig" ||
                key->section == "FFTHistory")
        << s.control;
  }
  // The net buffers lie in [Memory] too, so the section check above would let them through. They
  // are excluded by name.
  for (const ControlSetting& s : reset) {
    EXPECT_NE(s.control, "DBNETEdit");
    EXPECT_NE(s.control, "NBNETEdit");
  }
}

TEST(TunerSettings, SpinFieldTexts) {
  const SpinRange video = TunerSpinRange("VideoMemEdit");
  EXPECT_EQ(video.lower, 10);
  EXPECT_EQ(video.upper, 300);
  // A text without a number gives the lower bound, 10, and not the field's default of 64. Numbers
  // outside the range go to the nearer bound: 5 to 10 and 500 to 300.
  EXPECT_EQ(SpinValueFromText("", video), 10);
  EXPECT_EQ(SpinValueFromText("x", video), 10);
  EXPECT_EQ(SpinValueFromText("5", video), 10);
  EXPECT_EQ(SpinValueFromText("500", video), 300);
  EXPECT_EQ(SpinValueFromText("128", video), 128);
  // These are the bounds behind the conversion cases above: SlmSleep=250 loads as 100 and
  // MasterCardID=9 loads as 5.
  EXPECT_EQ(TunerSpinRange("DelayEdit").upper, 100);
  EXPECT_EQ(TunerSpinRange("RS232ReadDelaySpinEdit").upper, 100);
  EXPECT_EQ(TunerSpinRange("DTSpinEdit").upper, 5);
  EXPECT_EQ(TunerSpinRange("KorvinClockOutCardNrSpinEdit").upper, 7);
  EXPECT_EQ(TunerSpinRange("FillBufEdit").lower, 10);
}

}  // namespace
}  // namespace ignova
