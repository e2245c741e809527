/*
 * Turns the stored result table into the dialog's choices and back, and checks what each direction
 * keeps, drops or computes. A table row holds a result code and number in its first two columns
 * and the analog assignment in the rest; a choice packs code, number and row into one integer.
 * RebuildOutputTable takes the analog columns either from a grid or from the earlier table. The
 * tests share process-wide records, so each starts from a fresh parameter set with one
 * four-channel output device and resets the set when it ends.
 */
#include "testbed/result_output_choice.h"

#include "calc/result_kinds.h"
#include "engine/messen.h"
#include "params/parameter_records.h"
#include "platform/analog/analog_outputs.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"

#include "result_choice_setup.h"

#include <gtest/gtest.h>

namespace ignova::test {
namespace {

class ResultOutputChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpTwoCylinderResults(folder);
    analog::AnalogOut().SetDevices({{"first", 4}});
    analog::AnalogOut().ClearWrites();
  }
  void TearDown() override {
    Messen().SetScopeOn(false);
    ResetParameterSetData();
  }
  // The slot part is the marker of an entry without a row; RebuildOutputTable gives out rows by
  // list order, so the marker does no harm there.
  static OutputChoice Choice(const std::string& text, int32_t code, int32_t number) {
    return {text, ChoiceItem(code, number, kOfferedSlot)};
  }
  TempProgramFolder folder;
};

// An item is code * 10000 + number * 100 + row: code 10, number 2 in row 2 gives 100202. The row
// part keeps the chosen list in table order.
TEST_F(ResultOutputChoiceTest, TheTableBecomesTheChosenListInSlotOrder) {
  BoundedArray<Variant>& t = MessParameter().ResultOutput;
  t.ReDim2(50, 10);
  t(0, 0) = Variant(33.0);
  t(0, 1) = Variant(1.0);
  t(1, 0) = Variant(40.0);
  t(1, 1) = Variant(1.0);
  t(2, 0) = Variant(10.0);
  t(2, 1) = Variant(2.0);
  t(3, 0) = Variant(5.0);  // a curve kind: dropped by the clean-up
  t(3, 1) = Variant(1.0);
  std::vector<OutputChoice> chosen = ChosenFromTable();
  RemoveForeignChoices(chosen);
  const std::string& imep = MessParameter().ResultNames[33];
  const std::string& speed = MessParameter().ResultNames[40];
  const std::string& pmax = MessParameter().ResultNames[10];
  EXPECT_EQ(chosen, (std::vector<OutputChoice>{{imep + "1", 330100}, {speed, 400101}, {pmax + "2", 100202}}));
  const std::vector<OutputChoice> offered = OfferedChoices(chosen);
  auto isOffered = [&](const std::string& text) {
    return std::any_of(offered.begin(), offered.end(), [&](const OutputChoice& c) { return c.text == text; });
  };
  EXPECT_FALSE(isOffered(imep + "1"));
  EXPECT_FALSE(isOffered(pmax + "2"));
  // Offers are withdrawn per number and not per kind: choosing number 2 leaves number 1 of the
  // same kind on offer.
  EXPECT_TRUE(isOffered(pmax + "1"));
  for (const OutputChoice& c : offered) EXPECT_EQ(c.item % 100, kOfferedSlot) << c.text;

  MessParameter().ResultOutput.Erase();
  EXPECT_TRUE(ChosenFromTable().empty());
}

// The scale is 10 V divided by the span, with an offset that puts the lower value at 0 V. For 0 to
// 200 that is 0.05 V per unit and offset 0; for 5 to 10 it is 2 V per unit and offset -10.
TEST_F(ResultOutputChoiceTest, RebuildingTheTable) {
  const std::vector<OutputChoice> chosen = {Choice("A1", 33, 1), Choice("B", 40, 1), Choice("C2", 10, 2),
                                            Choice("D1", 34, 1)};
  std::vector<AnalogAssignment> grid = {
      {"1;3", "A1", 0.0F, 200.0F, std::nullopt},  // device 1, channel 3 counted from 1
      {"1;1", "B", 5.0F, std::nullopt, 1.0F},     // an empty 10 V value is 10
      {"1;2", "C2", 7.0F, 7.0F, std::nullopt},    // no scale
      {"", "D1", 0.0F, 100.0F, std::nullopt},     // no channel: no analog output
      {"1;4", "gone", 0.0F, 1.0F, std::nullopt},  // no longer chosen
  };
  BoundedArray<Variant> t = RebuildOutputTable(chosen, BoundedArray<Variant>(), &grid, true);
  ASSERT_EQ(t.Upper(0), 50);
  ASSERT_EQ(t.Upper(1), 10);
  EXPECT_EQ(*t(0, 2).TextIf(), "1");
  // Column 3 counts channels from 0, while the text in column 7 counts them from 1: "1;3" is
  // stored as channel 2.
  EXPECT_EQ(t(0, 3).ToDouble(), 2);
  EXPECT_EQ(t(0, 4).ToDouble(), 0);
  EXPECT_EQ(t(0, 5).ToDouble(), 200);
  EXPECT_EQ(*t(0, 7).TextIf(), "1;3");
  EXPECT_DOUBLE_EQ(t(0, 8).ToDouble(), 0.05);
  EXPECT_EQ(t(0, 9).ToDouble(), 0);
  EXPECT_EQ(t(1, 5).ToDouble(), 10);
  EXPECT_EQ(grid[1].ten, 10.0F);  // the record shows it too
  EXPECT_DOUBLE_EQ(t(1, 9).ToDouble(), -10);
  // Equal end values would divide by zero, so both scale cells stay empty.
  EXPECT_TRUE(t(2, 8).IsEmpty());
  EXPECT_TRUE(t(2, 9).IsEmpty());
  EXPECT_TRUE(t(3, 2).IsEmpty());
  EXPECT_EQ(t(3, 0).ToDouble(), 34);
  EXPECT_EQ(t(4, 0).ToDouble(), 0);
  EXPECT_EQ(t(49, 0).ToDouble(), 0);
  // The last row is left empty unless a 51st result needs it; the unused rows before it carry code
  // 0.
  EXPECT_TRUE(t(50, 0).IsEmpty());

  // Without the grid, every result that stays chosen keeps its analog output.
  const std::vector<OutputChoice> fewer = {Choice("C2", 10, 2), Choice("A1", 33, 1)};
  // The analog columns move with their result: A1 goes from row 0 to row 1, C2 from row 2 to row
  // 0.
  const BoundedArray<Variant> kept = RebuildOutputTable(fewer, t, nullptr, false);
  EXPECT_EQ(*kept(1, 7).TextIf(), "1;3");
  EXPECT_DOUBLE_EQ(kept(1, 8).ToDouble(), 0.05);
  EXPECT_EQ(*kept(0, 7).TextIf(), "1;2");
  EXPECT_EQ(kept(2, 0).ToDouble(), 0);

  // A grid shown without any channel found gives no analog outputs.
  const BoundedArray<Variant> none = RebuildOutputTable(chosen, t, &grid, false);
  EXPECT_TRUE(none(0, 7).IsEmpty());
}

// Rows run from 0 to 50, so the 52nd choice is dropped and the table does not grow.
TEST_F(ResultOutputChoiceTest, FiftyOneResultsFillEverySlot) {
  std::vector<OutputChoice> chosen;
  for (int32_t i = 0; i < 52; ++i) chosen.push_back(Choice("R" + std::to_string(i), 10, i % 4 + 1));
  const BoundedArray<Variant> t = RebuildOutputTable(chosen, BoundedArray<Variant>(), nullptr, false);
  EXPECT_EQ(t(50, 0).ToDouble(), 10);
  EXPECT_EQ(t.Upper(0), 50);
}

TEST_F(ResultOutputChoiceTest, SerialValuesNoButtonShowsAreWrittenBackUnchanged) {
  folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nBaud=19200\r\nPort=/dev/ttyUSB0\r\nParity=e\r\n");
  const SerialLineSettings line = ReadSerialLine();
  EXPECT_EQ(line.baud, "19200");
  EXPECT_EQ(line.shake, "0");  // the dialog's default, unlike the port opener's
  WriteResultOutputKeys(line, OutputSwitches{});
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "Baud", ""), "19200");
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "Port", ""), "/dev/ttyUSB0");
  // Switches left at their defaults write 0, which also proves that the keys were written, as the
  // file had no such key before.
  EXPECT_EQ(ReadIni(Program().ProgIni, "ResultsOutput", "Seriell", ""), "0");
}

TEST_F(ResultOutputChoiceTest, ChannelsAreProbedOnlyWithoutARun) {
  EXPECT_EQ(GetAOTCount(1), 4);
  // Probing a channel puts a voltage on it, which is why it must not happen while a run is using
  // the outputs.
  EXPECT_EQ(analog::AnalogOut().Writes().size(), 4u);  // 0 V on every channel
  EXPECT_EQ(GetAOTCount(2), 0);
  analog::AnalogOut().ClearWrites();
  Messen().SetScopeOn(true);
  const std::vector<AnalogChannelItem> items = FindAnalogChannels();
  EXPECT_TRUE(analog::AnalogOut().Writes().empty());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].value, "1;3");
  // The shown text counts the channel from 0, the value from 1, so both name the same channel
  // here.
  EXPECT_EQ(items[2].text, "1: firstAO-Channel:2");
}

}  // namespace
}  // namespace ignova::test
