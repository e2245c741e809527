/*
 * Sends recorded cycle values through Resultate_TransferData and checks what arrives at the three
 * targets: voltages at the analog outputs, telegrams in the host's TransferList, and calls to the
 * acquisition hooks. Rows of ResultOutput select and scale the results, while ResultOutputFlags
 * decides which targets take part. Resultatausgabe_Init and SetupAcquilonOutputChannels prepare
 * the targets before values are sent. The fixture supplies one cycle record with known values, two
 * output devices, and hooks that log their calls as text.
 */
#include "testbed/result_output.h"

#include "engine/messen.h"
#include "params/cycle_records.h"
#include "params/parameter_records.h"
#include "platform/analog/analog_outputs.h"
#include "shell/program.h"
#include "support/params_data_reset.h"
#include "support/temp_program_folder.h"
#include "testbed/cls_phost.h"
#include "testbed/host_text.h"
#include "testbed/result_output_flags.h"
#include "testbed/testbed_hooks.h"

#include <gtest/gtest.h>

#include <limits>

namespace ignova::test {
namespace {

using analog::AnalogOut;
using analog::AnalogWrite;

class ResultOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParameterSetData();
    Program().ProgramFolder = folder.path();
    Program().ProgIni = folder / "Ignova.ini";
    ResultOutputFlags() = {};
    TestbedHooks() = {};
    TestbedHooks().aqSendData = [this](const std::string& name, float value) {
      // std::to_string writes a float with six decimals, so 100 is logged as "100.000000".
      calls.push_back("SendData " + name + " " + std::to_string(value));
    };
    TestbedHooks().aqAddChannel = [this](const std::string& name, const std::string& unit) {
      calls.push_back("AddChannel " + name + " '" + unit + "'");
    };
    TestbedHooks().aqDelAllChannels = [this] { calls.push_back("DelAllChannels"); };
    AnalogOut().SetDevices({{"first", 4}, {"second", 2}});
    AnalogOut().ClearWrites();
    MessParameter().ResultNames.ReDim(0, 100);
    // The result's number is appended to this name, giving "IMEP_1" for number 1.
    MessParameter().ResultNames[33] = "IMEP_";
    MessParameter().ResultNames[40] = "N";
    // The arguments are upper bounds: 51 rows of 11 columns, whose cells stay empty until SetRow
    // fills them.
    MessParameter().ResultOutput.ReDim2(50, 10);
    Cycles() = std::vector<CycleRecord>(1);
    Cycles()[0].IMEP = BoundedArray<float>(0, 3);
    // Result number n reads index n - 1, so numbers 1 to 4 yield 100, 200, 300 and 400.
    for (int32_t c = 0; c < 4; ++c) Cycles()[0].IMEP[c] = 100.0F * static_cast<float>(c + 1);
    Cycles()[0].Speed = Variant(2000.0);
    PHost().TransferList.clear();
  }
  void TearDown() override {
    ReleasePHost();
    Cycles().clear();
    ResetParameterSetData();
  }

  // Row `i` as the settings dialog stores it; device 0 leaves the analog columns empty.
  void SetRow(int32_t i, double code, double number, int32_t device = 0, int32_t channel = 0, float zero = 0,
              float ten = 10) {
    BoundedArray<Variant>& t = MessParameter().ResultOutput;
    t(i, 0) = Variant(code);
    t(i, 1) = Variant(number);
    if (device == 0) return;
    t(i, 2) = Variant(std::to_string(device));
    t(i, 3) = Variant(static_cast<double>(channel));
    t(i, 4) = Variant(zero);
    t(i, 5) = Variant(ten);
    // The text counts the channel from 1, column 3 from 0.
    t(i, 7) = Variant(std::to_string(device) + ";" + std::to_string(channel + 1));
    // Equal end values leave the scale columns empty, as the settings dialog does, because the
    // division below has no result for them.
    if (zero != ten) {
      // For 150 to 250 this is 0.1 V per unit with offset -15, so a value of 100 comes out at -5 V
      // before clamping.
      const double perUnit = 10.0 / (static_cast<double>(ten) - zero);
      t(i, 8) = Variant(perUnit);
      t(i, 9) = Variant(0 - perUnit * zero);
    }
  }

  std::vector<AnalogWrite> Writes() const { return {AnalogOut().Writes().begin(), AnalogOut().Writes().end()}; }

  TempProgramFolder folder;
  std::vector<std::string> calls;
};

TEST_F(ResultOutputTest, AnalogVoltagesFollowTheScaleWithinTheOutputsRange) {
  ResultOutputFlags().AOT = true;
  SetRow(0, 33, 1, 1, 0, 0, 200);    // 100 -> 5 V
  SetRow(1, 33, 3, 1, 1, 0, 200);    // 300 -> 15 V, clamped to 10 V
  SetRow(2, 33, 1, 1, 2, 150, 250);  // 100 -> -5 V, clamped to 0 V
  SetRow(3, 33, 2, 1, 3, 50, 50);    // equal values: no scale
  SetRow(4, 33, 2);                  // no analog output assigned
  SetRow(5, 33, 2, 1, 9, 0, 200);    // the device has no channel 9: only this row fails
  SetRow(6, 33, 2, 2, 1, 0, 400);    // 200 -> 5 V on the second device
  SetRow(7, 0, 1, 1, 0, 0, 200);     // a free slot sends nothing
  Resultate_TransferData(0);
  // Each entry is device, channel, volts, in row order. The entry for row 6 matters most: it shows
  // that the failure in row 5 did not end the loop.
  EXPECT_EQ(Writes(), (std::vector<AnalogWrite>{{1, 0, 5.0}, {1, 1, 10.0}, {1, 2, 0.0}, {2, 1, 5.0}}));
  // The table is untouched, so the missing writes can come only from the switch.
  ResultOutputFlags().AOT = false;
  AnalogOut().ClearWrites();
  Resultate_TransferData(0);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ResultOutputTest, HostItemsOnePerRowAndNoneWhileOneOfThatNameWaits) {
  ResultOutputFlags().Seriell = true;
  SetRow(0, 33, 1);
  SetRow(1, 40, 1);
  SetRow(2, 33, 2);
  Resultate_TransferData(0);
  const std::deque<std::string> first = {BuildHostTelegram("IMEP_1", 100), BuildHostTelegram("N1", 2000),
                                         BuildHostTelegram("IMEP_2", 200)};
  EXPECT_EQ(PHost().TransferList, first);
  Cycles()[0].IMEP[0] = 111;
  Resultate_TransferData(0);
  // The waiting telegram keeps its old 100: a new value neither replaces it nor queues behind it
  // until the host has fetched it.
  EXPECT_EQ(PHost().TransferList, first);
  PHost().TransferList.pop_front();  // the host fetched IMEP_1
  Resultate_TransferData(0);
  EXPECT_EQ(PHost().TransferList.back(), BuildHostTelegram("IMEP_1", 111));
  // Only the fetched name was added again; the two still waiting were not doubled.
  EXPECT_EQ(PHost().TransferList.size(), 3u);

  PHost().TransferList.clear();
  ResultOutputFlags().SeriellControl = true;  // the host fills the list itself
  Resultate_TransferData(0);
  EXPECT_TRUE(PHost().TransferList.empty());
}

// A result that could not be computed goes out as -888, which a host reads as invalid; a 0 would read as
// a real zero (an IMEP of 0 as a misfire).
TEST_F(ResultOutputTest, AValueThatIsNoFiniteNumberGoesToTheHostAsTheInvalidMarker) {
  ResultOutputFlags().Seriell = true;
  // One value for each cylinder, the finite one last, so that the three bad ones before it are
  // shown not to stop the row loop.
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 12.5F};
  for (int32_t c = 0; c < 4; ++c) {
    Cycles()[0].IMEP[c] = values[c];
    SetRow(c, 33, c + 1);
  }
  Resultate_TransferData(0);
  // Written out in full and not built by BuildHostTelegram, so that the marker, the padding of
  // name and value to eight characters and the closing number are all pinned down.
  const std::deque<std::string> items = {"N01,IMEP_1  ,-888    ,83", "N01,IMEP_2  ,-888    ,84",
                                         "N01,IMEP_3  ,-888    ,85", "N01,IMEP_4  ,12.5    ,77"};
  EXPECT_EQ(PHost().TransferList, items);
}

// A block is complete when recorded + 1 is a multiple of ScopeBuffer: with 10, that holds for 9
// and 19 but not for 8 and 10. It holds for 29 too, yet an unfetched item keeps the list as it is.
TEST_F(ResultOutputTest, TheHostListIsRefilledWhenAnAveragingBlockIsComplete) {
  MessParameter().ScopeBuffer = 10;
  ClsPHost& host = PHost();
  host.RemoteCtl().MessArt = 0;
  const struct {
    int32_t recorded;
    bool waiting;  // an item still in the list
    bool refilled;
  } cases[] = {{8, false, false}, {9, false, true}, {19, false, true}, {10, false, false}, {29, true, false}};
  for (const auto& c : cases) {
    // The poll is switched on for each case, because a refill shows itself only by stopping it.
    host.SetPoll(true);
    host.TransferList.clear();
    if (c.waiting) host.TransferList.push_back("N01,X,1,00");
    CyclesRecorded() = c.recorded;
    Resultate_TransferData(0);
    // Building the list stops the poll.
    EXPECT_EQ(!host.PollRunning(), c.refilled) << c.recorded;
  }
  // The last case leaves the poll running, so it is stopped before the fixture is taken down.
  host.SetPoll(false);
}

TEST_F(ResultOutputTest, ResultChannelsOfTheAcquisitionSoftware) {
  SetRow(0, 33, 1);
  SetRow(1, 40, 1);
  SetupAcquilonOutputChannels();
  // Old channels are removed even with the output switched off; otherwise those of an earlier
  // set-up would remain.
  EXPECT_EQ(calls, std::vector<std::string>{"DelAllChannels"});
  calls.clear();
  ResultOutputFlags().AQOutput = true;
  SetupAcquilonOutputChannels();
  EXPECT_EQ(calls, (std::vector<std::string>{"DelAllChannels", "AddChannel IMEP_1 ''", "AddChannel N1 ''"}));
  calls.clear();
  Resultate_TransferData(0);
  // Values go out under the same names the channels were added with, which is how the two calls
  // fit together.
  EXPECT_EQ(calls, (std::vector<std::string>{"SendData IMEP_1 100.000000", "SendData N1 2000.000000"}));
}

TEST_F(ResultOutputTest, RunStartPreparesTheTargets) {
  ResultOutputFlagsRecord& f = ResultOutputFlags();
  f.Seriell = f.AOT = true;
  // An item left from an earlier run, which the host would otherwise take for a result of the new
  // one.
  PHost().TransferList = {"N01,OLD,1,00"};
  folder.WriteFile("Ignova.ini", "[ResultsOutput]\r\nDevice=1\r\n");
  Resultatausgabe_Init();
  EXPECT_TRUE(PHost().TransferList.empty());
  std::string all;
  // Builds "1,2,...,51", as many numbers as the table has rows.
  for (int n = 1; n <= 51; ++n) all += (n > 1 ? "," : "") + std::to_string(n);
  EXPECT_EQ(AnalogOut().Channel(), all);

  // With no table to send from, the two direct outputs are switched off, while host control stays
  // on because it does not depend on the table.
  MessParameter().ResultOutput.Erase();  // no table at all
  f.SeriellControl = true;
  Resultatausgabe_Init();
  EXPECT_FALSE(f.Seriell);
  EXPECT_FALSE(f.AOT);
  EXPECT_TRUE(f.SeriellControl);
  Resultate_TransferData(0);  // and nothing to send
  EXPECT_TRUE(PHost().TransferList.empty());
}

// A stored table may be smaller than the dialog makes it or hold cells of another type; bad rows
// are skipped one by one and the usable row still goes out.
TEST_F(ResultOutputTest, ATableFromAFileIsReadOnlyAsFarAsItReaches) {
  ResultOutputFlags().Seriell = ResultOutputFlags().AOT = true;
  BoundedArray<Variant>& t = MessParameter().ResultOutput;
  t.ReDim2(2, 2);  // three slots of three columns
  t(0, 0) = Variant(33.0);
  t(0, 1) = Variant(1.0);
  // The scale would be in columns 8 and 9, beyond this table's last column 2, so the row reaches
  // the host but no analog output.
  t(0, 2) = Variant("1");  // an analog device without the columns that scale it
  t(1, 0) = Variant("x");  // no number
  // A code has to be a whole number; 7.5 must not be rounded to a neighbouring kind.
  t(2, 0) = Variant(7.5);  // no result kind
  t(2, 1) = Variant(1.0);
  Resultate_TransferData(0);
  EXPECT_EQ(PHost().TransferList, std::deque<std::string>{BuildHostTelegram("IMEP_1", 100)});
  EXPECT_TRUE(Writes().empty());
  Resultate_TransferData(5);  // a record the buffer does not hold: nothing, and no failure
  EXPECT_EQ(PHost().TransferList.size(), 1u);
}

}  // namespace
}  // namespace ignova::test
