// The display windows as MDI child windows of the main window, and the host that creates them.
//
// Each display window is a QMdiSubWindow named after its class ("frmScopeCommon", "frmTabelle",
// "frmBarCommon"). Geometry crosses between the windows and the records in twips, 15 twips to a pixel
// (kTwipsPerPixel). A diagram window holds the graph "CWGraph1" and the toolbar "Toolbar1".
//
// Painting is coalesced: a change of a window's graph only marks the window; a shared paint timer redraws
// the marked windows at most once per paint tick (40 ms, the measurement tick), never while a display
// refresh is running, so the engine never waits for a window.
#pragma once

#include "display/display_window.h"
#include "display/window_host.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>


namespace ignova {

inline constexpr int kPaintIntervalMs = 40;

// Creates the host of the display windows in `area` (the main window's MDI area) and installs it as
// Host(). A second call with another area replaces the host; windows of the old one are unloaded.
void InstallDisplayWindows(QMdiArea* area);
// Unloads every display window (without storing) and puts the headless host back.
void ReleaseDisplayWindows();

// Redraws every window whose graph changed, at once (tests and screenshots; the timer does it otherwise).
void FlushDisplayPaint();
// How many times display windows were repainted since start (tests of the coalescing).
int64_t DisplayPaintCount();

class QtWindowHost;

// Something the paint timer redraws.
class Paintable {
 public:
  virtual ~Paintable() = default;
  // True when the window painted.
  virtual bool Paint() = 0;
};

class PaintScheduler : public QObject {
  Q_OBJECT
 public:
  PaintScheduler();
  void MarkDirty(Paintable* window);
  void Remove(Paintable* window);
  void Flush();
  int64_t PaintCount() const { return paints_; }

 private:
  void OnTimer();
  QTimer timer_;
  QElapsedTimer sinceLastPaint_;
  std::vector<Paintable*> dirty_;
  int64_t paints_ = 0;
};

class QtWindowHost : public WindowHost {
 public:
  explicit QtWindowHost(QMdiArea* area);
  ~QtWindowHost() override;

  DisplayWindow* Create(WindowKind kind) override;
  const std::vector<DisplayWindow*>& LoadedWindows() const override { return loaded_; }
  // The MDI area's visible client size; 0 while the area is not shown (its size is not final then).
  double ClientWidthTwips() const override;
  double ClientHeightTwips() const override;
  std::string ActiveChildTag() const override;

  QMdiArea* Area() const { return area_; }
  PaintScheduler& Painter() { return painter_; }
  // Takes a window out of the loaded windows (unloading, or destruction by its parent).
  void Forget(DisplayWindow* window);

 private:
  QPointer<QMdiArea> area_;
  std::vector<DisplayWindow*> loaded_;
  PaintScheduler painter_;
};

// The installed host of display windows; nullptr while none is installed.
QtWindowHost* DisplayWindowHost();

}  // namespace ignova
