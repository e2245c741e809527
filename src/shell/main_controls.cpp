/*
 * Keeps the state of the main window's controls in memory and decides which set of controls the
 * rest of the program talks to. Callers go through Controls(), which hands out the installed
 * window if there is one and otherwise a headless set that copies the design tables into maps and
 * an array. Lookups throw for names that the tables do not hold, so a misspelt key shows up at the
 * call and not as a default value. The installed pointer, the headless set and the caption handler
 * are function-local statics shared by the free functions at the end.
 */
#include "shell/main_controls.h"

#include "shell/errors.h"
#include "shell/main_layout.h"

#include <array>
#include <map>
#include <memory>

namespace ignova {
namespace {

// Never returns, so the lookups below can dereference their iterator right after the check.
[[noreturn]] void NotFound(std::string_view what) {
  throw Error(kElementNotFound, "Element not found: " + std::string(what));
}

// Stands in for the window when there is none: the same controls, their design state, no widgets.
class HeadlessControls : public MainControls {
 public:
  // Button tooltips are resolved here and stored, so they keep the texts that GetText gives at
  // construction; a later change of texts reaches them only through a reset.
  HeadlessControls() {
    for (const MenuDef& m : MainMenuTable()) {
      // Unnamed separators would all share the key "#0", and no caller has a name to reach them
      // by.
      if (m.name.empty()) continue;
      menus_[MenuKey(m.name, m.index)] = MenuState{m.enabled, m.visible, m.caption, ""};
    }
    for (const ButtonDef& b : MainToolbarTable()) {
      if (b.key.empty()) continue;
      // Only a missing load-time tooltip falls back to the design one: "GlobalHeader" has none and
      // keeps "Global Header". The third field, pressed, has no column in the table and starts as
      // false.
      buttons_[b.key] = ButtonState{b.enabled, b.visible, false, b.picture,
                                    ButtonToolTipAtLoad(b.key).value_or(b.tooltip)};
    }
    // The table has no enabled column, so each entry starts enabled, under a key such as
    // "SCHENK_MODE/CONT".
    for (const ButtonMenuDef& e : MainButtonMenuTable()) buttonMenus_[e.buttonKey + "/" + e.key] = true;
    // Value-initialisation alone would leave the panels invisible; this makes them visible and
    // gives them bevel 1.
    for (auto& p : panels_) p = PanelState{"", "", true};
  }

  // Readers throw just as writers do. The index is part of the key, so asking for "m_Messen" with
  // index 1 fails although index 0 exists.
  bool MenuEnabled(std::string_view name, int index) const override { return Menu(name, index).enabled; }
  void SetMenuEnabled(std::string_view name, bool enabled, int index) override {
    Menu(name, index).enabled = enabled;
  }
  bool MenuVisible(std::string_view name, int index) const override { return Menu(name, index).visible; }
  void SetMenuVisible(std::string_view name, bool visible, int index) override {
    Menu(name, index).visible = visible;
  }
  std::string MenuCaption(std::string_view name, int index) const override { return Menu(name, index).caption; }
  void SetMenuCaption(std::string_view name, const std::string& caption, int index) override {
    Menu(name, index).caption = caption;
  }
  bool MenuChecked(std::string_view name, int index) const override { return Menu(name, index).checked; }
  void SetMenuChecked(std::string_view name, bool checked, int index) override { Menu(name, index).checked = checked; }
  std::string MenuTag(std::string_view name, int index) const override { return Menu(name, index).tag; }
  void SetMenuTag(std::string_view name, const std::string& tag, int index) override {
    Menu(name, index).tag = tag;
  }

  bool ButtonEnabled(std::string_view key) const override { return Button(key).enabled; }
  void SetButtonEnabled(std::string_view key, bool enabled) override { Button(key).enabled = enabled; }
  bool ButtonVisible(std::string_view key) const override { return Button(key).visible; }
  void SetButtonVisible(std::string_view key, bool visible) override { Button(key).visible = visible; }
  bool ButtonPressed(std::string_view key) const override { return Button(key).pressed; }
  void SetButtonPressed(std::string_view key, bool pressed) override { Button(key).pressed = pressed; }
  int ButtonPicture(std::string_view key) const override { return Button(key).picture; }
  void SetButtonPicture(std::string_view key, int picture) override { Button(key).picture = picture; }
  std::string ButtonToolTip(std::string_view key) const override { return Button(key).tooltip; }
  void SetButtonToolTip(std::string_view key, const std::string& tip) override { Button(key).tooltip = tip; }
  bool ButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey) const override {
    return ButtonMenu(buttonKey, itemKey);
  }
  void SetButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey, bool enabled) override {
    ButtonMenu(buttonKey, itemKey) = enabled;
  }
  bool ToolbarEnabled() const override { return toolbarEnabled_; }
  void SetToolbarEnabled(bool enabled) override { toolbarEnabled_ = enabled; }

  std::string PanelText(int panel) const override { return Panel(panel).text; }
  void SetPanelText(int panel, const std::string& text) override { Panel(panel).text = text; }
  bool PanelVisible(int panel) const override { return Panel(panel).visible; }
  void SetPanelVisible(int panel, bool visible) override { Panel(panel).visible = visible; }
  std::string PanelToolTip(int panel) const override {
    const std::string& tip = Panel(panel).tooltip;
    // An empty override means none is set. The fallback is looked up at each call, unlike the
    // stored button tooltips, and Panel() has already rejected numbers out of range.
    return tip.empty() ? StatusPanelToolTip(panel) : tip;
  }
  void SetPanelToolTip(int panel, const std::string& tip) override { Panel(panel).tooltip = tip; }
  int PanelBevel(int panel) const override { return Panel(panel).bevel; }
  void SetPanelBevel(int panel, int bevel) override { Panel(panel).bevel = bevel; }

  std::string Title() const override { return title_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void ShowMainWindow() override {}
  void UnloadMainWindow() override {}

 private:
  struct MenuState {
    bool enabled;
    bool visible;
    std::string caption;
    std::string tag;
    bool checked = false;
  };
  struct ButtonState {
    bool enabled;
    bool visible;
    bool pressed;
    int picture;
    std::string tooltip;
  };
  struct PanelState {
    std::string text;
    std::string tooltip;
    bool visible;
    int bevel = 1;
  };

  // The "#" keeps name and index apart: "mnudbmru" with index 2 becomes "mnudbmru#2", which cannot
  // run into a name that itself ends in a digit.
  static std::string MenuKey(std::string_view name, int index) {
    return std::string(name) + "#" + std::to_string(index);
  }
  // The state lives in mutable maps so that the const readers and the writers share one lookup.
  MenuState& Menu(std::string_view name, int index) const {
    // Uses find and not operator[], which would quietly add an entry for an unknown name.
    const auto it = menus_.find(MenuKey(name, index));
    if (it == menus_.end()) NotFound(name);
    return it->second;
  }
  ButtonState& Button(std::string_view key) const {
    const auto it = buttons_.find(std::string(key));
    if (it == buttons_.end()) NotFound(key);
    return it->second;
  }
  // The returned reference lets the setter assign straight into the map. On a miss the error names
  // only the item, not its button.
  bool& ButtonMenu(std::string_view buttonKey, std::string_view itemKey) const {
    const auto it = buttonMenus_.find(std::string(buttonKey) + "/" + std::string(itemKey));
    if (it == buttonMenus_.end()) NotFound(itemKey);
    return it->second;
  }
  PanelState& Panel(int panel) const {
    // Panels count from 1 and the array from 0: panel 7 is slot 6, while 0 and 8 throw. The
    // temporary string lives until NotFound has copied it into the message.
    if (panel < 1 || panel > kStatusPanelCount) NotFound("panel " + std::to_string(panel));
    return panels_[static_cast<size_t>(panel - 1)];
  }

  mutable std::map<std::string, MenuState> menus_;
  mutable std::map<std::string, ButtonState> buttons_;
  mutable std::map<std::string, bool> buttonMenus_;
  mutable std::array<PanelState, kStatusPanelCount> panels_{};
  bool toolbarEnabled_ = true;
  std::string title_ = kMainDesignCaption;
};

// Returns the owning pointer itself, not the object, so that ResetHeadlessControls can replace the
// whole set. The first set is built at the first call.
std::unique_ptr<HeadlessControls>& Headless() {
  static std::unique_ptr<HeadlessControls> controls = std::make_unique<HeadlessControls>();
  return controls;
}

// Null means that no window is installed. The pointer does not own its target, which must stay
// alive until nullptr is installed.
MainControls*& Installed() {
  static MainControls* controls = nullptr;
  return controls;
}

std::function<void(const std::string&)>& CaptionHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

// The choice is made anew at each call. Don't keep the reference: installing a window redirects
// later calls, and a reset destroys the headless set it may point to.
MainControls& Controls() {
  if (MainControls* c = Installed()) return *c;
  return *Headless();
}

// Installing a window copies nothing from the headless set, so changes made there before do not
// carry over. Passing nullptr clears the pointer and then discards the old headless state.
void InstallMainControls(MainControls* controls) {
  Installed() = controls;
  if (controls == nullptr) ResetHeadlessControls();
}

// The new set is complete before the assignment destroys the old one, so an exception during
// construction leaves the old set in place.
void ResetHeadlessControls() { Headless() = std::make_unique<HeadlessControls>(); }

// These five keys must stay in the toolbar table, or the headless lookup throws. In the design
// state Start answers true and the other four answer false.
bool StartEnabled() { return Controls().ButtonEnabled("Start"); }
bool ReturnEnabled() { return Controls().ButtonEnabled("Return"); }
bool SaveDataEnabled() { return Controls().ButtonEnabled("SaveData"); }
bool StopEnabled() { return Controls().ButtonEnabled("Stop"); }
bool AveragePressed() { return Controls().ButtonPressed("Average"); }

void UpdateMainCaption(const std::string& text) {
  // Calling an empty std::function would throw, so the test is what turns a missing handler into a
  // no-op.
  if (const auto& handler = CaptionHandler()) handler(text);
}

// Replaces the earlier handler, as only one is kept; an empty function switches the caption update
// off again.
void SetMainCaptionHandler(std::function<void(const std::string&)> handler) {
  CaptionHandler() = std::move(handler);
}

}  // namespace ignova
