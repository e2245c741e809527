/*
 * Turns a toolbar click into changes to one diagram window's graph model, buttons and pointer.
 * ClickDiagramButton normalises the key, drops clicks on disabled buttons, toggles the check
 * buttons and then dispatches, so the helpers read the pressed state as it is after the click.
 * Track mode, pointer and button states are stored separately, so a helper that changes the mode
 * has to keep them in step.
 */
#include "display/diagram_toolbar.h"

#include "display/display_hooks.h"
#include "display/display_window.h"
#include "display/graph_settings.h"
#include "display/display_properties.h"
#include "display/zoom_history.h"
#include "shell/call_stack.h"

#include <algorithm>
#include <cctype>

namespace ignova {

namespace {

void OpenProperties(DiagramWindow& window) {
  RequestDisplayProperties(window, kDisplayPropertyScope, kSettingsDiagram);
}

// The grid cycles from none to major only, to major and minor, and back to none. Axis 0 alone
// decides the next step and the other visible axes copy it, so they agree again even if they
// differed before.
void StepGrid(DiagramWindow& window) {
  GraphModel& graph = window.Model();
  const GraphAxis& x = graph.Axes().front();
  bool major = true;
  bool minor = false;
  if (x.majorGrid && x.minorGrid) {
    major = false;
  } else if (x.majorGrid) {
    minor = true;
  }
  GraphAxis& first = graph.EditAxis(0);
  first.majorGrid = major;
  first.minorGrid = minor;
  if (DisplayLayout* record = window.Record()) {
    record->MajorGrid = major ? 1 : 0;
    record->MinorGrid = minor ? 1 : 0;
  }
  // Hidden axes keep their grid.
  for (int i = 1; i < static_cast<int>(graph.Axes().size()); ++i) {
    if (!graph.Axes()[i].visible) continue;
    GraphAxis& axis = graph.EditAxis(i);
    axis.majorGrid = major;
    axis.minorGrid = minor;
  }
  window.SetButtonPressed("KEY2", false);  // a push button; the picture follows the grid
}

void EnterCursorMode(DiagramWindow& window) {
  window.Model().SetTrackMode(kTrackCursors);
  window.SetMousePointer(kPointerDefault);
}

void SwitchZoomMode(DiagramWindow& window) {
  // The toggle has already happened, so a released button means the user has just left zoom mode.
  if (!window.ButtonPressed("KEY3")) {
    EnterCursorMode(window);
    window.SetButtonEnabled("KEY5", false);
    return;
  }
  window.Model().SetTrackMode(ZoomTrackMode(window.ZoomTypePicture()));
  window.SetMousePointer(kPointerZoom);
  window.SetButtonEnabled("KEY5", true);
  if (window.ButtonPressed("KEY6")) window.SetButtonPressed("KEY6", false);
}

// The picture holds the current type: 11 leads to mode 7 and picture 12, 12 to mode 8 and picture
// 13, and 13 back to mode 6 and picture 11.
void StepZoomType(DiagramWindow& window) {
  int16_t mode = 6;
  int picture = kPictureZoomBoth;
  if (window.ZoomTypePicture() == kPictureZoomBoth) {
    mode = 7;
    picture = kPictureZoomX;
  } else if (window.ZoomTypePicture() == kPictureZoomX) {
    mode = 8;
    picture = kPictureZoomY;
  }
  window.Model().SetTrackMode(mode);
  window.SetZoomTypePicture(picture);
}

void SwitchCursorMode(DiagramWindow& window) {
  EnterCursorMode(window);
  if (window.ButtonPressed("KEY3")) {
    window.SetButtonPressed("KEY3", false);
    window.SetButtonEnabled("KEY5", false);
  }
}

}  // namespace

int16_t ZoomTrackMode(int picture) {
  if (picture == kPictureZoomBoth) return 6;
  if (picture == kPictureZoomX) return 7;
  return 8;
}

void ClickDiagramButton(DiagramWindow& window, const std::string& key) {
  std::string k = key;
  std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Must come before the toggle, so that a disabled check button keeps its state. An unknown key
  // reads as disabled and also ends here.
  if (!window.ButtonEnabled(k)) return;
  if (k == "KEY3" || k == "KEY6") window.SetButtonPressed(k, !window.ButtonPressed(k));
  if (k == "KEY1") {
    OpenProperties(window);
  } else if (k == "KEY2") {
    StepGrid(window);
  } else if (k == "KEY3") {
    SwitchZoomMode(window);
  } else if (k == "KEY4") {
    PopZoomState(window);
  } else if (k == "KEY5") {
    StepZoomType(window);
  } else if (k == "KEY6") {
    SwitchCursorMode(window);
  } else if (k == "KEY7") {
    window.CopyImage();
  }
}

}  // namespace ignova
