/*
 * Turns a grid field's name into its text id and describes how a column with that id behaves.
 * FieldTextId yields the number ColumnBehaviourFor switches on; the description comes back by
 * value and shares nothing with later calls. FindValueItem can then search its items for a stored
 * value.
 */
#include "shell/grid_columns.h"

#include "shell/errors.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace ignova {
namespace {

// Only the shown text is shifted: first 0, count 3 and textOffset 1 give "0" shown as "1" up to
// "2" shown as "3".
std::vector<GridValueItem> NumberedItems(int first, int count, int textOffset) {
  std::vector<GridValueItem> items;
  for (int i = 0; i < count; ++i) {
    const int value = first + i;
    items.push_back({std::to_string(value), std::to_string(value + textOffset)});
  }
  return items;
}

GridColumnBehaviour ValueList(std::vector<GridValueItem> items, int visibleLines) {
  GridColumnBehaviour b;
  b.valueList = true;
  b.items = std::move(items);
  b.visibleLines = visibleLines;
  return b;
}

}  // namespace

int32_t FieldTextId(std::string_view fieldName) {
  std::string_view s = fieldName;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // from_chars refuses a plus sign, so "+60002" needs it dropped.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t id = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
  // from_chars stops at the x of "60002x" without an error, hence the end check; the range check
  // must precede the narrowing cast.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() ||
      id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) {
    throw Error(err::kTypeMismatch, "Type mismatch: field name \"" + std::string(fieldName) + "\" is no text id");
  }
  return static_cast<int32_t>(id);
}

GridColumnBehaviour ColumnBehaviourFor(int32_t fieldId, int16_t hardwareChannels) {
  using namespace grid_field;
  switch (fieldId) {
    case kChannel:
      return ValueList(NumberedItems(0, hardwareChannels > 0 ? hardwareChannels : 0, 0), 16);
    case kCylinder: {
      // Stored values are one below the shown number, which leaves -1 for the blank entry; with it
      // the 16 cylinders make 17 lines.
      std::vector<GridValueItem> items{{"-1", ""}};
      for (const GridValueItem& item : NumberedItems(0, 16, 1)) items.push_back(item);
      return ValueList(std::move(items), 17);
    }
    case kChannelName: {
      GridColumnBehaviour b = ValueList({}, 0);
      b.channelNames = true;
      return b;
    }
    case kChannelType:
      return ValueList({{"0", "Actual"}, {"1", "Ave"}, {"2", "Max"}, {"3", "Min"}, {"4", "RMS"}}, 5);
    case kUse:
      return ValueList({{"0", "No"}, {"1", "Yes"}}, 2);
    case kCylinderNumber:
    case kType:
    case kChannelNumber: {
      GridColumnBehaviour b;
      b.readOnly = true;
      return b;
    }
    case kResultIndex: {
      GridColumnBehaviour b;
      b.hidden = true;
      return b;
    }
    case kChannelSetup: {
      GridColumnBehaviour b;
      b.button = true;
      return b;
    }
    default:
      return {};
  }
}

// The pointer leads into `items` and lasts only while that vector stays unchanged; "01" does not
// match "1".
const GridValueItem* FindValueItem(const std::vector<GridValueItem>& items, std::string_view value) {
  for (const GridValueItem& item : items) {
    if (item.value == value) return &item;
  }
  return nullptr;
}

}  // namespace ignova
