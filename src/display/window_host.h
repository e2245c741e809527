// Where display windows live: the host creates them, keeps the collection of loaded windows in load order,
// unloads them, and knows the size of the main window's client area.
//
// display/ui installs the host of the main window's MDI area; until then (and in logic tests) a headless
// host keeps windows in memory only, so the registry, the build and the refresh run without a display.
#pragma once

#include "display/display_window.h"
#include "display/table_window.h"

#include <memory>
#include <string>
#include <vector>

namespace ignova {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Loads a new window of that kind, hidden, and appends it to the loaded windows.
  virtual DisplayWindow* Create(WindowKind kind) = 0;
  // The loaded display windows in the order they were loaded.
  virtual const std::vector<DisplayWindow*>& LoadedWindows() const = 0;
  // The inner size of the main window (its client area), twips; 0 when there is none.
  virtual double ClientWidthTwips() const = 0;
  virtual double ClientHeightTwips() const = 0;
  // The Tag of the main window's active child window; empty when there is none or it has no Tag.
  virtual std::string ActiveChildTag() const { return {}; }
};

// The installed host; the headless one until another is installed.
WindowHost& Host();
// Installs a host (not owned); nullptr brings back a fresh headless host. Windows of the previous host
// are not touched.
void InstallWindowHost(WindowHost* host);

// Windows kept in memory: frame properties are plain values, Unload takes the window out of the loaded
// windows at once and destroys it when the host is reset or destroyed.
class HeadlessWindowHost : public WindowHost {
 public:
  HeadlessWindowHost();
  ~HeadlessWindowHost() override;
  DisplayWindow* Create(WindowKind kind) override;
  const std::vector<DisplayWindow*>& LoadedWindows() const override { return loaded_; }
  double ClientWidthTwips() const override { return clientWidth_; }
  double ClientHeightTwips() const override { return clientHeight_; }
  std::string ActiveChildTag() const override { return activeTag_; }

  void SetClientSizeTwips(double width, double height);
  void SetActiveChildTag(std::string tag) { activeTag_ = std::move(tag); }
  // Windows created so far, unloaded ones included (tests look at what an unloaded window stored).
  int CreatedCount() const { return static_cast<int>(owned_.size()); }
  // Destroys the unloaded windows.
  void CollectUnloaded();
  void Forget(DisplayWindow* window);

 private:
  std::vector<std::unique_ptr<DisplayWindow>> owned_;
  std::vector<DisplayWindow*> loaded_;
  double clientWidth_ = 0;
  double clientHeight_ = 0;
  std::string activeTag_;
};

// The headless host that Host() falls back to (tests set its client size and read its windows).
HeadlessWindowHost& DefaultHeadlessHost();
// Throws away the default headless host and its windows and makes it the installed host again.
void ResetHeadlessHost();

}  // namespace ignova
