/*
 * Tests of hardware detection, run against a simulated driver. A test declares a board on the
 * DemoSource, names a hardware type in the settings, runs the detection and compares the program's
 * hardware state with what the driver was told. State and settings are global to the program, so
 * the fixture resets them around a test, while the cases inside one loop start from what the case
 * before them left. The last test pins the two separate numberings of the hardware types.
 */
#include "acquisition/hardware_detection.h"

#include "hardware_fixture.h"
#include "platform/norn/demo_source.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class HardwareDetectionTest : public HardwareTest {
 protected:
  // The type travels through the settings, not as an argument, because detection may also rewrite
  // it: a type it does not know reads DEMO afterwards.
  void Detect(const std::string& type) {
    Settings().ADType = type;
    DetectHardware(driver, "filter 1.0");
  }
  DemoSource driver;
};

DeclaredBoard Board(int16_t code, std::string description) {
  DeclaredBoard b;
  b.typeCode = code;
  b.description = std::move(description);
  b.serial = "SN4711";
  b.channels = 16;
  b.maxSampleRate = 2000000;
  // -1 differs from the 0 expected for the other board families, so the table below shows that
  // only SPECTRUM takes its limit from the board.
  b.boardChannelLimit = -1;
  b.fullRate = 1;
  return b;
}

// A board counts only when its entry in the description ends in a semicolon: "PCI-6143;PCI-6143;x"
// gives two boards and "PCI-6110" none. The ending alone is not enough, as "MI.3025;" is not
// accepted for SPECTRUM.
TEST_F(HardwareDetectionTest, RealBoardsAreFoundByTheirDescription) {
  struct Case {
    const char* type;
    int16_t code;
    const char* description;
    bool found;
    int16_t boards;
    std::string name;
    int16_t limit;
    int16_t fullRate;
  };
  const Case cases[] = {
      {"SPECTRUM", norn_hardware::kSpectrum, "MI.3112CA;", true, 1, "MI.3112CA", -1, 1},
      {"SPECTRUM", norn_hardware::kSpectrum, "MI.3112CA;MI.3112CA;", true, 2, "MI.3112CA", -1, 1},
      {"SPECTRUM", norn_hardware::kSpectrum, "MI.3025;", false, 0, "not found", 0, 0},
      {"NI", norn_hardware::kNi, "PCI-6110;", true, 1, "PCI-6110", 0, 0},
      {"NI", norn_hardware::kNi, "PCI-6110", false, 0, "not found", 0, 0},
      {"NIMX", norn_hardware::kNimx, "PCI-6143", false, 0, "not found", 0, 0},
      {"NIMX", norn_hardware::kNimx, "PCI-6143;PCI-6143;x", true, 2, "PCI-6143", 0, 1},
      {"KORVIN", norn_hardware::kKorvin, "KV16", false, 0, "not found", 0, 0},
      {"KORVIN", norn_hardware::kKorvin, "KV16;", true, 1, "KV16", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.description);
    driver.DeclareBoard(Board(c.code, c.description));
    Detect(c.type);
    // Cases that find nothing follow cases that found a board, so their zeros and empty serial
    // also prove that detection clears the earlier result.
    const HardwareState& h = Hardware();
    EXPECT_EQ(Settings().ADType, c.type);
    EXPECT_EQ(h.HardwarePresent, c.found);
    EXPECT_EQ(h.BoardName, c.name);
    EXPECT_EQ(h.BoardCount, c.boards);
    EXPECT_EQ(h.BoardSerial, c.found ? "SN4711" : "");
    EXPECT_EQ(h.HardwareChannels, c.found ? 16 : 0);
    EXPECT_EQ(h.MaxSampleRate, c.found ? 2000000 : 0);
    EXPECT_EQ(h.HardwareReady, c.found ? 1 : 0);
    EXPECT_EQ(h.BoardChannelLimit, c.limit);
    EXPECT_EQ(h.NimxFullRate, c.fullRate);
    // The type goes to the driver even when no board turns up.
    EXPECT_EQ(driver.Sent().hardwareType, c.code);
    EXPECT_EQ(driver.Sent().hardwareChannels, h.HardwareChannels);
  }
}

TEST_F(HardwareDetectionTest, TheCallsFollowTheDetectionOrder) {
  driver.DeclareBoard(Board(norn_hardware::kSpectrum, "MI.3112CA;"));
  // Cleared after the board is declared, so the log holds only the calls that detection makes.
  driver.ClearCallLog();
  Detect("SPECTRUM");
  const std::deque<std::string> expected = {"SetHardwareType(6)", "DescriptionText()", "SerialText()", "ChannelCount()",
                                            "MaxSampleRate()", "BoardChannelLimit()", "SetChannelCount(16)",
                                            "InfoText1()", "InfoText2()"};
  EXPECT_EQ(driver.CallLog(), expected);
  EXPECT_EQ(Hardware().FilterInfoText, "filter 1.0");
  EXPECT_FALSE(Hardware().DriverInfoText2.empty());

  driver.ClearCallLog();
  // The demo type asks for no serial, channel count, sample rate or limit; it sends its own
  // default of 8 channels.
  Detect("DEMO");
  EXPECT_EQ(driver.CallLog(), (std::deque<std::string>{"SetHardwareType(0)", "DescriptionText()", "SetChannelCount(8)",
                                                       "InfoText1()", "InfoText2()"}));
}

// Fractional, negative, non-numeric or too large counts fall back to 8 with a log line, for
// example 40000, which is above the int16 maximum of 32767. A count of 4 also ends as 8, but
// without a log line.
TEST_F(HardwareDetectionTest, AnyOtherTypeIsTheDemoSourceWithItsChannelCount) {
  struct Case {
    const char* type;
    const char* demoChannels;  // nullptr: no key
    int16_t channels;
    bool logged;
  };
  const Case cases[] = {
      {"XYZ", nullptr, 8, false},   {"DEMO", "4", 8, false},   {"demo", "32", 32, false},
      {"", "64", 64, false},        {"DEMO", "12.5", 8, true}, {"DEMO", "40000", 8, true},
      {"DEMO", "-16", 8, true},     {"DEMO", "abc", 8, true},  {"DEMO", "32767", 32767, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + (c.demoChannels ? c.demoChannels : "none"));
    std::filesystem::remove(Program().ProgIni);
    // Settings file and log outlive a case; an old key or log line would otherwise decide the next
    // result.
    std::filesystem::remove(folder / "$IGNOVALog.dat");
    if (c.demoChannels) WriteIni(Program().ProgIni, "Settings", "DemoChannels", c.demoChannels);
    Detect(c.type);
    const HardwareState& h = Hardware();
    EXPECT_EQ(Settings().ADType, "DEMO");
    EXPECT_TRUE(h.HardwarePresent);
    EXPECT_EQ(h.BoardName, "Demo");
    EXPECT_EQ(h.BoardCount, 1);
    EXPECT_EQ(h.BoardSerial, "none");
    EXPECT_EQ(h.HardwareReady, 0);
    EXPECT_EQ(h.MaxSampleRate, 1000000);
    EXPECT_EQ(h.HardwareChannels, c.channels);
    EXPECT_EQ(Log().find("DemoChannels") != std::string::npos, c.logged);
  }
}

TEST_F(HardwareDetectionTest, AFailingDriverFindsNothingAndIsLogged) {
  driver.DeclareBoard(Board(norn_hardware::kNi, "PCI-6110;"));
  driver.InjectCallFailure(NornCall::DescriptionText, 91, "board access failed");
  // The failure does not leave DetectHardware as an exception: the board counts as not found and
  // the driver's text goes to the log.
  Detect("NI");
  EXPECT_FALSE(Hardware().HardwarePresent);
  EXPECT_EQ(Hardware().BoardName, "not found");
  EXPECT_NE(Log().find("board access failed"), std::string::npos);

  // The demo source needs nothing of the driver.
  driver.InjectCallFailure(NornCall::HardwareType, 91, "type refused");
  Detect("DEMO");
  EXPECT_TRUE(Hardware().HardwarePresent);
  EXPECT_EQ(Hardware().HardwareChannels, 8);
}

// The numberings agree only for DEMO, NIMX and KORVIN. NI is 2 in the first and 1 in the second,
// SPECTRUM 6 and 3, so one function cannot stand in for the other.
TEST(HardwareTypeCodes, DriverAndSoftwareCodes) {
  EXPECT_EQ(DriverTypeCode("SPECTRUM"), 6);
  EXPECT_EQ(DriverTypeCode("NI"), 2);
  EXPECT_EQ(DriverTypeCode("NIMX"), 7);
  EXPECT_EQ(DriverTypeCode("KORVIN"), 8);
  EXPECT_EQ(DriverTypeCode("DEMO"), 0);
  EXPECT_EQ(AcquilonTypeCode("NI"), 1);
  EXPECT_EQ(AcquilonTypeCode("SPECTRUM"), 3);
  EXPECT_EQ(AcquilonTypeCode("NIMX"), 7);
  EXPECT_EQ(AcquilonTypeCode("KORVIN"), 8);
  EXPECT_EQ(AcquilonTypeCode("DEMO"), 0);
}

}  // namespace
}  // namespace ignova::test
