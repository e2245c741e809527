#include "platform/acquilon/simulated_tachyx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ignova::acquilon {
namespace {

struct Exchange {
  std::string command;  // sent with its carriage return
  std::string reply;
};

// One conversation with a freshly powered module, in order.
TEST(SimulatedTachyx, AnswersTheCommandsAsAWorkingModule) {
  SimulatedTachyx module;
  // The identification reply carries these four words in order, each as four hexadecimal digits.
  module.words = {0x0001, 0x0002, 0x0003, 0x0004};
  const std::vector<Exchange> conversation = {
      {"??SMSETB", "!SM0001000200030004\r"},
      {"??SMSTA", "!SM00000000\r"},          // powered, not programmed: stopped
      {"##SMMOD00011", "!SMOK\r"},
      {"##SMMUX0088C", "!SMOK\r"},
      {"##SMTDF1E01", "!SMOK\r"},
      {"##SMCDM0E10", "!SMOK\r"},
      {"##SMSEN3A0200000000", "!SMOK\r"},
      {"##SMABV0764", "!SMOK\r"},
      {"??SMSTA", "!SM00000000\r"},          // nothing in effect before the closing command
      {"##SMSTA", "!SMOK\r"},
      {"??SMSTA", "!SM10000000\r"},          // running
      {"##SMMUX00880", "!SMOK\r"},
      {"##SMSTA", "!SMOK\r"},
      {"??SMSTA", "!SM00000000\r"},          // outputs off: stopped
      // Malformed settings are refused and change nothing.
      {"##SMMOD0001", "!SMERR\r"},           // one digit short
      {"##SMMOD60000", "!SMERR\r"},          // no sensor kind 6
      {"##SMCDM0e10", "!SMERR\r"},           // lower-case digits
      {"##SMXYZ0000", "!SMERR\r"},           // unknown command word
      {"??SMFOO", "!SMERR\r"},
      {"SMSTA", "!SMERR\r"},
  };
  // One module answers the whole list, so a reply depends on the commands before it. Whether it
  // runs follows from the MUX setting in effect: 0088C starts it and 00880 stops it.
  for (const Exchange& e : conversation) {
    EXPECT_EQ(module.Command(e.command + "\r"), e.reply) << e.command;
  }
  // MOD was refused twice after this value was accepted, so reading it back shows that a refusal
  // leaves the old setting alone.
  EXPECT_EQ(module.Setting("MOD"), "00011");
  EXPECT_EQ(module.Setting("TDF"), "1E01");
  EXPECT_EQ(module.Setting("CDM"), "0E10");
  EXPECT_EQ(module.Setting("SEN"), "3A0200000000");
  EXPECT_EQ(module.Setting("ABV"), "0764");
  EXPECT_EQ(module.Setting("MUX"), "00880");
  EXPECT_FALSE(module.Running());
  EXPECT_EQ(module.Received().size(), conversation.size());
}

TEST(SimulatedTachyx, SettingsTakeEffectOnlyWithTheClosingCommand) {
  SimulatedTachyx module;
  module.Command("##SMCDM0708\r");
  EXPECT_EQ(module.PendingSetting("CDM"), "0708");
  // A setting that is not in effect has no value at all, rather than a default one.
  EXPECT_FALSE(module.Setting("CDM"));
  module.Command("##SMSTA\r");
  EXPECT_EQ(module.Setting("CDM"), "0708");
  EXPECT_FALSE(module.PendingSetting("CDM"));
}

TEST(SimulatedTachyx, ReportsConditionsAtTheirPositions) {
  SimulatedTachyx module;
  module.Command("##SMMUX0088C\r");
  module.Command("##SMSTA\r");
  // Positions count from 1 over the whole reply, including "!SM". The eight digits therefore have
  // positions 4 to 11: 4 is the running digit, 6 the third digit and 11 the last.
  module.SetCondition(6, true);
  module.SetCondition(11, true);
  EXPECT_EQ(module.Command("??SMSTA\r"), "!SM10100001\r");
  module.ClearConditions();
  EXPECT_EQ(module.Command("??SMSTA\r"), "!SM10000000\r");
}

TEST(SimulatedTachyx, StaysSilentWithoutCarriageReturnOrWhenAbsent) {
  SimulatedTachyx module;
  EXPECT_EQ(module.Command("??SMSETB"), "");
  module.present = false;
  EXPECT_EQ(module.Command("??SMSETB\r"), "");
  // Commands are recorded on arrival, even when the module gives no answer.
  EXPECT_EQ(module.Received().size(), 2U);
}

TEST(SimulatedTachyx, ForcedRepliesReplaceTheQueries) {
  SimulatedTachyx module;
  // Forced replies go out exactly as given, without added framing, so a caller can be fed a
  // malformed answer.
  module.forcedStatusReply = "garbage";
  module.forcedIdentificationReply = "!SM1\r";
  EXPECT_EQ(module.Command("??SMSTA\r"), "garbage");
  EXPECT_EQ(module.Command("??SMSETB\r"), "!SM1\r");
}

TEST(SimulatedTachyx, PowerCycleForgetsTheProgramming) {
  SimulatedTachyx module;
  module.Command("##SMMUX0088C\r");
  module.Command("##SMSTA\r");
  ASSERT_TRUE(module.Running());
  module.PowerCycle();
  EXPECT_FALSE(module.Running());
  EXPECT_FALSE(module.Setting("MUX"));
}

}  // namespace
}  // namespace ignova::acquilon
