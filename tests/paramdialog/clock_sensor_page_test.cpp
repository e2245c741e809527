/*
 * Drives the logic of the clock sensor page without a window: the tests set the fields of a
 * `ClockSensorPage`, call the function a click would call, and read the lists, captions and
 * visibility it leaves. The functions also work on program-wide state, namely the measurement
 * record, the settings, the module flag and the sensor table, which is therefore reset before each
 * test. A test normally opens the page first, which only fills the lists, and then selects a
 * sensor or entry and calls its handler. Expected resolutions are in degrees and compared mainly
 * as the texts the user sees.
 */
#include "paramdialog/clock_sensor_page.h"

#include "acquisition/sensor_table.h"
#include "acquisition/sensors_ini.h"
#include "paramdialog/clock_sensor_lists.h"
#include "params/engine_cycle.h"
#include "params/parameter_records.h"
#include "shell/program.h"
#include "shell/program_settings.h"
#include "shell/prompt.h"
#include "shell/texts.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ignova::test {
namespace {

using Texts = std::vector<std::string>;

// Formats the numbers as the page does, so that lists are compared by their displayed text and not
// by binary fractions such as 0.1.
Texts AsTexts(const std::vector<double>& values) {
  Texts out;
  for (double v : values) out.push_back(ResolutionText(v));
  return out;
}

class ClockSensorPageTest : public ::testing::Test {
 protected:
  // The sensor table is emptied before loading so that sensors added by an earlier test cannot
  // remain. In the fresh program folder the loading gives the four standard sensors at indexes 0
  // to 3, on which the tests rely.
  void SetUp() override {
    InitDefaultTexts();
    auto ui = std::make_unique<ScriptedUserInterface>();
    // The raw pointer is taken before ownership moves to the program. It lets the tests script
    // answers and read messages, and is of use only until `TearDown` installs another interface.
    user = ui.get();
    InstallUserInterface(std::move(ui));
    MessParameter() = {};
    // With 720° per cycle, 3600 pulses are 0.2° apart, so the stored resolution index 5 means 5 ×
    // 0.2 = 1°.
    MessParameter().CdmPerCycle = 3600;
    MessParameter().ResolutionIndex = 5;
    EngineCycle().DegreesPerCycle = 720;
    Settings().ADType = "DEMO";
    Program().TachyxActive = false;
    SensorTable() = SensorTableState{};
    LoadSensors();
    page.DialogReady = true;
  }

  void TearDown() override {
    Program().TachyxActive = false;
    InstallUserInterface(std::make_unique<ScriptedUserInterface>());
  }

  // The sensor-type list as the dialog's opening fills it, and the given entry selected.
  void Open(bool module, const std::string& entry, const std::string& count) {
    // The flag is set before the lists are filled, as the choice of sensor types depends on it.
    Program().TachyxActive = module;
    page.SensorType.items = SensorTypeEntries(Settings().ADType, module);
    page.TachyxCombo.items = SensorNames();
    page.txtCDMCount = count;
    // Selects by text and calls no click handler, so resolutions and rows stay as they were. An
    // entry that is not in the list leaves the former selection.
    for (size_t i = 0; i < page.SensorType.items.size(); ++i) {
      if (page.SensorType.items[i] == entry) page.SensorType.selected = static_cast<int>(i);
    }
  }

  std::string Selected() const { return page.Resolution.SelectedText(); }
  // Returns a reference into the table's vector. Adding or removing a sensor can invalidate it, so
  // the tests use it at once and do not keep it.
  SensorDef& Sensor(size_t index) { return SensorTable().Sensors[index]; }

  TempProgramFolder folder;
  ScriptedUserInterface* user = nullptr;
  ClockSensorPage page;
};

TEST_F(ClockSensorPageTest, SensorTypeListsFollowTheHardwareAndTheModule) {
  EXPECT_EQ(SensorTypeEntries("DEMO", false), (Texts{"CDM-Sensor", "TRG-Sensor", "CA-Sensor"}));
  EXPECT_EQ(SensorTypeEntries("SPECTRUM", false), (Texts{"CDM-Sensor", "TRG-Sensor", "CA-Sensor"}));
  EXPECT_EQ(SensorTypeEntries("NI", false), (Texts{"CDM-Sensor", "TRG-Sensor"}));
  EXPECT_EQ(SensorTypeEntries("OTHER", false), (Texts{"CDM-Sensor"}));
  const Texts module = {"CDM-Sensor", "TRG-Sensor", "TachyxCA", "TachyxCDM", "TachyxENCODER"};
  // With the module the list is the same five entries for each of these hardware types, including
  // NI, which has no CA-Sensor without it.
  for (const char* type : {"DEMO", "SPECTRUM", "NI", "NIMX", "KORVIN"}) {
    EXPECT_EQ(SensorTypeEntries(type, true), module) << type;
  }
}

TEST_F(ClockSensorPageTest, ResolutionListsAndTheEntrySelected) {
  struct Case {
    const char* name;
    std::string adType;
    bool module;
    std::string entry;
    std::string count;
    int16_t stored;       // ResolutionIndex at 3600 pulses: stored resolution = stored × 0.2
    bool bothEdges;
    Texts list;
    std::string selected;
  };
  // In the first case the finest step is 720 / 7200 = 0.1°, with both edges 720 / (2 × 720) =
  // 0.5°. The CA list halves 6 repeatedly, so 0.5 lies between 0.375 and 0.75 and goes to the
  // nearer 0.375. A count of 100, a negative count or text leaves the single entry 6.
  const std::vector<Case> cases = {
      {"CDM 7200, 1.3 -> 1.2", "DEMO", false, "CDM-Sensor", "7200", 0, false,
       {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.8", "0.9", "1", "1.2", "1.5", "1.6", "1.8", "2", "2.4", "2.5", "3"},
       "1.2"},
      {"CDM 720 both edges", "KORVIN", false, "CDM-Sensor", "720", 5, true,
       {"0.5", "1", "1.5", "2", "2.5", "3", "4", "4.5", "5", "6"}, "1"},
      {"CDM count 100", "DEMO", false, "CDM-Sensor", "100", 5, false, {"6"}, "6"},
      {"CA-Sensor 0.5 -> 0.375", "DEMO", false, "CA-Sensor", "3600", 0, false,
       {"0.09375", "0.1875", "0.375", "0.75", "1.5", "3", "6"}, "0.375"},
      {"TRG without 0.7", "DEMO", false, "TRG-Sensor", "3600", 0, false,
       {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.8", "0.9", "1", "2"}, "0.5"},
      {"text in the count", "DEMO", false, "CDM-Sensor", "abc", 5, false, {"6"}, "6"},
      {"negative count", "DEMO", false, "CDM-Sensor", "-720", 5, false, {"6"}, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings().ADType = c.adType;
    // A new page for each case keeps the lists and the both-edges box of the case before from
    // influencing this one.
    page = ClockSensorPage{};
    page.DialogReady = true;
    Open(c.module, c.entry, c.count);
    page.chkCDMBothEdges = c.bothEdges;
    page.bothEdgesVisible = c.bothEdges;
    // An empty list makes the click start from the stored index, which gives 5 × 0.2 = 1. A list
    // with a selected entry makes it start from that entry's text, which allows a value such as
    // 1.3 that the new list does not offer.
    page.Resolution = {};
    // The stored resolution: 1.3 for the first case, 0.5 for CA and TRG, 1 elsewhere.
    if (std::string(c.name).starts_with("CDM 7200")) page.Resolution = {{"1.3"}, 0};
    else if (c.entry != "CDM-Sensor") page.Resolution = {{"0.5"}, 0};
    else MessParameter().ResolutionIndex = c.stored;
    SensorType_Click(page);
    EXPECT_EQ(page.Resolution.items, c.list);
    EXPECT_EQ(Selected(), c.selected);
  }
}

TEST_F(ClockSensorPageTest, NearestEntryPrefersTheLargerOnATieAndStaysInTheList) {
  const std::vector<double> list = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 0.9, 1, 1.2, 1.5, 1.6, 1.8, 2, 2.4, 2.5, 3};
  // The function returns an index, so the value is looked up in the list to make the expectation
  // readable.
  EXPECT_EQ(list[static_cast<size_t>(NearestEntry(list, 0.75F))], 0.8);
  EXPECT_EQ(list[static_cast<size_t>(NearestEntry(list, 1.3F))], 1.2);
  EXPECT_EQ(NearestEntry({0.5, 1.5, 3}, 1.0F), 1);  // 0.5 and 1.5 equally near
  EXPECT_EQ(NearestEntry(list, 0.01F), 0);
  // Values beyond either end take the first or the last entry; with 17 entries the last index is
  // 16.
  EXPECT_EQ(NearestEntry(list, 6.0F), 16);
  // An empty list gives -1, the same number the page's lists use for no selection.
  EXPECT_EQ(NearestEntry({}, 1.0F), -1);
  EXPECT_EQ(NearestEntry({2.0}, 1.0F), 0);
}

TEST_F(ClockSensorPageTest, ModuleListsForCdmFlywheelAndEncoder) {
  // 720 pulses over 720° give a base of 1°. The finer entries divide it by 10, 8, 5, 4 and 2, and
  // the coarser ones are whole multiples up to 6.
  EXPECT_EQ(AsTexts(TachyxCdmResolutions(720, 720, 1)),
            (Texts{"0.1", "0.125", "0.2", "0.25", "0.5", "1", "2", "3", "4", "5", "6"}));
  Texts ca;
  // Each entry is 6° divided by a whole number, from 6 / 64 = 0.09375 up to 6 / 1. The values are
  // floats, hence the text function for single precision.
  for (float q : TachyxCaResolutions(6.0F)) ca.push_back(ResolutionTextSingle(q));
  EXPECT_EQ(ca, (Texts{"0.09375", "0.1", "0.12", "0.125", "0.15", "0.1875", "0.2", "0.24", "0.25", "0.3", "0.375",
                       "0.4", "0.5", "0.6", "0.75", "1", "1.2", "1.5", "2", "3", "6"}));
  // 720 / 3600 = 0.2° is the finest step when each pulse counts once. Counting four times divides
  // every entry by 4, so the finest becomes 0.05°.
  const std::vector<double> x1 = EncoderResolutions(3600, 720, 1);
  const std::vector<double> x4 = EncoderResolutions(3600, 720, 4);
  ASSERT_EQ(x1.size(), x4.size());
  EXPECT_EQ(x1.front(), 0.2);
  EXPECT_EQ(x1.back(), 6);
  for (size_t i = 0; i < x1.size(); ++i) EXPECT_DOUBLE_EQ(x4[i], x1[i] / 4);
  // A base no fraction of which reads as a short decimal still offers fractions 0.09° apart.
  const std::vector<float> odd = TachyxCaResolutions(360.0F / 7.0F);
  // The loop below would pass without checking anything if the list were empty.
  ASSERT_FALSE(odd.empty());
  for (size_t i = 0; i < odd.size(); ++i) EXPECT_GE(odd[i], static_cast<float>(i + 1) * 0.09F);
}

TEST_F(ClockSensorPageTest, ResolutionClickSetsTheCountOrTheWeightingFrame) {
  Open(false, "TRG-Sensor", "3600");
  page.Resolution = {};
  page.Resolution.items = {"0.5"};
  page.Resolution.selected = 0;
  // For the trigger sensor the resolution determines the pulse count: 720 / 0.5 = 1440 replaces
  // the 3600.
  ResolutionClick(page);
  EXPECT_EQ(page.txtCDMCount, "1440");

  Open(true, "TachyxCDM", "720");
  SelectTachyxSensor(page, 0);  // CDM Sensor, one edge
  ASSERT_EQ(page.SensorType.SelectedText(), "TachyxCDM");
  // Selects the entry by its text and then calls the handler, as setting the selection alone has
  // no effect on the page.
  const auto choose = [&](const std::string& r) {
    for (size_t i = 0; i < page.Resolution.items.size(); ++i) {
      if (page.Resolution.items[i] == r) page.Resolution.selected = static_cast<int>(i);
    }
    ResolutionClick(page);
  };
  choose("0.25");
  EXPECT_TRUE(page.frameVisible[2]);  // 2880 samples against 720 pulses
  // 1° needs 720 / 1 = 720 samples, no more than the pulses, so the weighting frame goes. Unlike
  // with the trigger sensor, the count stays as it was entered.
  choose("1");
  EXPECT_FALSE(page.frameVisible[2]);
  EXPECT_EQ(page.txtCDMCount, "720");
}

TEST_F(ClockSensorPageTest, SensorTypeIndexByModulePresenceAndHardware) {
  struct Case {
    std::string adType;
    int stored;
    int16_t index;
  };
  // The stored number is not the position in the list: 1 means the CA-Sensor at position 2, and 2
  // means the TRG-Sensor at position 1. A type the hardware's list lacks, or an unknown number
  // such as 7, gives position 0.
  for (const Case& c : std::vector<Case>{{"DEMO", 0, 0}, {"DEMO", 1, 2}, {"DEMO", 2, 1}, {"NI", 1, 0},
                                         {"NI", 2, 1}, {"OTHER", 2, 0}, {"DEMO", 7, 0}}) {
    Settings().ADType = c.adType;
    Open(false, "CDM-Sensor", "3600");
    MessParameter().SensorType = Variant(static_cast<int16_t>(c.stored));
    EXPECT_EQ(GetSensorTypeIndex(page), c.index) << c.adType << " " << c.stored;
  }
  Open(true, "CDM-Sensor", "3600");
  page.DialogReady = false;
  // With the module the chosen sensor decides, not the stored number: the CDM sensor leads to
  // TachyxCDM at position 3, the trigger sensor to 1 and both toothed wheels to TachyxCA at 2.
  for (const auto& [sensor, index] : std::vector<std::pair<int, int16_t>>{{0, 3}, {1, 1}, {2, 2}, {3, 2}}) {
    page.TachyxCombo.selected = sensor;
    EXPECT_EQ(GetSensorTypeIndex(page), index) << sensor;
  }
  page.TachyxCombo.selected = -1;
  EXPECT_EQ(GetSensorTypeIndex(page), 0);

  Open(false, "CA-Sensor", "3600");
  // The opposite direction, from the selected entry to the number to store. TachyxCA and an empty
  // selection both give 0.
  EXPECT_EQ(SetSensorTypeIndex(page), 1);
  Open(false, "TRG-Sensor", "3600");
  EXPECT_EQ(SetSensorTypeIndex(page), 2);
  Open(true, "TachyxCA", "3600");
  EXPECT_EQ(SetSensorTypeIndex(page), 0);
  page.SensorType.selected = -1;
  EXPECT_EQ(SetSensorTypeIndex(page), 0);
}

TEST_F(ClockSensorPageTest, TriggerPairKeepsExactlyOneBoxChecked) {
  struct Case {
    std::array<bool, 2> before;
    int clicked;
    std::array<bool, 2> after;
  };
  for (const Case& c : std::vector<Case>{{{true, false}, 0, {true, false}},
                                         {{true, false}, 1, {false, true}},
                                         {{false, true}, 1, {false, true}},
                                         {{false, true}, 0, {true, false}}}) {
    page.chkTrgPulsType = c.before;
    // The clicked box is flipped first, as a real click does before its handler runs. Clicking the
    // box that is already ticked thus leaves none ticked for a moment, and the handler must tick
    // it again.
    page.chkTrgPulsType[static_cast<size_t>(c.clicked)] = !page.chkTrgPulsType[static_cast<size_t>(c.clicked)];
    TrgPulsTypeClick(page, c.clicked);
    EXPECT_EQ(page.chkTrgPulsType, c.after);
    EXPECT_FALSE(page.UpdatingRows);
  }
}

TEST_F(ClockSensorPageTest, OptionRowsPerSensorKind) {
  Open(true, "CDM-Sensor", "3600");
  SensorDef encoder;
  encoder.Name = "Enc";
  encoder.Mode = kSensorEncoder;
  encoder.Encoder_Mode = 2;
  // The new sensor is appended after the four standard ones and gets index 4. The page's list was
  // filled before that, so it is read again on the next line.
  ASSERT_TRUE(AddSensor(encoder));
  page.TachyxCombo.items = SensorNames();

  SelectTachyxSensor(page, 2);  // 60-2, Source 0
  EXPECT_EQ(page.SensorType.SelectedText(), "TachyxCA");
  EXPECT_EQ(page.frameCaption[1], " Weigthing ");
  EXPECT_EQ(page.frameVisible, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(page.rows[0].label, "Source");
  EXPECT_EQ(page.rows[3].label, "Hysteresis");
  EXPECT_TRUE(page.rows[3].list.visible);
  EXPECT_EQ(page.rows[3].list.items, (Texts{"0.4 V", "2.0 V"}));
  EXPECT_EQ(page.rows[4].list.items.size(), 16U);
  EXPECT_EQ(page.rows[5].list.items.size(), 256U);
  EXPECT_FALSE(page.removeSensorEnabled);
  EXPECT_EQ(page.Resolution.items.back(), "6");
  // The TTL input hides the hysteresis row; the pickup shows it again.
  page.rows[0].list.selected = 1;
  SensorRowClick(page, 0);
  EXPECT_FALSE(page.rows[3].list.visible);
  page.rows[0].list.selected = 0;
  SensorRowClick(page, 0);
  EXPECT_TRUE(page.rows[3].list.visible);
  // The same rule has to hold for a stored source. Going to another sensor and back fills the rows
  // from the table again, without a row click.
  Sensor(2).Source = 1;
  SelectTachyxSensor(page, 3);
  SelectTachyxSensor(page, 2);
  EXPECT_FALSE(page.rows[3].list.visible);
  // Both edges halve the flywheel's base resolution.
  page.rows[1].list.selected = 2;
  // The 60-2 wheel gives 360 / 60 = 6° with one edge and 6 / 2 = 3° with both. The row click then
  // rebuilds the resolution list, whose last entry is the base resolution.
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 3.0F);
  SensorRowClick(page, 1);
  EXPECT_EQ(page.Resolution.items.back(), "3");

  SelectTachyxSensor(page, 0);  // CDM Sensor, kind 1
  EXPECT_EQ(page.SensorType.SelectedText(), "TachyxCDM");
  EXPECT_EQ(page.rows[0].list.SelectedText(), "CDM A");
  EXPECT_EQ(page.frameCaption[1], " Trigger ");
  EXPECT_EQ(page.frameCaption[2], " Weigthing ");
  EXPECT_EQ(page.frameVisible, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(page.rows[5].list.items, (Texts{"per Rev", "per Cycle"}));
  EXPECT_FALSE(page.rows[3].list.visible);

  SelectTachyxSensor(page, 1);  // TRG Sensor
  EXPECT_EQ(page.SensorType.SelectedText(), "TRG-Sensor");
  EXPECT_EQ(page.frameCaption[0], " Trigger ");
  EXPECT_TRUE(page.rows[0].list.visible);
  EXPECT_FALSE(page.rows[1].list.visible);
  EXPECT_TRUE(page.rows[2].list.visible);
  EXPECT_EQ(page.rows[0].label, "Edge");

  page.txtCDMCount = "3600";  // the trigger sensor's resolution wrote its own count
  SelectTachyxSensor(page, 4);  // encoder at X4
  EXPECT_EQ(page.SensorType.SelectedText(), "TachyxENCODER");
  EXPECT_EQ(page.frameCaption[0], " Encoder ");
  EXPECT_EQ(page.rows[0].list.SelectedText(), "X4");
  EXPECT_EQ(page.rows[1].label, "Trg Edge");
  // 720 / 3600 = 0.2° per pulse, divided by 4 for X4, gives 0.05°.
  EXPECT_EQ(page.Resolution.items.front(), "0.05");
  // Only a sensor added to the standard ones can be removed: the button is off for index 2 above
  // and on for index 4.
  EXPECT_TRUE(page.removeSensorEnabled);
}

TEST_F(ClockSensorPageTest, StoringWritesTheRowsIntoTheChosenSensor) {
  Open(true, "CDM-Sensor", "3600");
  SelectTachyxSensor(page, 0);
  // The rows do not all go to the same place. Row 0 sets the sensor's mode, row 1 its edge and row
  // 6 its weighting value, while row 5 goes to the trigger pulses of the measurement record.
  page.rows[0].list.selected = 1;  // "CDM B"
  page.rows[1].list.selected = 2;
  page.rows[5].list.selected = 1;
  page.rows[6].list.selected = 9;
  StoreSensorSettings(page);
  EXPECT_EQ(Sensor(0).Mode, kSensorCdmB);
  EXPECT_EQ(Sensor(0).Edge, 2);
  EXPECT_EQ(Sensor(0).Weigthing_Alpha, 9);
  EXPECT_EQ(MessParameter().TriggerPulses.NumberOr(-1), 1);

  // A stored value outside its row's list shows no selection and is written back unchanged.
  Sensor(2).Filter = 9;
  SelectTachyxSensor(page, 2);
  EXPECT_EQ(page.rows[2].list.selected, -1);
  page.rows[0].list.selected = 1;
  StoreSensorSettings(page);
  EXPECT_EQ(Sensor(2).Filter, 9);
  EXPECT_EQ(Sensor(2).Source, 1);

  // Without the module nothing is stored.
  Program().TachyxActive = false;
  // Storing this selection would turn the source back to 0, so the 1 read below shows that nothing
  // was written.
  page.rows[0].list.selected = 0;
  StoreSensorSettings(page);
  EXPECT_EQ(Sensor(2).Source, 1);
}

TEST_F(ClockSensorPageTest, BaseResolutionOfWheels) {
  Open(true, "CDM-Sensor", "3600");
  page.DialogReady = false;
  page.TachyxCombo.selected = 2;
  // The base resolution is one turn divided by the teeth including the gap: 360 / 60 = 6° here and
  // 360 / 36 = 10° for the next wheel.
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 6.0F);
  page.TachyxCombo.selected = 3;
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 10.0F);
  Sensor(3).CA_Teeth1 = 0;
  Sensor(3).CA_Hole1 = 0;  // a hand-edited wheel without teeth
  // Without teeth and gap the division would be by zero, so 6° is used, as for a sensor that is no
  // wheel and for no selection.
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 6.0F);
  page.TachyxCombo.selected = 0;
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 6.0F);
  page.TachyxCombo.selected = -1;
  EXPECT_FLOAT_EQ(GetSensorBaseResolution(page), 6.0F);
}

TEST_F(ClockSensorPageTest, AddingAndRemovingSensors) {
  Open(true, "CDM-Sensor", "3600");
  SelectTachyxSensor(page, 0);
  // Cancelled: nothing changes.
  page.ShowAddSensor = [] {};
  AddSensorClick(page);
  EXPECT_EQ(page.TachyxCombo.items.size(), 4U);
  // Added: appended, not selected.
  page.ShowAddSensor = [] {
    SensorDef wheel;
    wheel.Name = "Wheel";
    wheel.CA_Teeth1 = 58;
    wheel.CA_Hole1 = 2;
    AddSensor(wheel);
  };
  // The callback changes only the sensor table. The click handler reads the names again afterwards
  // and keeps the current selection at 0.
  AddSensorClick(page);
  EXPECT_EQ(page.TachyxCombo.items.back(), "Wheel");
  EXPECT_EQ(page.TachyxCombo.selected, 0);

  // "-" on a fixed sensor is refused; No changes nothing; Yes removes it.
  RemoveSensorClick(page);
  ASSERT_EQ(user->messages.size(), 1U);
  EXPECT_EQ(user->messages[0].text, "Can not remove any of the 4 standard sensor types");
  SelectTachyxSensor(page, 4);
  user->answers = {MsgNo};
  RemoveSensorClick(page);
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
  user->answers = {MsgYes};
  RemoveSensorClick(page);
  EXPECT_EQ(user->messages.back().text, "Do you really want to remove the current sensor?");
  EXPECT_EQ(SensorTable().Sensors.size(), 4U);
  EXPECT_EQ(page.TachyxCombo.items, (Texts{"CDM Sensor", "TRG Sensor", "60-2 Sensor", "36-2 Sensor"}));
  // The removed sensor was the selected one, so the selection returns to the first sensor, and the
  // sensor type follows it.
  EXPECT_EQ(page.TachyxCombo.selected, 0);
  EXPECT_EQ(page.SensorType.SelectedText(), "TachyxCDM");
  EXPECT_EQ(folder.ReadFile("Sensors.ini").find("Wheel"), std::string::npos);

  // No sensor selected: the refusal, no crash.
  page.TachyxCombo.selected = -1;
  RemoveSensorClick(page);
  EXPECT_EQ(user->messages.back().text, "Can not remove any of the 4 standard sensor types");
}

}  // namespace
}  // namespace ignova::test
