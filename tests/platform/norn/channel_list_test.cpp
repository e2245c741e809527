/*
 * Checks the parser that turns a channel list into entries: a well-formed list comes back entry by
 * entry, and a malformed one gives no value but a message that names the entry.
 */
#include "platform/norn/channel_list.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

TEST(ChannelListTest, ReadsTheEntriesTheEngineWrites) {
  std::string error;
  const auto two = ParseChannelList("0( 1; 1; 0)#1( 1; 1; 0)", &error);
  ASSERT_TRUE(two.has_value()) << error;
  ASSERT_EQ(two->size(), 2u);
  EXPECT_EQ((*two)[1].input, "1");
  EXPECT_EQ((*two)[1].moduleType, 1);
  EXPECT_EQ((*two)[1].moduleGain, 1.0);

  // Spaces after the separators are optional, a fraction may start with its point, and negative
  // numbers are allowed.
  const auto mixed = ParseChannelList("Ai3(-1; .5;-2)#7( 12; 1.25; 0.001)", &error);
  ASSERT_TRUE(mixed.has_value()) << error;
  EXPECT_EQ((*mixed)[0].input, "Ai3");
  EXPECT_EQ((*mixed)[0].moduleType, -1);
  EXPECT_EQ((*mixed)[0].moduleGain, 0.5);
  EXPECT_EQ((*mixed)[0].cardOffset, -2.0);
  EXPECT_EQ((*mixed)[1].moduleGain, 1.25);

  // An empty list is valid and gives zero entries, not an error.
  const auto none = ParseChannelList("", &error);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(ChannelListTest, NamesTheFirstMalformedEntry) {
  for (const char* bad : {"0( 1; 1)", "0 1; 1; 0", "0( 1; x; 0)", "#", "0( 1.5; 1; 0)", "0( 1; 1; 0)#",
                          "( 1; 1; 0)", "0( 1; 1; 0; 4)", "0( 1; 1; 0"}) {
    std::string error;
    EXPECT_FALSE(ParseChannelList(bad, &error).has_value()) << bad;
    EXPECT_NE(error.find("Channel list entry"), std::string::npos) << bad;
  }
  std::string error;
  // Entries are counted from 1 in the message, so the empty field in the second one reports "entry
  // 2".
  ParseChannelList("0( 1; 1; 0)#1( 1; ; 0)", &error);
  EXPECT_NE(error.find("entry 2"), std::string::npos);
}

}  // namespace
}  // namespace ignova
