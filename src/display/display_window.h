// The display windows as logic sees them: the window protocol that every display window answers, and the
// behaviour of the diagram window (frmScopeCommon) that does not depend on a widget.
//
// A window is tied to its layout record by its Tag (the record index as decimal text). The frame (caption,
// geometry in twips, window state, visibility, unloading) is supplied by the window host: the MDI windows
// of display/ui, or the headless windows of window_host.h in tests and before a main window exists.
#pragma once

#include "display/graph_model.h"
#include "display/zoom_history.h"
#include "params/layout_records.h"
#include "params/variant.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ignova {

enum class WindowKind { Diagram, Table, BarChart };

// The class names the system gives the three window kinds.
inline constexpr const char* kDiagramClassName = "frmScopeCommon";
inline constexpr const char* kTableClassName = "frmTabelle";
inline constexpr const char* kBarChartClassName = "frmBarCommon";

// Window states as the layout records keep them.
inline constexpr int kStateNormal = 0;
inline constexpr int kStateMinimized = 1;
inline constexpr int kStateMaximized = 2;

// Position and size in twips, the position relative to the main window's client area.
struct TwipsRect {
  double top = 0;
  double left = 0;
  double width = 0;
  double height = 0;
  bool operator==(const TwipsRect&) const = default;
};

class DisplayWindow {
 public:
  virtual ~DisplayWindow() = default;

  virtual WindowKind Kind() const = 0;
  const char* ClassName() const;

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // The record index the Tag names; nothing when the Tag is empty or not a whole decimal number.
  std::optional<int32_t> TagIndex() const;

  // The frame.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual TwipsRect Geometry() const = 0;
  virtual void SetGeometry(const TwipsRect& rect) = 0;
  virtual int WindowState() const = 0;
  virtual void SetWindowState(int state) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // Closes the window without asking; the host forgets it at once (FindLayout no longer finds it) and
  // destroys it once no code of it runs any more.
  virtual void Unload() = 0;

  // The display-window protocol, answered by every kind.
  virtual void UnloadAndSave();
  virtual void Saveonly();
  virtual void FormShow();
  virtual void FormHide();
  virtual void StartMeasure() {}
  virtual void StopMeasure() {}

  // The graph of diagram and bar-chart windows; nullptr for tables.
  virtual GraphModel* Graph() { return nullptr; }
  // Shows or hides the content while a refill runs (the graph, or a table's row panel).
  virtual void SetContentVisible(bool visible);

  // Table windows: the row tags (the rows' names) and the write of one value.
  virtual std::vector<std::string> RowTags() const { return {}; }
  virtual void ShowValue(int row, const std::string& format, const Variant& value, int32_t cycle,
                         int32_t mode) {}

 private:
  std::string tag_;
};

// The diagram window frmScopeCommon, types 1 to 5.
class DiagramWindow : public DisplayWindow {
 public:
  DiagramWindow();

  WindowKind Kind() const override { return WindowKind::Diagram; }
  GraphModel* Graph() override { return &graph_; }
  GraphModel& Model() { return graph_; }

  void StartMeasure() override;
  void StopMeasure() override;

  // Chooses the tick spacing of an X axis for a span (an empty name means "XAchse").
  void SetXAxis(const std::string& axisName, double span);

  // The buttons of the window's toolbar by key ("KEY1" .. "KEY7"): enabled and pressed state; the commands
  // are in diagram_toolbar.h.
  bool ButtonEnabled(const std::string& key) const;
  void SetButtonEnabled(const std::string& key, bool enabled);
  bool ButtonPressed(const std::string& key) const;
  void SetButtonPressed(const std::string& key, bool pressed);
  // The picture of the grid button "KEY2" for the grid state of the X axis: 15 major and minor grid,
  // 16 major only, 17 none.
  int GridButtonPicture() const;
  // The picture of the zoom-type button "KEY5": 11 both axes, 12 X only, 13 Y only.
  int ZoomTypePicture() const { return zoomTypePicture_; }
  void SetZoomTypePicture(int picture);
  // 0 the default pointer, 99 the window's own pointer (zoom mode).
  int MousePointer() const { return mousePointer_; }
  void SetMousePointer(int pointer);

  // The zoom history (zoom_history.h).
  ZoomHistory& Zoom() { return zoom_; }
  bool HasZoomHistory() const { return zoom_.depth > 0; }
  void ResetZoom();

  // Puts the graph's picture on the clipboard; only a window on screen has one.
  virtual void CopyImage() {}

  // The window's layout record, or nullptr when the Tag names none.
  DisplayLayout* Record();

 protected:
  // Runs after every change of a button, the zoom-type picture or the pointer (the window redraws its
  // toolbar).
  virtual void ToolbarChanged() {}

 private:
  struct ButtonState {
    bool enabled = true;
    bool pressed = false;
  };
  GraphModel graph_;
  std::map<std::string, ButtonState> buttons_;
  int zoomTypePicture_ = 11;
  int mousePointer_ = 0;
  ZoomHistory zoom_;
};

// The bar-chart window; the table window is in table_window.h.
class BarChartWindow : public DisplayWindow {
 public:
  WindowKind Kind() const override { return WindowKind::BarChart; }
  GraphModel* Graph() override { return &graph_; }
  // The bar chart has no questions to ask on closing: it stores its geometry and goes.
  void UnloadAndSave() override;

 private:
  GraphModel graph_;
};

// The X-axis tick intervals (major, minor) of a crank-angle diagram for a span: an eighth of the span,
// rounded half to even, chooses the row. Nothing where the spacing stays automatic (below 1).
struct TickSpacing {
  double major = 0;
  double minor = 0;
};
std::optional<TickSpacing> CrankAngleTickSpacing(double span);

}  // namespace ignova
