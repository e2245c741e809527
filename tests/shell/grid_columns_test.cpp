// The columns the data grids build from field ids: value lists, read-only, hidden and button columns.
#include "shell/grid_columns.h"

#include "shell/errors.h"

#include <gtest/gtest.h>

namespace ignova {
namespace {

// Blanks around the number are accepted, blanks inside it are not. The bad inputs also cover empty
// text, letters, a trailing letter, a fraction and a value beyond 32 bits.
TEST(GridColumns, FieldNamesAreWholeNumbers) {
  EXPECT_EQ(FieldTextId("60002"), 60002);
  EXPECT_EQ(FieldTextId(" 61064 "), 61064);
  for (const char* bad : {"", "abc", "60002a", "600.5", "99999999999", "60 002"}) {
    SCOPED_TRACE(bad);
    try {
      FieldTextId(bad);
      // Reached only when the call did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kTypeMismatch);
    }
  }
}

TEST(GridColumns, ChannelListOffersTheHardwareChannels) {
  const GridColumnBehaviour b = ColumnBehaviourFor(60002, 4);
  EXPECT_TRUE(b.valueList);
  // The height of the list stays at 16 lines although four channels give just four entries, "0" to
  // "3".
  EXPECT_EQ(b.visibleLines, 16);
  EXPECT_EQ(b.items, (std::vector<GridValueItem>{{"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}}));
  // Without channels the column is still a list, only an empty one.
  EXPECT_TRUE(ColumnBehaviourFor(60002, 0).items.empty());
  EXPECT_TRUE(ColumnBehaviourFor(60002, 0).valueList);
}

// The stored value is one less than the number shown: "0" stands for 1 and "15" for 16, with "-1"
// for the empty entry. That makes 16 + 1 = 17 entries, and the 8 passed in doesn't shorten them.
TEST(GridColumns, CylinderListHasAnEmptyEntryThenOneToSixteen) {
  const GridColumnBehaviour b = ColumnBehaviourFor(60014, 8);
  EXPECT_TRUE(b.valueList);
  EXPECT_EQ(b.visibleLines, 17);
  ASSERT_EQ(b.items.size(), 17U);
  EXPECT_EQ(b.items.front(), (GridValueItem{"-1", ""}));
  EXPECT_EQ(b.items[1], (GridValueItem{"0", "1"}));
  EXPECT_EQ(b.items.back(), (GridValueItem{"15", "16"}));
}

TEST(GridColumns, FixedListsAndColumnKinds) {
  const GridColumnBehaviour type = ColumnBehaviourFor(61066, 0);
  EXPECT_EQ(type.items, (std::vector<GridValueItem>{{"0", "Actual"}, {"1", "Ave"}, {"2", "Max"}, {"3", "Min"}, {"4", "RMS"}}));
  EXPECT_EQ(type.visibleLines, 5);

  const GridColumnBehaviour use = ColumnBehaviourFor(60016, 0);
  EXPECT_EQ(use.items, (std::vector<GridValueItem>{{"0", "No"}, {"1", "Yes"}}));
  EXPECT_EQ(use.visibleLines, 2);

  // This column is marked as a list but comes without entries; channelNames tells the caller that
  // they are still to be supplied.
  const GridColumnBehaviour names = ColumnBehaviourFor(61064, 0);
  EXPECT_TRUE(names.valueList);
  EXPECT_TRUE(names.channelNames);
  EXPECT_TRUE(names.items.empty());

  for (int32_t id : {61042, 60001, 60015}) {
    SCOPED_TRACE(id);
    const GridColumnBehaviour b = ColumnBehaviourFor(id, 0);
    EXPECT_TRUE(b.readOnly);
    EXPECT_FALSE(b.valueList || b.hidden || b.button);
  }
  EXPECT_TRUE(ColumnBehaviourFor(60903, 0).hidden);
  EXPECT_TRUE(ColumnBehaviourFor(60108, 0).button);

  // An id without special behaviour leaves the flags checked here off, even when channels exist.
  const GridColumnBehaviour plain = ColumnBehaviourFor(60000, 8);
  EXPECT_FALSE(plain.valueList || plain.readOnly || plain.hidden || plain.button || plain.channelNames);
}

TEST(GridColumns, FindValueItemComparesTheStoredValueAsText) {
  const std::vector<GridValueItem> items{{"0", "No"}, {"1", "Yes"}};
  // Asserted rather than expected, because the next line dereferences the result.
  ASSERT_NE(FindValueItem(items, "1"), nullptr);
  EXPECT_EQ(FindValueItem(items, "1")->text, "Yes");
  EXPECT_EQ(FindValueItem(items, "2"), nullptr);
}

}  // namespace
}  // namespace ignova
