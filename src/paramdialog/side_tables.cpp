/*
 * Carries values between working arrays and the rows of three tables: engine geometry, acquisition
 * channels and injection timing. Geometry rows are saved into the arrays before they are built
 * anew, and saving needs the clearance mode the rows were built with, because the mode picks the
 * array behind the fourth column. Callers own the arrays and rows; nothing is kept here between
 * calls.
 */
#include "paramdialog/side_tables.h"

#include <algorithm>

#include "shell/texts.h"

namespace ignova {

namespace {

float& Column4(GeometryWork& work, size_t i, bool clearanceMode) {
  return clearanceMode ? work.clearance[i] : work.compression[i];
}

}  // namespace

bool ClearanceMode(int engineType, bool customerMode) { return customerMode && engineType >= kPump; }

// With 12 elements in bore, one row is written to all 12, while three rows change the first three
// and leave the rest. The length of bore sets the limit, so stroke, conRod, exponent and
// rodDiameter must be at least as long.
void SaveGeometryRows(const std::vector<GeometryGridRow>& rows, GeometryWork& work, bool clearanceMode) {
  const size_t n = std::min(rows.size(), work.bore.size());
  const bool single = rows.size() == 1;
  const size_t targets = single ? work.bore.size() : n;
  for (size_t i = 0; i < targets; ++i) {
    const GeometryGridRow& r = rows[single ? 0 : i];
    work.bore[i] = r.bore;
    work.stroke[i] = r.stroke;
    work.conRod[i] = r.conRod;
    // The fourth column's array may be shorter than bore, so its own length is checked before the
    // unchecked access.
    if (i < (clearanceMode ? work.clearance.size() : work.compression.size())) Column4(work, i, clearanceMode) = r.column4;
    work.exponent[i] = r.exponent;
    work.rodDiameter[i] = r.rodDiameter;
  }
}

std::vector<GeometryGridRow> BuildGeometryRows(const GeometryWork& work, int engineType, int cylinders, bool clearanceMode) {
  const int count = engineType >= kPump ? std::max(cylinders, 1) : 1;
  std::vector<GeometryGridRow> rows;
  for (int i = 0; i < count; ++i) {
    // An array that is too short gives 0 for the missing cylinders.
    const auto at = [i](const std::vector<float>& a) { return static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : 0.0F; };
    rows.push_back({count == 1 ? GetText(61043) : std::to_string(i + 1), at(work.bore), at(work.stroke), at(work.conRod),
                    at(clearanceMode ? work.clearance : work.compression), at(work.exponent), at(work.rodDiameter)});
  }
  return rows;
}

std::string GeometryColumn4Caption(bool clearanceMode) {
  return clearanceMode ? "Schadraum [dm³]" : GetText(10504);
}

// Dividing mm by 100 gives dm: bore 100 and stroke 100 give 1 * 3.14 / 4 * 1 = 0.785 dm³.
double Displacement(double bore, double stroke) { return (bore / 100) * (bore / 100) * 3.14 / 4 * (stroke / 100); }

// The compression must not be 1, which would make the divisor 0. For 0.785 dm³ and a ratio of 11
// the result is 0.0785, and CompressionRatio turns that back into 11.
double ClearanceVolume(double bore, double stroke, double compression) {
  return Displacement(bore, stroke) / (compression - 1);
}

double CompressionRatio(double bore, double stroke, double clearance) {
  return Displacement(bore, stroke) / clearance + 1;
}

std::string GeometryWidthsCaption(const std::array<int, 6>& widths) {
  std::string caption = std::to_string(widths[0]);
  for (size_t i = 1; i < widths.size(); ++i) caption += "; " + std::to_string(i + 1) + ":" + std::to_string(widths[i]);
  return caption;
}

int ResizeAcquisitionRows(std::vector<AcquisitionRow>& rows, AcquisitionWork& work, int count) {
  if (count < 0) {
    rows.clear();
    return 0;
  }
  const size_t oldRows = rows.size();
  const size_t n = static_cast<size_t>(count);
  work.names.resize(n + 1);
  work.types.resize(n + 1);
  work.texts.resize(n + 1);
  for (size_t i = oldRows; i <= n; ++i) {
    work.names[i] = "ChName_" + std::to_string(i);
    work.types[i] = 0;
    work.texts[i].clear();
  }
  rows.resize(n);
  // Row i belongs to element i + 1, hence arrays one longer than the table: a new third row is
  // "ChName_3".
  for (size_t i = oldRows; i < n; ++i) rows[i] = {work.names[i + 1], work.types[i + 1]};
  return count;
}

void UpdateInjectionRows(std::vector<InjectionRow>& soi, const std::vector<ChannelTableRow>& channels, ChannelCounts counts) {
  if (counts.additional < 1) {
    soi.clear();
    return;
  }
  soi.resize(static_cast<size_t>(counts.additional));
  for (size_t k = 0; k < soi.size(); ++k) {
    const size_t row = static_cast<size_t>(counts.cylinders) + k;
    // With 6 cylinders, injection row 0 takes the channel of table row 6. Its use and limit stay,
    // and so does the channel if the table is too short.
    if (row < channels.size()) soi[k].channel = channels[row].channel;
  }
}

}  // namespace ignova
