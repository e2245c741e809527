// The result-table window frmTabelle as logic: one row per channel element of its layout record, up to six
// value columns (the actual value and, with statistics on, mean, maximum, minimum, standard deviation and
// coefficient of variation over the values the window has seen per ring-buffer cycle), the panel that
// holds the rows and scrolls inside the window, its scroll bars and its two toolbar commands.
//
// Every control is kept here as a rectangle in twips with its text and colours, so the build, the refresh
// and the scrolling run without a display; the frame (display/ui, or the headless host) places its
// widgets from these values when it is told that they changed.
#pragma once

#include "calc/running_statistic.h"
#include "display/display_window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ignova {

inline constexpr int kTableValueColumns = 6;

// A label, value cell, panel, bar or button of the table window, placed in twips (row controls relative to
// the panel, the panel, bars and button relative to the window's inner area).
struct TableControl {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool visible = true;
  bool enabled = true;
  std::string text;        // caption or cell text
  std::string tag;         // row labels: the row's name
  int32_t foreColor = 0;   // red + 256 x green + 65536 x blue
  int32_t backColor = 0;
};

struct TableScrollBar {
  TableControl frame;
  int32_t value = 0;
  int32_t max = 0;
};

class TableWindow : public DisplayWindow {
 public:
  TableWindow();

  WindowKind Kind() const override { return WindowKind::Table; }

  // Public values set by the build: number of rows, number of the last value column shown (-1: none).
  int16_t Rows = 0;
  int16_t Columns = -1;

  // The controls. Element 0 of every row array exists from the start (the design); LoadRowElement adds
  // element k > 0.
  std::vector<TableControl>& RowLabels() { return lblName_; }        // lblName
  std::vector<TableControl>& UnitLabels() { return lblEinheit_; }    // lblEinheit
  TableControl& Header(int column) { return headers_.at(static_cast<size_t>(column)); }  // lblName0..5
  std::vector<TableControl>& Cells(int column) { return cells_.at(static_cast<size_t>(column)); }  // txtWert0..5
  const std::vector<TableControl>& RowLabels() const { return lblName_; }
  const std::vector<TableControl>& UnitLabels() const { return lblEinheit_; }
  const TableControl& Header(int column) const { return headers_.at(static_cast<size_t>(column)); }
  const std::vector<TableControl>& Cells(int column) const { return cells_.at(static_cast<size_t>(column)); }
  // The text of cell (column, row); empty when the cell is not loaded.
  std::string CellText(int column, int row) const;
  TableControl& Panel() { return panel_; }                           // Picture1
  const TableControl& Panel() const { return panel_; }
  const TableScrollBar& HScroll() const { return hScroll_; }         // HScroll1
  const TableScrollBar& VScroll() const { return vScroll_; }         // VScroll1
  const TableControl& Filler() const { return filler_; }             // Command1

  // Loads element k (> 0) of a row array as a copy of element 0 at `top`, visible; element 0 and an
  // element already loaded are left alone. Raises Error 9 for k < 0.
  static void LoadRowElement(std::vector<TableControl>& row, int k, double top);

  // Scroll units in twips, the layout index (the Tag's number), and whether the scroll layout may run.
  int32_t HStep = 15;
  int32_t VStep = 15;
  int32_t LayoutIndex = 0;
  bool Ready = false;

  // The window protocol of tables.
  // A new value history, every cell empty, sized ScopeBuffer cycles by Rows rows.
  virtual void INITArrays();
  // Sizes the panel to the rows and the bars to the platform's scroll-bar size; makes the window ready.
  virtual void InitScrollBar();
  void StartMeasure() override;
  std::vector<std::string> RowTags() const override;
  void ShowValue(int row, const std::string& format, const Variant& value, int32_t cycle, int32_t mode) override;
  void SetContentVisible(bool visible) override;

  // The value of ring cycle `cycle` of a row in the history; nothing for a cell that holds none (never
  // written, the invalid marker -888, or no number).
  std::optional<double> HistoryValue(int32_t cycle, int row) const;
  int32_t HistoryCycles() const { return historyCycles_; }

  // The window's inner size changed (twips): shows, places and scales the bars as the table needs. A bar
  // set back here only moves the panel: the resize lets no messages run, since Qt may be in the middle of
  // showing or laying out the window's parents.
  void Resize(double innerWidth, double innerHeight);
  // The user moved a scroll bar: the panel follows (value clamped to the bar's range), and with the bar
  // disabled the waiting messages run.
  void SetHScrollValue(int32_t value);
  void SetVScrollValue(int32_t value);

  // Every shown value column (header and cells) at least as wide as its header's text needs in the
  // frame's font, the design width the least; the columns after a widened one move right by as much.
  void FitColumnsToHeadings();

  // A toolbar button by key (compared in upper case): "KEY1" the display properties, "KEY2" the copy of
  // the window's picture to the clipboard.
  void ToolbarButton(const std::string& key);

 protected:
  // The inner area's width and height in twips (headless: the window's size).
  virtual std::pair<double, double> InnerSizeTwips() const {
    const TwipsRect g = Geometry();
    return {g.width, g.height};
  }
  // The platform's scroll-bar breadth in twips (the frame answers from its style).
  virtual double ScrollBarExtentTwips() const { return 255; }
  // The width in twips a column header needs to show `text` whole (the frame answers from its font;
  // headless: nothing, so the design widths stand).
  virtual double HeadingWidthTwips(const std::string& /*text*/) const { return 0; }
  // KEY2: the frame hides its toolbar, takes the inner area's picture onto the clipboard and shows the
  // toolbar again.
  virtual void CopyPicture() {}
  // The frame re-places its widgets after a change of the controls, and rewrites one cell.
  virtual void ControlsChanged() {}
  virtual void CellChanged(int /*column*/, int /*row*/) {}

 private:
  void WriteCell(int column, int row, const std::string& text);
  void WriteStatistics(int row, const std::string& format, int32_t mode, int& column);
  // The panel's edge follows the bar's value; the bar is enabled.
  static void FollowBar(TableScrollBar& bar, int32_t step, double& panelEdge);
  void ScrollStep(TableScrollBar& bar, int32_t step, double& panelEdge);

  std::vector<TableControl> lblName_;
  std::vector<TableControl> lblEinheit_;
  std::array<TableControl, kTableValueColumns> headers_;
  std::array<std::vector<TableControl>, kTableValueColumns> cells_;
  TableControl panel_;
  TableScrollBar hScroll_;
  TableScrollBar vScroll_;
  TableControl filler_;
  // ValueHistory: per row the values of ring cycles 0 .. historyCycles_ - 1 that hold a number.
  std::vector<RunningStatistic> history_;
  int32_t historyCycles_ = 0;
};

// "000.000"-style text of a number with "." as the decimal point.
std::string FormatCell(double value, const std::string& format);

}  // namespace ignova
