/*
 * Holds the controls of a result table, the values shown in them and a per-row history from which
 * the statistics are calculated. The layout code loads the rows, then INITArrays sizes the history
 * and InitScrollBar makes the window ready for Resize. During a refresh ShowValue first records
 * the value, then writes the actual value and, when the conditions allow it, lets WriteStatistics
 * fill the remaining columns. Cell texts pass through WriteCell, which reports only real changes.
 * Scrolling moves the panel behind the window's inner area by whole steps.
 */
#include "display/table_window.h"

#include "calc/result_sentinel.h"
#include "display/display_properties.h"
#include "display/graph_settings.h"
#include "params/bounded_array.h"
#include "params/cycle_records.h"
#include "params/layout_records.h"
#include "params/parameter_records.h"
#include "shell/call_stack.h"
#include "shell/events.h"
#include "shell/utilities.h"
#include "testbed/host_type.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ignova {

namespace {

// The window design: headers on one line above the rows, row 0 below them, the value columns side by side
// right of the row labels, the unit label right of the last column.
constexpr double kRowTop = 360;
constexpr double kLabelLeft = 60;
constexpr double kLabelWidth = 2040;
constexpr double kLabelHeight = 255;
constexpr double kHeaderTop = 60;
constexpr double kColumnLeft = 2160;
// Leaves 40 twips between neighbouring columns of width 1100; FitColumnsToHeadings keeps this gap
// when it widens one.
constexpr double kColumnPitch = 1140;
constexpr double kCellWidth = 1100;
constexpr double kCellHeight = 285;
constexpr double kUnitWidth = 600;
constexpr int32_t kCellBack = 0;
constexpr int32_t kLabelText = 0;

TableControl Design(double left, double top, double width, double height, int32_t fore, int32_t back) {
  TableControl c;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.foreColor = fore;
  c.backColor = back;
  return c;
}

// The pointer leads into the Layouts vector, so use it at once and do not keep it while messages
// run.
const DisplayLayout* RecordAt(int32_t index) {
  const std::vector<DisplayLayout>& layouts = Layouts();
  if (index < 0 || index >= static_cast<int32_t>(layouts.size())) return nullptr;
  return &layouts[static_cast<size_t>(index)];
}

// The number a value shows; nothing for an empty value or a text that is no number.
std::optional<double> NumberOf(const Variant& value) {
  if (value.IsEmpty()) return std::nullopt;
  if (const std::string* text = value.TextIf()) return ParseVariantNumber(*text);
  if (!value.IsNumeric()) return std::nullopt;
  // The NaN default turns a value that cannot be converted into one that the finite test below
  // rejects.
  const double v = value.NumberOr(std::nan(""));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

bool Flag(int16_t flag) { return flag != 0; }

}  // namespace

std::string FormatCell(double value, const std::string& format) {
  // An infinite or undefined number leaves the cell blank.
  if (!std::isfinite(value)) return {};
  return FormatWithPoint(value, std::string_view(format));
}

// Creates element 0 of each control list. These are both the first row and the pattern for the
// others, so the lists are never empty afterwards, which InitScrollBar and LoadRowElement rely on.
TableWindow::TableWindow() {
  lblName_.push_back(Design(kLabelLeft, kRowTop, kLabelWidth, kLabelHeight, kLabelText, -1));
  // Six columns of 1140 from 2160 put the unit label at 9000, until AddTableRow moves it next to
  // the last shown column.
  const double unitLeft = kColumnLeft + kTableValueColumns * kColumnPitch;
  lblEinheit_.push_back(Design(unitLeft, kRowTop, kUnitWidth, kLabelHeight, kLabelText, -1));
  for (int c = 0; c < kTableValueColumns; ++c) {
    const double left = kColumnLeft + c * kColumnPitch;
    headers_[c] = Design(left, kHeaderTop, kCellWidth, kLabelHeight, kLabelText, -1);
    cells_[c].push_back(Design(left, kRowTop, kCellWidth, kCellHeight, 0xFFFFFF, kCellBack));
  }
  hScroll_.frame.visible = false;
  vScroll_.frame.visible = false;
  filler_.visible = false;
}

// Makes sure that element k exists. Row 0 and rows already present are left untouched, including
// their position. If several elements are missing, all of them get the same `top`, so callers add
// one row at a time.
void TableWindow::LoadRowElement(std::vector<TableControl>& row, int k, double top) {
  if (k < 0) ThrowSubscriptOutOfRange();
  if (k == 0 || k < static_cast<int>(row.size())) return;
  while (static_cast<int>(row.size()) <= k) {
    // A full copy is taken before push_back, which may move the vector's storage and with it the
    // pattern element.
    TableControl element = row.front();
    element.text.clear();
    element.tag.clear();
    element.visible = true;
    element.top = top;
    row.push_back(std::move(element));
  }
}

std::string TableWindow::CellText(int column, int row) const {
  if (column < 0 || column >= kTableValueColumns) return {};
  const std::vector<TableControl>& cells = cells_[static_cast<size_t>(column)];
  if (row < 0 || row >= static_cast<int>(cells.size())) return {};
  return cells[static_cast<size_t>(row)].text;
}

std::vector<std::string> TableWindow::RowTags() const {
  std::vector<std::string> tags;
  tags.reserve(lblName_.size());
  for (const TableControl& label : lblName_) tags.push_back(label.tag);
  return tags;
}

// Throws away all recorded values, so it belongs to building the table or starting a measurement,
// not to a refresh.
void TableWindow::INITArrays() {
  // The rows are sized on their first value: the build calls this after every row it adds.
  historyCycles_ = std::max<int32_t>(MessParameter().ScopeBuffer, 0);
  // The new entries have no positions yet; ShowValue gives a row its full length when its first
  // value arrives.
  history_.assign(static_cast<size_t>(std::max<int16_t>(Rows, 0)), RunningStatistic());
  if (const std::optional<int32_t> index = TagIndex()) LayoutIndex = *index;
}

// Gives nothing for an unknown row, a cycle out of range or a row that has not received a value
// yet.
std::optional<double> TableWindow::HistoryValue(int32_t cycle, int row) const {
  if (row < 0 || row >= static_cast<int>(history_.size())) return std::nullopt;
  const RunningStatistic& h = history_[static_cast<size_t>(row)];
  if (cycle < 0 || cycle >= h.Positions()) return std::nullopt;
  return h.ValueAt(cycle);
}

// Empties the cells directly and reports one change at the end, instead of one per cell as
// WriteCell would. The cells themselves stay, and only the texts and the history start again.
void TableWindow::StartMeasure() {
  for (int c = 0; c < kTableValueColumns; ++c) {
    for (TableControl& cell : cells_[c]) cell.text.clear();
  }
  INITArrays();
  ControlsChanged();
}

void TableWindow::SetContentVisible(bool visible) {
  panel_.visible = visible;
  ControlsChanged();
}

void TableWindow::WriteCell(int column, int row, const std::string& text) {
  // A wrong column throws here, while a wrong row is passed over on the next line.
  std::vector<TableControl>& cells = cells_.at(static_cast<size_t>(column));
  if (row < 0 || row >= static_cast<int>(cells.size())) return;  // no such cell: nothing written
  TableControl& cell = cells[static_cast<size_t>(row)];
  // An unchanged text is not reported, so refreshing the same cycle again causes no needless
  // repainting.
  if (cell.text == text) return;
  cell.text = text;
  CellChanged(column, row);
}

// The order matters: the history is filled before the tests for visibility, so a hidden panel or
// window still collects the values its statistics need later.
void TableWindow::ShowValue(int row, const std::string& format, const Variant& value, int32_t cycle, int32_t mode) {
  const int32_t buffer = MessParameter().ScopeBuffer;
  const std::optional<double> number = NumberOf(value);
  // The history keeps what the statistics may use: the invalid marker counts as no value.
  if (cycle >= 0 && cycle < buffer && cycle < historyCycles_ && row >= 0 && row < static_cast<int>(history_.size())) {
    RunningStatistic& h = history_[static_cast<size_t>(row)];
    if (h.Positions() == 0) h.Reset(historyCycles_);
    // The marker is kept out of the history only; the cell below still shows the number. Storing
    // nothing also removes a value kept earlier for this cycle.
    h.Set(cycle, number && !IsInvalidResult(*number) ? number : std::nullopt);
  }
  if (const std::optional<int32_t> index = TagIndex()) LayoutIndex = *index;
  if (!panel_.visible) return;
  const DisplayLayout* record = RecordAt(LayoutIndex);
  if (record == nullptr) return;

  int column = 0;
  if (Flag(record->ShowActual)) {
    WriteCell(0, row, number ? FormatCell(*number, format) : std::string());
    // The statistics start in the next column only if the actual value takes up the first one.
    column = 1;
  }
  // In the other modes, unless GetHostType says otherwise, statistics wait until the buffer is
  // nearly full. With a buffer of 100 they appear once CyclesRecorded reaches 99, and never for
  // the average record, whose index equals the buffer size.
  if (mode != 2 && mode != 4 && !GetHostType(Caption())) {
    if (CyclesRecorded() < buffer - 1 || cycle == buffer) return;
  }
  if (!MessParameter().StatisticsOn) return;
  // A hidden window (the recalculation hides them all and ends with a refresh of the shown cycle) only
  // records, so recalculating every stored cycle stays linear.
  if (!Visible()) return;
  WriteStatistics(row, format, mode, column);
}

void TableWindow::WriteStatistics(int row, const std::string& format, int32_t mode, int& column) {
  if (row < 0 || row >= static_cast<int>(history_.size())) return;
  const DisplayLayout* record = RecordAt(LayoutIndex);
  if (record == nullptr) return;
  const RunningStatistic& whole = history_[static_cast<size_t>(row)];
  const int32_t recorded = CyclesRecorded();
  const int32_t buffer = MessParameter().ScopeBuffer;

  // After a run that did not fill the ring, a chosen cycle is compared with the cycles of that run only.
  RunningStatistic head;
  const RunningStatistic* h = &whole;
  // With a buffer of 100 and CyclesRecorded at 40, n is 41 and positions 0 to 40 are copied.
  // Anything older behind them stays out of the statistics.
  if ((mode == 2 || mode == 4) && recorded > 1 && recorded < buffer - 1) {
    const int32_t n = std::min(recorded + 1, historyCycles_);
    head.Reset(n);
    for (int32_t i = 0; i < n && i < whole.Positions(); ++i) head.Set(i, whole.ValueAt(i));
    h = &head;
  }
  const bool any = h->Count() > 0;
  // Moves on only past shown columns, which matches the packing done by AddTableRow. With no
  // values in the history the cell is emptied and `compute` is not called.
  const auto write = [&](bool shown, auto compute) {
    if (!shown) return;
    WriteCell(column, row, any ? FormatCell(compute(), format) : std::string());
    ++column;
  };
  // A spread needs at least two values; a single one is shown as 0.
  const auto spread = [&] { return h->Count() < 2 ? 0.0 : h->StdDev(); };
  write(Flag(record->ShowMean), [&] { return h->Mean(); });
  write(Flag(record->ShowMax), [&] { return h->Max(); });
  write(Flag(record->ShowMin), [&] { return h->Min(); });
  write(Flag(record->ShowStdDev), spread);
  write(record->ShowVarCoeff.NumberOr(0) > 0, [&] {
    const double mean = h->Mean();
    // The spread in percent of the mean: 2 on a mean of 50 gives 4. A mean of 0 gives 0 instead of
    // a division by zero.
    return mean == 0 ? 0.0 : spread() * 100 / mean;
  });
}

void TableWindow::InitScrollBar() {
  const size_t n = lblEinheit_.size();
  // Covers everything down to the last row plus a margin: one row at 360 with cells 285 high gives
  // 665.
  panel_.height = lblEinheit_[n - 1].top + cells_[0][0].height + 20;
  double right = 0;
  for (const TableControl& unit : lblEinheit_) right = std::max(right, unit.left + unit.width);
  panel_.width = right + 20;
  const double extent = ScrollBarExtentTwips();
  hScroll_.frame.height = extent;
  vScroll_.frame.width = extent;
  filler_.text.clear();
  filler_.enabled = false;
  filler_.width = vScroll_.frame.width;
  filler_.height = hScroll_.frame.height;
  // Must be set before Resize is called below, since Resize does nothing until the table is ready.
  Ready = true;
  ControlsChanged();
  const auto [width, height] = InnerSizeTwips();
  Resize(width, height);
}

void TableWindow::Resize(double w, double h) {
  if (WindowState() == kStateMinimized || !Ready) return;
  const double pw = panel_.width;
  const double ph = panel_.height;
  const double vw = vScroll_.frame.width;
  const double hh = hScroll_.frame.height;
  bool needH = pw > w;
  bool needV = ph > h;
  // One bar takes room from the other direction and can make the second one necessary. A panel
  // 1000 wide fits a window 1000 wide, but not once a vertical bar of 250 leaves only 750.
  if (needV && !needH) needH = pw > w - vw;
  if (needH && !needV) needV = ph > h - hh;
  hScroll_.frame.visible = needH;
  vScroll_.frame.visible = needV;
  const auto whole = [](double v) { return static_cast<double>(RoundHalfEven(v)); };
  const auto step = [&](double excess, int32_t upper) {
    // One scroll step is a fifth of what does not fit, but at least 15 and at most `upper`: an
    // excess of 1000 gives 200, an excess of 50 gives 15.
    return static_cast<int32_t>(std::clamp<double>(whole(excess / 5), 15, upper));
  };
  const auto units = [&whole](double excess, int32_t stepTwips) {
    // The bar's range is the number of whole steps in the excess, 1000 / 200 = 5. The lower limit
    // of 1 prevents a division by zero.
    return static_cast<int32_t>(std::max(whole(excess), 0.0)) / std::max(stepTwips, 1);
  };
  TableControl& hb = hScroll_.frame;
  TableControl& vb = vScroll_.frame;
  if (needH && needV) {
    filler_.visible = true;
    hb.left = 0;
    hb.top = whole(h - hh);
    hb.width = whole(std::max(w - vw, 0.0));
    vb.left = whole(w - vw);
    vb.top = 0;
    vb.height = whole(std::max(h - hh, 0.0));
    HStep = step(pw - w, 1230);
    VStep = step(ph - h, 400);
    // The range allows for the strip covered by the other bar, although the step does not. With a
    // panel of 3000, a window of 2000 and a bar of 250, the step is 200 and the range is 1250 /
    // 200 = 6.
    hScroll_.max = units(pw - (w - vw), HStep);
    vScroll_.max = units(ph - (h - hh), VStep);
    filler_.left = whole(w - vw);
    filler_.top = whole(h - hh);
  } else if (needH) {
    filler_.visible = false;
    hb.left = 0;
    hb.top = whole(h - hh);
    hb.width = whole(std::max(w, 0.0));
    HStep = step(pw - w, 1230);
    hScroll_.max = units(pw - w, HStep);
    // A bar that is no longer needed goes back to 0 and takes the panel with it; otherwise the
    // hidden part could not be reached any more.
    vScroll_.value = 0;
    FollowBar(vScroll_, VStep, panel_.top);
  } else if (needV) {
    filler_.visible = false;
    vb.left = whole(w - vw);
    vb.top = 0;
    vb.height = whole(std::max(h, 0.0));
    VStep = step(ph - h, 400);
    vScroll_.max = units(ph - h, VStep);
    hScroll_.value = 0;
    FollowBar(hScroll_, HStep, panel_.left);
  } else {
    filler_.visible = false;
    vScroll_.value = 0;
    FollowBar(vScroll_, VStep, panel_.top);
    hScroll_.value = 0;
    FollowBar(hScroll_, HStep, panel_.left);
  }
  // A bar whose range shrank below its position brings the panel back into its new range.
  if (hScroll_.value > hScroll_.max) {
    hScroll_.value = hScroll_.max;
    FollowBar(hScroll_, HStep, panel_.left);
  }
  if (vScroll_.value > vScroll_.max) {
    vScroll_.value = vScroll_.max;
    FollowBar(vScroll_, VStep, panel_.top);
  }
  ControlsChanged();
}

void TableWindow::SetHScrollValue(int32_t value) {
  // Values outside the bar's range are brought to its nearest end before the panel moves.
  hScroll_.value = std::clamp(value, 0, hScroll_.max);
  ScrollStep(hScroll_, HStep, panel_.left);
}

void TableWindow::SetVScrollValue(int32_t value) {
  vScroll_.value = std::clamp(value, 0, vScroll_.max);
  ScrollStep(vScroll_, VStep, panel_.top);
}

void TableWindow::FollowBar(TableScrollBar& bar, int32_t step, double& panelEdge) {
  // The panel moves against the bar: value 3 with step 200 puts its edge at -600. The minimum of
  // 15 also covers a step that Resize has not set yet.
  panelEdge = -(static_cast<double>(bar.value) * std::max(step, 15));
  bar.frame.enabled = true;
}

void TableWindow::ScrollStep(TableScrollBar& bar, int32_t step, double& panelEdge) {
  // The user moved the bar: it stays disabled while the messages it lets run could move it again.
  FollowBar(bar, step, panelEdge);
  bar.frame.enabled = false;
  // The new position is reported before messages run, so a repaint among them can already show it.
  ControlsChanged();
  LetMessagesRun();
  bar.frame.enabled = true;
  ControlsChanged();
}

void TableWindow::FitColumnsToHeadings() {
  double left = headers_[0].left;
  for (int c = 0; c < kTableValueColumns; ++c) {
    TableControl& header = headers_[static_cast<size_t>(c)];
    // Shown headers are packed to the left, so the first hidden one ends the work.
    if (!header.visible) break;
    const double width = std::max(kCellWidth, std::ceil(HeadingWidthTwips(header.text)));
    header.left = left;
    header.width = width;
    for (TableControl& cell : cells_[static_cast<size_t>(c)]) {
      cell.left = left;
      cell.width = width;
    }
    // A heading 1300 wide in the first column at 2160 puts the next column at 2160 + 1300 + 40 =
    // 3500. The unit labels are not moved here; AddTableRow does that afterwards from the last
    // header.
    left += width + (kColumnPitch - kCellWidth);
  }
}

void TableWindow::ToolbarButton(const std::string& key) {
  std::string upper = key;
  // Makes the key comparison independent of case. The cast to unsigned char is needed because
  // toupper is not defined for negative character values.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (upper == "KEY1") {
    RequestDisplayProperties(*this, kDisplayPropertyTable, kSettingsTable);
  } else if (upper == "KEY2") {
    CopyPicture();
  }
}

}  // namespace ignova
