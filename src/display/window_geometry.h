// Window geometry between the windows and the stored set-up: storing a display window's position, size and
// state into its layout record, rescaling all layouts to another main-window size, remembering the main
// window's inner size, and the position store of tool windows.
//
// Everything stored is in twips. On this platform one pixel is 15 twips (1440 twips per inch at 96 dots
// per inch); the windows convert with kTwipsPerPixel and nothing else.
#pragma once

#include "display/display_window.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace ignova {

inline constexpr double kTwipsPerPixel = 15.0;
inline int TwipsToPixels(double twips) { return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5)); }
inline double PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Stores the window's state into the record its Tag names and, unless the window is minimised or
// maximised, its top, left, width and height (nearest whole twip, halves to even). A Tag that names no
// record, or a value beyond 16 bits, stores nothing for that value; nothing is reported.
void StoreLayoutGeometry(DisplayWindow& window);

// Rescales every layout's geometry and the acquisition window's placement from the main-window size stored
// with the set-up to the current one. Does nothing when a stored size is 100 twips or less, while the
// current set-up is being reloaded, or while there is no main window. All values are computed before any
// is written: a value that does not fit 16 bits raises Error 6 (overflow) to the caller's guarded step
// and leaves every geometry as it was.
void ScaleLayoutsToWindow();

// Copies the main window's current inner size into MainWindowWidth and MainWindowHeight.
void StoreMainWindowSize();

// Where the diagram's graph and toolbar go inside a window of the given inner size (twips). The graph
// reaches 135 twips under the toolbar; a window narrower than that keeps a graph of width 0.
struct DiagramContentLayout {
  double graphLeft = 0;
  double graphTop = 0;
  double graphWidth = 0;
  double graphHeight = 0;
  double toolbarLeft = 0;
  double toolbarTop = 0;
};
DiagramContentLayout LayoutDiagramContent(double innerWidth, double innerHeight, double toolbarWidth);

// The window-position store of tool windows: an INI file "IgnovaWindows.ini" in the program folder, one
// section per window name, keys "Top", "Left", "Width", "Height" in twips.
std::filesystem::path WindowPositionStore();
// Reads each value, with the window's current one as the default, and returns the result. A stored text
// that is no number raises Error 13 (type mismatch) to the caller.
TwipsRect RestoreFormPosition(const std::string& windowName, const TwipsRect& current);
void SaveFormPosition(const std::string& windowName, const TwipsRect& current);

}  // namespace ignova
