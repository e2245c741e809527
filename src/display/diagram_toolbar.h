// The commands of the diagram window's toolbar "Toolbar1": display properties ("KEY1"), grid ("KEY2"),
// zoom mode ("KEY3"), zoom out ("KEY4"), zoom type ("KEY5"), cursor mode ("KEY6") and copying the picture
// ("KEY7").
//
// Zoom mode is the pressed state of "KEY3" (track mode 6, 7 or 8 by the zoom type, pointer 99), cursor
// mode that of "KEY6" (track mode 2, default pointer); the two exclude each other.
#pragma once

#include <string>

namespace ignova {

class DiagramWindow;

// Pictures of the grid and zoom-type buttons.
inline constexpr int kPictureZoomBoth = 11;
inline constexpr int kPictureZoomX = 12;
inline constexpr int kPictureZoomY = 13;
inline constexpr int kPictureGridFine = 15;
inline constexpr int kPictureGridCoarse = 16;
inline constexpr int kPictureGridNone = 17;

inline constexpr int kPointerDefault = 0;
inline constexpr int kPointerZoom = 99;

inline constexpr int16_t kTrackCursors = 2;

// A click of the user on the button with that key (any case). A disabled button does nothing; the check
// buttons "KEY3" and "KEY6" toggle their pressed state first, as the toolbar does before it reports.
void ClickDiagramButton(DiagramWindow& window, const std::string& key);

// The track mode a zoom-type picture stands for: 11 both axes (6), 12 X only (7), any other Y only (8).
int16_t ZoomTrackMode(int picture);

}  // namespace ignova
