// The records that describe display windows: the layout array (one record per window) and the export
// settings, which use the same record type.
#pragma once

#include "params/bounded_array.h"
#include "params/record_fields.h"
#include "params/variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

inline constexpr const char* kFreeLayoutName = "FREI";  // marks a free layout record

// One curve, column or bar of a window.
struct DisplayChannel {
  int16_t ChannelNumber = 0;       // measurement channel counted from 1
  int16_t ResultKind = 0;          // result code
  int32_t Color = 0;               // RGB
  float YMin = 0;
  float YMax = 0;
  bool Autoscale = false;
  bool AxisVisible = false;
  Variant Caption;                 // channel or result name shown
  Variant Reserved9;
  Variant CaptionSource;           // channel name the caption was built from
  std::array<Variant, 6> Reserved11to16;
  bool operator==(const DisplayChannel&) const = default;
};

template <typename Io, RecordOf<DisplayChannel> R>
void Fields(Io& io, R& r) {
  io(r.ChannelNumber, r.ResultKind, r.Color, r.YMin, r.YMax, r.Autoscale, r.AxisVisible, r.Caption, r.Reserved9,
     r.CaptionSource, r.Reserved11to16);
}

// One display window, or (as ExportLayout) the export settings. The Show.../grid switches hold a check
// box state: 1 on, 0 off.
struct DisplayLayout {
  std::string Name;                // caption; "FREI" marks a free record
  BoundedArray<std::string> Reserved2;
  int16_t WindowType = 0;          // 1, 2, 5 diagrams over angle, volume, cycles; 3, 4 diagrams; 6 table; 7 bars
  int16_t Top = 0;                 // [twips]
  int16_t Left = 0;
  int16_t Width = 0;
  int16_t Height = 0;
  float XStart = 0;
  float XEnd = 0;
  std::array<BoundedArray<float>, 3> Reserved10to12;  // never filled; stored as empty arrays
  BoundedArray<DisplayChannel> Channels;              // one dimension, lower bound 0
  int16_t ChannelCount = 0;
  int16_t ShowMin = 0;
  int16_t ShowMax = 0;
  int16_t ShowMean = 0;
  int16_t ShowStdDev = 0;
  int16_t ShowActual = 0;
  std::array<int16_t, 30> Reserved20{};
  int16_t Show3D = 0;
  int16_t MajorGrid = 0;
  int16_t MinorGrid = 0;
  int16_t LogScale = 0;
  int16_t ExportOption = 0;        // export settings: 0 Text, 1 ASCII (Concerto), 2 Diadem, 3 Flexpro, 4 Excel
  Variant ShowVarCoeff;
  Variant ExportRangeMode;         // export settings: 0 all, 1 from x to y, 2 first y, 3 last y
  Variant ExportFirstCycle;
  Variant ExportLastCycle;
  Variant ExportAngleStart;
  Variant ExportAngleEnd;
  Variant WindowState;             // 0 normal, 1 minimised, 2 maximised
  std::array<Variant, 3> Reserved33to35;
  bool operator==(const DisplayLayout&) const = default;
};

template <typename Io, RecordOf<DisplayLayout> R>
void Fields(Io& io, R& r) {
  io(r.Name, r.Reserved2, r.WindowType, r.Top, r.Left, r.Width, r.Height, r.XStart, r.XEnd, r.Reserved10to12,
     r.Channels, r.ChannelCount, r.ShowMin, r.ShowMax, r.ShowMean, r.ShowStdDev, r.ShowActual, r.Reserved20,
     r.Show3D, r.MajorGrid, r.MinorGrid, r.LogScale, r.ExportOption, r.ShowVarCoeff, r.ExportRangeMode,
     r.ExportFirstCycle, r.ExportLastCycle, r.ExportAngleStart, r.ExportAngleEnd, r.WindowState,
     r.Reserved33to35);
}

// The layout array (indices 0..last; stored alone) and the export settings.
std::vector<DisplayLayout>& Layouts();
DisplayLayout& ExportLayout();

}  // namespace ignova
