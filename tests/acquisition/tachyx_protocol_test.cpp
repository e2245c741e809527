/*
 * Checks the text layer of the module protocol without a link or a module. BuildSensorProgram
 * turns a sensor, its index, the output routing and the parameter inputs into a command list or,
 * if a value does not fit its field, into a refusal text with no commands. The two parsers go the
 * other way and read identification and status replies. Commands are built here without the
 * closing carriage return, while replies are accepted only with it.
 */
#include "acquisition/tachyx_protocol.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

using Commands = std::vector<std::string>;

// The 60-2 wheel of the fixed table with 3600 clock pulses, the base that several refusal cases
// change in one place.
SensorDef Sixty() {
  SensorDef s = FixedSensor(2);
  s.CdmCount = 3600;
  return s;
}

// Both sequences end with the start command and differ only in the last MUX digit, C for the
// defaults and 0 for off.
TEST(TachyxProtocol, FixedSequences) {
  EXPECT_EQ(TachyxDefaultCommands(), (Commands{"##SMMOD20000", "##SMMUX0088C", "##SMTDF0001", "##SMCDM0708",
                                               "##SMSEN3A0200000000", "##SMABV0764", "##SMSTA"}));
  EXPECT_EQ(TachyxOffCommands(), (Commands{"##SMMOD20000", "##SMMUX00880", "##SMTDF0001", "##SMCDM0708",
                                           "##SMSEN3A0200000000", "##SMABV0764", "##SMSTA"}));
}

// One row of the program table; the expected commands are compared in order as well as in content.
struct ProgramCase {
  const char* what;
  SensorDef sensor;
  int index;
  TachyxOutputRouting routing;
  // The pulses per cycle, then 1 for one trigger pulse per cycle, then the engine type, with 0 for
  // four-stroke and 1 for two-stroke.
  TachyxProgramInputs inputs;
  Commands expected;
};

std::vector<ProgramCase> ProgramCases() {
  std::vector<ProgramCase> cases;
  // 3600 / (58 + 2) = 60, halved for four-stroke to 30 = 1E in TDF. SEN carries 58 = 3A and 2 =
  // 02, with zeros for the two unused sections.
  cases.push_back({"60-2 worked example", Sixty(), 2, {}, {3600, 0, 0},
                   {"##SMMOD00011", "##SMMUX0088C", "##SMTDF1E01", "##SMCDM0E10", "##SMSEN3A0200000000", "##SMABV0764",
                    "##SMSTA"}});
  {
    SensorDef s = FixedSensor(0);
    s.CDM_Multiplier = 4;
    s.CDM_Divider = 1;
    s.CdmCount = 3600;
    // With a multiplier CDM is sent before TDF, the reverse of the other paths. 3600 / 4 = 900,
    // halved for four-stroke to 450 = 01C2.
    cases.push_back({"CDM multiplier, four-stroke", s, 0, {}, {3600, 0, 0},
                     {"##SMMOD10010", "##SMMUX0088C", "##SMCDM01C2", "##SMTDF0401", "##SMSEN3A0200000000",
                      "##SMABV0764", "##SMSTA"}});
    // A two-stroke engine drops the halving, so 900 = 0384 stays.
    cases.push_back({"CDM multiplier, two-stroke", s, 0, {}, {3600, 0, 1},
                     {"##SMMOD10010", "##SMMUX0088C", "##SMCDM0384", "##SMTDF0401", "##SMSEN3A0200000000",
                      "##SMABV0764", "##SMSTA"}});
    // One trigger pulse per cycle also drops the halving, even though the engine is four-stroke.
    cases.push_back({"CDM multiplier, one trigger pulse per cycle", s, 0, {}, {3600, 1, 0},
                     {"##SMMOD10010", "##SMMUX0088C", "##SMCDM0384", "##SMTDF0401", "##SMSEN3A0200000000",
                      "##SMABV0764", "##SMSTA"}});
  }
  {
    // The values all differ so that a swapped field shows up: trigger edge 1, edge 2 and filter 3
    // follow each other in MOD21230, and the signals 5, 15, 2 and 7 open MUX as 5F27. The weights
    // 15 and 255 become 0FFF.
    SensorDef s = FixedSensor(0);
    s.Mode = kSensorCdmB;
    s.CDM_Trg_Edge = 1;
    s.Edge = 2;
    s.Filter = 3;
    s.CdmCount = 720;
    s.Weigthing_Alpha = 15;
    s.Weigthing_Beta = 255;
    TachyxOutputRouting r;
    r.Mux_Aux1 = 5;
    r.Enable_Aux1 = -1;
    r.Mux_Aux2 = 15;
    r.Enable_Aux2 = -1;
    r.Mux_DI6 = 2;
    r.Mux_DI7 = 7;
    cases.push_back({"CDM input B without multiplier, routed outputs", s, 0, r, {3600, 0, 0},
                     {"##SMMOD21230", "##SMMUX5F27F", "##SMTDF0001", "##SMCDM02D0", "##SMSEN3A0200000000",
                      "##SMABV0FFF", "##SMSTA"}});
  }
  {
    // 360 pulses are 0168. The weighting stays at 0764 although alpha is set to 3.
    SensorDef s = FixedSensor(1);
    s.CDM_Trg_Edge = 1;
    s.Filter = 4;
    s.CdmCount = 360;
    s.Weigthing_Alpha = 3;  // the trigger path always sends the fixed weighting
    TachyxOutputRouting r;
    r.Enable_Aux2 = -1;
    cases.push_back({"trigger sensor", s, 1, r, {3600, 0, 0},
                     {"##SMMOD21040", "##SMMUX0088A", "##SMTDF0001", "##SMCDM0168", "##SMSEN3A0200000000",
                      "##SMABV0764", "##SMSTA"}});
  }
  {
    SensorDef s;
    s.Name = "Encoder 720";
    s.Mode = kSensorEncoder;
    s.CDM_Trg_Edge = 0;
    s.Edge = 1;
    s.Filter = 2;
    // Sent as one hex digit, so 11 becomes the B at the end of MOD3012B.
    s.Encoder_Mode = 11;
    s.CdmCount = 1440;
    cases.push_back({"encoder", s, 4, {}, {3600, 0, 0},
                     {"##SMMOD3012B", "##SMMUX0088C", "##SMTDF0001", "##SMCDM05A0", "##SMSEN3A0200000000",
                      "##SMABV0764", "##SMSTA"}});
  }
  {
    // Both edges double the 30 teeth to 60 = 3C while the gap stays 2. 3600 / 62 is about 58 = 3A,
    // not halved because the engine is two-stroke.
    SensorDef s;
    s.Name = "Double 30+2";
    s.Mode = kSensorDoubleTeeth;
    s.Edge = 2;
    s.Filter = 1;
    s.CA_Teeth1 = 30;
    s.CA_Hole1 = 2;
    s.CA_Teeth2 = 7;  // ignored by the double-teeth path
    s.CdmCount = 3600;
    cases.push_back({"double teeth, both edges, two-stroke", s, 4, {}, {3600, 0, 1},
                     {"##SMMOD40211", "##SMMUX0088C", "##SMTDF3A01", "##SMCDM0E10", "##SMSEN3C0200000000",
                      "##SMABV0764", "##SMSTA"}});
  }
  {
    // Here both edges double teeth and gaps alike, giving 20, 2, 20, 2, 26, 2 in SEN. 7200 / 72 =
    // 100, halved to 50 = 32 in TDF.
    SensorDef s;
    s.Name = "Three sections";
    s.Mode = kSensorMissingTeeth;
    s.Edge = 2;
    s.Source = 1;
    s.CA_Hystersis = 0;
    s.CA_Teeth1 = 10;
    s.CA_Hole1 = 1;
    s.CA_Teeth2 = 10;
    s.CA_Hole2 = 1;
    s.CA_Teeth3 = 13;
    s.CA_Hole3 = 1;  // 36 counts, doubled to 72
    s.CdmCount = 7200;
    cases.push_back({"missing teeth, three sections, both edges", s, 4, {}, {3600, 0, 0},
                     {"##SMMOD01210", "##SMMUX0088C", "##SMTDF3201", "##SMCDM1C20", "##SMSEN14021402"
                      "1A02",
                      "##SMABV0764", "##SMSTA"}});
  }
  return cases;
}

// The refusal is checked first because it explains an empty command list when a row fails.
TEST(TachyxProtocol, SensorProgramsAsTheModuleExpectsThem) {
  for (const ProgramCase& c : ProgramCases()) {
    const TachyxProgram p = BuildSensorProgram(c.sensor, c.index, c.routing, c.inputs);
    EXPECT_EQ(p.refusal, "") << c.what;
    EXPECT_EQ(p.commands, c.expected) << c.what;
  }
}

// Counting both edges doubles the tooth and gap counts during the build. This must not reach the
// caller's sensor, or each further run would double the stored values again.
TEST(TachyxProtocol, TheTableKeepsItsValuesWhenTheCopyIsAdjusted) {
  SensorDef s;
  s.Mode = kSensorMissingTeeth;
  s.Edge = 2;
  s.CA_Teeth1 = 58;
  s.CA_Hole1 = 2;
  s.CdmCount = 7200;
  BuildSensorProgram(s, 4, {}, {});
  EXPECT_EQ(s.CA_Teeth1, 58);
  EXPECT_EQ(s.CA_Hole1, 2);
}

// Like ProgramCase, but with only a part of the refusal text, so the rest of the wording may
// change.
struct RefusalCase {
  const char* what;
  SensorDef sensor;
  int index;
  TachyxOutputRouting routing;
  const char* reasonPart;
};

// Each case breaks one limit and must yield no commands at all, with a text that names the field
// and its value.
TEST(TachyxProtocol, RefusesSensorsThatCannotBeProgrammedAsAWhole) {
  std::vector<RefusalCase> cases;
  SensorDef zero;
  zero.Name = "Empty wheel";
  zero.Mode = kSensorMissingTeeth;
  zero.CdmCount = 3600;
  cases.push_back({"missing teeth summing to 0", zero, 4, {}, "add up to 0"});
  // The row above already holds its own copy, so the same sensor can be changed for the next one.
  zero.Mode = kSensorDoubleTeeth;
  zero.CA_Teeth2 = 5;  // not counted by the double-teeth path
  cases.push_back({"double teeth summing to 0", zero, 4, {}, "add up to 0"});

  SensorDef fine = Sixty();
  fine.CA_Teeth1 = 4;  // n = 6: 3600 / 6 = 600, halved 300 > 255
  fine.CA_Hole1 = 2;
  cases.push_back({"multiplier above two digits", fine, 4, {}, "pulse multiplier 300"});

  // Four hex digits end at FFFF = 65535, so 70000 does not fit.
  SensorDef pulses = FixedSensor(1);
  pulses.CdmCount = 70000;
  cases.push_back({"clock pulses above four digits", pulses, 1, {}, "clock pulse count 70000"});

  // One more than FF = 255, the largest value for two hex digits.
  SensorDef weighting = Sixty();
  weighting.Weigthing_Beta = 256;
  cases.push_back({"weighting above two digits", weighting, 2, {}, "weighting beta 256"});

  // 62 and -2 still add up to 60, so a check of the sum alone would let this through; each count
  // has to be checked by itself.
  SensorDef negative = Sixty();
  negative.CA_Hole1 = -2;
  negative.CA_Teeth1 = 62;
  cases.push_back({"negative count", negative, 4, {}, "gap count of section 1 -2"});

  // 12 would fit a hex digit, but the filter of a flywheel sensor is limited to one decimal digit.
  SensorDef filter = Sixty();
  filter.Filter = 12;
  cases.push_back({"decimal digit of the flywheel mode", filter, 2, {}, "filter 12"});

  SensorDef kind = Sixty();
  kind.Mode = 9;
  cases.push_back({"unknown kind", kind, 4, {}, "kind 9"});

  // A routing signal takes one hex digit, so 15 is the highest and 16 is refused.
  TachyxOutputRouting badRouting;
  badRouting.Mux_Aux1 = 16;
  cases.push_back({"routing signal above one digit", Sixty(), 2, badRouting, "AUX1 signal 16"});

  SensorDef multiplier = FixedSensor(0);
  multiplier.CDM_Multiplier = 300;
  cases.push_back({"CDM multiplier above two digits", multiplier, 0, {}, "pulse multiplier 300"});

  for (const RefusalCase& c : cases) {
    const TachyxProgram p = BuildSensorProgram(c.sensor, c.index, c.routing, {3600, 0, 0});
    EXPECT_TRUE(p.commands.empty()) << c.what;
    EXPECT_NE(p.refusal.find(c.reasonPart), std::string::npos) << c.what << ": " << p.refusal;
  }
}

// Only the prefix, four groups of four digits and the carriage return are accepted, 20 characters
// in all.
TEST(TachyxProtocol, IdentificationReplyMustBeExact) {
  std::array<int32_t, 4> words{};
  EXPECT_TRUE(ParseIdentificationReply("!SM0001000200030004\r", words));
  EXPECT_EQ(words, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_FALSE(ParseIdentificationReply("!SM0001000200030004", words));   // no carriage return
  EXPECT_FALSE(ParseIdentificationReply("!SM000100020003000\r", words));  // one digit less
  EXPECT_FALSE(ParseIdentificationReply("?SM0001000200030004\r", words));
  EXPECT_FALSE(ParseIdentificationReply("", words));
}

// An unreadable reply gives an empty result, just as a running module without conditions does, so
// callers must look at valid before they use the result.
TEST(TachyxProtocol, StatusReplies) {
  struct Case {
    const char* reply;
    bool valid;
    const char* result;
    // Counts the set positions 5 to 11 of the reply. They are kept even when the first status
    // character is 0 and the result is "operation stopped", as in "!SM01000000". Positions missing
    // from a short reply such as "!SM1" count as not set.
    size_t conditions;
  } cases[] = {
      {"!SM0\r", true, "operation stopped", 0},
      {"!SM10100000\r", true, "autorestart because of spike", 1},
      {"!SM10000001\r", true, "Clock_Out overflow", 1},
      {"!SM11111111\r", true, "autorestart because of signal lost", 7},
      {"!SM01000000\r", true, "operation stopped", 1},
      {"!SM10000000111\r", true, "", 0},  // beyond position 11 nothing counts
      {"!SM1\r", true, "", 0},
      {"!SM\r", false, "", 0},             // no status character
      {"!SMERR\r", false, "", 0},          // the module refused the query
      {"!SMOK\r", false, "", 0},
      {"!SM1000X000\r", false, "", 0},     // a garbled status position
      {"!SM1 000000\r", false, "", 0},
      {"!SM10000000XY\r", true, "", 0},    // beyond position 11 nothing is read
      {"!SM10000000", false, "", 0},       // no carriage return
      {"XSM10000000\r", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const TachyxStatus s = ParseStatusReply(c.reply);
    EXPECT_EQ(s.valid, c.valid) << c.reply;
    EXPECT_EQ(s.result, c.result) << c.reply;
    EXPECT_EQ(s.conditions.size(), c.conditions) << c.reply;
  }
}

}  // namespace
}  // namespace ignova
