/*
 * Builds the rows and columns of a result table and settles the size of its window. AddTableRow
 * must be called with k rising from 0, since each row is placed below the one before it and copies
 * its controls from row 0. Shown columns are packed to the left, and the unit labels follow the
 * last of them. ArrangeTable comes after the last row, because it measures the finished labels
 * before it sets the geometry and the scroll bars. Most steps run under SkipOnFailure, so a
 * failing one leaves its part unchanged and the rest goes on.
 */
#include "display/table_layout.h"

#include "display/channel_captions.h"
#include "display/display_hooks.h"
#include "display/skip_failures.h"
#include "params/parameter_records.h"
#include "shell/texts.h"
#include "shell/utilities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ignova {

namespace {

constexpr double kMaxFittedRows = 7200;  // twips of rows a fitted table shows without scrolling

struct ColumnDesign {
  int textId;
  const char* suffix;
};
// In the same order as the flags returned by ShownColumns; one index is used for both.
constexpr std::array<ColumnDesign, kTableValueColumns> kColumns = {
    {{61044, ""}, {61045, ""}, {61046, ""}, {61047, ""}, {61048, ""}, {61060, " [%]"}}};

// With statistics switched off only the actual value can be shown, whatever the record asks for.
std::array<bool, kTableValueColumns> ShownColumns(const DisplayLayout& record) {
  const bool statistics = MessParameter().StatisticsOn;
  return {record.ShowActual == 1,
          record.ShowMean == 1 && statistics,
          record.ShowMax == 1 && statistics,
          record.ShowMin == 1 && statistics,
          record.ShowStdDev == 1 && statistics,
          record.ShowVarCoeff.NumberOr(0) == 1 && statistics};
}

// A channel without a colour of its own is shown in its channel's trace colour, as on a diagram.
int32_t CellColor(const DisplayChannel& channel) {
  // Colour 0 means that none is set. If the channel has no usable trace colour either, the result
  // stays 0.
  if (channel.Color != 0) return channel.Color;
  int32_t color = channel.Color;
  SkipOnFailure([&] { color = MessParameter().ChannelColor[channel.ChannelNumber - 1].ToInt32(); });
  return color;
}

bool OneOf(int16_t kind, std::initializer_list<int16_t> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

// The order of the tests matters, as kind 30 would otherwise fall under the kinds below 40. Kinds
// above 50 outside the two lists are acquisition channels: with 8 defined, kind 53 takes
// ChannelName[3], while kind 60 would be channel 10 and gives "AQ_Ch not defined".
std::string TableRowCaption(int16_t kind, int16_t channel) {
  if (kind == 30) return MotorData().ChannelName[channel - 1];
  if (kind < 40 || OneOf(kind, {47, 50, 75, 76, 77, 80, 81})) return ResultName(kind) + DisplayHook().channelLabel(channel);
  if (kind > 50 && !OneOf(kind, {78, 79, 82, 83, 84})) {
    const double defined = MotorGeometry().AQChannelCount.NumberOr(0);
    if (kind - 50 <= defined) return AcquisitionChannels().ChannelName[kind - 50];
    return "AQ_Ch not defined";
  }
  if (kind == 48 || kind == 49) return ResultName(kind) + TextArg(static_cast<double>(BerechnungsParameter().SoiChannel[channel - 1]));
  return ResultName(kind);
}

void AddTableRow(TableWindow& w, const DisplayLayout& record, int32_t k) {
  const DisplayChannel& element = record.Channels[k];
  const bool last = k == record.Channels.Upper();
  std::vector<TableControl>& labels = w.RowLabels();
  std::vector<TableControl>& units = w.UnitLabels();

  double top = labels.front().top;
  SkipOnFailure([&] {
    if (k > 0) {
      const TableControl& above = labels.at(static_cast<size_t>(k - 1));
      // A row lies 1.4 label heights plus 1 below the one above: a label at 360 with height 255
      // puts the next at 360 + 357 + 1 = 718.
      top = static_cast<double>(RoundHalfEven(above.top + 1.4 * above.height + 1));
    }
  });
  SkipOnFailure([&] { TableWindow::LoadRowElement(labels, k, top); });
  SkipOnFailure([&] { TableWindow::LoadRowElement(units, k, top); });

  const std::array<bool, kTableValueColumns> shown = ShownColumns(record);
  const int32_t firstColor = record.Channels.Has(0) ? CellColor(record.Channels[0]) : 0;
  // Counts the columns actually shown, so a column switched off leaves no gap. ShowValue and
  // WriteStatistics count in the same way and must keep the same order.
  int c = 0;
  for (int column = 0; column < kTableValueColumns; ++column) {
    if (!shown[static_cast<size_t>(column)]) continue;
    SkipOnFailure([&] {
      w.Header(c).text = GetText(kColumns[static_cast<size_t>(column)].textId) + kColumns[static_cast<size_t>(column)].suffix;
      w.Header(c).visible = true;
    });
    std::vector<TableControl>& cells = w.Cells(c);
    // Cell 0 is the pattern that LoadRowElement copies for later rows, so its colours and
    // visibility are set before the row is loaded.
    cells.front().foreColor = firstColor;
    cells.front().backColor = 0;
    cells.front().visible = true;
    SkipOnFailure([&] { TableWindow::LoadRowElement(cells, k, top); });
    SkipOnFailure([&] { cells.at(static_cast<size_t>(k)).foreColor = CellColor(element); });
    ++c;
  }
  // From here c is the index of the last shown column, and -1 when there is none. Columns stores
  // this index and not a count: three shown columns give 2.
  --c;
  for (int m = c + 1; m < kTableValueColumns; ++m) {
    w.Header(m).visible = false;
    w.Cells(m).front().visible = false;
  }
  w.Columns = static_cast<int16_t>(c);
  w.Rows = record.ChannelCount;
  // Has to come before the unit label is placed, as it can move and widen the last header.
  SkipOnFailure([&] { w.FitColumnsToHeadings(); });

  SkipOnFailure([&] {
    TableControl& unit = units.at(static_cast<size_t>(k));
    unit.text.clear();
    if (c < 0) return;  // no column shown: the unit label keeps its design place
    unit.left = w.Header(c).left + w.Header(c).width;
  });

  std::string tag;
  // This tag is how the refresh finds the row later: it compares the digits at the end with the
  // channel number. It is built in a step of its own, so a failure here still leaves the label its
  // caption.
  SkipOnFailure([&] { tag = ResultName(element.ResultKind) + std::to_string(element.ChannelNumber); });
  SkipOnFailure([&] {
    TableControl& label = labels.at(static_cast<size_t>(k));
    std::string caption = TableRowCaption(element.ResultKind, element.ChannelNumber);
    const std::string unitText = element.Caption.IsEmpty() ? std::string() : element.Caption.ToText();
    if (!unitText.empty()) caption += "  [" + unitText + "] ";
    label.text = caption;
    label.tag = tag;
  });

  SkipOnFailure([&] {
    TwipsRect g = w.Geometry();
    const TableControl& unit = units.at(static_cast<size_t>(k));
    g.width = unit.left + unit.width;
    // The height is set only with the last row, leaving two label heights of room below that
    // label.
    if (last) {
      const TableControl& label = labels.at(static_cast<size_t>(k));
      g.height = label.top + 3 * label.height;
    }
    w.SetGeometry(g);
  });
  // Needs the Rows value set above, because the history gets one entry per row.
  SkipOnFailure([&] { w.INITArrays(); });
}

void ArrangeTable(TableWindow& w, DisplayLayout& record, bool fitTables) {
  if (fitTables) {
    SkipOnFailure([&] {
      TwipsRect g = w.Geometry();
      // A window higher than the limit is cut to the first row's top plus 7200, which is 7560 for
      // a first row at 360.
      if (g.height > kMaxFittedRows) g.height = w.UnitLabels().front().top + kMaxFittedRows;
      record.Height = static_cast<int16_t>(RoundHalfEven(g.height));
      double width = 0;
      for (const TableControl& e : w.UnitLabels()) {
        // Widens only when less than 300 is left beside a unit label, and then leaves 400. A label
        // ending at 9600 gives 10000; a second one with the same edge needs 9900 and changes
        // nothing.
        if (width < e.left + e.width + 300) width = e.left + e.width + 400;
      }
      record.Width = static_cast<int16_t>(RoundHalfEven(width));
      g.width = record.Width;
      w.SetGeometry(g);
      record.Top = static_cast<int16_t>(RoundHalfEven(g.top));
      record.Left = static_cast<int16_t>(RoundHalfEven(g.left));
    });
  } else {
    SkipOnFailure([&] {
      w.SetGeometry(TwipsRect{double(record.Top), double(record.Left), double(record.Width), double(record.Height)});
    });
  }
  // Comes last because the scroll bars are worked out from the window's final inner size.
  SkipOnFailure([&] { w.InitScrollBar(); });
}

}  // namespace ignova
