/*
 * Tests of the binary block that carries one sensor's settings. PutSensorRecord writes the active
 * sensor of the shared SensorTable(); GetSensorRecord reads a block and merges it into that table,
 * either into the active entry, by switching to another known sensor, or by adding a new one.
 * Which way it goes depends on the block's name and kind compared with the active sensor, so the
 * tests set ActiveSensorName before they load. The table starts with the four fixed sensors, which
 * puts the first user sensor at index 4.
 */
#include "acquisition/sensor_record.h"

#include "acquisition/sensors_ini.h"
#include "acquisition_fixture.h"
#include "shell/errors.h"
#include "shell/profile.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class SensorRecordTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    LoadSensors();
    // Blocks are taken over only while the module is active; one test below switches it off.
    Program().TachyxActive = true;
  }

  // Builds a block field by field instead of calling PutSensorRecord, so the reader is tested
  // against a layout of its own and older versions can be made. Version 1 ends after the name,
  // version 2 adds the module flag, version 3 the last three numbers. A change of the layout has
  // to be repeated here.
  static std::string BlockOf(const SensorDef& s, int16_t version = 3, int16_t modulePresent = -1) {
    ByteSensorRecordWriter w;
    w.PutInt16(version);
    for (int32_t v : {s.Mode, s.CA_Teeth1, s.CA_Hole1, s.CA_Teeth2, s.CA_Hole2, s.CA_Teeth3, s.CA_Hole3, s.CA_Hystersis,
                      s.CDM_Trg_Edge, s.Edge, s.Encoder_Mode, s.Filter, s.Source, s.Weigthing_Alpha, s.Weigthing_Beta}) {
      w.PutInt32(v);
    }
    w.PutTaggedText(s.Name);
    if (version >= 2) w.PutInt16(modulePresent);
    if (version >= 3) {
      w.PutInt32(s.CDM_Multiplier);
      w.PutInt32(s.CDM_Divider);
      w.PutInt32(s.CdmCount);
    }
    return w.bytes();
  }

  static void Load(const std::string& bytes) {
    ByteSensorRecordReader r(bytes);
    GetSensorRecord(r);
  }

  // Filter 2 differs from the default 1, so a test can tell a kept setting from a reset one.
  static SensorDef UserWheel(const std::string& name, int32_t mode) {
    SensorDef d;
    d.Name = name;
    d.Mode = mode;
    d.CA_Teeth1 = 22;
    d.CA_Hole1 = 2;
    d.Filter = 2;
    return d;
  }
};

// Numbers are little endian. The version takes 2 bytes and the fifteen numbers 60, so the name's
// tag stands at 62, its length at 64 and its text at 66. With the flag (2) and the last three
// numbers (12) that makes 80 bytes plus the name.
TEST_F(SensorRecordTest, BlockLayoutOfTheActiveSensor) {
  SensorDef& s = SensorTable().Sensors[2];
  s.Filter = 5;
  s.CDM_Multiplier = 3;
  s.CdmCount = 3600;
  // Written in another case than the table's entry: the lookup ignores case and the block carries
  // the table's spelling.
  SensorTable().ActiveSensorName = "60-2 sensor";
  ByteSensorRecordWriter w;
  PutSensorRecord(w);
  const std::string& b = w.bytes();
  ASSERT_EQ(b.size(), 80U + std::string("60-2 Sensor").size());
  EXPECT_EQ(b.substr(0, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(b.substr(2, 4), std::string("\x00\x00\x00\x00", 4));   // Mode 0
  EXPECT_EQ(b.substr(6, 4), std::string("\x3A\x00\x00\x00", 4));   // CA_Teeth1 58
  EXPECT_EQ(b.substr(46, 4), std::string("\x05\x00\x00\x00", 4));  // Filter, 12th number
  EXPECT_EQ(b.substr(62, 4), std::string("\x08\x00\x0B\x00", 4));  // text, 11 bytes
  EXPECT_EQ(b.substr(66, 11), "60-2 Sensor");
  EXPECT_EQ(b.substr(77, 2), std::string("\xFF\xFF", 2));          // module present
  EXPECT_EQ(b.substr(79, 4), std::string("\x03\x00\x00\x00", 4));
  EXPECT_EQ(b.substr(87, 4), std::string("\x10\x0E\x00\x00", 4));  // 3600
}

// An active name that is not in the table falls back to entry 0, and the block then carries that
// entry's name, not the missing one.
TEST_F(SensorRecordTest, UnknownActiveNameWritesIndexZeroUnderItsOwnName) {
  SensorTable().ActiveSensorName = "Gone";
  ByteSensorRecordWriter w;
  PutSensorRecord(w);
  ByteSensorRecordReader r(w.bytes());
  EXPECT_EQ(ReadSensorBlock(r).Sensor.Name, "CDM Sensor");
}

TEST_F(SensorRecordTest, RoundTripIntoTheSameEntry) {
  SensorDef wheel = UserWheel("Wheel", kSensorMissingTeeth);
  ASSERT_TRUE(AddSensor(wheel));
  SensorTable().ActiveSensorName = "Wheel";
  SensorDef stored = wheel;
  stored.CA_Teeth1 = 30;
  stored.Edge = 1;
  stored.CDM_Multiplier = 2;
  stored.CDM_Divider = 5;
  stored.CdmCount = 1800;
  // Name and kind match the active sensor, so the block overwrites entry 4 and no sixth sensor
  // appears.
  Load(BlockOf(stored));
  const SensorDef& w = SensorTable().Sensors[4];
  EXPECT_EQ(w.CA_Teeth1, 30);
  EXPECT_EQ(w.Edge, 1);
  EXPECT_EQ(w.CDM_Multiplier, 2);
  EXPECT_EQ(w.CDM_Divider, 5);
  EXPECT_EQ(w.CdmCount, 1800);
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
}

TEST_F(SensorRecordTest, FixedSensorsTakeOnlyTheirOwnFields) {
  SensorTable().ActiveSensorName = "CDM Sensor";
  SensorDef cdm = SensorTable().Sensors[0];
  cdm.Mode = 2;
  cdm.Filter = 6;
  cdm.CA_Teeth1 = 99;  // not a CDM setting
  cdm.CDM_Multiplier = 4;
  Load(BlockOf(cdm));
  EXPECT_EQ(SensorTable().Sensors[0].Mode, 2);
  EXPECT_EQ(SensorTable().Sensors[0].Filter, 6);
  EXPECT_EQ(SensorTable().Sensors[0].CA_Teeth1, 0);
  EXPECT_EQ(SensorTable().Sensors[0].CDM_Multiplier, 4);

  SensorTable().ActiveSensorName = "TRG Sensor";
  SensorDef trg = SensorTable().Sensors[1];
  trg.Filter = 4;
  trg.CDM_Trg_Edge = 1;
  // Not taken over for the trigger sensor: the entry keeps its default of 7.
  trg.Weigthing_Alpha = 1;
  Load(BlockOf(trg));
  EXPECT_EQ(SensorTable().Sensors[1].Filter, 4);
  EXPECT_EQ(SensorTable().Sensors[1].CDM_Trg_Edge, 1);
  EXPECT_EQ(SensorTable().Sensors[1].Weigthing_Alpha, 7);

  SensorTable().ActiveSensorName = "36-2 Sensor";
  SensorDef wheel = SensorTable().Sensors[3];
  wheel.CA_Teeth1 = 10;  // built in, never taken from a file
  wheel.Source = 1;
  Load(BlockOf(wheel));
  EXPECT_EQ(SensorTable().Sensors[3].CA_Teeth1, 34);
  EXPECT_EQ(SensorTable().Sensors[3].Source, 1);
}

TEST_F(SensorRecordTest, AnotherNameIsAddedAndMadeActive) {
  SensorTable().ActiveSensorName = "CDM Sensor";
  Load(BlockOf(UserWheel("Imported", kSensorMissingTeeth)));
  EXPECT_EQ(SensorTable().ActiveSensorName, "Imported");
  ASSERT_EQ(SensorTable().Sensors.size(), 5U);
  // The new sensor is in the file at once, without a call of SaveSensors.
  EXPECT_EQ(ProfileRead(Program().SensorsIni, "SensorNames", "Sensor4"), "Imported");
}

// When the block names a known sensor other than the active one, only the selection moves. The
// local settings win: the block's filter 7 is dropped and 2 stays.
TEST_F(SensorRecordTest, AKnownOtherNameBecomesActiveUnchanged) {
  ASSERT_TRUE(AddSensor(UserWheel("Wheel", kSensorMissingTeeth)));
  SensorTable().ActiveSensorName = "CDM Sensor";
  SensorDef stored = UserWheel("WHEEL", kSensorMissingTeeth);
  stored.Filter = 7;
  Load(BlockOf(stored));
  EXPECT_EQ(SensorTable().ActiveSensorName, "Wheel");
  EXPECT_EQ(SensorTable().Sensors[4].Filter, 2);
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
}

// Same name but another kind must not overwrite the local sensor. "Wheel" and "Wheel (1)" are
// taken, so the block's sensor becomes "Wheel (2)" at index 6.
TEST_F(SensorRecordTest, SameNameOfAnotherKindIsAddedUnderAFreeNumberedName) {
  ASSERT_TRUE(AddSensor(UserWheel("Wheel", kSensorMissingTeeth)));
  ASSERT_TRUE(AddSensor(UserWheel("Wheel (1)", kSensorMissingTeeth)));
  SensorTable().ActiveSensorName = "Wheel";
  SensorDef encoder = UserWheel("Wheel", kSensorEncoder);
  encoder.Encoder_Mode = 3;
  Load(BlockOf(encoder));
  EXPECT_EQ(SensorTable().ActiveSensorName, "Wheel (2)");
  ASSERT_EQ(SensorTable().Sensors.size(), 7U);
  EXPECT_EQ(SensorTable().Sensors[6].Mode, kSensorEncoder);
  EXPECT_EQ(SensorTable().Sensors[4].Mode, kSensorMissingTeeth);  // the local sensor is unchanged
  EXPECT_EQ(SensorTable().Sensors[4].Encoder_Mode, 0);
}

TEST_F(SensorRecordTest, CdmInputsAOrBCountAsOneKind) {
  ASSERT_TRUE(AddSensor(UserWheel("Cdm user", kSensorCdmA)));
  SensorTable().ActiveSensorName = "Cdm user";
  SensorDef stored = UserWheel("Cdm user", kSensorCdmB);
  stored.Filter = 6;
  Load(BlockOf(stored));
  EXPECT_EQ(SensorTable().Sensors.size(), 5U);
  EXPECT_EQ(SensorTable().Sensors[4].Filter, 6);
  EXPECT_EQ(SensorTable().Sensors[4].Mode, kSensorCdmA);  // kind and name stay
}

// The 9s never reach a block older than version 3, so the reader has to supply 0, 1 and the
// current pulses per cycle, here 720 from the hook.
TEST_F(SensorRecordTest, OlderBlocksGetMultiplierDividerAndCurrentPulses) {
  AcqHooks().CdmPerCycle = [] { return 720; };
  for (int16_t version : {1, 2}) {
    SensorTable().ActiveSensorName = "CDM Sensor";
    SensorDef cdm = SensorTable().Sensors[0];
    cdm.CDM_Multiplier = 9;
    cdm.CDM_Divider = 9;
    cdm.CdmCount = 9;
    const std::string bytes = BlockOf(cdm, version);
    ByteSensorRecordReader r(bytes);
    const SensorBlock block = ReadSensorBlock(r);
    // The reader must stop exactly at the block's end: with the ten-letter name that is 76 bytes
    // for version 1 and 78 for version 2.
    EXPECT_EQ(r.position(), bytes.size());
    EXPECT_EQ(block.Sensor.CDM_Multiplier, 0) << version;
    EXPECT_EQ(block.Sensor.CDM_Divider, 1) << version;
    EXPECT_EQ(block.Sensor.CdmCount, 720) << version;
  }
}

// The active sensor also goes back to the CDM sensor, although the block itself is not used.
TEST_F(SensorRecordTest, WithoutTheModuleTheBlockIsDropped) {
  Program().TachyxActive = false;
  SensorTable().ActiveSensorName = "60-2 Sensor";
  Load(BlockOf(UserWheel("Imported", kSensorMissingTeeth)));
  EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
  EXPECT_EQ(SensorTable().Sensors.size(), 4U);
}

TEST_F(SensorRecordTest, DamagedBlocksFailBeforeAnythingChanges) {
  SensorTable().ActiveSensorName = "CDM Sensor";
  const std::string good = BlockOf(UserWheel("Imported", kSensorMissingTeeth));
  // The offsets are those of the layout: 62 is the tag of the name, which has to be 8, and 64 its
  // length, here set to 32767 in a block of 88 bytes.
  const std::vector<std::string> damaged = {
      good.substr(0, good.size() - 1),                      // cut short
      std::string("\x04\x00", 2) + good.substr(2),           // unknown version
      good.substr(0, 62) + std::string("\x02\x00", 2) + good.substr(64),  // no text where the name belongs
      good.substr(0, 64) + std::string("\xFF\x7F", 2) + good.substr(66),  // name longer than the block
  };
  for (const std::string& bytes : damaged) {
    ByteSensorRecordReader r(bytes);
    EXPECT_THROW(GetSensorRecord(r), Error);
  }
  // The whole block is checked before the table is touched, so a failed load leaves neither a new
  // sensor nor a changed selection.
  EXPECT_EQ(SensorTable().Sensors.size(), 4U);
  EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
}

// A bracket and line breaks in the name would start a section of their own in the ini file. The
// load does not throw; it keeps the table and the selection.
TEST_F(SensorRecordTest, ABlockNameThatCannotNameASensorIsNotUsed) {
  SensorTable().ActiveSensorName = "CDM Sensor";
  Load(BlockOf(UserWheel("x]\r\n[OUTPUTS", kSensorMissingTeeth)));
  EXPECT_EQ(SensorTable().ActiveSensorName, "CDM Sensor");
  EXPECT_EQ(SensorTable().Sensors.size(), 4U);
}

}  // namespace
}  // namespace ignova::test
