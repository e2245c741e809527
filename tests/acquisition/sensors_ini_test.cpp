/*
 * Tests of the sensor table kept in Sensors.ini. LoadSensors fills the shared SensorTable() with
 * the four fixed sensors at indices 0 to 3 and the user's sensors after them; SaveSensors writes
 * the table back, while AddSensor and RemoveSensor change table and file together. A test prepares
 * a file in the test folder, or starts without one, and then compares the table, the raw file
 * text, single keys or the log. Loading has to come first, because user sensors are numbered from
 * 4 on, behind the fixed ones.
 */
#include "acquisition/sensors_ini.h"

#include "acquisition_fixture.h"
#include "shell/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace ignova::test {
namespace {

class SensorsIniTest : public AcquisitionTest {
 protected:
  std::string Ini() const { return folder.ReadFile("Sensors.ini"); }
  // Reads the file through the profile functions, so key lookups do not depend on the blank that
  // some numbers have before them; Ini() gives the raw text where that blank matters.
  std::optional<std::string> Value(const std::string& section, const std::string& key) const {
    return ProfileRead(Program().SensorsIni, section, key);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& s : SensorTable().Sensors) out.push_back(s.Name);
    return out;
  }
};

// The order is part of the contract: the position is the sensor's index, and 0 is also the
// fallback for unknown names.
const std::vector<std::string> kFixedNames = {"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor"};

// CdmCount has no default of its own; it comes from the hook, here 720.
TEST_F(SensorsIniTest, MissingFileGivesTheFourFixedSensorsAndDefaults) {
  AcqHooks().CdmPerCycle = [] { return 720; };
  LoadSensors();
  ASSERT_EQ(Names(), kFixedNames);
  const auto& s = SensorTable().Sensors;
  EXPECT_EQ(s[0].Mode, 1);
  EXPECT_EQ(s[1].Mode, 5);
  EXPECT_EQ(s[2].Mode, 0);
  EXPECT_EQ(s[2].CA_Teeth1, 58);
  EXPECT_EQ(s[2].CA_Hole1, 2);
  EXPECT_EQ(s[3].CA_Teeth1, 34);
  EXPECT_EQ(s[3].CA_Hole1, 2);
  for (const SensorDef& d : s) {
    EXPECT_EQ(d.CA_Hystersis, 1);
    EXPECT_EQ(d.Source, 0);
    EXPECT_EQ(d.Edge, 0);
    EXPECT_EQ(d.Filter, 1);
    EXPECT_EQ(d.CDM_Trg_Edge, 0);
    EXPECT_EQ(d.Encoder_Mode, 0);
    EXPECT_EQ(d.Weigthing_Alpha, 7);
    EXPECT_EQ(d.Weigthing_Beta, 100);
    EXPECT_EQ(d.CdmCount, 720);
    EXPECT_EQ(d.CDM_Multiplier, 0);
    EXPECT_EQ(d.CDM_Divider, 1);
  }
  const TachyxOutputRouting& out = SensorTable().TachyxOutputs;
  EXPECT_EQ(out.Mux_Aux1, 0);
  EXPECT_EQ(out.Enable_Aux1, 0);
  EXPECT_EQ(out.Mux_DI6, 8);
  EXPECT_EQ(out.Mux_DI7, 8);
  EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
  EXPECT_EQ(SensorTable().TachyxWords, (std::array<int32_t, 4>{}));
}

// The exact text is compared, so order of sections, order of keys and blanks all count. Of the
// fixed sensors only the CDM sensor gets a Mode and none gets its teeth, since those are built in.
// CdmCount is not written at all.
TEST_F(SensorsIniTest, FreshFileGetsEveryKeyInOrderWithABlankBeforeNumbers) {
  LoadSensors();
  SensorDef wheel;
  wheel.Name = "Wheel 12-1";
  wheel.CA_Teeth1 = 11;
  wheel.CA_Hole1 = 1;
  // Put straight into the table, so that SaveSensors alone creates the file; AddSensor would
  // already have written parts of it.
  SensorTable().Sensors.push_back(wheel);
  // A set flag is -1 in memory and 1 in the file, and it is written without the blank.
  SensorTable().TachyxOutputs.Enable_Aux2 = -1;
  ASSERT_TRUE(SaveSensors());
  const std::string expected =
      "[Sensors]\r\nNumberOfSensors= 5\r\n"
      "[CDM Sensor]\r\nMode= 1\r\nCA_Hystersis= 1\r\nSource= 0\r\nEdge= 0\r\nFilter= 1\r\nCDM_Trg_Edge= 0\r\n"
      "Encoder_Mode= 0\r\nWeigthing_Alpha= 7\r\nWeigthing_Beta= 100\r\nCDM_Multiplier= 0\r\nCDM_Divider= 1\r\n"
      "[TRG Sensor]\r\nCA_Hystersis= 1\r\nSource= 0\r\nEdge= 0\r\nFilter= 1\r\nCDM_Trg_Edge= 0\r\n"
      "Encoder_Mode= 0\r\nWeigthing_Alpha= 7\r\nWeigthing_Beta= 100\r\nCDM_Multiplier= 0\r\nCDM_Divider= 1\r\n"
      "[60-2 Sensor]\r\nCA_Hystersis= 1\r\nSource= 0\r\nEdge= 0\r\nFilter= 1\r\nCDM_Trg_Edge= 0\r\n"
      "Encoder_Mode= 0\r\nWeigthing_Alpha= 7\r\nWeigthing_Beta= 100\r\nCDM_Multiplier= 0\r\nCDM_Divider= 1\r\n"
      "[36-2 Sensor]\r\nCA_Hystersis= 1\r\nSource= 0\r\nEdge= 0\r\nFilter= 1\r\nCDM_Trg_Edge= 0\r\n"
      "Encoder_Mode= 0\r\nWeigthing_Alpha= 7\r\nWeigthing_Beta= 100\r\nCDM_Multiplier= 0\r\nCDM_Divider= 1\r\n"
      "[SensorNames]\r\nSensor4=Wheel 12-1\r\n"
      "[Wheel 12-1]\r\nCA_Teeth1= 11\r\nCA_Hole1= 1\r\nCA_Teeth2= 0\r\nCA_Hole2= 0\r\nCA_Teeth3= 0\r\nCA_Hole3= 0\r\n"
      "Mode= 0\r\nCA_Hystersis= 1\r\nSource= 0\r\nEdge= 0\r\nFilter= 1\r\nCDM_Trg_Edge= 0\r\n"
      "Encoder_Mode= 0\r\nWeigthing_Alpha= 7\r\nWeigthing_Beta= 100\r\nCDM_Multiplier= 0\r\nCDM_Divider= 1\r\n"
      "[OUTPUTS]\r\nMux_Aux1= 0\r\nEnable_Aux1=0\r\nMux_Aux2= 0\r\nEnable_Aux2=1\r\nMux_DI6= 8\r\nMux_DI7= 8\r\n";
  EXPECT_EQ(Ini(), expected);
}

TEST_F(SensorsIniTest, RoundTripKeepsEverySettingButMultiplierAndDivider) {
  LoadSensors();
  SensorDef wheel;
  wheel.Name = "Wheel 24-2-2";
  wheel.Mode = kSensorDoubleTeeth;
  wheel.CA_Teeth1 = 22;
  wheel.CA_Hole1 = 2;
  wheel.CA_Teeth2 = 20;
  wheel.CA_Hole2 = 4;
  wheel.CA_Teeth3 = 3;
  wheel.CA_Hole3 = 5;
  // From here on each value differs from the default of its field, so a setting that was not saved
  // or not read back would show.
  wheel.Edge = 2;
  wheel.Filter = 7;
  wheel.Source = 1;
  wheel.CA_Hystersis = 0;
  wheel.CDM_Trg_Edge = 1;
  wheel.Encoder_Mode = 9;
  wheel.Weigthing_Alpha = 12;
  wheel.Weigthing_Beta = 200;
  wheel.CDM_Multiplier = 4;
  wheel.CDM_Divider = 3;
  SensorTable().Sensors.push_back(wheel);
  SensorTable().Sensors[0].Mode = 2;
  SensorTable().Sensors[2].Filter = 5;
  // In the order Mux_Aux1, Enable_Aux1, Mux_Aux2, Enable_Aux2, Mux_DI6, Mux_DI7.
  SensorTable().TachyxOutputs = {3, -1, 14, 0, 2, 7};
  ASSERT_TRUE(SaveSensors());

  // Emptied so that what is compared below can only come from the file.
  SensorTable() = SensorTableState{};
  // The pulses per cycle follow the hook at load time, not anything saved before.
  AcqHooks().CdmPerCycle = [] { return 1440; };
  LoadSensors();
  ASSERT_EQ(SensorTable().Sensors.size(), 5U);
  const SensorDef& back = SensorTable().Sensors[4];
  EXPECT_EQ(back.Name, "Wheel 24-2-2");
  EXPECT_EQ(back.Mode, kSensorDoubleTeeth);
  EXPECT_EQ(back.CA_Teeth1, 22);
  EXPECT_EQ(back.CA_Hole1, 2);
  EXPECT_EQ(back.CA_Teeth2, 20);
  EXPECT_EQ(back.CA_Hole2, 4);
  EXPECT_EQ(back.CA_Teeth3, 3);
  EXPECT_EQ(back.CA_Hole3, 5);
  EXPECT_EQ(back.Edge, 2);
  EXPECT_EQ(back.Filter, 7);
  EXPECT_EQ(back.Source, 1);
  EXPECT_EQ(back.CA_Hystersis, 0);
  EXPECT_EQ(back.CDM_Trg_Edge, 1);
  EXPECT_EQ(back.Encoder_Mode, 9);
  EXPECT_EQ(back.Weigthing_Alpha, 12);
  EXPECT_EQ(back.Weigthing_Beta, 200);
  EXPECT_EQ(back.CDM_Multiplier, 0);  // written, never read back
  EXPECT_EQ(back.CDM_Divider, 1);
  EXPECT_EQ(back.CdmCount, 1440);
  EXPECT_EQ(SensorTable().Sensors[0].Mode, 2);
  EXPECT_EQ(SensorTable().Sensors[2].Filter, 5);
  const TachyxOutputRouting& out = SensorTable().TachyxOutputs;
  EXPECT_EQ(out.Mux_Aux1, 3);
  // Went to the file as 1 and comes back as -1.
  EXPECT_EQ(out.Enable_Aux1, -1);
  EXPECT_EQ(out.Mux_Aux2, 14);
  EXPECT_EQ(out.Enable_Aux2, 0);
  EXPECT_EQ(out.Mux_DI6, 2);
  EXPECT_EQ(out.Mux_DI7, 7);
}

// The CDM sensor's mode is limited to 1 or 2: 7 becomes 2, while 0 and -3 become 1. Mode, teeth
// and holes of the other fixed sensors are built in, whatever their sections say.
TEST_F(SensorsIniTest, FixedSensorsIgnoreTheirSectionsExceptTheCdmInput) {
  struct Case {
    const char* cdmMode;
    int32_t expected;
  } cases[] = {{"7", 2}, {"0", 1}, {"2", 2}, {"-3", 1}};
  for (const Case& c : cases) {
    folder.WriteFile("Sensors.ini", std::string("[CDM Sensor]\r\nMode=") + c.cdmMode +
                                        "\r\n[60-2 Sensor]\r\nMode=4\r\nCA_Teeth1=10\r\nCA_Hole1=0\r\nFilter=3\r\n"
                                        "[TRG Sensor]\r\nMode=0\r\n");
    LoadSensors();
    const auto& s = SensorTable().Sensors;
    EXPECT_EQ(s[0].Mode, c.expected) << c.cdmMode;
    EXPECT_EQ(s[1].Mode, 5);
    EXPECT_EQ(s[2].Mode, 0);
    EXPECT_EQ(s[2].CA_Teeth1, 58);
    EXPECT_EQ(s[2].CA_Hole1, 2);
    EXPECT_EQ(s[2].Filter, 3);  // the common settings are the file's
  }
}

// The count covers the fixed sensors as well. With 2 the list ends before index 4, so "Extra" is
// not loaded.
TEST_F(SensorsIniTest, CountBelowFourStillGivesTheFixedSensors) {
  folder.WriteFile("Sensors.ini", "[Sensors]\r\nNumberOfSensors=2\r\n[SensorNames]\r\nSensor4=Extra\r\n");
  LoadSensors();
  EXPECT_EQ(Names(), kFixedNames);
}

// A count of 9 covers the keys Sensor4 to Sensor8. Sensor5 is missing and "alpha" repeats "Alpha"
// apart from case, so three user sensors remain and close up to the indices 4 to 6.
TEST_F(SensorsIniTest, GapsAndRepeatedNamesLeaveNoGapAndSaveRenumbers) {
  folder.WriteFile("Sensors.ini",
                   "[Sensors]\r\nNumberOfSensors=9\r\n"
                   "[SensorNames]\r\nSensor4=Alpha\r\nSensor6=Beta\r\nSensor7=alpha\r\nSensor8=Gamma\r\n"
                   "[Beta]\r\nCA_Teeth1=22\r\nCA_Hole1=2\r\n");
  LoadSensors();
  EXPECT_EQ(Names(), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor", "Alpha",
                                               "Beta", "Gamma"}));
  EXPECT_EQ(SensorTable().Sensors[5].CA_Teeth1, 22);
  ASSERT_TRUE(SaveSensors());
  EXPECT_EQ(Value("SensorNames", "Sensor4"), "Alpha");
  EXPECT_EQ(Value("SensorNames", "Sensor5"), "Beta");
  EXPECT_EQ(Value("SensorNames", "Sensor6"), "Gamma");
  EXPECT_EQ(Value("SensorNames", "Sensor7"), "alpha");  // stale higher keys stay
  EXPECT_EQ(Value("SensorNames", "Sensor8"), "Gamma");
  // The new count ends the list at Sensor6, which keeps the stale keys 7 and 8 out of the next
  // load.
  EXPECT_EQ(Value("Sensors", "NumberOfSensors"), "7");
}

// 0.5 counts as set, so the value is not rounded first, which would give 0. A -1 in the file reads
// as clear, although -1 stands for set in memory.
TEST_F(SensorsIniTest, EnableFlagsReadAsNumbersAndWriteAsOneOrZero) {
  folder.WriteFile("Sensors.ini", "[OUTPUTS]\r\nEnable_Aux1=0.5\r\nEnable_Aux2=-1\r\n");
  LoadSensors();
  EXPECT_NE(SensorTable().TachyxOutputs.Enable_Aux1, 0);
  EXPECT_EQ(SensorTable().TachyxOutputs.Enable_Aux2, 0);
  ASSERT_TRUE(SaveSensors());
  EXPECT_EQ(Value("OUTPUTS", "Enable_Aux1"), "1");
  EXPECT_EQ(Value("OUTPUTS", "Enable_Aux2"), "0");
}

// A value counts only as a whole: "3x" is not read as 3, and 99999999999 does not fit an int32.
// Each rejected value falls back to its own default and leaves the rest of the section in use.
TEST_F(SensorsIniTest, NonNumericValuesTakeTheDefaultAndAreLogged) {
  folder.WriteFile("Sensors.ini",
                   "[Sensors]\r\nNumberOfSensors=5\r\n[SensorNames]\r\nSensor4=Wheel\r\n"
                   "[Wheel]\r\nCA_Teeth1=fifty-eight\r\nCA_Hole1=2\r\nFilter=3x\r\nWeigthing_Beta=99999999999\r\n"
                   "[OUTPUTS]\r\nMux_DI6=off\r\n");
  LoadSensors();
  ASSERT_EQ(SensorTable().Sensors.size(), 5U);
  const SensorDef& w = SensorTable().Sensors[4];
  EXPECT_EQ(w.CA_Teeth1, 0);
  EXPECT_EQ(w.CA_Hole1, 2);
  EXPECT_EQ(w.Filter, 1);
  EXPECT_EQ(w.Weigthing_Beta, 100);
  EXPECT_EQ(SensorTable().TachyxOutputs.Mux_DI6, 8);
  const std::string log = Log();
  // The log line names file, section, key, the text found and the default used, enough to correct
  // the file by hand.
  EXPECT_NE(log.find("Sensors.ini [Wheel] CA_Teeth1 = \"fifty-eight\" is not a number; the default 0 is used"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Filter = \"3x\""), std::string::npos);
  EXPECT_NE(log.find("Weigthing_Beta = \"99999999999\""), std::string::npos);
  EXPECT_NE(log.find("[OUTPUTS] Mux_DI6 = \"off\""), std::string::npos);
}

// A file that cannot be read whole keeps the user's sensors: it is renamed aside and named in a message,
// and only then do the defaults (and the close's save) take its place. A second damaged file never
// replaces the first one kept.
TEST_F(SensorsIniTest, AFileThatCannotBeReadWholeIsKeptAsideAndTold) {
  const std::string userSensors = "[Sensors]\r\nNumberOfSensors=5\r\n[SensorNames]\r\nSensor4=Wheel\r\n";
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* aside;
    const char* reason;
  };
  // The order matters: the first case takes the name "Sensors (not loaded).ini", which forces the
  // second one to the numbered name.
  const Case cases[] = {
      {"zeros after a crash", [&] { folder.WriteFile("Sensors.ini", userSensors + std::string(64, '\0')); },
       "Sensors (not loaded).ini", "it is not a text file"},
      {"a folder in its place",
       [&] {
         // The save at the end of the previous case left a file here, and a directory cannot be
         // created over it.
         std::filesystem::remove(folder / "Sensors.ini");
         std::filesystem::create_directory(folder / "Sensors.ini");
       },
       "Sensors (not loaded 2).ini", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count of one message below is meant for this case alone.
    messages.clear();
    c.damage();
    LoadSensors();
    EXPECT_EQ(Names(), kFixedNames);
    EXPECT_TRUE(std::filesystem::exists(folder / c.aside));
    // The damaged file is moved, not copied, so its name is free for the next save.
    EXPECT_FALSE(std::filesystem::exists(folder / "Sensors.ini"));
    ASSERT_EQ(MessageTexts().size(), 1u);
    const std::string text = MessageTexts()[0];
    EXPECT_NE(text.find((folder / "Sensors.ini").string()), std::string::npos) << text;
    EXPECT_NE(text.find((folder / c.aside).string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_TRUE(messages[0].show);
    EXPECT_NE(Log().find(text), std::string::npos);
    ASSERT_TRUE(SaveSensors());  // as at the close
  }
  // The first file kept still has every byte, the zeros included, after a second damage and two
  // saves.
  EXPECT_EQ(folder.ReadFile("Sensors (not loaded).ini"), userSensors + std::string(64, '\0'));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Sensors (not loaded 2).ini"));
  // The file the close wrote reads back quietly.
  messages.clear();
  // A normal file must not trigger the rescue: no message, and no third file set aside.
  LoadSensors();
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "Sensors (not loaded 3).ini"));
}

TEST_F(SensorsIniTest, BlanksAroundValuesAndDecimalValuesAreRead) {
  folder.WriteFile("Sensors.ini", "[60-2 Sensor]\r\nFilter =  4 \r\nEdge=1.5\r\nSource=2.5\r\n");
  LoadSensors();
  EXPECT_EQ(SensorTable().Sensors[2].Filter, 4);
  EXPECT_EQ(SensorTable().Sensors[2].Edge, 2);    // halves to the even neighbour
  EXPECT_EQ(SensorTable().Sensors[2].Source, 2);
}

// The save edits the file in place: the comment and the foreign section keep their position, and
// only the known key is rewritten, now with its blank. What was not there before follows behind
// them.
TEST_F(SensorsIniTest, SaveKeepsForeignLinesAndComments) {
  folder.WriteFile("Sensors.ini", "; sensors of test bed 4\r\n[Sensors]\r\nNumberOfSensors=4\r\n[Site]\r\nBed=4\r\n");
  LoadSensors();
  ASSERT_TRUE(SaveSensors());
  const std::string ini = Ini();
  // Searching backwards from position 0 can only match at the start, so this checks how the file
  // begins.
  EXPECT_EQ(ini.rfind("; sensors of test bed 4\r\n[Sensors]\r\nNumberOfSensors= 4\r\n[Site]\r\nBed=4\r\n", 0), 0U) << ini;
}

// Besides names already known, in any case, those are refused that could not stand as a section
// header or as a name in the list. A line break, for example, would let "Bad\r\n[OUTPUTS]" open
// the routing section.
TEST_F(SensorsIniTest, AddSensorWritesAtOnceAndRefusesKnownOrEmptyNames) {
  LoadSensors();
  SensorDef d;
  d.Name = "Wheel 36-1";
  d.CA_Teeth1 = 35;
  d.CA_Hole1 = 1;
  ASSERT_TRUE(AddSensor(d));
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
  EXPECT_EQ(Value("Sensors", "NumberOfSensors"), "5");
  EXPECT_NE(Ini().find("NumberOfSensors=5\r\n"), std::string::npos);  // the count written here has no blank
  EXPECT_EQ(Value("SensorNames", "Sensor4"), "Wheel 36-1");
  EXPECT_EQ(Value("Wheel 36-1", "CA_Teeth1"), "35");
  EXPECT_EQ(Value("Wheel 36-1", "Mode"), "0");

  struct Case {
    const char* name;
    const char* problem;
  } refused[] = {
      {"WHEEL 36-1", "exists already"}, {"cdm sensor", "exists already"}, {"", "empty"},
      {"   ", "empty"},                 {"Bad\r\n[OUTPUTS]", "control character"},
      {"A]B", "bracket"},               {" padded", "blank"},
  };
  for (const Case& c : refused) {
    SensorDef r = d;
    r.Name = c.name;
    std::string problem;
    EXPECT_FALSE(AddSensor(r, &problem)) << c.name;
    // The reason is compared by a fragment, so the wording around it may change.
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
  }
  // The refusals left neither table nor count changed.
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
  EXPECT_EQ(Value("Sensors", "NumberOfSensors"), "5");
}

// A sensor named like one of the file's own sections would write its keys into that section, and its
// removal would delete the count, the name list or the routing with it.
TEST_F(SensorsIniTest, NamesOfTheFilesOwnSectionsAreRefused) {
  LoadSensors();
  SensorDef wheel;
  wheel.Name = "Wheel 36-1";
  wheel.CA_Teeth1 = 35;
  wheel.CA_Hole1 = 1;
  ASSERT_TRUE(AddSensor(wheel));
  const std::string before = Ini();
  for (const char* name : {"Sensors", "sensornames", "Outputs"}) {
    SensorDef d = wheel;
    d.Name = name;
    std::string problem;
    EXPECT_FALSE(AddSensor(d, &problem)) << name;
    EXPECT_NE(problem.find("reserved"), std::string::npos) << name << ": " << problem;
  }
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
  // A refusal must come before the first write, so the file is the same byte for byte.
  EXPECT_EQ(Ini(), before);

  // Listed in a file edited by hand: skipped, and the routing stays the routing.
  folder.WriteFile("Sensors.ini",
                   "[Sensors]\r\nNumberOfSensors=6\r\n[SensorNames]\r\nSensor4=outputs\r\nSensor5=Wheel\r\n"
                   "[OUTPUTS]\r\nMux_Aux1=5\r\nMux_DI6=3\r\n");
  LoadSensors();
  // "outputs" at Sensor4 is skipped and "Wheel" from Sensor5 moves up to index 4.
  EXPECT_EQ(Names(), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor", "Wheel"}));
  ASSERT_TRUE(SaveSensors());
  EXPECT_EQ(Value("OUTPUTS", "Mux_Aux1"), "5");
  EXPECT_EQ(Value("OUTPUTS", "Mux_DI6"), "3");
  // Mode is a key that user sensors get when saved; its absence shows that the section was not
  // written as a sensor.
  EXPECT_EQ(Value("OUTPUTS", "Mode"), std::nullopt);
}

// A damaged count must not keep the start-up busy: only the names the file lists can be read.
TEST_F(SensorsIniTest, AHugeCountReadsOnlyTheListedSensors) {
  folder.WriteFile("Sensors.ini",
                   "[Sensors]\r\nNumberOfSensors=2000000000\r\n[SensorNames]\r\nSensor4=Wheel\r\n"
                   "SENSOR6=Encoder\r\nSensor007=Padded\r\n[Wheel]\r\nCA_Teeth1=35\r\n");
  LoadSensors();
  EXPECT_EQ(Names(), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor", "Wheel",
                                               "Encoder"}));
  EXPECT_EQ(SensorTable().Sensors[4].CA_Teeth1, 35);

  folder.WriteFile("Sensors.ini", "[Sensors]\r\nNumberOfSensors=1e9\r\n");
  LoadSensors();
  EXPECT_EQ(Names(), kFixedNames);
}

// An unknown name gives 0, which is also the index of the CDM sensor, so the result alone does not
// say whether a name exists; SensorExists does.
TEST_F(SensorsIniTest, FindSensorComparesWithoutCase) {
  LoadSensors();
  EXPECT_EQ(FindSensor("60-2 SENSOR"), 2);
  EXPECT_EQ(FindSensor("trg sensor"), 1);
  EXPECT_EQ(FindSensor("no such sensor"), 0);
  EXPECT_TRUE(SensorExists("36-2 sensor"));
  EXPECT_FALSE(SensorExists("36-3 Sensor"));
  SensorDef d;
  d.Name = "Räder";
  ASSERT_TRUE(AddSensor(d));
  // Ignoring case goes beyond ASCII: the umlaut matches as well.
  EXPECT_EQ(FindSensor("RÄDER"), 4);
  SensorTable() = SensorTableState{};
  // An empty table gives 0 too, so the index must not be used there without looking at the size.
  EXPECT_EQ(FindSensor("anything"), 0);
}

// The direction depends on the module. With it, the sensor type picks the active sensor; without
// it, the active sensor picks the type and the selection then returns to the CDM sensor.
TEST_F(SensorsIniTest, SyncActiveSensorFollowsTheModulesPresence) {
  LoadSensors();
  int32_t sensorType = 1;
  std::string adType = "NI";
  // The hooks read and write the two locals, so the loops below steer the function by assigning
  // them.
  AcqHooks().SensorType = [&] { return sensorType; };
  AcqHooks().SetSensorType = [&](int32_t t) { sensorType = t; };
  AcqHooks().ADType = [&] { return adType; };

  Program().TachyxActive = true;
  // Type 7 is unknown and ends at the CDM sensor, the same as 0.
  const std::vector<std::pair<int32_t, const char*>> present = {{0, "CDM Sensor"}, {1, "60-2 Sensor"}, {2, "TRG Sensor"}, {7, "CDM Sensor"}};
  for (const auto& [type, name] : present) {
    sensorType = type;
    SyncActiveSensor();
    EXPECT_EQ(SensorTable().ActiveSensorName, name) << type;
  }

  Program().TachyxActive = false;
  struct Case {
    const char* active;
    const char* board;
    int32_t type;
  } absent[] = {{"36-2 Sensor", "NI", 0}, {"60-2 Sensor", "SPECTRUM", 1}, {"TRG Sensor", "NI", 2}, {"CDM Sensor", "NI", 0}};
  for (const Case& c : absent) {
    SensorTable().ActiveSensorName = c.active;
    adType = c.board;
    // 9 is in none of the expected results, so a type that was not set would be noticed even where
    // 0 is expected.
    sensorType = 9;
    SyncActiveSensor();
    EXPECT_EQ(sensorType, c.type) << c.active;
    EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
  }
}

// Starts with three user sensors whose names carry their own list number: U4 is at index 4 and
// stored under Sensor4, up to U6. This makes a shift after a removal easy to see.
class RemoveSensorTest : public SensorsIniTest {
 protected:
  void SetUp() override {
    SensorsIniTest::SetUp();
    LoadSensors();
    for (const char* name : {"U4", "U5", "U6"}) {
      SensorDef d;
      d.Name = name;
      d.CA_Teeth1 = 10;
      ASSERT_TRUE(AddSensor(d));
    }
  }
};

// The name is found without regard to case. U6 moves from index 6 to 5, so its key changes while
// its section, which goes by the name, stays as it is.
TEST_F(RemoveSensorTest, MiddleSensorRenumbersTheNames) {
  ASSERT_TRUE(RemoveSensor("u5", true));
  EXPECT_EQ(Names(), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor", "U4", "U6"}));
  EXPECT_EQ(Value("SensorNames", "Sensor4"), "U4");
  EXPECT_EQ(Value("SensorNames", "Sensor5"), "U6");
  // Unlike SaveSensors, a removal deletes the key that is no longer needed.
  EXPECT_FALSE(Value("SensorNames", "Sensor6"));
  EXPECT_FALSE(ProfileDocument::FromBytes(Ini()).HasSection("U5"));
  EXPECT_EQ(Value("Sensors", "NumberOfSensors"), "6");
  EXPECT_EQ(Value("U6", "CA_Teeth1"), "10");
}

// Without the resize the later entries still move down by one, but the table keeps its seven
// places, so the last one repeats its neighbour. A caller that passes false has to shorten the
// table itself.
TEST_F(RemoveSensorTest, WithoutResizeTheLastEntryStandsTwice) {
  ASSERT_TRUE(RemoveSensor("U4", false));
  EXPECT_EQ(Names(), (std::vector<std::string>{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor", "U5", "U6", "U6"}));
}

TEST_F(RemoveSensorTest, RemovingEveryUserSensorDeletesTheNamesSection) {
  ASSERT_TRUE(RemoveSensor("U6", true));
  ASSERT_TRUE(RemoveSensor("U5", true));
  // The list stays as long as one user sensor is left.
  EXPECT_TRUE(ProfileDocument::FromBytes(Ini()).HasSection("SensorNames"));
  ASSERT_TRUE(RemoveSensor("U4", true));
  EXPECT_FALSE(ProfileDocument::FromBytes(Ini()).HasSection("SensorNames"));
  EXPECT_EQ(Names(), kFixedNames);
  EXPECT_EQ(Value("Sensors", "NumberOfSensors"), "4");
}

// The fixed sensors cannot be removed. In both cases the call returns false before anything is
// written, and all seven entries stay.
TEST_F(RemoveSensorTest, UnknownAndFixedNamesChangeNothing) {
  const std::string before = Ini();
  EXPECT_FALSE(RemoveSensor("U9", true));
  EXPECT_FALSE(RemoveSensor("60-2 Sensor", true));
  EXPECT_EQ(Ini(), before);
  EXPECT_EQ(SensorTable().Sensors.size(), 7U);
}

}  // namespace
}  // namespace ignova::test
