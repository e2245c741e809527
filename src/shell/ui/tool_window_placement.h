// Where the message and performance windows appear: inside the main window's work area (the area of
// the display windows), never over its menu bar, toolbar or status bar, and above the main window.
#pragma once

class QWidget;

namespace ignova {

// The window flags of such a tool window: a window of its own that stays above its parent.
int ToolWindowFlags();

// Moves `tool` into the work area of the main window it belongs to, shrunk to fit when it is larger;
// `offset` staggers two tool windows. Nothing happens without an installed main window.
void PlaceInWorkArea(QWidget* tool, int offset);

}  // namespace ignova
