/*
 * Checks how the demo source answers hardware queries for a board that is not there. A
 * declaration, made by call or read from NornBoard.ini in the program folder, supplies the answers
 * for its own type code, and a call takes precedence over the file. Queries follow the type set
 * last, so SetHardwareType comes before each group of them.
 */
#include "platform/norn/demo_source.h"

#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

TEST(DeclaredBoard, OnlyTheDemoTypeIsFoundWithoutADeclaration) {
  DemoSource source;
  for (const int16_t code : {norn_hardware::kSpectrum, norn_hardware::kNi, norn_hardware::kNimx, norn_hardware::kKorvin}) {
    source.SetHardwareType(code);
    EXPECT_EQ(source.DescriptionText(), "");
    EXPECT_EQ(source.ChannelCount(), 0);
  }
  source.SetHardwareType(norn_hardware::kDemo);
  EXPECT_EQ(source.DescriptionText(), "Demo;");
  EXPECT_EQ(source.SerialText(), "none");
}

TEST(DeclaredBoard, ADeclaredBoardAnswersForItsTypeOnly) {
  DemoSource source;
  DeclaredBoard board;
  board.typeCode = norn_hardware::kNimx;
  board.description = "PCI-6143;PCI-6143;";
  board.serial = "1A2B";
  board.channels = 16;
  board.maxSampleRate = 250000;
  board.fullRate = 1;
  source.DeclareBoard(board);
  source.SetHardwareType(norn_hardware::kNimx);
  EXPECT_EQ(source.DescriptionText(), "PCI-6143;PCI-6143;");
  EXPECT_EQ(source.SerialText(), "1A2B");
  EXPECT_EQ(source.ChannelCount(), 16);
  EXPECT_EQ(source.MaxSampleRate(), 250000);
  EXPECT_EQ(source.FullRateValue(), 1);
  // Switching to a type that was not declared gives empty and zero answers again, although the
  // declaration still stands.
  source.SetHardwareType(norn_hardware::kNi);
  EXPECT_EQ(source.DescriptionText(), "");
  EXPECT_EQ(source.MaxSampleRate(), 0);
}

TEST(DeclaredBoard, NornBoardIniInTheProgramFolderDeclaresOne) {
  test::TempProgramFolder folder;
  folder.WriteFile("NornBoard.ini",
                   "[Board]\r\nType=spectrum\r\nDescription=MI.3112CA;\r\nSerial=S-9\r\nChannels=8\r\n"
                   "MaxSampleRate=20000000\r\nBoardChannelLimit=-1\r\n");
  DemoSource source;
  // The program folder is passed with its trailing separator.
  source.SetProgramFolder(folder.path().string() + "/");
  source.SetHardwareType(norn_hardware::kSpectrum);
  EXPECT_EQ(source.DescriptionText(), "MI.3112CA;");
  EXPECT_EQ(source.BoardChannelLimit(), -1);
  EXPECT_EQ(source.MaxSampleRate(), 20000000);

  // A declaration through the interface wins over the file, also when it declares none.
  source.DeclareBoard(std::nullopt);
  // The file still declares this type, so an empty answer shows that the explicit "none" is kept
  // and the file is not read in its place.
  source.SetHardwareType(norn_hardware::kSpectrum);
  EXPECT_EQ(source.DescriptionText(), "");

  folder.WriteFile("NornBoard.ini", "[Board]\r\nDescription=x;\r\n");  // no type: nothing declared
  EXPECT_FALSE(ReadDeclaredBoard(folder.path()).has_value());
  EXPECT_FALSE(ReadDeclaredBoard({}).has_value());
  // The type may be given as a number as well as by name. The channel count is limited to 32767,
  // the largest 16-bit value, instead of wrapping round.
  folder.WriteFile("NornBoard.ini", "[Board]\r\nType=8\r\nChannels=99999\r\n");
  const auto korvin = ReadDeclaredBoard(folder.path());
  ASSERT_TRUE(korvin.has_value());
  EXPECT_EQ(korvin->typeCode, norn_hardware::kKorvin);
  EXPECT_EQ(korvin->channels, 32767);
}

}  // namespace
}  // namespace ignova
