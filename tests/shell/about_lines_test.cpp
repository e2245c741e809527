// The About window's lines without a window: hardware by type, the clock module, the memory figures.
#include "shell/about_lines.h"
#include "shell/texts.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <string>

namespace ignova {
namespace {

// Starts each test from the default texts, which the expected captions are written against.
class AboutLines : public ::testing::Test {
 protected:
  void SetUp() override { InitDefaultTexts(); }
};

// One hardware type and the note expected for it. The flag is varied only for NIMX, where it turns
// a sum rate into a rate per channel.
struct RateCase {
  const char* adType;
  bool nimxFullRate;
  const char* lineEnd;  // what follows " Hz"
};

TEST_F(AboutLines, SampleRateNoteFollowsTheHardwareType) {
  const RateCase cases[] = {
      {"SPECTRUM", false, "(SumRate per AD Card)"},
      {"NI", false, "(SumRate)"},
      {"NIMX", false, "(SumRate)"},
      {"NIMX", true, "(per channel)"},
      {"KORVIN", false, "(per channel)"},
      {"DEMO", false, ""},
      {"spectrum", false, ""},  // exact comparison
  };
  for (const RateCase& c : cases) {
    AboutHardware hw;
    hw.adType = c.adType;
    hw.nimxFullRate = c.nimxFullRate;
    hw.maxSampleRate = 500000;
    AboutLabels labels;
    FillAboutLabels(labels, AboutInfoValues{}, hw);
    // The rate is printed without digit grouping and the note follows "Hz" without a blank, so
    // types without a note end there. The streamed type and flag name the failing row.
    EXPECT_EQ(labels[20], std::string("Max.SampleRate :  500000 Hz") + c.lineEnd) << c.adType << c.nimxFullRate;
  }
}

TEST_F(AboutLines, EveryLineOfTheProgramAndTheHardware) {
  AboutInfoValues info;
  info.VersionNumber = "2.2.027";
  info.Message = "Support: someone";
  AboutHardware hw;
  hw.adType = "SPECTRUM";
  hw.boardName = "M2i.4032";
  hw.boardCount = 2;
  hw.hardwareChannels = 16;
  hw.maxSampleRate = 20000000;
  hw.driverInfoText1 = "device V1";
  hw.driverInfoText2 = "acquisition V2";
  hw.filterInfoText = "filter V3";
  hw.rackVersion = "rack V4";
  hw.acquilonVersion = "6.4.1";
  AboutLabels labels;
  // FillAboutLabels does not own this label, so text put there beforehand has to survive the call.
  labels[2] = "left alone";
  FillAboutLabels(labels, info, hw);
  EXPECT_EQ(labels[0], "AppName  Default");  // never set
  EXPECT_EQ(labels[1], "Version 2.2.027");
  EXPECT_EQ(labels[6], "Support: someone");
  EXPECT_EQ(labels[7], "AD board :M2i.4032");
  EXPECT_EQ(labels[14], "Number of Channels : 16");
  EXPECT_EQ(labels[15], "device V1");
  EXPECT_EQ(labels[16], "acquisition V2");
  EXPECT_EQ(labels[17], "filter V3");
  EXPECT_EQ(labels[18], "rack V4");
  // Blanks are part of the comparison: one before the channel number, two before the card count
  // and the sample rate, none after "AD board :".
  EXPECT_EQ(labels[19], "Number of AD Cards :  2");
  EXPECT_EQ(labels[20], "Max.SampleRate :  20000000 Hz(SumRate per AD Card)");
  EXPECT_EQ(labels[21], "Acquilon Version 6.4.1");
  EXPECT_EQ(labels[2], "left alone");
}

TEST_F(AboutLines, ClockModuleLinesOnlyWithAnFpgaRevision) {
  AboutHardware hw;
  // The order is serial number, board revision, FPGA revision, processor revision. A negative
  // number takes one blank less, its sign standing in that place.
  hw.tachyxWords = {1234, 3, 7, -1};
  AboutLabels labels;
  FillAboutLabels(labels, AboutInfoValues{}, hw);
  EXPECT_EQ(labels[3], "CrankAngleCPU SN :  1234");
  EXPECT_EQ(labels[5], "CrankAngleCPU PCB Rev :  3");
  EXPECT_EQ(labels[9], "CrankAngleCPU FPGA Rev :  7");
  EXPECT_EQ(labels[22], "CrankAngleCPU \xC2\xB5P Rev : -1");

  hw.tachyxWords = {1234, 3, 0, 5};  // no FPGA revision: no module
  // The labels still hold the lines of the first call, so they must be blanked, not just skipped;
  // the other three words do not count.
  FillAboutLabels(labels, AboutInfoValues{}, hw);
  for (int i : {3, 5, 9, 22}) EXPECT_EQ(labels[i], "") << i;
}

// 16384000 / 1024 gives 16000 MB. The used share is taken from MemAvailable: 1 - 4096000 /
// 16384000 = 75 %, where MemFree would give 93.9 %.
constexpr char kMeminfo[] =
    "MemTotal:       16384000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    4096000 kB\n"
    "Buffers:          100000 kB\n";
// VmSize is the figure that counts, 524288 / 1024 = 512 MB; the peak and the resident size are
// there to be passed over.
constexpr char kSelfStatus[] =
    "Name:\tignova\n"
    "VmPeak:\t  900000 kB\n"
    "VmSize:\t  524288 kB\n"
    "VmRSS:\t  100000 kB\n";

TEST_F(AboutLines, MemoryLinesFromTheSystemFigures) {
  // 16,000 MB physical, 75 % used; an address-space limit of 2 GB of which 512 MB are in use.
  const MemoryInfo m = ParseMemoryInfo(kMeminfo, kSelfStatus, uint64_t{2048} * 1048576);
  AboutLabels labels;
  FillMemoryLabels(labels, m, false, QLocale::c());
  EXPECT_EQ(labels[10], "Physical Memory / Virtual");
  EXPECT_EQ(labels[11], "16,000 MB / 2,048 MB");
  EXPECT_EQ(labels[12], "Memory used / Virtual");
  // The first share is physical memory in use; the second is the address space still free, (2048 -
  // 512) / 2048 = 75 %.
  EXPECT_EQ(labels[13], "75.0% / 75.0%");

  // The flag switches from whole megabytes with digit grouping to one decimal without grouping.
  FillMemoryLabels(labels, m, true, QLocale::c());
  EXPECT_EQ(labels[11], "16000.0 MB / 2048.0 MB");
}

TEST_F(AboutLines, MemoryLinesWithoutALimitAndInTheLocaleSeparators) {
  // No limit: the 47-bit address space, 128 TB.
  const MemoryInfo m = ParseMemoryInfo(kMeminfo, kSelfStatus, std::nullopt);
  const QLocale german(QLocale::German, QLocale::Germany);
  AboutLabels labels;
  FillMemoryLabels(labels, m, false, german);
  // 2^47 bytes divided by 2^20 are 2^27 = 134217728 MB.
  EXPECT_EQ(labels[11], "16.000 MB / 134.217.728 MB");
  FillMemoryLabels(labels, m, true, german);
  EXPECT_EQ(labels[11], "16000,0 MB / 134217728,0 MB");
  // 512 MB out of 134217728 leave 99.9996 % free, which rounds to 100.0.
  EXPECT_EQ(labels[13], "75,0% / 100,0%");
}

TEST_F(AboutLines, NoVirtualTotalGivesNoShareInsteadOfFailing) {
  // With no figures filled in, both shares must come out as zero instead of dividing by a missing
  // total.
  MemoryInfo m;
  AboutLabels labels;
  FillMemoryLabels(labels, m, false, QLocale::c());
  EXPECT_EQ(labels[13], "0.0% / 0.0%");
}

}  // namespace
}  // namespace ignova
