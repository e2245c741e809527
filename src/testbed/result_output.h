// The per-cycle result output: the results chosen in the result-output table (MessParameter's
// ResultOutput, rows 0..50 of 11 columns) go after every new cycle to the host's transfer list, to analog
// voltage outputs and to result channels of the acquisition software.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ignova {

// What one used row of the table asks for.
struct OutputRow {
  double code = 0;     // result code (column 0)
  int32_t number = 0;  // channel, injection row or 1 (column 1)
  std::string name;    // the result's name followed by the number: the host item's and channel's name
  int32_t device = 0;  // analog-output device (column 2); 0 none
  std::string channel; // analog-output channel from 0 (column 3)
  std::optional<double> voltsPerUnit, voltOffset;  // columns 8 and 9; nothing when 0 V and 10 V coincide
};

// Row `row` of the table when its result code is above 0; nothing for a free row, a row the table does
// not have or one whose code is no number.
std::optional<OutputRow> ReadOutputRow(int32_t row);
// The number of rows of the table (0 when it was never created).
int32_t OutputRowCount();

// The voltage for `value` on a scaled row, clamped to the outputs' 0..10 V.
double OutputVolts(const OutputRow& row, float value);

// After every new cycle: refills the host's list when an averaging block is complete, then sends each
// used row's value of record `cycle` to its targets. Failures skip only the step they occur in.
void Resultate_TransferData(int32_t cycle);
// At every run start: without a table serial and analog output are off for the run; otherwise the host
// list is emptied and the analog outputs' channel list prepared ("Device" above 0).
void Resultatausgabe_Init();
// Recreates the acquisition software's result channels: all removed, then one per used row when output
// to the acquisition software is on.
void SetupAcquilonOutputChannels();

}  // namespace ignova
