// The main window's menus, toolbar, status panels and title as program state that logic reads and
// writes without a widget.
//
// Several parts of the program keep no flags of their own and read the toolbar instead: "Start" disabled
// means a run is active or a data file is analysed, "Return" enabled means analysis of a loaded data file,
// "SaveData" enabled means measured or loaded data are present, "Average" pressed means the displays show
// the block average. The window installs itself as the implementation; until it does (and in logic
// tests) a headless set of controls stands in, built from the same design tables, so those answers are
// always those of a window in the same state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ignova {

// Raised for a menu control name, toolbar key or panel that the window does not have.
constexpr int32_t kElementNotFound = 35601;

class MainControls {
 public:
  virtual ~MainControls() = default;

  // Menu entries and menus by control name; `index` selects the entry of a control array (m_Diagramm,
  // mnudbmru, mnudbmruData) and is 0 otherwise.
  virtual bool MenuEnabled(std::string_view name, int index = 0) const = 0;
  virtual void SetMenuEnabled(std::string_view name, bool enabled, int index = 0) = 0;
  virtual bool MenuVisible(std::string_view name, int index = 0) const = 0;
  virtual void SetMenuVisible(std::string_view name, bool visible, int index = 0) = 0;
  virtual std::string MenuCaption(std::string_view name, int index = 0) const = 0;
  virtual void SetMenuCaption(std::string_view name, const std::string& caption, int index = 0) = 0;
  // The check mark of an entry (the test-bed coupling entry shows whether the host link is open).
  virtual bool MenuChecked(std::string_view name, int index = 0) const = 0;
  virtual void SetMenuChecked(std::string_view name, bool checked, int index = 0) = 0;
  // The tag of an entry: the full path behind a recent-file entry.
  virtual std::string MenuTag(std::string_view name, int index = 0) const = 0;
  virtual void SetMenuTag(std::string_view name, const std::string& tag, int index = 0) = 0;

  // Toolbar buttons by key, compared exactly ("Zurück").
  virtual bool ButtonEnabled(std::string_view key) const = 0;
  virtual void SetButtonEnabled(std::string_view key, bool enabled) = 0;
  virtual bool ButtonVisible(std::string_view key) const = 0;
  virtual void SetButtonVisible(std::string_view key, bool visible) = 0;
  // The value of a check button (Average): true = pressed.
  virtual bool ButtonPressed(std::string_view key) const = 0;
  virtual void SetButtonPressed(std::string_view key, bool pressed) = 0;
  virtual int ButtonPicture(std::string_view key) const = 0;
  virtual void SetButtonPicture(std::string_view key, int picture) = 0;
  virtual std::string ButtonToolTip(std::string_view key) const = 0;
  virtual void SetButtonToolTip(std::string_view key, const std::string& tip) = 0;
  // Entries of a button's drop-down menu (SCHENK_MODE: "CONT", "SINGLE").
  virtual bool ButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey) const = 0;
  virtual void SetButtonMenuEnabled(std::string_view buttonKey, std::string_view itemKey, bool enabled) = 0;
  // The toolbar as a whole (the TDC detection disables it while its dialog is open).
  virtual bool ToolbarEnabled() const = 0;
  virtual void SetToolbarEnabled(bool enabled) = 0;

  // Status panels 1 to 7, left to right.
  virtual std::string PanelText(int panel) const = 0;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual bool PanelVisible(int panel) const = 0;
  virtual void SetPanelVisible(int panel, bool visible) = 0;
  // A tooltip set here replaces the panel's tooltip from load time (the clock module's summary on the
  // sensor panel); an empty text gives the load-time tooltip back.
  virtual std::string PanelToolTip(int panel) const = 0;
  virtual void SetPanelToolTip(int panel, const std::string& tip) = 0;
  // The bevel of a panel: 1 inset (as designed), 2 raised. The host link flips panel 3's at every
  // telegram, so the host's activity shows as a blinking panel.
  virtual int PanelBevel(int panel) const = 0;
  virtual void SetPanelBevel(int panel, int bevel) = 0;

  virtual std::string Title() const = 0;
  virtual void SetTitle(const std::string& title) = 0;

  // Start-up shows the window maximised at its end; program close unloads it as its last step (without
  // asking the close procedure again). Without a window both do nothing.
  virtual void ShowMainWindow() = 0;
  virtual void UnloadMainWindow() = 0;
};

// The installed controls; the headless ones until a window installs itself.
MainControls& Controls();
// The window installs itself (not owned) and passes nullptr when it goes; that brings back fresh
// headless controls in their design state.
void InstallMainControls(MainControls* controls);
// Fresh headless controls in their design state (tests).
void ResetHeadlessControls();

// The toolbar answers other parts read.
bool StartEnabled();     // false: a run is active or a loaded data file is analysed
bool ReturnEnabled();    // true: a loaded data file is analysed (analysis mode)
bool SaveDataEnabled();  // true: measured or loaded data are present
bool StopEnabled();      // true: a run is active
bool AveragePressed();   // true: the displays show the block average

// The main caption: composes the title and the recent-file lists. The caption routine installs itself
// with SetMainCaptionHandler; until then the call does nothing.
void UpdateMainCaption(const std::string& text);
void SetMainCaptionHandler(std::function<void(const std::string&)> handler);

}  // namespace ignova
