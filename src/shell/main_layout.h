// The main window's design: its menu tree, toolbar buttons and status panels as they stand before the
// first state change. The window builds itself from these tables, and the headless controls that stand in
// for it without a display start from them too, so both agree on every name, caption and design state.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ignova {

enum class MenuKind { Menu, Entry, Separator };

struct MenuDef {
  std::string name;      // control name; control arrays repeat it with their index
  int index = 0;
  std::string parent;    // control name of the menu that holds it, empty for the menu bar
  MenuKind kind = MenuKind::Entry;
  std::string caption;   // design caption: "design text|text id", or a caption kept as it is
  std::string shortcut;  // "F5", "Ctrl+F11", ...; empty for none
  bool visible = true;
  bool enabled = true;
};

enum class ButtonStyle { Button, Check, DropDown, Placeholder };

struct ButtonDef {
  std::string key;       // empty for a placeholder
  ButtonStyle style = ButtonStyle::Button;
  int picture = 0;       // position in the image list; 0 for none
  bool enabled = true;
  bool visible = true;
  std::string tooltip;   // design tooltip, kept when none is set at load
  int widthTwips = 0;    // placeholders only
};

struct ButtonMenuDef {
  std::string buttonKey;
  std::string key;
  std::string caption;
};

// In window order: menus before their entries.
const std::vector<MenuDef>& MainMenuTable();
// Left to right, placeholders included.
const std::vector<ButtonDef>& MainToolbarTable();
const std::vector<ButtonMenuDef>& MainButtonMenuTable();

// The tooltip a button gets when the window loads (text of the table plus the fixed suffix); nothing for
// the buttons that keep their design tooltip.
std::optional<std::string> ButtonToolTipAtLoad(const std::string& key);

constexpr int kStatusPanelCount = 7;
// Tooltip of status panel 1..7 set at load; empty for panel 3.
std::string StatusPanelToolTip(int panel);

// The window's caption at design time.
inline constexpr char kMainDesignCaption[] = "Ignova Init ...";

// Pictures and tooltips of the SCHENK_MODE button for its two run modes.
constexpr int kSchenkContinuousPicture = 55;
constexpr int kSchenkSinglePicture = 21;
inline constexpr char kSchenkContinuousTip[] = "Continuous RunMode: no data stored";
inline constexpr char kSchenkSingleTip[] = "Single RunMode: data are stored";

}  // namespace ignova
