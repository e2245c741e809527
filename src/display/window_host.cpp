/*
 * Supplies the window host that the rest of the display code reaches through Host(): an installed
 * one if present, otherwise a built-in host whose windows exist only in memory. That host tracks
 * its windows in two lists, one owning the objects and one naming those still loaded. Unloading
 * removes a window from the second list only, and CollectUnloaded later destroys it.
 */
#include "display/window_host.h"

#include <algorithm>

namespace ignova {

namespace {

// Adds plain stored values for caption, geometry, state and visibility to a window's logic class,
// so that the logic runs without a screen. New windows start hidden and in the normal state.
template <typename Logic>
class HeadlessWindow final : public Logic {
 public:
  explicit HeadlessWindow(HeadlessWindowHost& host) : host_(host) {}
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  TwipsRect Geometry() const override { return geometry_; }
  void SetGeometry(const TwipsRect& rect) override { geometry_ = rect; }
  int WindowState() const override { return state_; }
  void SetWindowState(int state) override { state_ = state; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  // The object must outlive this call, which may come from one of its own methods, so it is only
  // taken off the loaded list.
  void Unload() override { host_.Forget(this); }

 private:
  HeadlessWindowHost& host_;
  std::string caption_;
  TwipsRect geometry_;
  int state_ = kStateNormal;
  bool visible_ = false;
};

// Returns a reference to the static pointer, so that InstallWindowHost can assign through it.
WindowHost*& InstalledHost() {
  static WindowHost* host = nullptr;
  return host;
}

std::unique_ptr<HeadlessWindowHost>& HeadlessInstance() {
  static std::unique_ptr<HeadlessWindowHost> host = std::make_unique<HeadlessWindowHost>();
  return host;
}

}  // namespace

HeadlessWindowHost::HeadlessWindowHost() = default;
HeadlessWindowHost::~HeadlessWindowHost() = default;

DisplayWindow* HeadlessWindowHost::Create(WindowKind kind) {
  std::unique_ptr<DisplayWindow> window;
  switch (kind) {
    case WindowKind::Diagram: window = std::make_unique<HeadlessWindow<DiagramWindow>>(*this); break;
    case WindowKind::Table: window = std::make_unique<HeadlessWindow<TableWindow>>(*this); break;
    case WindowKind::BarChart: window = std::make_unique<HeadlessWindow<BarChartWindow>>(*this); break;
  }
  DisplayWindow* raw = window.get();
  owned_.push_back(std::move(window));
  loaded_.push_back(raw);
  return raw;
}

void HeadlessWindowHost::SetClientSizeTwips(double width, double height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

void HeadlessWindowHost::Forget(DisplayWindow* window) {
  loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), window), loaded_.end());
}

// Destroys every owned window that is no longer loaded; pointers to those windows are invalid
// afterwards.
void HeadlessWindowHost::CollectUnloaded() {
  std::erase_if(owned_, [this](const std::unique_ptr<DisplayWindow>& w) {
    return std::find(loaded_.begin(), loaded_.end(), w.get()) == loaded_.end();
  });
}

WindowHost& Host() {
  if (InstalledHost() != nullptr) return *InstalledHost();
  return *HeadlessInstance();
}

// A null host returns to the built-in one and replaces it with a fresh instance, which destroys
// all its earlier windows. A host passed in is not owned here and must live as long as it is
// installed.
void InstallWindowHost(WindowHost* host) {
  if (host == nullptr) HeadlessInstance() = std::make_unique<HeadlessWindowHost>();
  InstalledHost() = host;
}

HeadlessWindowHost& DefaultHeadlessHost() { return *HeadlessInstance(); }

void ResetHeadlessHost() { InstallWindowHost(nullptr); }

}  // namespace ignova
