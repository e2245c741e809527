/*
 * Moves window positions and sizes between live windows, the layout records and an INI file, in
 * twips throughout. The records hold 16-bit whole numbers, so values bound for them pass through
 * one rounding step that raises an overflow error. Storing a single window skips a value that
 * fails, while rescaling all layouts is all or nothing. Scaling measures the current main window
 * against the size last saved by StoreMainWindowSize.
 */
#include "display/window_geometry.h"

#include "display/skip_failures.h"
#include "display/window_host.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/errors.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ignova {

namespace {

// The nearest whole number (halves to even) as a 16-bit value; Error 6 when it does not fit.
int16_t ToInt16Rounded(double v) {
  // Infinity and NaN are refused first, as neither has a whole number to compare with the limits.
  // Of finite values, 2.5 gives 2, while 32767.5 rounds to 32768 and overflows.
  if (!std::isfinite(v)) throw Error(err::kOverflow, "Overflow");
  const int64_t r = RoundHalfEven(v);
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) {
    throw Error(err::kOverflow, "Overflow");
  }
  return static_cast<int16_t>(r);
}

}  // namespace

void StoreLayoutGeometry(DisplayWindow& window) {
  const std::optional<int32_t> index = window.TagIndex();
  std::vector<DisplayLayout>& layouts = Layouts();
  if (!index || *index < 0 || *index >= static_cast<int32_t>(layouts.size())) return;
  DisplayLayout& record = layouts[*index];
  const int state = window.WindowState();
  // A maximised or minimised window does not have its normal place on the screen, so the record
  // keeps the last normal geometry and only the state below is updated.
  if (state != kStateMaximized && state != kStateMinimized) {
    const TwipsRect rect = window.Geometry();
    // Each value has its own guard, so a width that overflows does not keep the height from being
    // stored.
    SkipOnFailure([&] { record.Top = ToInt16Rounded(rect.top); });
    SkipOnFailure([&] { record.Left = ToInt16Rounded(rect.left); });
    SkipOnFailure([&] { record.Width = ToInt16Rounded(rect.width); });
    SkipOnFailure([&] { record.Height = ToInt16Rounded(rect.height); });
  }
  record.WindowState = Variant(static_cast<int16_t>(state));
}

// The stored main-window size is read but not updated here. A second call without
// StoreMainWindowSize in between would apply the same factors again to geometry already scaled.
void ScaleLayoutsToWindow() {
  const MessParameterRecord& mp = MessParameter();
  if (mp.MainWindowHeight <= 100 || mp.MainWindowWidth <= 100) return;
  if (Program().SuppressLayoutScaling) return;
  const double width = Host().ClientWidthTwips();
  const double height = Host().ClientHeightTwips();
  // Without a client area there is nothing to fit the windows into; scaling would shrink them to nothing.
  if (width <= 0 || height <= 0) return;
  // With a stored height of 10000 and a current one of 12000, y is 1.2 and a top of 1000 becomes
  // 1200. Heights and tops follow y, widths and lefts follow x.
  const double y = height / mp.MainWindowHeight;
  const double x = width / mp.MainWindowWidth;

  struct Scaled {
    int16_t height, width, top, left;
  };
  std::vector<DisplayLayout>& layouts = Layouts();
  std::vector<Scaled> scaled;
  scaled.reserve(layouts.size());
  for (const DisplayLayout& r : layouts) {
    scaled.push_back({ToInt16Rounded(r.Height * y), ToInt16Rounded(r.Width * x), ToInt16Rounded(r.Top * y),
                      ToInt16Rounded(r.Left * x)});
  }
  AcquisitionChannelsRecord& aq = AcquisitionChannels();
  const int16_t aqLeft = ToInt16Rounded(aq.AQWindowLeft * x);
  const int16_t aqTop = ToInt16Rounded(aq.AQWindowTop * y);
  const int16_t aqWidth = ToInt16Rounded(aq.AQWindowWidth * x);
  const int16_t aqHeight = ToInt16Rounded(aq.AQWindowHeight * y);

  // Nothing from here on can overflow; `scaled` holds one entry per layout in the same order, so
  // the index pairs them.
  for (size_t i = 0; i < layouts.size(); ++i) {
    layouts[i].Height = scaled[i].height;
    layouts[i].Width = scaled[i].width;
    layouts[i].Top = scaled[i].top;
    layouts[i].Left = scaled[i].left;
  }
  aq.AQWindowLeft = aqLeft;
  aq.AQWindowTop = aqTop;
  aq.AQWindowWidth = aqWidth;
  aq.AQWindowHeight = aqHeight;
}

void StoreMainWindowSize() {
  MessParameter().MainWindowHeight = Host().ClientHeightTwips();
  MessParameter().MainWindowWidth = Host().ClientWidthTwips();
}

// For an inner width of 6000 and a toolbar of 600, the toolbar starts at 5400 and the graph is
// 5535 wide, an overlap of 135. Graph sizes are held at 0 or more, but the toolbar's left edge
// turns negative when the window is narrower than the toolbar.
DiagramContentLayout LayoutDiagramContent(double innerWidth, double innerHeight, double toolbarWidth) {
  DiagramContentLayout l;
  l.graphHeight = std::max(0.0, innerHeight);
  l.graphWidth = std::max(0.0, innerWidth - toolbarWidth + 135.0);
  l.toolbarLeft = innerWidth - toolbarWidth;
  l.toolbarTop = 100.0;
  return l;
}

std::filesystem::path WindowPositionStore() { return Program().ProgramFolder / "IgnovaWindows.ini"; }

TwipsRect RestoreFormPosition(const std::string& windowName, const TwipsRect& current) {
  const std::filesystem::path store = WindowPositionStore();
  // The default is handed over as text and parsed like a stored value, so both take the same path.
  // An error leaves the caller's rectangle untouched, because the result is built in a copy.
  const auto read = [&](const char* key, double value) {
    const std::string text = ReadIni(store, windowName, key, TextArg(value));
    const std::optional<double> number = ParseVariantNumber(text);
    if (!number) throw Error(err::kTypeMismatch, "Type mismatch");
    return *number;
  };
  TwipsRect r = current;
  r.top = read("Top", current.top);
  r.left = read("Left", current.left);
  r.width = read("Width", current.width);
  r.height = read("Height", current.height);
  return r;
}

void SaveFormPosition(const std::string& windowName, const TwipsRect& current) {
  const std::filesystem::path store = WindowPositionStore();
  WriteIni(store, windowName, "Top", TextArg(current.top));
  WriteIni(store, windowName, "Left", TextArg(current.left));
  WriteIni(store, windowName, "Width", TextArg(current.width));
  WriteIni(store, windowName, "Height", TextArg(current.height));
}

}  // namespace ignova
