// The tables that follow the channel table and the counts: engine geometry, acquisition-software
// channels and injection timing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "paramdialog/channel_rows.h"

namespace ignova {

// Engine type indices of the engine type list.
constexpr int kFourStroke = 0, kTwoStroke = 1, kPump = 2;

struct GeometryGridRow {
  std::string label;  // "All" for the single row, else the cylinder number
  float bore = 0.0F, stroke = 0.0F, conRod = 0.0F;
  float column4 = 0.0F;  // compression ratio, or the clearance volume [dm³] in clearance mode
  float exponent = 0.0F, rodDiameter = 0.0F;
};

// A pump shows the clearance volume in place of the compression ratio in the customer mode.
bool ClearanceMode(int engineType, bool customerMode);
// Saves the rows into the working arrays; a single row (built for all cylinders) goes into every
// cylinder's element, so its edit survives the rebuild.
void SaveGeometryRows(const std::vector<GeometryGridRow>& rows, GeometryWork& work, bool clearanceMode);
// One row per cylinder for a pump, else one row "All".
std::vector<GeometryGridRow> BuildGeometryRows(const GeometryWork& work, int engineType, int cylinders, bool clearanceMode);
std::string GeometryColumn4Caption(bool clearanceMode);

// Displacement and clearance volume in dm³ from bore and stroke in mm (the circle constant as 3.14).
double Displacement(double bore, double stroke);
double ClearanceVolume(double bore, double stroke, double compression);
double CompressionRatio(double bore, double stroke, double clearance);

// The dialog caption after a column of the geometry grid was resized: the widths of columns 1 to 6.
std::string GeometryWidthsCaption(const std::array<int, 6>& widths);

struct AcquisitionRow {
  std::string name;
  int16_t type = 0;  // 0 Actual, 1 Ave, 2 Max, 3 Min, 4 RMS
};

struct AcquisitionWork {
  std::vector<std::string> names;
  std::vector<int16_t> types;
  std::vector<std::string> texts;
};

// Brings the rows to `count`: a negative count empties the table and is corrected to 0 (returned);
// kept rows keep their values, added rows are "ChName_" and their number, type "Actual".
int ResizeAcquisitionRows(std::vector<AcquisitionRow>& rows, AcquisitionWork& work, int count);

struct InjectionRow {
  int16_t channel = 0;
  int16_t use = 0;  // 0 No, 1 Yes
  float limit = 0.0F;
};

// One row per additional channel, kept by position; the channels follow the additional rows of the
// channel table.
void UpdateInjectionRows(std::vector<InjectionRow>& soi, const std::vector<ChannelTableRow>& channels, ChannelCounts counts);

}  // namespace ignova
