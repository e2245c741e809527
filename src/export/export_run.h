// The state of one export run that every format's writer reads, the value table of one cycle, and the
// interface through which the run hands each stage to the writer of the chosen format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ignova {

// Formats of ExportData (the index of the export dialog's format box).
enum ExportFormat : int16_t { kExportText = 0, kExportAscii = 1, kExportDiadem = 2, kExportFlexPro = 3, kExportExcel = 4 };

// A channel-list entry: its item data as six digits, the result kind in digits 1-2, the channel in 3-4.
struct ExportEntry {
  int16_t kind = 0;
  int16_t channel = 0;
};
ExportEntry DecodeEntry(int32_t itemData);

// The chosen channels of one cycle in one pass. Pass 0: column 0 the crank angle of every window
// sample, column j the curve of the j-th entry of the pass, every column as long as the angle axis.
// Pass 1: one value per column, column 0 the cycle number, every value a single.
struct ValueTable {
  int pass = 0;
  bool started = false;            // an entry of the pass was found for this cycle
  std::vector<std::vector<double>> curves;  // pass 0, (column, row)
  std::vector<float> values;                // pass 1, (column)
  std::vector<std::string> names;  // column 0 first
  std::vector<std::string> units;
  std::string NamesLine;           // names joined by TAB, none after the last
  std::string UnitsLine;

  // Columns including column 0.
  int32_t ColumnCount() const { return static_cast<int32_t>(pass == 0 ? curves.size() : values.size()); }
  // The last row index: the last sample in pass 0, 0 in pass 1.
  int32_t LastRow() const { return pass == 0 && !curves.empty() ? static_cast<int32_t>(curves[0].size()) - 1 : 0; }
  double At(int32_t column, int32_t row) const {
    return pass == 0 ? curves[static_cast<size_t>(column)][static_cast<size_t>(row)] : values[static_cast<size_t>(column)];
  }
};

struct ExportRun {
  int16_t format = 0;
  std::string* fileName = nullptr;  // the caller's variable; the DIAdem export changes it
  std::string description;
  std::vector<ExportEntry> entries;
  bool headerExport = false;
  bool cycleByCycle = false;
  bool averageOnly = false;
  int16_t degreesPerCycle = 720;

  int pass = 0;
  int32_t cyclesWritten = 0;       // in the current pass
  int32_t cyclesWrittenInAll = 0;  // over both passes
  double xOffset = 0;
  bool headerDone = false;
  int32_t lastRow = 0;
  int32_t columnCount = 0;
  ValueTable table;
};

// What the run asks of a format. Every step may raise Error; a write step leaves its target as before
// the step when it fails, so that the run can repeat it.
class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // Prepares the target; false when it cannot be created (the writer has said so).
  virtual bool Prepare(ExportRun& run) = 0;
  // At the first exported cycle of a pass, before its header or rows.
  virtual void BeginPass(ExportRun& run) {}
  // A later pass's block heading (text formats).
  virtual void WriteBlockStart(ExportRun& run) {}
  // Once per run, at the first exported cycle.
  virtual void WriteHeader(ExportRun& run) {}
  virtual void WriteRows(ExportRun& run) = 0;
  // After the last cycle of a pass that exported cycles.
  virtual void EndPass(ExportRun& run) {}
  // Puts every target in place; false when one could not be replaced (the writer has said so).
  virtual bool Finish(ExportRun& run) = 0;
  // Removes everything the run wrote; the old targets stay as they were.
  virtual void Abandon(ExportRun& run) = 0;
};

// The source the run's failures are handed to HandleError with.
inline constexpr const char* kExportSource = "ClsIMPEX ExportData";

// Raised by a writer that has already told the user why the run cannot go on (a target file that
// cannot be created); the run cleans up and ends.
struct ExportAbandoned {};

// The preparation message of a target that cannot be created: text 7018 with the file, titled 7020, and
// on a line of its own the system's reason when `reason` gives one ("No space left on device").
void ReportCannotCreate(const std::string& file, const std::string& reason = {});

// Record `index` of the cycle buffer; an index outside it raises Error 9.
struct CycleRecord;
CycleRecord& CycleAt(int32_t index);

}  // namespace ignova
