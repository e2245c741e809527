// The recorder of simulation recordings ("Record simulation data"): N cycles of the running hardware
// (N = ScopeBuffer) written with the engine and measurement records into a "*.cas" file.
#pragma once

#include "calc/array2d.h"
#include "params/bounded_array.h"

#include <cstdint>

namespace ignova {

// SaveBinData: refused in simulation mode (text 6015); offers measured cycles not yet stored for storing
// (text 7006; Cancel ends silently and keeps them), since the recording empties the cycle buffer; asks
// for the file with the save dialog (cancel ends silently), arms the acquisition (StartScope "RecordSimulationData"), writes the records and one
// block per new completed cycle the driver delivers, and ends the run (StopScope 3). The file appears
// only when all N cycles were recorded: a wait of more than `timeoutMs` for a cycle (text 6016), a
// refused start or an abandoned failure ("ModCommon SaveBinData") leave any earlier file of that name
// as it was. The main window is enabled again and the acquisition stopped in every case.
void SaveBinData(int32_t timeoutMs = 3000);

// A raw block of the driver as the stored table (channel, sample), and back.
BoundedArray<double> RawTableOfBlock(const Array2D& block);
Array2D BlockOfRawTable(const BoundedArray<double>& table);

}  // namespace ignova
