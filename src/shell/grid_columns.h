// The columns that the dialogs' data grids build from the fields of their in-memory tables. A field is
// named by a text id written in decimal ("60002"), so the heading follows the language; a few field ids
// carry a behaviour of their own (drop-down lists of allowed values, read-only, hidden, buttons). The
// grid window itself lives in ui/data_grid.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ignova {

// One entry of a column's value list: the value stored in the table and the text the cell shows.
struct GridValueItem {
  std::string value;
  std::string text;
  bool operator==(const GridValueItem&) const = default;
};

// Field ids with a behaviour of their own.
namespace grid_field {
constexpr int32_t kChannel = 60002;         // "Ch.": channel numbers of the A/D hardware
constexpr int32_t kCylinder = 60014;        // "Cyl. Nr": empty (-1) and 1..16 (0..15)
constexpr int32_t kChannelName = 61064;     // "channel name": the acquisition software's channels
constexpr int32_t kChannelType = 61066;     // "channel type": Actual, Ave, Max, Min, RMS
constexpr int32_t kUse = 60016;             // "Use": No, Yes
constexpr int32_t kCylinderNumber = 61042;  // "Cyl.Nr.": read-only
constexpr int32_t kType = 60001;            // "Type": read-only
constexpr int32_t kChannelNumber = 60015;   // "Ch. Nr": read-only
constexpr int32_t kResultIndex = 60903;     // "Result index": hidden
constexpr int32_t kChannelSetup = 60108;    // "Channel setup": a button in every cell
}  // namespace grid_field

struct GridColumnBehaviour {
  bool valueList = false;          // the cells are chosen from `items`, shown as a drop-down list
  std::vector<GridValueItem> items;
  int visibleLines = 0;            // lines the drop-down list shows at once; 0: the platform's choice
  bool channelNames = false;       // the acquisition link fills `items`
  bool readOnly = false;
  bool hidden = false;
  bool button = false;             // every cell shows a button with the cell's text, at all times
};

// The text id a field name stands for. A name that is not a whole number (blanks around it allowed)
// raises Error 13.
int32_t FieldTextId(std::string_view fieldName);

// The special behaviour of a field id; an ordinary column for every other id. `hardwareChannels` is the
// channel count of the detected A/D hardware (the "Ch." list offers 0 to that count minus 1).
GridColumnBehaviour ColumnBehaviourFor(int32_t fieldId, int16_t hardwareChannels);

// The entry of `items` whose stored value is `value` (compared as text), or nullptr.
const GridValueItem* FindValueItem(const std::vector<GridValueItem>& items, std::string_view value);

}  // namespace ignova
