// The cursor read-out window frmCursorInfo: a small top-most tool window that lists the X position of a
// graph's cursor and every curve's value there, each row in the curve's colour.
//
// Its rows are labels made at run time and found again by name (case-insensitive), so every refresh
// overwrites the same labels. The window on screen comes from display/ui (InstallCursorInfoFactory); until
// one is installed, and in tests, a headless window keeps the labels in memory.
#pragma once

#include "display/display_window.h"
#include "params/variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ignova {

class GraphModel;

inline constexpr const char* kCursorInfoName = "frmCursorInfo";

// Layout of the rows, twips.
inline constexpr double kCursorRowHeight = 300;
inline constexpr double kCursorColumnWidth = 1300;
inline constexpr double kCursorNameLeft = 50;
inline constexpr double kCursorValueLeft = 1360;
inline constexpr double kCursorInfoMostHeight = 8000;

struct CursorLabel {
  std::string name;
  std::string caption;
  int32_t foreColor = 0xFFFFFF;
  double top = 0;
  double left = 0;
  double height = 0;
  double width = 0;
  bool visible = false;
};

class CursorInfoWindow {
 public:
  virtual ~CursorInfoWindow() = default;

  // The frame.
  virtual bool Visible() const = 0;
  // Shows the window, not modal.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual TwipsRect Geometry() const = 0;
  virtual void SetGeometry(const TwipsRect& rect) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // A tool window that stays above the main window.
  virtual void SetTopMost() = 0;
  // To the front of the z-order.
  virtual void BringToFront() = 0;
  // Destroys the window once no code of it runs any more.
  virtual void Dispose() = 0;

  // Finds the control of that name or makes it (labels only), places it, makes it visible and sets the
  // property ("Caption" or "ForeColor") to the value. A step that fails is skipped.
  void ControlProperty(const std::string& property, const Variant& value, const std::string& kind,
                       const std::string& name, double height, double width, double top, double left);
  bool ControlExists(const std::string& name) const;
  // The label of that name (case-insensitive); nullptr when there is none.
  const CursorLabel* Label(const std::string& name) const;
  const std::vector<CursorLabel>& Labels() const { return labels_; }
  // Takes away every label whose name (case-insensitive) is not among `kept`: the rows of a graph shown
  // before.
  void RemoveLabelsExcept(const std::vector<std::string>& kept);

 protected:
  // Runs after a label changed (the window on screen updates its control).
  virtual void LabelChanged(const CursorLabel& label) {}
  // Runs before a label goes (the window on screen drops its control).
  virtual void LabelRemoved(const CursorLabel& label) {}

 private:
  std::vector<CursorLabel> labels_;
};

// The read-out before a window on screen exists, and in tests: the frame is plain values.
class HeadlessCursorInfo : public CursorInfoWindow {
 public:
  bool Visible() const override { return visible_; }
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  TwipsRect Geometry() const override { return geometry_; }
  void SetGeometry(const TwipsRect& rect) override { geometry_ = rect; }
  void SetCaption(const std::string&) override {}
  void SetTopMost() override {}
  void BringToFront() override {}
  void Dispose() override { delete this; }

 private:
  bool visible_ = false;
  TwipsRect geometry_{0, 0, 2850, 1600};
};

// The read-out window while it is loaded; nullptr otherwise.
CursorInfoWindow* LoadedCursorInfo();
// Loads the window (hidden) with its caption and its stored position; the loaded one when there is one.
CursorInfoWindow& LoadCursorInfo();
bool CursorInfoVisible();

// frmCursorInfo_init: rows for the graph's curves (the rows of any other graph go), the height for their
// number, top-most and shown.
void CursorInfoInit(GraphModel& graph);
// frmCursorInfo_Refresh: cursor `cursor` (1-based) snaps to its point and the rows take the X position
// and each curve's value there. Loads the window when needed, without showing it.
void CursorInfoRefresh(GraphModel& graph, int32_t cursor);
// frmCursorInfo_topmost.
void CursorInfoTopmost();
// Key release on the read-out: arrows move the cursor, F11/F12 step cycles (shift 1 Shift, 2 Ctrl).
void CursorInfoKeyUp(int16_t keyCode, int16_t shift);
// Closing the read-out: every diagram loses its cursors and its pressed cursor button, the position is
// stored and the window goes. Nothing when it is not loaded.
void UnloadCursorInfo();
// Hides or shows the loaded read-out (a recalculation hides it while it works).
void SetCursorInfoVisible(bool visible);

// The height of the read-out for a number of curves, twips: room for the position row and the curves,
// at most 8000.
double CursorInfoHeight(int curves);

// The window on screen goes by itself (its parent went): the read-out counts as unloaded.
void ForgetCursorInfo(CursorInfoWindow* window);

// Makes the window that LoadCursorInfo loads; empty brings back the headless window.
void InstallCursorInfoFactory(std::function<CursorInfoWindow*()> factory);

}  // namespace ignova
